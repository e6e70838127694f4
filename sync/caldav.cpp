/*
 * Talks CalDAV to a server: it finds the user's calendar home, finds or creates a calendar there
 * by its display name, and lists, writes and deletes the events in it. The URL found in each step
 * is the input of the next, from principal to home to collection to event, and what the server
 * names is resolved against the URL it was asked at. ETags carry the state between calls: one read
 * by a listing or a write makes a later write or delete conditional. A status that a method does
 * not handle itself ends in FailOnStatus as a SyncError.
 */
#include "sync/caldav.h"

#include "sync/dav.h"

namespace kal::sync {

namespace {

// Redirects followed after the first request: four requests at most, and a redirect in answer to
// the fourth is an error.
constexpr int kMaxRedirects = 3;

// Collection URLs get one form, which ensureCalendar needs to append a slug and listEvents to
// compare addresses.
std::string WithSlash(std::string url) {
    if (url.empty() || url.back() != '/') url += '/';
    return url;
}

}  // namespace

// Never returns: every path throws, and remove relies on that. It also takes success codes that
// the caller did not expect, so a 200 in answer to PROPFIND ends in the last throw.
void FailOnStatus(const HttpResponse& r, const std::string& what) {
    const std::string code = std::to_string(r.status);
    if (r.status == 401)
        throw SyncError(SyncErrorKind::Auth, what + ": server odmítl jméno nebo heslo (401).");
    if (r.status == 403) throw SyncError(SyncErrorKind::Auth, what + ": přístup odepřen (403).");
    if (r.status == 404) throw SyncError(SyncErrorKind::NotFound, what + ": na serveru nenalezeno (404).");
    if (r.status >= 300 && r.status < 400)
        throw SyncError(SyncErrorKind::Server, what + ": server přesměrovává (" + code + ") na „" + r.location +
                                                   "“; uveďte tu adresu volbou --server.");
    if (r.status >= 500) throw SyncError(SyncErrorKind::Server, what + ": chyba serveru (" + code + ").");
    throw SyncError(SyncErrorKind::Server, what + ": neočekávaná odpověď serveru (" + code + ").");
}

// The props go into the body unescaped, so they must be well-formed elements using the prefixes d
// and c declared here. Depth "0" asks about the URL alone, "1" about its direct members too.
HttpResponse CalDavClient::propfind(const std::string& url, const std::string& depth, const std::string& props) {
    const std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop>" +
                             props + "</d:prop></d:propfind>";
    return http_.request("PROPFIND", url, body, {"Depth: " + depth, "Content-Type: application/xml; charset=utf-8"});
}

// An empty result means that this address offers no principal and another may be tried; refused
// access and server errors throw instead.
std::optional<std::string> CalDavClient::principalAt(const std::string& start) {
    std::string url = start;
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        const HttpResponse r = propfind(url, "0", "<d:current-user-principal/>");
        if (r.status == 301 || r.status == 302 || r.status == 303 || r.status == 307 || r.status == 308) {
            // Followed only on the same server and scheme (ResolveHref refuses others).
            url = ResolveHref(url, r.location);
            continue;
        }
        if (r.status == 404 || r.status == 405) return std::nullopt;
        if (r.status != 207) FailOnStatus(r, "Hledání kalendáře");
        // The href is resolved against url, which after a redirect is no longer start.
        for (const DavResource& res : ParseMultistatus(r.body))
            if (!res.principal.empty()) return ResolveHref(url, res.principal);
        return std::nullopt;
    }
    throw SyncError(SyncErrorKind::Server, "Hledání kalendáře: příliš mnoho přesměrování.");
}

std::string CalDavClient::findCalendarHome() {
    // The leading slash replaces any path in server_, so the well-known address is asked at the
    // root of the host; the address as the user gave it comes second.
    std::optional<std::string> principal = principalAt(ResolveHref(server_, "/.well-known/caldav"));
    if (!principal) principal = principalAt(server_);
    if (!principal)
        throw SyncError(SyncErrorKind::NotFound, "Na serveru „" + server_ + "“ není kalendářová služba (CalDAV).");
    const HttpResponse r = propfind(*principal, "0", "<c:calendar-home-set/>");
    if (r.status != 207) FailOnStatus(r, "Hledání kalendářů uživatele");
    for (const DavResource& res : ParseMultistatus(r.body))
        if (!res.calendarHome.empty()) return WithSlash(ResolveHref(*principal, res.calendarHome));
    throw SyncError(SyncErrorKind::NotFound, "Server neuvádí, kde má uživatel kalendáře (calendar-home-set).");
}

