#pragma once
// The comments both ways: zapisy.dat here, one all-day event per day in a
// collection of its own there. What both sides last agreed on is kept per
// day (href, ETag, text) in a state file, so that a change on either side
// is told from one on the other; when both changed the same day, the local
// text stays and the server's goes to a conflicts file.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "engine/day_number.h"
#include "sync/caldav.h"

namespace kal::sync {

inline constexpr const char* kCommentsCalendarName = "Liturgický kalendář – poznámky";

struct AgreedDay {
    std::string href, etag;
    std::string text;  // code page 852, as zapisy.dat holds it
    friend bool operator==(const AgreedDay&, const AgreedDay&) = default;
};

struct SyncState {
    std::string collection;
    std::map<DayNumber, AgreedDay> days;
    friend bool operator==(const SyncState&, const SyncState&) = default;
};

// Throws SyncError (Local) for a file that is not a state file.
SyncState ParseSyncState(const std::string& text);
std::string SerializeSyncState(const SyncState& state);

// A text from the server as a comment: line breaks and tabs one blank,
// characters code page 852 lacks '?', at most 42 bytes. lost: what could not be kept.
std::string CommentFromServer(const std::string& utf8, std::string& lost);

// The event's UID and file name for a day: "komentar-20261224".
std::string CommentEventName(DayNumber day);

struct SyncReport {
    int sent = 0, received = 0, conflicts = 0, postponed = 0;
};

class CommentSync {
public:
    CommentSync(CalDavClient& dav, std::filesystem::path dataDir, std::FILE* out, long long nowUnix)
        : dav_(dav), dir_(std::move(dataDir)), out_(out), now_(nowUnix) {}
    // One run; throws SyncError when it had to stop (what was done is saved).
    SyncReport run();

private:
    void saveState();
    void recordConflict(DayNumber day, const std::string& server, const std::string& local);
    bool changeLocal(DayNumber day, const std::string* expected, const std::string* text);
    // `serverData`: the event there, changed in place; null: a new event of ours.
    bool push(DayNumber day, const std::string& text, const std::string& href, const std::string& etag,
              const std::string* serverData = nullptr);

    CalDavClient& dav_;
    std::filesystem::path dir_;
    std::FILE* out_;
    long long now_;
    SyncState state_;
    SyncReport report_;
};

std::filesystem::path SyncStateFile(const std::filesystem::path& dataDir);
std::filesystem::path ConflictsFile(const std::filesystem::path& dataDir);

}  // namespace kal::sync
