#pragma once
// The user's comments and their file, zapisy.dat.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/comment_text.h"
#include "data/data_files.h"
#include "data/last_match.h"
#include "engine/day_number.h"

namespace kal {

inline constexpr int maxComments = 400;
inline constexpr int maxCommentLength = 42;

struct CommentEntry {
    DayNumber day = 0;
    std::string text;  // code page 852, at most 42 bytes
    friend bool operator==(const CommentEntry&, const CommentEntry&) = default;
};

// The entries of a comments file. Throws DataFileError (named after `file`)
// on a number that cannot be read and on a count outside 0..400.
std::vector<CommentEntry> ParseComments(std::string_view bytes, const std::filesystem::path& file);
// Throws std::invalid_argument for a text the file cannot hold
// (FitsCommentLine).
std::string SerializeComments(const std::vector<CommentEntry>& entries);

class CommentStore {
public:
    // CreateFailed: there was no file and none could be made (a read-only
    // folder); the store is empty and refuses changes, the calendar still shows.
    enum class State { NotLoaded, Loaded, LoadFailed, CreateFailed };

    CommentStore() = default;
    explicit CommentStore(std::filesystem::path file) : file_(std::move(file)) {}

    void setFile(std::filesystem::path file) { file_ = std::move(file); }
    const std::filesystem::path& file() const { return file_; }

    // Creates the file ("  0") when it does not exist and createIfMissing is
    // set, then reads it. On any failure (also std::bad_alloc) the store stays
    // empty, refuses every change until a later read succeeds (refresh,
    // saveComments) and throws a DataFileError. A file that could not be created is
    // no error: the state is CreateFailed.
    void loadComments(bool createIfMissing = true);

    // Reads the file again when it changed since this store last read or
    // wrote it (no lock: for showing the current text before an edit). A
    // failure makes the store LoadFailed and throws DataFileError. A store
    // whose load failed loads again, as loadComments did: a mended file is
    // taken, a still broken one throws again.
    void refresh();

    // The save of every change, a read-modify-write: under an exclusive lock on the
    // file, held from the read to the rename, the file's current content is
    // read when it changed since this store last read or wrote it, `change`
    // is applied to it and the result saved atomically. `change` returns false
    // to abandon: nothing is written. Gives true when saved.
    // Throws DataFileError: of kind Busy when another program holds the lock
    // past lockWait (nothing was written, the change can be tried again);
    // of the other kinds when reading or writing fails (the store then holds the
    // file's content without the change; after a read failure it is
    // LoadFailed); std::logic_error when changes are refused. A LoadFailed
    // store reads the file under the lock like any other and, when that
    // succeeds, takes changes again.
    bool saveComments(const std::function<bool(CommentStore&)>& change);
    void setLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }

    State state() const { return state_; }
    // False after a failed load: nothing may change, the file is never
    // written, until the file reads again.
    bool changesAllowed() const { return state_ != State::LoadFailed && state_ != State::CreateFailed; }
    // Why changes are refused (UTF-8), empty while they are allowed.
    const std::string& refusalReason() const { return refusalReason_; }
    // The error behind the refusal: the failed load's, or for CreateFailed
    // the creation's (step Create); null while changes are allowed.
    const DataFileError* refusalError() const { return refusal_ ? &*refusal_ : nullptr; }

    int count() const { return static_cast<int>(entries_.size()); }
    // Positions are 1-based, as in the file.
    const CommentEntry& entry(int position) const { return entries_[position - 1]; }
    const std::vector<CommentEntry>& entries() const { return entries_; }

    // Inline: the day list asks it for every row.
    std::string_view commentFor(DayNumber day) const {
        const std::ptrdiff_t i = days_.find(day);
        return i >= 0 ? std::string_view(entries_[static_cast<std::size_t>(i)].text) : std::string_view();
    }
    // The highest position of the day, or count() + 1 when it has none.
    int findComment(DayNumber day) const;

    // Texts longer than 42 bytes are cut. These throw std::logic_error when
    // changes are refused or the store is full.
    void appendComment(DayNumber day, std::string_view text);
    void replaceComment(int position, DayNumber day, std::string_view text);
    void removeComment(int position);
    void removeCommentsBefore(DayNumber day);

    // For tests and tools: replace the entries without touching a file.
    void assignEntries(std::vector<CommentEntry> entries);

private:
    void requireChangesAllowed() const;
    void markLoadFailed(const DataFileError& why);
    [[noreturn]] void failLoad();
    std::string serializeForFile() const;
    bool createFile();
    void syncDays();

    std::filesystem::path file_ = "zapisy.dat";
    std::vector<CommentEntry> entries_;
    LastPositionIndex days_;  // the entries' days, for the per-row lookups
    State state_ = State::NotLoaded;
    std::string refusalReason_;
    std::optional<DataFileError> refusal_;
    FileStamp stamp_;  // of the file as last read or written
    std::chrono::milliseconds lockWait_ = kLockWait;
    bool createIfMissing_ = true;  // as the last load was asked
};

}  // namespace kal
