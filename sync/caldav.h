#pragma once
// The CalDAV requests the sync makes: discovery of the user's calendar home
// (the well-known address, the current user's principal), the collections,
// their events, and conditional changes.
#include <optional>
#include <string>
#include <vector>

#include "sync/http.h"

namespace kal::sync {

struct RemoteEvent {
    std::string href;  // absolute URL
    std::string etag;
    std::string data;  // the calendar data
};

enum class PutResult { Done, PreconditionFailed };

class CalDavClient {
public:
    CalDavClient(HttpClient& http, std::string server) : http_(http), server_(std::move(server)) {}

    // The calendar home URL, through the well-known address and the principal.
    std::string findCalendarHome();
    // The URL of the calendar named displayName in home, made (MKCALENDAR) when missing.
    std::string ensureCalendar(const std::string& home, const std::string& displayName, const std::string& slug);
    // Every event in the collection, with ETag (and data when asked). Nothing when the
    // collection is gone (404).
    std::optional<std::vector<RemoteEvent>> listEvents(const std::string& collection, bool withData = true);
    // PUT with If-Match etag, or If-None-Match: * without one; the new ETag
    // goes to newEtag (asked for when the server did not send one).
    PutResult put(const std::string& href, const std::string& data, const std::string& etag, std::string& newEtag);
    // DELETE with If-Match; a resource already gone counts as done.
    PutResult remove(const std::string& href, const std::string& etag);

private:
    HttpResponse propfind(const std::string& url, const std::string& depth, const std::string& props);
    std::optional<std::string> principalAt(const std::string& url);

    HttpClient& http_;
    std::string server_;
};

// The Czech message for an answer that is not the one expected; kind by status.
[[noreturn]] void FailOnStatus(const HttpResponse& r, const std::string& what);

}  // namespace kal::sync