// Looks for the calendar by its exact display name, creates it if absent, then lists again. The
// second listing confirms the creation and gives the address under which the server keeps the
// calendar. The home must end in a slash, as findCalendarHome returns it.
std::string CalDavClient::ensureCalendar(const std::string& home, const std::string& displayName,
                                         const std::string& slug) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const HttpResponse r = propfind(home, "1", "<d:resourcetype/><d:displayname/>");
        if (r.status != 207) FailOnStatus(r, "Seznam kalendářů");
        for (const DavResource& res : ParseMultistatus(r.body))
            if (res.isCalendar && res.displayName == displayName) return WithSlash(ResolveHref(home, res.href));
        // The second pass only looks: a calendar still not listed after its creation is an error,
        // not a reason to create another.
        if (attempt == 1) break;
        const std::string body =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<c:mkcalendar xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop>"
            "<d:displayname>" + XmlEscape(displayName) + "</d:displayname>"
            "<c:supported-calendar-component-set><c:comp name=\"VEVENT\"/></c:supported-calendar-component-set>"
            "</d:prop></d:set></c:mkcalendar>";
        // The slug is appended as it is: a home ending in "/cal/" and the slug "feasts" give
        // "/cal/feasts/".
        const HttpResponse made = http_.request("MKCALENDAR", home + slug + "/", body,
                                                {"Content-Type: application/xml; charset=utf-8"});
        if (made.status != 201 && made.status != 200) FailOnStatus(made, "Založení kalendáře „" + displayName + "“");
    }
    throw SyncError(SyncErrorKind::Server, "Kalendář „" + displayName + "“ se na serveru nepodařilo založit.");
}

// No value means that the collection does not exist (404), while an empty vector means that it
// holds no events. Without withData only addresses and ETags are fetched, and the data of each
// event stays empty.
std::optional<std::vector<RemoteEvent>> CalDavClient::listEvents(const std::string& collection, bool withData) {
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<c:calendar-query xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
        "<d:prop><d:getetag/>" + std::string(withData ? "<c:calendar-data/>" : "") + "</d:prop>"
        "<c:filter><c:comp-filter name=\"VCALENDAR\"><c:comp-filter name=\"VEVENT\"/></c:comp-filter></c:filter>"
        "</c:calendar-query>";
    const HttpResponse r =
        http_.request("REPORT", collection, body, {"Depth: 1", "Content-Type: application/xml; charset=utf-8"});
    if (r.status == 404) return std::nullopt;
    if (r.status != 207) FailOnStatus(r, "Čtení událostí");
    std::vector<RemoteEvent> out;
    for (DavResource& res : ParseMultistatus(r.body)) {
        if (!res.found || (withData && res.calendarData.empty())) continue;
        const std::string href = ResolveHref(collection, res.href);
        // A server may list the collection among its own members. The comparison needs a
        // collection that ends in a slash, as ensureCalendar returns it.
        if (WithSlash(href) == collection) continue;
        out.push_back({href, res.etag, std::move(res.calendarData)});
    }
    return out;
}

// An empty etag means a new event, and the write fails if something already exists at href;
// otherwise the event is replaced only while it still has that etag. A failed condition is
// returned as a result, not thrown, and leaves newEtag untouched.
PutResult CalDavClient::put(const std::string& href, const std::string& data, const std::string& etag,
                            std::string& newEtag) {
    const std::string condition = etag.empty() ? "If-None-Match: *" : "If-Match: " + etag;
    const HttpResponse r =
        http_.request("PUT", href, data, {condition, "Content-Type: text/calendar; charset=utf-8"});
    if (r.status == 412) return PutResult::PreconditionFailed;
    if (r.status != 201 && r.status != 204 && r.status != 200) FailOnStatus(r, "Zápis události");
    newEtag = r.etag;
    // A server need not send an ETag with its answer to PUT, so it is asked for separately. If
    // that request brings none either, the write still counts as done and newEtag stays empty.
    if (newEtag.empty()) {
        const HttpResponse p = propfind(href, "0", "<d:getetag/>");
        if (p.status == 207)
            for (const DavResource& res : ParseMultistatus(p.body))
                if (!res.etag.empty()) newEtag = res.etag;
    }
    return PutResult::Done;
}

// Unlike in put, an empty etag here means no condition: the event is deleted whatever its state.
PutResult CalDavClient::remove(const std::string& href, const std::string& etag) {
    std::vector<std::string> headers;
    if (!etag.empty()) headers.push_back("If-Match: " + etag);
    const HttpResponse r = http_.request("DELETE", href, "", headers);
    if (r.status == 412) return PutResult::PreconditionFailed;
    // An event that is already gone counts as deleted, so repeating a delete does no harm.
    if (r.status == 404 || r.status == 410 || r.status == 204 || r.status == 200) return PutResult::Done;
    FailOnStatus(r, "Smazání události");
}

}  // namespace kal::sync
