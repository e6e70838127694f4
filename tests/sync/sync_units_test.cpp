// The sync's parsers and rules, without a server.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "codepage/text_encoding.h"
#include "sync/comment_sync.h"
#include "sync/day_sync.h"
#include "sync/dav.h"
#include "sync/http.h"
#include "sync/settings.h"

namespace kal::sync {
namespace {

// Plain http passes only for 127.x.x.x, [::1] and localhost in either case, while https passes for
// an outside host too. The host has to be compared as a whole: 127.0.0.1.example starts like a
// loopback address but is an ordinary name, and so is localhost.example.
TEST(SyncAddresses, PlainHttpOnlyToLoopbackAndNothingResolved) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://calendar.example/", true},   {"http://127.0.0.1:5232/", true},
        {"http://127.8.9.10/", true},          {"http://[::1]:8080/dav/", true},
        {"http://localhost/", true},           {"http://LOCALHOST:1/", true},
        {"http://192.0.2.1/", false},          {"http://[2001:db8::1]/", false},
        {"http://calendar.example/", false},   {"http://127.0.0.1.example/", false},
        {"http://localhost.example/", false},  {"http://[::ffff:192.0.2.1]/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        if (c.allowed) {
            EXPECT_NO_THROW(CheckAllowed(c.url));
        } else {
            // EXPECT_THROW can't look into the exception, and here the kind matters as well: a
            // forbidden address must count as Refused.
            try {
                CheckAllowed(c.url);
                ADD_FAILURE() << "allowed";
            } catch (const SyncError& e) {
                EXPECT_EQ(e.kind(), SyncErrorKind::Refused);
            }
        }
    }
    // Other schemes, a bare host and an empty string must throw too, but their kind is left open.
    for (const char* bad : {"ftp://127.0.0.1/", "file:///etc/passwd", "127.0.0.1", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(CheckAllowed(bad), SyncError);
    }
}

// An href with a leading slash replaces the whole path and keeps the port, here 8443; a bare name
// is added to the folder of the base. A full address on another host, scheme or port throws. The
// base without a port means 443, so 444 is another server.
TEST(SyncAddresses, HrefsStayOnTheServer) {
    EXPECT_EQ(ResolveHref("https://h.example:8443/a/", "/marie/x/"), "https://h.example:8443/marie/x/");
    EXPECT_EQ(ResolveHref("https://h.example/a/", "b.ics"), "https://h.example/a/b.ics");
    EXPECT_THROW(ResolveHref("https://h.example/", "https://evil.example/x"), SyncError);
    EXPECT_THROW(ResolveHref("https://h.example/", "http://h.example/x"), SyncError);  // no downgrade
    EXPECT_THROW(ResolveHref("https://h.example/", "https://h.example:444/x"), SyncError);
}

// The first response mixes a 200 block with a 404 block, the second has blanks round an href, and
// the third carries a 404 for the resource itself.
TEST(SyncXml, MultistatusPropertiesOnlyFromPropstatsOf200) {
    const std::string xml = R"(<?xml version="1.0"?>
<d:multistatus xmlns:d="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">
 <d:response><d:href>/marie/p/</d:href>
  <d:propstat><d:prop><d:displayname>Liturgick&#253;</d:displayname><d:resourcetype><d:collection/><C:calendar/></d:resourcetype>
   <d:getetag>"e1"</d:getetag></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>
  <d:propstat><d:prop><C:calendar-home-set><d:href>/wrong/</d:href></C:calendar-home-set></d:prop>
   <d:status>HTTP/1.1 404 Not Found</d:status></d:propstat></d:response>
 <d:response><d:href>/marie/</d:href><d:propstat><d:prop><d:current-user-principal><d:href>/marie/</d:href></d:current-user-principal>
  <C:calendar-home-set><d:href> /marie/ </d:href></C:calendar-home-set></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
 <d:response><d:href>/gone.ics</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>
</d:multistatus>)";
    const std::vector<DavResource> r = ParseMultistatus(xml);
    // The checks below index the vector, so a wrong count has to stop the test here.
    ASSERT_EQ(r.size(), 3u);
    // The numeric reference &#253; must arrive as UTF-8.
    EXPECT_EQ(r[0].displayName, "Liturgický");
    EXPECT_TRUE(r[0].isCalendar);
    // The quotes are part of an ETag and stay in the value.
    EXPECT_EQ(r[0].etag, "\"e1\"");
    // The path /wrong/ stood in the 404 block, so the property has to stay empty.
    EXPECT_EQ(r[0].calendarHome, "");
    EXPECT_EQ(r[1].principal, "/marie/");
    EXPECT_EQ(r[1].calendarHome, "/marie/");
    EXPECT_FALSE(r[1].isCalendar);
    // A resource reported as missing still takes its place in the result, marked as not found.
    EXPECT_FALSE(r[2].found);
}

