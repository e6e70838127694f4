/*
 * Checks server addresses and runs the sync's HTTP requests through a reused libcurl handle.
 * OriginOf breaks a URL into scheme, host and port; CheckAllowed and ResolveHref build on it to
 * refuse plain http beyond this machine and hrefs leading to another origin. A request passes
 * CheckAllowed before libcurl gets the URL, then blocks while OnHeader, OnBody and OnProgress fill
 * one Collected on its stack. An abort leaves its reason there as a flag, which is read after the
 * transfer to choose the SyncError.
 */
#include "sync/http.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <memory>

namespace kal::sync {

namespace {

// Frees the parsed URL on the throwing paths too. Do not copy one: both copies would free the same
// handle.
struct UrlHandle {
    CURLU* url = curl_url();
    ~UrlHandle() { curl_url_cleanup(url); }
};

// An absent part and a failed lookup both come back empty; OriginOf refuses an empty scheme but
// takes an empty port as 0.
std::string Part(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, flags) != CURLUE_OK || value == nullptr) return {};
    std::string out = value;
    curl_free(value);
    return out;
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && s[start] == ' ') ++start;
    return s.substr(start);
}

// Shared by request and its callbacks for one transfer; response points at a local of request. It
// is initialised there by position, so the order of the first four fields matters.
struct Collected {
    HttpResponse* response;
    std::size_t limit;
    bool tooBig = false;
    // The stall watch: when a byte last moved either way.
    std::chrono::seconds wait;
    // No byte count equals -1, so the first progress call counts as movement and restarts the
    // clock.
    curl_off_t moved = -1;
    std::chrono::steady_clock::time_point movedAt = std::chrono::steady_clock::now();
    bool stalled = false;
};

// libcurl calls this about once a second also while nothing moves. Its own
// low-speed check averages over seconds that include the request's sending,
// and so notices a silent server only several seconds late.
int OnProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    auto* c = static_cast<Collected*>(user);
    const auto now = std::chrono::steady_clock::now();
    // Bytes sent count too, so a long upload is not taken for silence. With a wait of 20 s and the
    // last movement seen at second 5, the first call at second 25 or later aborts.
    if (down + up != c->moved) {
        c->moved = down + up;
        c->movedAt = now;
    } else if (now - c->movedAt >= c->wait) {
        c->stalled = true;
        return 1;  // aborts the transfer
    }
    return 0;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* c = static_cast<Collected*>(user);
    const size_t n = size * count;
    // Tested before the append, so the stored body never exceeds the limit, even when the answer
    // announces no length; exactly the limit still passes. Returning a count other than n makes
    // libcurl stop.
    if (c->response->body.size() + n > c->limit) {
        c->tooBig = true;
        return 0;  // aborts the transfer
    }
    c->response->body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* c = static_cast<Collected*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    // The first colon ends the name, so a Location keeps the colons of its own URL. Of a repeated
    // header the last value stays.
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (name == "etag") c->response->etag = Trim(line.substr(colon + 1));
        if (name == "location") c->response->location = Trim(line.substr(colon + 1));
    } else if (line.rfind("HTTP/", 0) == 0) {
        // A new answer (after 100 Continue): its own headers only.
        c->response->etag.clear();
        c->response->location.clear();
    }
    return n;
}

}  // namespace

