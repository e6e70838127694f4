#pragma once
// The user's comments and their file, zapisy.dat.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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
std::string SerializeComments(const std::vector<CommentEntry>& entries);

class CommentStore {
public:
    enum class State { NotLoaded, Loaded, LoadFailed };

    CommentStore() = default;
    explicit CommentStore(std::filesystem::path file) : file_(std::move(file)) {}

    void setFile(std::filesystem::path file) { file_ = std::move(file); }
    const std::filesystem::path& file() const { return file_; }

    // Creates the file ("  0") when it does not exist and createIfMissing is
    // set, then reads it. On failure the store stays empty, refuses every
    // change for the rest of the run and rethrows the DataFileError.
    void loadComments(bool createIfMissing = true);

    State state() const { return state_; }
    // False after a failed load: nothing may change, the file is never written.
    bool changesAllowed() const { return state_ != State::LoadFailed; }
    // Why changes are refused (UTF-8), empty while they are allowed.
    const std::string& refusalReason() const { return refusalReason_; }

    int count() const { return static_cast<int>(entries_.size()); }
    // Positions are 1-based, as in the file.
    const CommentEntry& entry(int position) const { return entries_[position - 1]; }
    const std::vector<CommentEntry>& entries() const { return entries_; }

    std::string_view commentFor(DayNumber day) const;
    // The highest position of the day, or count() + 1 when it has none.
    int findComment(DayNumber day) const;

    // Texts longer than 42 bytes are cut. These throw std::logic_error when
    // changes are refused or the store is full.
    void appendComment(DayNumber day, std::string_view text);
    void replaceComment(int position, DayNumber day, std::string_view text);
    void removeComment(int position);
    void removeCommentsBefore(DayNumber day);

    // Rewrites the whole file atomically. Throws DataFileError on failure
    // (the old file stays whole) and std::logic_error when changes are refused.
    void saveComments() const;

    // For tests and tools: replace the entries without touching a file.
    void assignEntries(std::vector<CommentEntry> entries);

private:
    void requireChangesAllowed() const;
    void syncDays();

    std::filesystem::path file_ = "zapisy.dat";
    std::vector<CommentEntry> entries_;
    std::vector<DayNumber> days_;  // the entries' days side by side, for the per-row scans
    State state_ = State::NotLoaded;
    std::string refusalReason_;
};

}  // namespace kal