// Four of the inputs must end in a Protocol error. The one that declares an external entity may
// also be parsed, as long as no file content shows up in its hrefs.
TEST(SyncXml, MalformedOrForeignAnswersAreProtocolErrors) {
    for (const std::string& bad : {std::string(""), std::string("<html>502 Bad Gateway</html>"),
                                  std::string("<d:multistatus xmlns:d=\"DAV:\"><d:response>"),
                                  std::string("<multistatus><response/></multistatus>"),  // no DAV: namespace
                                  std::string("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a SYSTEM \"file:///etc/passwd\">]>"
                                              "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>&a;</d:href>"
                                              "</d:response></d:multistatus>")}) {
        SCOPED_TRACE(bad);
        try {
            const std::vector<DavResource> r = ParseMultistatus(bad);
            // An external entity is never loaded: no file's content in the answer.
            for (const DavResource& res : r) EXPECT_EQ(res.href.find("root:"), std::string::npos);
            // Reached only when nothing was thrown, which is accepted for the entity input alone.
            EXPECT_NE(bad.find("ENTITY"), std::string::npos) << "parsed";
        } catch (const SyncError& e) {
            EXPECT_EQ(e.kind(), SyncErrorKind::Protocol);
        }
    }
}

TEST(SyncCalendarData, EventsOfOtherClientsAndOurOwnRoundTrip) {
    // The summary is folded in the middle of a word and has an escaped comma. Reading it must join
    // the lines without the leading blank and drop the backslash. The literal is split after \x9B
    // because the d that follows would otherwise count as a hex digit.
    const std::string phone = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:abc\r\n"
                              "DTSTART;VALUE=DATE:20261224\r\nSUMMARY:Ob\xC4\x9B" "d\\, pak proch\r\n \xC3\xA1zka\r\n"
                              "END:VEVENT\r\nEND:VCALENDAR\r\n";
    std::optional<CalendarEvent> e = ParseEvent(phone);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->day, DayNumberOfDate(24, 12, 2026));
    EXPECT_EQ(e->summary, "Oběd, pak procházka");
    EXPECT_EQ(e->uid, "abc");

    const std::string timed = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:t\r\nDTSTART:20270101T230000Z\r\nSUMMARY:x\r\n"
                              "END:VEVENT\r\nEND:VCALENDAR\r\n";
    ASSERT_TRUE(ParseEvent(timed));
    // The day is taken as written in UTC: 23:00Z on 1 January is already 2 January in Prague, but
    // the event stays on the 1st.
    EXPECT_EQ(ParseEvent(timed)->day, DayNumberOfDate(1, 1, 2027));
    EXPECT_FALSE(ParseEvent("BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:t\r\nEND:VTODO\r\nEND:VCALENDAR\r\n"));

    // The semicolon and the comma need escaping in iCalendar text, so the way there and back
    // covers both directions.
    CalendarEvent mine{"komentar-20261224@liturgicky-kalendar", DayNumberOfDate(24, 12, 2026), "Půlnoční; 22 h, kostel"};
    const std::string ics = ComposeEvent(mine, 1798000000);
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20261224"), std::string::npos) << ics;
    // DTEND is exclusive, so an event of one day ends on the following date.
    EXPECT_NE(ics.find("DTEND;VALUE=DATE:20261225"), std::string::npos) << ics;
    const std::optional<CalendarEvent> back = ParseEvent(ics);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->summary, mine.summary);
    EXPECT_EQ(back->uid, mine.uid);
}

