#include "win/single_instance.h"

#include <QCryptographicHash>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace kal::win {

QString InstanceChannelName(const QString& executableFileName) {
    return QStringLiteral("Check Previous Inst ") + executableFileName + QLatin1Char(' ') +
           QString::number(static_cast<qulonglong>(::getuid()));
}

namespace {

// A directory of this user that no one else can enter or write to.
bool IsPrivateDirectory(const std::string& path, bool followLink) {
    struct stat st {};
    if ((followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

std::string AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? std::string(v) : std::string();
}

// Held from the probe to the listen, so that of two starts at the same
// instant the second probes only once the first listens. The kernel drops
// the lock with the process, so a killed start leaves nothing that blocks.
class ClaimLock {
public:
    explicit ClaimLock(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) return;
        // A holder needs milliseconds; one that is stopped must not hang every later start.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
                std::fprintf(stderr, "liturden: %s stays locked; checking for a running instance without it\n",
                             path.c_str());
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~ClaimLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    ClaimLock(const ClaimLock&) = delete;
    ClaimLock& operator=(const ClaimLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

std::optional<std::string> PrivateRuntimeDirectory() {
    if (const std::string runtime = AbsoluteEnv("XDG_RUNTIME_DIR"); !runtime.empty() && IsPrivateDirectory(runtime, true))
        return runtime;
    std::string tmp = AbsoluteEnv("TMPDIR");
    if (tmp.empty()) tmp = "/tmp";
    const std::string own = tmp + "/liturden-" + std::to_string(::getuid());
    ::mkdir(own.c_str(), 0700);
    // Made by someone else, or opened up: whatever lies in it may be theirs.
    if (IsPrivateDirectory(own, false)) return own;
    return std::nullopt;
}

bool InstanceChannel::notifyRunning() {
    QLocalSocket probe;
    probe.connectToServer(socketPath_);
    if (!probe.waitForConnected(1000)) return false;
    probe.write("1", 1);
    probe.waitForBytesWritten(1000);
    probe.disconnectFromServer();
    if (probe.state() != QLocalSocket::UnconnectedState) probe.waitForDisconnected(500);
    return true;
}

bool InstanceChannel::claim() {
    const std::optional<std::string> dir = PrivateRuntimeDirectory();
    if (!dir) {
        std::fprintf(stderr,
                     "liturden: no private directory for the single-instance check "
                     "($XDG_RUNTIME_DIR or $TMPDIR/liturden-%u); starting without it\n",
                     static_cast<unsigned>(::getuid()));
        return true;
    }
    // A socket's path has room for about a hundred bytes.
    QString file = name_;
    if (dir->size() + 1 + static_cast<std::size_t>(file.toUtf8().size()) > 100)
        file = QStringLiteral("liturden-") +
               QString::fromLatin1(QCryptographicHash::hash(name_.toUtf8(), QCryptographicHash::Sha1).toHex().left(24));
    socketPath_ = QString::fromStdString(*dir) + QLatin1Char('/') + file;

    const ClaimLock lock((socketPath_ + QStringLiteral(".lock")).toStdString());
    if (notifyRunning()) return false;
    // Nobody answered: a socket left by a killed instance must not block us.
    QLocalServer::removeServer(socketPath_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        std::fprintf(stderr, "liturden: cannot listen on %s (%s); starting without the single-instance check\n",
                     qPrintable(socketPath_), qPrintable(server_->errorString()));
        return true;
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            if (onNotified) onNotified();
        }
    });
    return true;
}

}  // namespace kal::win
