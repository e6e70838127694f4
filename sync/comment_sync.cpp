/*
 * Brings the local comments and one calendar collection on the server into step, day by day, in
 * both directions. run() loads the saved state, lists the events, reads the local file, and
 * compares both sides of a day with what was last agreed for it. The result is a push, a local
 * change, a removal or a conflict entry. state_ is shared by these steps and is written to disk
 * after a day's change has succeeded, so a run that stops halfway goes on from there. Local text
 * is code page 852, server text UTF-8; they are compared after conversion to the local form.
 */
#include "sync/comment_sync.h"

#include <optional>
#include <set>
#include <sstream>

#include "codepage/text_encoding.h"
#include "data/comment_store.h"
#include "data/replace_file.h"
#include "sync/dav.h"
#include "sync/state_file.h"

namespace kal::sync {

namespace {

// Written as the first line by SerializeSyncState and handed to StateLines when reading, so the
// two must stay the same.
constexpr const char* kStateHeader = "liturgy-sync 1";

// Two lower-case digits per byte, high half first: byte 0x9C becomes "9c". A tab or line break
// inside a comment therefore cannot split a line of the state file, and the file does not depend
// on the comment's code page.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The reverse of Hex: "4a" gives 4 * 16 + 10 = 74, the byte 'J'. An odd length, an upper-case
// digit or another character gives nullopt, while an empty string is valid and gives an empty
// text.
std::optional<std::string> Unhex(const std::string& hex) {
    if (hex.size() % 2) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int v = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = hex[i + k];
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0) return std::nullopt;
            v = v * 16 + d;
        }
        out += static_cast<char>(v);
    }
    return out;
}

[[noreturn]] void BadState(const std::string& why) { BadStateFile("Stav synchronizace", why); }

// An own copy of the stored bytes, still in code page 852; convert it before it goes to the server
// or into a message.
std::string LocalText(const CommentStore& store, DayNumber day) { return std::string(store.commentFor(day)); }

}  // namespace

std::filesystem::path SyncStateFile(const std::filesystem::path& dataDir) { return dataDir / "synchronizace.stav"; }
std::filesystem::path ConflictsFile(const std::filesystem::path& dataDir) { return dataDir / "konflikty.txt"; }

std::string CommentEventName(DayNumber day) {
    std::string date = IsoDate(day);
    std::erase(date, '-');
    return "komentar-" + date;
}

