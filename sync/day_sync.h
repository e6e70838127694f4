#pragma once
// The liturgical days one way, into a collection of their own: the printer's
// iCalendar events for a window from 30 days back to a year ahead. An event
// is sent only when it is new or changed, and one that left the window goes.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/day_number.h"
#include "sync/caldav.h"

namespace kal::sync {

inline constexpr const char* kDaysCalendarName = "Liturgický kalendář";
inline constexpr int kDaysBack = 30;
inline constexpr int kDaysAhead = 365;

// The printer's iCalendar text for `count` days from `from`; throws SyncError.
using ComposeDays = std::function<std::string(DayNumber from, int count)>;

struct SentEvent {
    std::string etag;
    std::uint64_t content = 0;  // of the event without its DTSTAMP
    friend bool operator==(const SentEvent&, const SentEvent&) = default;
};

struct DaysState {
    std::string collection;
    std::map<std::string, SentEvent> events;  // by href
    friend bool operator==(const DaysState&, const DaysState&) = default;
};
DaysState ParseDaysState(const std::string& text);
std::string SerializeDaysState(const DaysState& state);

// The VEVENTs of a VCALENDAR, each a calendar of its own, by UID.
std::map<std::string, std::string> SplitEvents(const std::string& ics);
// What tells one version of an event from another: everything but DTSTAMP.
std::uint64_t EventContent(const std::string& event);

struct DaysReport {
    int sent = 0, removed = 0, unchanged = 0, postponed = 0;
};

class DaySync {
public:
    DaySync(CalDavClient& dav, std::filesystem::path dataDir, std::FILE* out)
        : dav_(dav), dir_(std::move(dataDir)), out_(out) {}
    DaysReport run(const ComposeDays& compose, DayNumber today);

private:
    void saveState();
    CalDavClient& dav_;
    std::filesystem::path dir_;
    std::FILE* out_;
    DaysState state_;
};

std::filesystem::path DaysStateFile(const std::filesystem::path& dataDir);

}  // namespace kal::sync
