#pragma once
// The WebDAV and CalDAV answers the client reads (libxml2) and the calendar
// data in them (libical).
#include <optional>
#include <string>
#include <vector>

#include "engine/day_number.h"

namespace kal::sync {

// One <response> of a 207 Multi-Status, with the properties that came with
// status 200.
struct DavResource {
    std::string href;
    std::string etag;
    std::string displayName;
    std::string calendarData;
    std::string principal;     // current-user-principal's href
    std::string calendarHome;  // calendar-home-set's href
    bool isCalendar = false;
    bool found = true;  // false: the response's own status was 404
};

// Throws SyncError (Protocol) for XML that does not parse or is no multistatus.
std::vector<DavResource> ParseMultistatus(const std::string& xml);

// An all-day event read from calendar data another client may have written.
struct CalendarEvent {
    std::string uid;
    DayNumber day = 0;
    std::string summary;  // UTF-8, as the server has it
};
// The first VEVENT; nothing when the data holds none with a start date.
// Throws SyncError (Protocol) when the data does not parse.
std::optional<CalendarEvent> ParseEvent(const std::string& ics);

// A VCALENDAR with one all-day VEVENT (libical writes it).
std::string ComposeEvent(const CalendarEvent& event, long long nowUnix);

// Another client's event with our text: its UID (a server refuses a new one
// at the same address), times, reminders and whatever else it holds stay;
// the sequence and the stamps move on. Empty when the data holds no event.
std::string ReviseEvent(const std::string& ics, const std::string& summary, long long nowUnix);

// XML text with &, <, > and quotes escaped.
std::string XmlEscape(const std::string& text);

}  // namespace kal::sync