// Only the summary, the two time stamps and the sequence number may change; the alarm, the zone of
// the start and unknown properties must survive. A missing SEQUENCE counts as 0, so both it and
// SEQUENCE:0 become 1, and 4 becomes 5.
TEST(SyncCalendarData, AnotherClientsEventRevisedInPlaceKeepsAllButTheText) {
    struct Case {
        const char* sequence;  // the line the phone wrote, or none
        const char* expected;
    } cases[] = {{"", "SEQUENCE:1\r\n"}, {"SEQUENCE:0\r\n", "SEQUENCE:1\r\n"}, {"SEQUENCE:4\r\n", "SEQUENCE:5\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequence);
        const std::string phone = std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:phone\r\nBEGIN:VEVENT\r\n"
                                              "UID:phone-1@example\r\nDTSTAMP;TZID=Europe/Prague:20261220T101500\r\n"
                                              "LAST-MODIFIED:20261220T091500Z\r\n"
                                              "DTSTART;TZID=Europe/Prague:20261225T183000\r\nSUMMARY:Star\xC3\xBD\r\n"
                                              "DESCRIPTION:Pozn\xC3\xA1mka\r\nX-PHONE-COLOR:#ff8800\r\n") +
                                  c.sequence +
                                  "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:-PT15H\r\nEND:VALARM\r\n"
                                  "END:VEVENT\r\nEND:VCALENDAR\r\n";
        // The instant 1798000000 falls on 23 December 2026 in UTC, hence the 20261223T expected in
        // both stamps.
        const std::string revised = ReviseEvent(phone, "Nový; text", 1798000000);
        for (const char* kept : {"UID:phone-1@example\r\n", "DTSTART;TZID=Europe/Prague:20261225T183000\r\n",
                                 "DESCRIPTION:Pozn\xC3\xA1mka\r\n", "X-PHONE-COLOR:#ff8800\r\n", "TRIGGER:-PT15H\r\n",
                                 "PRODID:phone\r\n", "SUMMARY:Nový\\; text\r\n", "DTSTAMP:20261223T",
                                 "LAST-MODIFIED:20261223T", c.expected})
            EXPECT_NE(revised.find(kept), std::string::npos) << kept << "\n" << revised;
        // DTSTART has the same zone prefix, so the date is part of the search text: 20261220 finds
        // only the old DTSTAMP, not the start on the 25th.
        for (const char* gone : {"Star", "TZID=Europe/Prague:20261220", "20261220T091500Z", "X-LIC"})
            EXPECT_EQ(revised.find(gone), std::string::npos) << gone << "\n" << revised;
        const std::optional<CalendarEvent> back = ParseEvent(revised);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->day, DayNumberOfDate(25, 12, 2026));
        EXPECT_EQ(back->summary, "Nový; text");
    }
    // Without an event to revise the result is an empty string, not an exception.
    EXPECT_EQ(ReviseEvent("BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:t\r\nEND:VTODO\r\nEND:VCALENDAR\r\n", "x", 0), "");
}

