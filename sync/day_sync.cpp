/*
 * Publishes a range of composed days to a server collection, in one direction: what is here
 * replaces what is there. run() has the calendar composed, splits it into single events, and
 * compares each with the server's ETag and a stored content hash, so unchanged events are not sent
 * again. Afterwards it removes the collection's events that are not in the new set. state_ maps an
 * event's URL to the ETag and hash of the last upload and is saved after each successful change.
 */
#include "sync/day_sync.h"

#include <libical/ical.h>

#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "sync/state_file.h"
#include "sync/sync_error.h"

namespace kal::sync {

namespace {

constexpr const char* kHeader = "liturgy-sync-days 1";

[[noreturn]] void BadState(const std::string& why) { BadStateFile("Stav synchronizace dní", why); }

// The name of an event's file from its UID: the part before '@', kept to safe bytes.
std::string FileNameOf(const std::string& uid) {
    // A UID without '@' is used whole, as find() then gives npos. "a b@x" becomes "a_b.ics". The
    // name must come out the same in each run, since it is how an event is found again on the
    // server.
    std::string out;
    for (char c : uid.substr(0, uid.find('@')))
        out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return out + ".ics";
}

}  // namespace

std::filesystem::path DaysStateFile(const std::filesystem::path& dataDir) {
    return dataDir / "synchronizace-dny.stav";
}

DaysState ParseDaysState(const std::string& text) {
    DaysState s;
    for (const std::vector<std::string>& f : StateLines(text, kHeader, "Stav synchronizace dní")) {
        if (f.size() == 2 && f[0] == "collection") {
            s.collection = f[1];
        } else if (f.size() == 4 && f[0] == "event") {
            char* end = nullptr;
            const std::uint64_t content = std::strtoull(f[3].c_str(), &end, 16);
            // strtoull stops at the first character that is no hex digit, so anything left at end
            // means a damaged value. The empty field needs its own test, because there end already
            // points at the terminator.
            if (f[3].empty() || *end) BadState("událost „" + f[1] + "“");
            s.events[f[1]] = {f[2], content};
        } else {
            BadState("řádek „" + f[0] + "…“");
        }
    }
    return s;
}

std::string SerializeDaysState(const DaysState& s) {
    std::string out = std::string(kHeader) + "\ncollection\t" + s.collection + "\n";
    char hex[20];
    for (const auto& [href, e] : s.events) {
        // Sixteen digits with leading zeros hold any 64-bit value; with the terminator that makes
        // 17 bytes, within the buffer.
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(e.content));
        out += "event\t" + href + "\t" + e.etag + "\t" + hex + "\n";
    }
    return out;
}

// Returns one complete calendar text per event, keyed by UID. An event without a UID is left out,
// and of two with the same UID the later one stays.
std::map<std::string, std::string> SplitEvents(const std::string& ics) {
    std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)> cal(icalparser_parse_string(ics.c_str()),
                                                                      icalcomponent_free);
    if (!cal) throw SyncError(SyncErrorKind::Local, "Kalendář dní nelze sestavit.");
    // One calendar per event, with the printer's own header lines: the
    // header is made once, without the events (a copy of the whole calendar
    // for each event cost the square of their number).
    std::vector<icalcomponent*> events;
    for (icalcomponent* e = icalcomponent_get_first_component(cal.get(), ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(cal.get(), ICAL_VEVENT_COMPONENT))
        events.push_back(e);
    // The events were collected first because removing them inside the loop above would upset the
    // iterator. Removal does not free them; they are put back below so that the calendar owns them
    // again.
    for (icalcomponent* e : events) icalcomponent_remove_component(cal.get(), e);
    std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)> header(icalcomponent_new_clone(cal.get()),
                                                                         icalcomponent_free);
    for (icalcomponent* e : events) icalcomponent_add_component(cal.get(), e);  // freed with the calendar
    std::map<std::string, std::string> out;
    for (icalcomponent* e : events) {
        const char* uid = icalcomponent_get_uid(e);
        if (!uid) continue;
        icalcomponent* one = icalcomponent_new_clone(header.get());
        // A clone is added because a component can have just one parent, and the original still
        // belongs to cal.
        icalcomponent_add_component(one, icalcomponent_new_clone(e));
        // The _r variant returns a buffer that belongs to the caller, hence the free() after
        // copying.
        char* text = icalcomponent_as_ical_string_r(one);
        out[uid] = text ? text : "";
        free(text);
        icalcomponent_free(one);
    }
    return out;
}

