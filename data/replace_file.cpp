/*
 * Both kinds of save take the lock, compose the new content and write it atomically before the
 * lock goes; only RewriteFile reads the old bytes first.
 */
#include "data/replace_file.h"

namespace kal {

namespace {

void Replace(const std::filesystem::path& file, bool readOld, std::chrono::milliseconds wait,
             const std::function<std::string(const std::string& old)>& compose) {
    FileLock lock(file, wait);
    try {
        std::string old;
        // A file the lock has just made holds nothing, so old stays empty.
        if (readOld && !lock.created()) ReadWholeDescriptor(lock.fd(), file, old);
        WriteFileAtomically(file, compose(old));
    } catch (...) {
        // Done while the lock is still held, whether reading, composing or writing failed.
        lock.removeCreated();
        throw;
    }
}

}  // namespace

void ReplaceFile(const std::filesystem::path& file, std::string_view content, std::chrono::milliseconds wait) {
    Replace(file, false, wait, [content](const std::string&) { return std::string(content); });
}

void RewriteFile(const std::filesystem::path& file, const std::function<std::string(const std::string& old)>& compose,
                 std::chrono::milliseconds wait) {
    Replace(file, true, wait, compose);
}

}  // namespace kal