// A comment holds at most 42 bytes of code page 852. Characters outside it, control characters and
// broken UTF-8 become a question mark, and a run of line breaks becomes one space. Each such
// change, like a cut at the end, must be reported through lost.
TEST(SyncCalendarData, TextsFromTheServerKeptAsFarAsTheFileCanHoldThem) {
    struct Case {
        std::string utf8, kept;  // kept: UTF-8 of the code page 852 result
        bool lost;
    } cases[] = {
        {"Štědrý den", "Štědrý den", false},
        {"Narozeniny 🎂", "Narozeniny ?", true},
        {"Řádek\r\nDalší\n\nTřetí\tsloupec", "Řádek Další Třetí sloupec", true},
        {std::string(50, 'a'), std::string(42, 'a'), true},
        {"Příliš žluťoučký kůň úpěl ďábelské ódy v mlze", "Příliš žluťoučký kůň úpěl ďábelské ódy v m", true},
        {"bell\x07", "bell?", true},
        {"bad \xFF utf", "bad ? utf", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string lost;
        const std::string kept = CommentFromServer(c.utf8, lost);
        // The size is in code page bytes, one for each character, so 42 accented letters fit
        // although their UTF-8 is longer.
        EXPECT_LE(kept.size(), 42u);
        EXPECT_EQ(ToUtf8(CodePage::Cp852, kept), c.kept);
        EXPECT_EQ(!lost.empty(), c.lost) << lost;
    }
}

// The days go to the server one calendar an event, each with the header
// lines of the whole, and nothing of the other events.
TEST(SyncDays, EachEventInACalendarOfItsOwnWithTheHeader) {
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//CS\r\nX-WR-CALNAME:Dny\r\n";
    for (int d = 1; d <= 40; ++d) {
        char day[3];
        // The remainder keeps the day between 01 and 28: 1 gives 02, 28 gives 01 and 40 gives 13.
        // Dates therefore repeat, as 1 and 29 both give 02, and only the UID tells such events
        // apart.
        std::snprintf(day, sizeof day, "%02d", d % 28 + 1);
        ics += std::string("BEGIN:VEVENT\r\nUID:u") + std::to_string(d) + "\r\nDTSTAMP:20261224T000000Z\r\n" +
               "DTSTART;VALUE=DATE:202701" + day + "\r\nSUMMARY:den " + std::to_string(d) + "\r\nEND:VEVENT\r\n";
    }
    ics += "END:VCALENDAR\r\n";
    const std::map<std::string, std::string> events = SplitEvents(ics);
    // The map is keyed by UID, so a lost or merged event shows in the count.
    ASSERT_EQ(events.size(), 40u);
    for (int d = 1; d <= 40; ++d) {
        SCOPED_TRACE(d);
        const std::string& one = events.at("u" + std::to_string(d));
        EXPECT_EQ(one.rfind("BEGIN:VCALENDAR\r\n", 0), 0u) << one;
        for (const char* line : {"VERSION:2.0\r\n", "PRODID:-//t//t//CS\r\n", "X-WR-CALNAME:Dny\r\n"})
            EXPECT_NE(one.find(line), std::string::npos) << line;
        // The line end belongs to the search text; without it "den 1" would also be found in "den
        // 10".
        EXPECT_NE(one.find("SUMMARY:den " + std::to_string(d) + "\r\n"), std::string::npos) << one;
        std::size_t count = 0;
        // Exactly one event for each calendar proves that no neighbour came along.
        for (std::size_t at = one.find("BEGIN:VEVENT"); at != std::string::npos; at = one.find("BEGIN:VEVENT", at + 1))
            ++count;
        EXPECT_EQ(count, 1u);
    }
}

TEST(SyncState, RoundTripAndDamagedFilesRefused) {
    SyncState s;
    s.collection = "https://h.example/marie/p/";
    // The comment is raw bytes with a carriage return and 0x1A, which must survive a file made of
    // lines and tabs. The other entry has a weak ETag and an empty comment, which must come back
    // as an entry and not vanish.
    s.days[DayNumberOfDate(24, 12, 2026)] = {"https://h.example/marie/p/a.ics", "\"etag 1\"", "\xA6t\xd8" "d\r\x1a"};
    s.days[DayNumberOfDate(1, 1, 2027)] = {"https://h.example/marie/p/b.ics", "W/\"x\"", ""};
    EXPECT_EQ(ParseSyncState(SerializeSyncState(s)), s);
    // Refused in turn: an empty file, a foreign first line, month 13, a last field of zz and an
    // unknown line. A damaged state throws instead of being read in part.
    for (const char* bad : {"", "other 1\n", "liturgy-sync 1\nday\t2026-13-01\th\te\t\n",
                            "liturgy-sync 1\nday\t2026-12-01\th\te\tzz\n", "liturgy-sync 1\nnonsense\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseSyncState(bad), SyncError);
    }
}

TEST(SyncPassword, NetrcAsCurlReadsIt) {
    // The entry of jan comes before that of marie for the same host, so the search has to go on
    // when only the machine fits.
    const std::string netrc = "machine other.example login marie password wrong\n"
                              "machine h.example\n  login jan password janovo\n"
                              "machine h.example login marie password \"s mezerou \\\" a uvozovkou\"\n"
                              "default login marie password vychozi\n";
    // Quotes hold a password with blanks together, and \" inside them stands for a plain quote.
    EXPECT_EQ(NetrcPassword(netrc, "h.example", "marie"), "s mezerou \" a uvozovkou");
    EXPECT_EQ(NetrcPassword(netrc, "h.example", "jan"), "janovo");
    // The default entry serves a host that no machine line names.
    EXPECT_EQ(NetrcPassword(netrc, "nowhere.example", "marie"), "vychozi");
    // An entry for another login gives no password at all, while one without a login fits the user
    // asked for.
    EXPECT_EQ(NetrcPassword("machine h.example login jan password x\n", "h.example", "marie"), std::nullopt);
    EXPECT_EQ(NetrcPassword("machine h.example password x\n", "h.example", "marie"), "x");
}

}  // namespace
}  // namespace kal::sync
