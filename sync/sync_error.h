#pragma once
// Why a sync stopped: a kind for the exit code, a Czech message for the user.
#include <stdexcept>
#include <string>

namespace kal::sync {

enum class SyncErrorKind {
    Usage,      // the arguments or the settings
    Refused,    // an address or a scheme refused before any connection
    Network,    // unreachable, timed out, TLS failed
    Auth,       // 401, 403
    NotFound,   // 404 where something had to be
    Server,     // 5xx, an unexpected status, a redirect elsewhere
    Protocol,   // malformed XML or calendar data, an answer too big
    Local,      // the user's files
};

class SyncError : public std::runtime_error {
public:
    SyncError(SyncErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    SyncErrorKind kind() const { return kind_; }

private:
    SyncErrorKind kind_;
};

}  // namespace kal::sync
