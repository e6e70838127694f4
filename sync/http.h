#pragma once
// HTTP for the CalDAV client, over libcurl: TLS verified against the system's
// certificates or a given CA file, plain http only to a loopback address
// (refused before any connection), no redirects followed, every request
// bounded in time and in the size of its answer.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sync/sync_error.h"

namespace kal::sync {

struct HttpResponse {
    long status = 0;
    std::string body;
    std::string etag;      // the ETag header, quotes kept
    std::string location;  // the Location header of a redirect
};

// One number bounds the waits: the connection (TLS included) and any stretch
// in which no byte moves; a request that keeps trickling is given up after
// ten times that in all.
inline constexpr int kDefaultTimeoutSeconds = 20;
inline constexpr int kMaxTimeoutSeconds = 3600;

struct HttpLimits {
    std::chrono::seconds wait{kDefaultTimeoutSeconds};
    std::size_t maxBody = std::size_t{8} << 20;
    std::chrono::seconds total() const { return wait * 10; }
};

// Scheme, host and port of an absolute URL; throws SyncError (Usage) when it
// is none or neither http nor https.
struct Origin {
    std::string scheme, host;
    long port = 0;
    friend bool operator==(const Origin&, const Origin&) = default;
};
Origin OriginOf(const std::string& url);

// Whether the host is a loopback address (127/8, ::1) or localhost; no name is resolved.
bool IsLoopbackHost(const std::string& host);

// Throws SyncError (Refused) for plain http to a host that is not loopback.
void CheckAllowed(const std::string& url);

// An href from the server (absolute path or URL) as a URL on `base`'s origin;
// throws SyncError (Server) for one on another origin.
std::string ResolveHref(const std::string& base, const std::string& href);

class HttpClient {
public:
    HttpClient(std::string user, std::string password, std::optional<std::string> cacert, HttpLimits limits = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // One request; any status is an answer (the caller judges it). Throws
    // SyncError for a refused URL, a network or TLS failure, a time limit or
    // an answer over the size limit.
    HttpResponse request(const std::string& method, const std::string& url, const std::string& body = "",
                         const std::vector<std::string>& headers = {});

private:
    void* curl_;
    std::string user_, password_;
    std::optional<std::string> cacert_;
    HttpLimits limits_;
};

}  // namespace kal::sync
