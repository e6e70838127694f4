#pragma once
// What the data file tests add to the shared scratch helpers: telling a file
// that was left alone from one rewritten with the same bytes.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "data/comment_store.h"
#include "scratch_files.h"

namespace kal::test {

// A replacing rename brings a new inode and a new modification time.
struct FileSnapshot {
    std::string bytes;
    fs::file_time_type mtime;
    ino_t inode = 0;
    friend bool operator==(const FileSnapshot& a, const FileSnapshot& b) {
        return a.bytes == b.bytes && a.mtime == b.mtime && a.inode == b.inode;
    }
    friend void PrintTo(const FileSnapshot& s, std::ostream* os) {
        *os << s.bytes.size() << " bytes, inode " << s.inode << ", mtime "
            << s.mtime.time_since_epoch().count();
    }
};

// Backdates the file first so that any rewrite shows in the time as well.
inline FileSnapshot SnapshotBackdated(const fs::path& file) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(48));
    struct stat st {};
    ::stat(file.c_str(), &st);
    return {ReadBytes(file), fs::last_write_time(file), st.st_ino};
}

inline FileSnapshot Snapshot(const fs::path& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return {ReadBytes(file), fs::last_write_time(file), st.st_ino};
}

// What the DataFileError that `body` throws says; nothing when it throws none.
template <class Body>
std::optional<DataFileError::Facts> ErrorOf(Body&& body) {
    try {
        body();
    } catch (const DataFileError& e) {
        return e.facts();
    }
    return std::nullopt;
}

template <class Body>
std::optional<FileErrorKind> ErrorKindOf(Body&& body) {
    const std::optional<DataFileError::Facts> facts = ErrorOf(body);
    if (!facts) return std::nullopt;
    return facts->kind;
}

// Saves what the store holds now, whatever the file holds: the change puts
// the entries back after the save's read.
inline bool SaveHeld(CommentStore& store) {
    return store.saveComments([held = store.entries()](CommentStore& s) {
        s.assignEntries(held);
        return true;
    });
}

}  // namespace kal::test