SyncState ParseSyncState(const std::string& text) {
    SyncState state;
    for (const std::vector<std::string>& f : StateLines(text, kStateHeader, "Stav synchronizace")) {
        // The number of fields is checked together with the keyword, so a line that was cut short
        // ends in BadState instead of being read as a day with empty parts.
        if (f.size() == 2 && f[0] == "collection") {
            state.collection = f[1];
        } else if (f.size() == 5 && f[0] == "day") {
            int y = 0, m = 0, d = 0;
            if (std::sscanf(f[1].c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 || d > 31)
                BadState("datum „" + f[1] + "“");
            // The text is the one field stored as hex. If it were accepted damaged, the day would
            // look edited here and would be sent to the server.
            const std::optional<std::string> agreed = Unhex(f[4]);
            if (!agreed) BadState("text dne " + f[1]);
            state.days[DayNumberOfDate(static_cast<std::int16_t>(d), static_cast<std::int16_t>(m),
                                       static_cast<std::int16_t>(y))] = {f[2], f[3], *agreed};
        } else {
            BadState("řádek „" + f[0] + "…“");
        }
    }
    return state;
}

// Days come out in the map's order, so equal states give equal text. href and ETag are written as
// they are; the comment goes through Hex.
std::string SerializeSyncState(const SyncState& state) {
    std::string out = std::string(kStateHeader) + "\ncollection\t" + state.collection + "\n";
    for (const auto& [day, a] : state.days)
        out += "day\t" + IsoDate(day) + "\t" + a.href + "\t" + a.etag + "\t" + Hex(a.text) + "\n";
    return out;
}

// Converts one character at a time and collects in lost, as UTF-8, what the local file cannot
// hold. An empty lost means that nothing worth reporting was dropped; a tab turned into a blank is
// not reported.
std::string CommentFromServer(const std::string& utf8, std::string& lost) {
    lost.clear();
    std::string_view rest = utf8;
    std::string out;
    std::string missing;
    bool inBreak = false;
    while (!rest.empty()) {
        const std::optional<char32_t> ch = DecodeUtf8Char(rest);
        if (!ch) {
            // The loop steps over one byte itself and tries again from the next, so a damaged text
            // still comes to an end, with a '?' for each failed attempt.
            rest.remove_prefix(1);
            out += '?';
            missing += "(neplatné UTF-8)";
            continue;
        }
        // A run of breaks and tabs gives one blank: "a\r\n\tb" becomes "a b". The line break is
        // named once in the report, however many there are.
        if (*ch == '\r' || *ch == '\n' || *ch == '\t') {
            if (!inBreak) out += ' ';
            if (*ch != '\t' && missing.find("zalomení řádku") == std::string::npos)
                missing += missing.empty() ? "zalomení řádku" : ", zalomení řádku";
            inBreak = true;
            continue;
        }
        inBreak = false;
        // Control characters are refused before the code page is asked, so they end as '?' and do
        // not reach the file as raw bytes.
        const std::optional<unsigned char> byte = *ch < 0x20 || *ch == 0x7F ? std::nullopt : FromUnicode(CodePage::Cp852, *ch);
        if (!byte) {
            out += '?';
            std::string shown;
            AppendUtf8Char(*ch, shown);
            if (!missing.empty()) missing += ", ";
            missing += "„" + shown + "“";
            continue;
        }
        out += static_cast<char>(*byte);
    }
    if (!missing.empty()) lost = "znaky, které soubor neumí: " + missing;
    // Measured after conversion, when a character is one byte, so the cut cannot split one. With
    // 45 bytes, 42 stay and the last 3 are converted back to UTF-8 for the report.
    if (out.size() > static_cast<std::size_t>(maxCommentLength)) {
        const std::string cut = ToUtf8(CodePage::Cp852, out.substr(maxCommentLength));
        out.resize(maxCommentLength);
        lost += (lost.empty() ? "" : "; ") + std::string("nad 42 znaků: „") + cut + "“";
    }
    return out;
}

void CommentSync::saveState() { WriteStateFile(SyncStateFile(dir_), SerializeSyncState(state_)); }

// Adds a line to the conflicts file with the server's text as it came, not shortened or converted.
// run() calls this before push() overwrites that text: if the file cannot be written, the
// exception stops the run while the server still has it.
void CommentSync::recordConflict(DayNumber day, const std::string& server, const std::string& local) {
    const std::string line = IsoDate(day) + "\tna serveru: " + server + "\tzde zůstává: " + ToUtf8(CodePage::Cp852, local) + "\n";
    try {
        RewriteFile(ConflictsFile(dir_), [&](const std::string& old) { return old + line; });
    } catch (const DataFileError& e) {
        throw SyncError(SyncErrorKind::Local, FileErrorMessage(e.facts()));
    }
    ++report_.conflicts;
    std::fprintf(out_, "%s: změněno zde i na serveru; zde zůstává „%s“, text ze serveru „%s“ je uložen v %s\n",
                 IsoDate(day).c_str(), ToUtf8(CodePage::Cp852, local).c_str(), server.c_str(),
                 ConflictsFile(dir_).c_str());
}

// Sets (text) or removes (null) the day's comment under the file's lock,
// only when the file still holds `expected` (null: none) for the day.
bool CommentSync::changeLocal(DayNumber day, const std::string* expected, const std::string* text) {
    // A store of its own, loaded afresh, because the file may have changed since run() read it.
    // The one in run() keeps the earlier contents, which is enough as a day is handled once per
    // run.
    CommentStore store(ResolveDataFile(dir_, "zapisy.dat"));
    try {
        store.loadComments(true);
        const bool saved = store.saveComments([&](CommentStore& s) {
            const bool has = s.findComment(day) <= s.count();
            // Presence and text must both match what the decision was based on. Otherwise a
            // comment typed during the sync would be overwritten; the day is left for the next run
            // instead.
            if (has != (expected != nullptr) || (has && LocalText(s, day) != *expected)) return false;
            if (text) {
                const int position = s.findComment(day);
                if (position <= s.count()) s.replaceComment(position, day, *text);
                else s.appendComment(day, *text);
            } else {
                // Looks the day up again after each removal until it is not found, so several
                // entries for the same day go too. A position beyond count() means there is none.
                for (int p; (p = s.findComment(day)) <= s.count();) s.removeComment(p);
            }
            return true;
        });
        if (!saved) {
            ++report_.postponed;
            std::fprintf(out_, "%s: poznámka se zde právě změnila; dokončí se při příští synchronizaci\n",
                         IsoDate(day).c_str());
        }
        return saved;
    } catch (const DataFileError& e) {
        throw SyncError(SyncErrorKind::Local, FileErrorMessage(e.facts()));
    } catch (const std::logic_error& e) {
        throw SyncError(SyncErrorKind::Local, std::string("Poznámky nelze změnit: ") + e.what());
    }
}

// Sends the local text to href and, once the server accepts it, records it as agreed. An empty
// etag asks for a new resource; a given one must still be current there. On a refusal the state
// stays as it was, so the next run sees the same difference and decides again.
bool CommentSync::push(DayNumber day, const std::string& text, const std::string& href, const std::string& etag,
                       const std::string* serverData) {
    CalendarEvent event;
    event.day = day;
    event.uid = CommentEventName(day) + "@liturgicky-kalendar";
    event.summary = ToUtf8(CodePage::Cp852, text);
    // Revising keeps what another client put into the event. ReviseEvent gives an empty string
    // when it finds no event, and then a new one is composed as if there were no server data.
    std::string data = serverData ? ReviseEvent(*serverData, event.summary, now_) : "";
    if (data.empty()) data = ComposeEvent(event, now_);
    std::string newEtag;
    if (dav_.put(href, data, etag, newEtag) == PutResult::PreconditionFailed) {
        ++report_.postponed;
        std::fprintf(out_, "%s: událost se na serveru mezitím změnila (412); nic se nepřepsalo, "
                           "dokončí se při příští synchronizaci\n", IsoDate(day).c_str());
        return false;
    }
    // The text is kept in code page 852, since the next run compares it byte for byte with the
    // local file. The new ETag lets that run recognize this very change as its own.
    state_.days[day] = {href, newEtag, text};
    saveState();
    ++report_.sent;
    return true;
}

SyncReport CommentSync::run() {
    {
        std::string text;
        // Without a saved state, state_ stays empty and the run goes on as a first one.
        if (ReadStateFile(SyncStateFile(dir_), text)) state_ = ParseSyncState(text);
    }
    if (state_.collection.empty()) {
        state_.collection = dav_.ensureCalendar(dav_.findCalendarHome(), kCommentsCalendarName, "liturgicky-kalendar-poznamky");
        // Agreed days describe events of a particular collection. Kept for a new one, they would
        // look like events deleted on the server, and the local comments would be removed.
        state_.days.clear();
        saveState();
    }
    const std::optional<std::vector<RemoteEvent>> listed = dav_.listEvents(state_.collection);
    if (!listed) {
        // A collection deleted there is no deletion of every comment here: the
        // next run makes it again and sends what is here.
        state_ = {};
        saveState();
        throw SyncError(SyncErrorKind::NotFound,
                        "Kalendář poznámek byl na serveru smazán; poznámky zde zůstaly. "
                        "Příští synchronizace jej založí znovu a pošle je.");
    }

    struct Remote {
        std::string href, etag, summary, data;
    };
    std::map<DayNumber, Remote> remote;
    // Agreed days whose event is listed but cannot be parsed. They are left out below, because a
    // missing entry in remote would be taken for a deletion and would remove the local comment.
    std::set<DayNumber> unreadable;
    for (const RemoteEvent& e : *listed) {
        std::optional<CalendarEvent> event;
        try {
            event = ParseEvent(e.data);
        } catch (const SyncError&) {
        }
        if (!event) {
            std::fprintf(out_, "Událost %s nelze přečíst; zůstává na serveru beze změny.\n", e.href.c_str());
            for (const auto& [day, a] : state_.days)
                if (a.href == e.href) unreadable.insert(day);
            continue;
        }
        auto agreed = state_.days.find(event->day);
        // Of several events on one day, the one already agreed on wins wherever it stands in the
        // list: if it comes second, it replaces the first. Otherwise the first one listed is used.
        const bool known = agreed != state_.days.end() && agreed->second.href == e.href;
        if (remote.count(event->day) && !known) {
            std::fprintf(out_, "%s: na serveru je víc událostí; synchronizuje se jen jedna, %s zůstává beze změny.\n",
                         IsoDate(event->day).c_str(), e.href.c_str());
            continue;
        }
        remote[event->day] = {e.href, e.etag, event->summary, e.data};
    }

    CommentStore store(ResolveDataFile(dir_, "zapisy.dat"));
    try {
        store.loadComments(true);
    } catch (const DataFileError& e) {
        throw SyncError(SyncErrorKind::Local, FileErrorMessage(e.facts()));
    }
    // Days from all three sources, since a day deleted on both sides is found in the state alone.
    // The set gives each day once, in order.
    std::set<DayNumber> days;
    for (const CommentEntry& e : store.entries()) days.insert(e.day);
    for (const auto& [day, r] : remote) days.insert(day);
    for (const auto& [day, a] : state_.days) days.insert(day);

    for (const DayNumber day : days) {
        if (unreadable.count(day)) continue;
        const bool hasLocal = store.findComment(day) <= store.count();
        const std::string local = hasLocal ? LocalText(store, day) : "";
        const auto a = state_.days.find(day);
        const AgreedDay* agreed = a == state_.days.end() ? nullptr : &a->second;
        const auto r = remote.find(day);
        const Remote* there = r == remote.end() ? nullptr : &r->second;

        // Without an agreed entry, a side counts as changed when it has anything. A day found on
        // both sides in a first run is thus treated as changed on both, and ends without a
        // conflict if the texts are equal.
        const bool localChanged = agreed ? (!hasLocal || local != agreed->text) : hasLocal;
        const bool remoteChanged = agreed ? (!there || there->etag != agreed->etag || there->href != agreed->href) : there != nullptr;
        // An existing event keeps its address, whatever another client named it. A new one for 24
        // December 2026 gets the collection's URL followed by "komentar-20261224.ics".
        const std::string href = there ? there->href : agreed ? agreed->href : state_.collection + CommentEventName(day) + ".ics";

        std::string lost;
        const std::string fromServer = there ? CommentFromServer(there->summary, lost) : "";
        // Call only when there is not null. The agreed text is the converted, perhaps shortened
        // one that was stored here, so the next run finds no local change and does not send the
        // shortened text back over the full one.
        auto takeFromServer = [&] {
            const std::string* expected = hasLocal ? &local : nullptr;
            if (!changeLocal(day, expected, &fromServer)) return;
            state_.days[day] = {there->href, there->etag, fromServer};
            saveState();
            ++report_.received;
            if (!lost.empty())
                std::fprintf(out_, "%s: text ze serveru nelze uložit celý (%s); celý zůstává na serveru.\n",
                             IsoDate(day).c_str(), lost.c_str());
        };

        if (!localChanged && !remoteChanged) continue;
        if (localChanged && !remoteChanged) {
            if (hasLocal) {
                push(day, local, href, agreed ? agreed->etag : "", there ? &there->data : nullptr);
            } else if (dav_.remove(agreed->href, agreed->etag) == PutResult::Done) {
                state_.days.erase(day);
                saveState();
                ++report_.sent;
            } else {
                ++report_.postponed;
                std::fprintf(out_, "%s: událost se na serveru mezitím změnila (412); nesmazala se\n", IsoDate(day).c_str());
            }
            continue;
        }
        if (!localChanged) {
            if (there) {
                takeFromServer();
            } else if (changeLocal(day, &local, nullptr)) {
                state_.days.erase(day);
                saveState();
                ++report_.received;
            }
            continue;
        }
        // Changed on both sides.
        if (!hasLocal && !there) {
            state_.days.erase(day);
            saveState();
        } else if (hasLocal && there && fromServer == local) {
            // The same edit on both sides needs no transfer; only the new href and ETag are noted.
            state_.days[day] = {there->href, there->etag, local};
            saveState();
        } else if (!hasLocal) {
            // Removed here, edited there: the edit is kept, nothing is lost.
            std::fprintf(out_, "%s: smazáno zde, ale změněno na serveru; platí text ze serveru\n", IsoDate(day).c_str());
            takeFromServer();
        } else if (!there) {
            // Edited here, removed there: sent again.
            std::fprintf(out_, "%s: smazáno na serveru, ale změněno zde; posílá se znovu\n", IsoDate(day).c_str());
            // The empty etag demands that nothing exists at the address, so an event put back
            // there in the meantime is not overwritten.
            push(day, local, href, "");
        } else {
            recordConflict(day, there->summary, local);
            push(day, local, there->href, there->etag, &there->data);
        }
    }
    return report_;
}

}  // namespace kal::sync
