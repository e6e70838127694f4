#include "data/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace kal {

namespace {

std::string Describe(const std::filesystem::path& file, int line, const std::string& message) {
    std::string out = "Soubor „" + file.string() + "“";
    if (line > 0) out += ", řádek " + std::to_string(line);
    out += ": " + message;
    return out;
}

std::string SystemReason(int err) { return std::strerror(err); }

}  // namespace

DataFileError::DataFileError(std::filesystem::path file, int line, const std::string& message)
    : std::runtime_error(Describe(file, line, message)), file_(std::move(file)), line_(line) {}

std::filesystem::path ResolveDataFile(const std::filesystem::path& dir, const std::string& name) {
    std::error_code ec;
    const std::filesystem::path lower = dir / name;
    if (std::filesystem::symlink_status(lower, ec).type() != std::filesystem::file_type::not_found)
        return lower;
    std::string upperName = name;
    for (char& c : upperName)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const std::filesystem::path upper = dir / upperName;
    if (std::filesystem::symlink_status(upper, ec).type() != std::filesystem::file_type::not_found)
        return upper;
    return lower;
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& content) {
    content.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return false;
        throw DataFileError(file, 0, "nelze otevřít (" + SystemReason(errno) + ")");
    }
    char buf[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            throw DataFileError(file, 0, "chyba při čtení (" + SystemReason(err) + ")");
        }
        if (got == 0) break;
        content.append(buf, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

void WriteFileAtomically(const std::filesystem::path& file, std::string_view content) {
    std::error_code ec;
    std::filesystem::path target = file;
    // Keep a user's link in place: write next to the file it points to.
    if (std::filesystem::is_symlink(file, ec)) {
        std::filesystem::path resolved = std::filesystem::weakly_canonical(file, ec);
        if (!ec) target = resolved;
    }
    std::filesystem::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    const std::string pattern = (dir / hidden).string();
    std::vector<char> tmpl(pattern.begin(), pattern.end());
    tmpl.push_back('\0');

    auto fail = [&](const char* what, int err) {
        throw DataFileError(file, 0,
                            std::string(what) + " (" + SystemReason(err) +
                                "); původní soubor zůstal beze změny");
    };

    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) fail("nelze uložit", errno);
    const std::string tmpName(tmpl.data());
    auto abandon = [&](const char* what) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmpName.c_str());
        fail(what, err);
    };

    struct stat old {};
    mode_t mode;
    if (::stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) abandon("nelze uložit");

    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon("chyba při zápisu");
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) abandon("chyba při zápisu");
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpName.c_str());
        fail("chyba při zápisu", err);
    }
    if (::rename(tmpName.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmpName.c_str());
        fail("nelze přepsat", err);
    }
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

std::optional<std::int32_t> ParseInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    std::size_t digits = 0;
    if (i < text.size() && text[i] == '$') {
        ++i;
        std::uint64_t hex = 0;
        for (; i < text.size(); ++i, ++digits) {
            const char c = text[i];
            int v;
            if (c >= '0' && c <= '9') v = c - '0';
            else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
            else return std::nullopt;
            hex = hex * 16 + static_cast<std::uint64_t>(v);
            if (hex > 0xFFFFFFFFu) return std::nullopt;
        }
        // Hex spells the 32 bits, as the run time reads it: $FFFFFFFF is -1.
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(hex));
    } else {
        for (; i < text.size(); ++i, ++digits) {
            const char c = text[i];
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
            if (value > 2147483648LL) return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace kal
