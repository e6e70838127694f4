#pragma once
// One running instance per user and executable name: a later start tells the
// running one and ends.
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kal::win {

// "Check Previous Inst " + the executable's file name + the user id.
QString InstanceChannelName(const QString& executableFileName);

// Where this user's channels live: $XDG_RUNTIME_DIR when it is a directory of
// this user that nobody else may enter, otherwise a directory of our own in
// the temporary directory ($TMPDIR or /tmp), made with mode 0700 and checked
// to be ours and closed. Nothing when neither is safe to use, since anything
// another user can put there could answer for a running instance.
std::optional<std::string> PrivateRuntimeDirectory();

class InstanceChannel {
public:
    explicit InstanceChannel(QString name) : name_(std::move(name)) {}
    // Stops listening; the socket goes with it unless another start has taken its place.
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;
    // True when no other instance answers: this one listens from now on.
    // False when one does: it has been notified and this start must end.
    // Two starts at the same instant settle it under a lock, so exactly one
    // of them listens. Without a private directory the start goes on
    // unguarded, with a warning on stderr.
    bool claim();
    // Called on every notification from a later start.
    std::function<void()> onNotified;
    const QString& name() const { return name_; }

private:
    bool notifyRunning();
    bool listen();
    void acceptAll();
    QString name_;
    QString socketPath_;
    // A plain Unix socket: the channel needs no network library loaded at start.
    int listenFd_ = -1;
    unsigned long long socketInode_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kal::win