std::uint64_t EventContent(const std::string& event) {
    // FNV-1a over the lines but DTSTAMP's, which every run renews.
    std::uint64_t h = 1469598103934665603ull;
    std::istringstream in(event);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("DTSTAMP", 0) == 0) continue;
        // getline drops the line feed; adding it again makes the division into lines count, so
        // "ab" and "a", "b" on two lines hash differently.
        for (unsigned char c : line + "\n") h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

void DaySync::saveState() { WriteStateFile(DaysStateFile(dir_), SerializeDaysState(state_)); }

DaysReport DaySync::run(const ComposeDays& compose, DayNumber today) {
    {
        std::string text;
        if (ReadStateFile(DaysStateFile(dir_), text)) state_ = ParseDaysState(text);
    }
    // Composed before anything is sent: a failure here changes nothing there.
    const std::map<std::string, std::string> wanted = SplitEvents(compose(today - kDaysBack, kDaysBack + kDaysAhead + 1));
    if (state_.collection.empty()) {
        state_.collection = dav_.ensureCalendar(dav_.findCalendarHome(), kDaysCalendarName, "liturgicky-kalendar-dny");
        state_.events.clear();
        saveState();
    }
    // ETags are enough here, as content is compared through the stored hash and not with the
    // server's text.
    const std::optional<std::vector<RemoteEvent>> listed = dav_.listEvents(state_.collection, false);
    if (!listed) {
        state_ = {};
        saveState();
        throw SyncError(SyncErrorKind::NotFound, "Kalendář dní byl na serveru smazán; příští synchronizace jej založí znovu.");
    }
    std::map<std::string, std::string> there;  // href -> etag
    for (const RemoteEvent& e : *listed) there[e.href] = e.etag;
    // What the state knows of events no longer there is forgotten.
    std::erase_if(state_.events, [&](const auto& kv) { return !there.count(kv.first); });

    DaysReport report;
    std::set<std::string> keep;
    for (const auto& [uid, event] : wanted) {
        const std::string href = state_.collection + FileNameOf(uid);
        // Noted before the upload is tried, so that an event whose upload is refused is not
        // removed by the second loop.
        keep.insert(href);
        const std::uint64_t content = EventContent(event);
        const auto t = there.find(href);
        const auto s = state_.events.find(href);
        // Skipped only if the event is there, was sent from here, has not changed there since, and
        // would be sent with the same content. An edit made on the server changes the ETag and is
        // therefore overwritten.
        if (t != there.end() && s != state_.events.end() && s->second.etag == t->second && s->second.content == content) {
            ++report.unchanged;
            continue;
        }
        std::string etag;
        // An event missing in the listing goes with an empty etag, which demands a new resource.
        // One that is there must still have the listed ETag.
        if (dav_.put(href, event, t == there.end() ? "" : t->second, etag) == PutResult::PreconditionFailed) {
            // The state keeps its old entry, so the next run finds the difference again and
            // retries.
            ++report.postponed;
            continue;
        }
        state_.events[href] = {etag, content};
        saveState();
        ++report.sent;
    }
    for (const auto& [href, etag] : there) {
        // What remains are days that have dropped out of the range and any other event in this
        // collection, whoever put it there.
        if (keep.count(href)) continue;
        if (dav_.remove(href, etag) == PutResult::PreconditionFailed) {
            ++report.postponed;
            continue;
        }
        state_.events.erase(href);
        saveState();
        ++report.removed;
    }
    return report;
}

}  // namespace kal::sync
