/*
 * Turns server answers into plain structures and builds the calendar data to send back.
 * ParseMultistatus walks the XML with a few namespace-aware helpers and gathers the properties the
 * server did return. ParseEvent reduces an event to its UID, day and summary; ComposeEvent writes
 * a fresh one, and ReviseEvent changes the text of an existing one and keeps the rest. The
 * functions share no state of their own, and results are copied into std::string before the
 * library objects behind them are freed.
 */
#include "sync/dav.h"

#include <libical/ical.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <memory>

#include "sync/sync_error.h"

namespace kal::sync {

namespace {

constexpr const char* kDav = "DAV:";
constexpr const char* kCalDav = "urn:ietf:params:xml:ns:caldav";

// Compares the namespace's URI, not its prefix, because a server may choose its prefixes freely:
// "D:href" and "href" can be the same element. A null node or one without a namespace is simply no
// match.
bool Is(const xmlNode* n, const char* ns, const char* name) {
    return n && n->type == XML_ELEMENT_NODE && n->ns && n->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(n->ns->href), ns) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

// Looks at direct children only and returns the first match. A null parent gives null, so lookups
// can be nested without a test between them.
const xmlNode* Child(const xmlNode* n, const char* ns, const char* name) {
    for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (Is(c, ns, name)) return c;
    return nullptr;
}

// The content includes text in nested elements and CDATA. libxml2 hands over a buffer that the
// caller must free, hence the copy.
std::string Text(const xmlNode* n) {
    if (!n) return {};
    xmlChar* content = xmlNodeGetContent(n);
    std::string out = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return out;
}

// For " ab\n" the first kept position is 1 and the last is 2, so 2 - 1 + 1 = 2 characters stay. A
// string of nothing but blanks gives an empty one.
std::string Trimmed(std::string s) {
    const char* ws = " \t\r\n";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// A propstat without a status counts as good. Otherwise the line must contain " 200", as in
// "HTTP/1.1 200 OK".
bool StatusOk(const xmlNode* parent) {
    const std::string status = Text(Child(parent, kDav, "status"));
    return status.empty() || status.find(" 200") != std::string::npos;
}

}  // namespace

std::vector<DavResource> ParseMultistatus(const std::string& xml) {
    // No network, no entities expanded, no DTD loaded: the answer is data only.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "answer.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    // Covers both failures at once: when the XML did not parse, root is null and Is() says no.
    if (!Is(root, kDav, "multistatus"))
        throw SyncError(SyncErrorKind::Protocol, "Server poslal odpověď, které nelze rozumět (poškozené XML).");
    std::vector<DavResource> out;
    for (const xmlNode* r = root->children; r; r = r->next) {
        if (!Is(r, kDav, "response")) continue;
        DavResource res;
        res.href = Trimmed(Text(Child(r, kDav, "href")));
        // This is the status of the whole response, separate from those inside its propstat
        // elements. When it is absent, found keeps its default of true.
        if (const xmlNode* status = Child(r, kDav, "status"))
            res.found = Text(status).find(" 404") == std::string::npos;
        for (const xmlNode* ps = r->children; ps; ps = ps->next) {
            // Servers list properties they lack in a second propstat with status 404, as empty
            // elements. Reading those too could replace a value already found with an empty one.
            if (!Is(ps, kDav, "propstat") || !StatusOk(ps)) continue;
            const xmlNode* prop = Child(ps, kDav, "prop");
            if (!prop) continue;
            if (const xmlNode* e = Child(prop, kDav, "getetag")) res.etag = Trimmed(Text(e));
            if (const xmlNode* e = Child(prop, kDav, "displayname")) res.displayName = Trimmed(Text(e));
            // Not trimmed, unlike the other values: line ends are part of the calendar format.
            if (const xmlNode* e = Child(prop, kCalDav, "calendar-data")) res.calendarData = Text(e);
            // The property wraps its address in an href element, so the text is taken from there.
            if (const xmlNode* e = Child(prop, kDav, "current-user-principal"))
                res.principal = Trimmed(Text(Child(e, kDav, "href")));
            if (const xmlNode* e = Child(prop, kCalDav, "calendar-home-set"))
                res.calendarHome = Trimmed(Text(Child(e, kDav, "href")));
            if (const xmlNode* e = Child(prop, kDav, "resourcetype")) res.isCalendar = Child(e, kCalDav, "calendar");
        }
        if (!res.href.empty()) out.push_back(std::move(res));
    }
    return out;
}

std::optional<CalendarEvent> ParseEvent(const std::string& ics) {
    std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)> cal(icalparser_parse_string(ics.c_str()),
                                                                      icalcomponent_free);
    if (!cal)
        throw SyncError(SyncErrorKind::Protocol, "Server poslal kalendářová data, která nelze přečíst.");
    // The parser returns the outermost component, which may be a bare VEVENT instead of a
    // VCALENDAR; both are accepted.
    icalcomponent* event = icalcomponent_isa(cal.get()) == ICAL_VEVENT_COMPONENT
                               ? cal.get()
                               : icalcomponent_get_first_component(cal.get(), ICAL_VEVENT_COMPONENT);
    if (!event) return std::nullopt;
    const icaltimetype start = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start)) return std::nullopt;
    // Checked before the casts below, so the year fits into 16 bits.
    if (start.year < 1583 || start.year > 9999) return std::nullopt;
    CalendarEvent out;
    // Takes the date as written and ignores the time and zone: an event starting on 24 December at
    // 23:00 belongs to the 24th.
    out.day = DayNumberOfDate(static_cast<std::int16_t>(start.day), static_cast<std::int16_t>(start.month),
                              static_cast<std::int16_t>(start.year));
    // A missing UID or summary leaves the field empty and is no error. An event without a summary
    // thus reads as an empty text.
    if (const char* uid = icalcomponent_get_uid(event)) out.uid = uid;
    if (const char* summary = icalcomponent_get_summary(event)) out.summary = summary;
    return out;
}