Origin OriginOf(const std::string& url) {
    UrlHandle u;
    if (!u.url || curl_url_set(u.url, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        throw SyncError(SyncErrorKind::Usage, "Adresa serveru „" + url + "“ není platná adresa URL.");
    Origin o;
    o.scheme = Part(u.url, CURLUPART_SCHEME);
    o.host = Part(u.url, CURLUPART_HOST);
    if (o.scheme != "http" && o.scheme != "https")
        throw SyncError(SyncErrorKind::Usage, "Adresa serveru musí začínat https:// (nebo http:// na tomto počítači).");
    // CURLU_DEFAULT_PORT supplies the scheme's port when the URL names none: https without a port
    // gives 443 and so equals the same host written with :443.
    const std::string port = Part(u.url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
    o.port = port.empty() ? 0 : std::stol(port);
    return o;
}

bool IsLoopbackHost(const std::string& host) {
    std::string name = host;
    // libcurl returns an IPv6 host in brackets, as [::1], which inet_pton does not accept.
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // libcurl takes localhost for a loopback name without asking anyone; any
    // other name is refused unresolved, so that refusing sends no DNS query.
    if (name == "localhost" || (name.size() > 10 && name.ends_with(".localhost"))) return true;
    in_addr v4{};
    if (::inet_pton(AF_INET, name.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, name.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

void CheckAllowed(const std::string& url) {
    const Origin o = OriginOf(url);
    if (o.scheme == "http" && !IsLoopbackHost(o.host))
        throw SyncError(SyncErrorKind::Refused,
                        "Nešifrované spojení (http://) s „" + o.host +
                            "“ je odmítnuto: heslo a poznámky by šly sítí čitelně. Použijte https://.");
}

std::string ResolveHref(const std::string& base, const std::string& href) {
    UrlHandle u;
    // The base must go in first: setting a URL on a handle that already holds one resolves it
    // against that one. With a base path of /dav/, the href a.ics gives /dav/a.ics and /cal/a.ics
    // stays /cal/a.ics.
    if (!u.url || curl_url_set(u.url, CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
        curl_url_set(u.url, CURLUPART_URL, href.c_str(), 0) != CURLUE_OK)
        throw SyncError(SyncErrorKind::Server, "Server uvedl neplatnou adresu „" + href + "“.");
    const std::string out = Part(u.url, CURLUPART_URL);
    // request sends the password to whatever allowed URL it is given, so an href naming another
    // scheme, host or port has to stop here.
    if (!(OriginOf(out) == OriginOf(base)))
        throw SyncError(SyncErrorKind::Server, "Server odkazuje na jiný server („" + out + "“); to se nesleduje.");
    return out;
}

HttpClient::HttpClient(std::string user, std::string password, std::optional<std::string> cacert, HttpLimits limits)
    : curl_(nullptr), user_(std::move(user)), password_(std::move(password)), cacert_(std::move(cacert)),
      limits_(limits) {
    // The static runs curl_global_init once for the process, with the first client; later clients
    // see the same result.
    static const CURLcode global = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (global != CURLE_OK || !(curl_ = curl_easy_init()))
        throw SyncError(SyncErrorKind::Local, "Knihovnu libcurl nelze spustit.");
}

HttpClient::~HttpClient() { curl_easy_cleanup(static_cast<CURL*>(curl_)); }

HttpResponse HttpClient::request(const std::string& method, const std::string& url, const std::string& body,
                                 const std::vector<std::string>& headers) {
    CheckAllowed(url);
    const bool plain = OriginOf(url).scheme == "http";
    CURL* c = static_cast<CURL*>(curl_);
    // Clears the last request's options, pointers to that call's locals among them, but keeps open
    // connections for reuse.
    curl_easy_reset(c);
    HttpResponse response;
    Collected collected{&response, limits_.maxBody, false, limits_.wait};
    curl_slist* list = nullptr;
    for (const std::string& h : headers) list = curl_slist_append(list, h.c_str());
    // libcurl sends "Expect: 100-continue" for larger bodies; some servers stall on it.
    list = curl_slist_append(list, "Expect:");
    // libcurl does not copy the list, so it must live until the transfer ends; the owner also
    // frees it when an error is thrown.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> owned(list, curl_slist_free_all);

    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // The scheme was checked above; a plain URL is loopback, and nothing else may follow.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, plain ? "http" : "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (method == "GET") curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    // The named methods send a body even when it is empty. POSTFIELDS alone would make this a
    // POST; CUSTOMREQUEST keeps the method's name. libcurl reads body in place, and the explicit
    // size lets it contain zero bytes.
    if (!body.empty() || method == "PUT" || method == "PROPFIND" || method == "REPORT" || method == "MKCALENDAR") {
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    // Basic alone: sent with the first request (TLS or loopback only), where
    // a choice of schemes would cost every request a round without credentials.
    curl_easy_setopt(c, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(c, CURLOPT_USERNAME, user_.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password_.c_str());
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (cacert_) curl_easy_setopt(c, CURLOPT_CAINFO, cacert_->c_str());
    // With the default wait of 20 s the limits are 20 s to connect, 20 s of silence and 200 s in
    // all.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits_.wait.count()));
    // A server that took the connection and then went quiet.
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &collected);
    // Progress calls are off by default; without this line the stall watch would never run.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(limits_.total().count()));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBody));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &collected);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &collected);
    curl_easy_setopt(c, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    char error[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);

    const CURLcode rc = curl_easy_perform(c);
    // Tested first because OnBody's abort arrives as a write error, which the switch below would
    // report as an unreachable server.
    if (collected.tooBig || rc == CURLE_FILESIZE_EXCEEDED)
        throw SyncError(SyncErrorKind::Protocol, "Odpověď serveru je příliš velká (nad " +
                                                     std::to_string(limits_.maxBody >> 20) + " MiB); nic se nezměnilo.");
    if (rc != CURLE_OK) {
        const std::string detail = collected.stalled ? "nic nepřišlo " + std::to_string(limits_.wait.count()) + " s"
                                   : error[0]        ? std::string(error)
                                                     : std::string(curl_easy_strerror(rc));
        // A stall ends with libcurl's code for a callback abort, so it is mapped to the timeout
        // case here.
        switch (collected.stalled ? CURLE_OPERATION_TIMEDOUT : rc) {
            case CURLE_OPERATION_TIMEDOUT: {
                double took = 0;
                curl_easy_getinfo(c, CURLINFO_TOTAL_TIME, &took);
                // The connect limit and the total limit share one result code; the time taken
                // tells them apart, with a second's slack. At a wait of 20 s, 199 s or more means
                // the total ran out, while about 20 s means no connection.
                const bool whole = !collected.stalled && took >= static_cast<double>(limits_.total().count()) - 1;
                throw SyncError(SyncErrorKind::Network,
                                (whole ? "Odpověď serveru nepřišla celá ani za " + std::to_string(limits_.total().count())
                                       : "Server neodpověděl v časovém limitu " + std::to_string(limits_.wait.count())) +
                                    " s (" + detail + "); synchronizace skončila, příští ji dokončí. "
                                    "Pomalému serveru dejte víc času volbou --timeout.");
            }
            case CURLE_PEER_FAILED_VERIFICATION:
            case CURLE_SSL_CACERT_BADFILE:
            case CURLE_SSL_CONNECT_ERROR:
                throw SyncError(SyncErrorKind::Network,
                                "Certifikát serveru nelze ověřit (" + detail +
                                    "). Má-li server vlastní certifikační autoritu, uveďte ji volbou --cacert.");
            case CURLE_UNSUPPORTED_PROTOCOL:
                throw SyncError(SyncErrorKind::Refused, "Spojení odmítnuto: " + detail + ".");
            default:
                throw SyncError(SyncErrorKind::Network, "Server je nedostupný (" + detail +
                                                                 "); synchronizace skončila, příští ji dokončí.");
        }
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

}  // namespace kal::sync
