#include "win/single_instance.h"

#include <QCryptographicHash>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/data_files.h"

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
        bool locked = false;
        try {
            locked = LockBy(fd_, std::chrono::steady_clock::now() + std::chrono::seconds(5), path);
        } catch (const DataFileError&) {
        }
        if (!locked)
            std::fprintf(stderr, "liturden: %s stays locked; checking for a running instance without it\n",
                         path.c_str());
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

namespace {

bool SocketAddress(const QString& path, sockaddr_un& addr) {
    const QByteArray bytes = QFile::encodeName(path);
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(bytes.size()) >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

}  // namespace

InstanceChannel::~InstanceChannel() {
    notifier_.reset();
    if (listenFd_ < 0) return;
    ::close(listenFd_);
    // A start that found this one stopped may have put its own socket there.
    struct stat st {};
    if (::lstat(QFile::encodeName(socketPath_).constData(), &st) == 0 && st.st_ino == socketInode_)
        ::unlink(QFile::encodeName(socketPath_).constData());
}

bool InstanceChannel::notifyRunning() {
    sockaddr_un addr;
    if (!SocketAddress(socketPath_, addr)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A running instance whose queue is full gets a second to take the call.
    const timeval wait{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    // Interrupted, the connection goes on being made; asking again tells.
    while (r != 0 && errno == EINTR)
        r = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    const bool answered = r == 0 || errno == EISCONN;
    if (answered) (void)::send(fd, "1", 1, MSG_NOSIGNAL);
    ::close(fd);
    return answered;
}

bool InstanceChannel::listen() {
    sockaddr_un addr;
    const QByteArray path = QFile::encodeName(socketPath_);
    if (!SocketAddress(socketPath_, addr)) {
        errno = ENAMETOOLONG;
        return false;
    }
    // Nobody answered: a socket left by a killed instance must not block us.
    ::unlink(path.constData());
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd_ < 0) return false;
    struct stat st {};
    if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::chmod(path.constData(), 0600) != 0 || ::listen(listenFd_, 16) != 0 || ::lstat(path.constData(), &st) != 0) {
        const int err = errno;
        ::close(listenFd_);
        listenFd_ = -1;
        errno = err;
        return false;
    }
    socketInode_ = st.st_ino;
    notifier_ = std::make_unique<QSocketNotifier>(listenFd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { acceptAll(); });
    return true;
}

void InstanceChannel::acceptAll() {
    // Each call is one later start; what it sent does not matter.
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        ::close(fd);
        if (onNotified) onNotified();
    }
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
    if (!listen())
        std::fprintf(stderr, "liturden: cannot listen on %s (%s); starting without the single-instance check\n",
                     qPrintable(socketPath_), std::strerror(errno));
    return true;
}

}  // namespace kal::win