std::string ComposeEvent(const CalendarEvent& event, long long nowUnix) {
    const CivilDate d = DateOfDayNumber(event.day);
    // A null date, not a null time, marks the value as date-only, which makes the event an all-day
    // one.
    icaltimetype start = icaltime_null_date();
    start.year = d.year;
    start.month = d.month;
    start.day = d.day;
    icaltimetype end = start;
    // DTEND is exclusive, so a one-day event ends on the following day. The adjustment carries
    // over month and year: 31 December gives 1 January.
    icaltime_adjust(&end, 1, 0, 0, 0);
    icaltimetype stamp = icaltime_from_timet_with_zone(static_cast<time_t>(nowUnix), 0, icaltimezone_get_utc_timezone());
    // The component takes over the properties, and the calendar below takes over the component, so
    // freeing the calendar releases the whole tree. The closing null ends the argument list.
    icalcomponent* vevent = icalcomponent_vanew(
        ICAL_VEVENT_COMPONENT, icalproperty_new_uid(event.uid.c_str()), icalproperty_new_dtstamp(stamp),
        icalproperty_new_dtstart(start), icalproperty_new_dtend(end), icalproperty_new_summary(event.summary.c_str()),
        icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT), nullptr);
    icalcomponent* cal = icalcomponent_vanew(ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
                                             icalproperty_new_prodid("-//liturgicky-kalendar//sync//CS"), vevent,
                                             nullptr);
    // The buffer belongs to libical, which reuses it later; it is copied at once and not freed
    // here.
    char* text = icalcomponent_as_ical_string(cal);
    std::string out = text ? text : "";
    icalcomponent_free(cal);
    return out;
}

namespace {

// Asks for the first property anew each time, because removing one while stepping through the list
// would disturb libical's iterator. Removal hands the property back to the caller, who must free
// it.
void RemoveAll(icalcomponent* c, icalproperty_kind kind) {
    while (icalproperty* p = icalcomponent_get_first_property(c, kind)) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
}

// libical marks what it could not read with X-LIC-ERROR; those are its notes, not the event's.
void RemoveParseNotes(icalcomponent* c) {
    // Notes can sit at any level, for instance in an alarm inside the event, so the subcomponents
    // are cleared by recursion. That does not disturb the loop here, as each component has its own
    // iterator.
    RemoveAll(c, ICAL_XLICERROR_PROPERTY);
    for (icalcomponent* sub = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); sub;
         sub = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        RemoveParseNotes(sub);
}

}  // namespace

// Parses the event afresh, replaces the summary, stamps and sequence, and prints the whole
// calendar again. An empty result tells push() to compose a new event.
std::string ReviseEvent(const std::string& ics, const std::string& summary, long long nowUnix) {
    std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)> cal(icalparser_parse_string(ics.c_str()),
                                                                      icalcomponent_free);
    if (!cal) return {};
    icalcomponent* event = icalcomponent_isa(cal.get()) == ICAL_VEVENT_COMPONENT
                               ? cal.get()
                               : icalcomponent_get_first_component(cal.get(), ICAL_VEVENT_COMPONENT);
    if (!event) return {};
    RemoveParseNotes(cal.get());
    const icaltimetype stamp =
        icaltime_from_timet_with_zone(static_cast<time_t>(nowUnix), 0, icaltimezone_get_utc_timezone());
    // Replaced whole: a phone's stamp may carry a TZID that a UTC one must not.
    RemoveAll(event, ICAL_SUMMARY_PROPERTY);
    RemoveAll(event, ICAL_DTSTAMP_PROPERTY);
    RemoveAll(event, ICAL_LASTMODIFIED_PROPERTY);
    // Must be read before the property is removed in the next step. A sequence of 3 becomes 4; an
    // event that had none reads as 0 and gets 1.
    const int sequence = icalcomponent_get_sequence(event);
    RemoveAll(event, ICAL_SEQUENCE_PROPERTY);
    icalcomponent_add_property(event, icalproperty_new_summary(summary.c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(event, icalproperty_new_lastmodified(stamp));
    icalcomponent_add_property(event, icalproperty_new_sequence(sequence < 0 ? 1 : sequence + 1));
    char* text = icalcomponent_as_ical_string(cal.get());
    return text ? text : "";
}

// Works in one pass, so an ampersand it has just written is not escaped again: "a<b&c" gives
// "a&lt;b&amp;c". Apostrophes stay, so an attribute holding the result must use double quotes.
std::string XmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace kal::sync
