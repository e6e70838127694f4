// The computed calendar in the programs' rows: the feast file's switch line
// turns it on; without it every row stays what it always was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "codepage/text_encoding.h"
#include "data/comment_store.h"
#include "data/feast_list.h"
#include "data/store_lookup.h"
#include "engine/day_row.h"
#include "engine/liturgical_day.h"
#include "test_files.h"

namespace kal {
namespace {

using test::ScratchDir;
using test::WriteBytes;

// The build has to define KAL_FIXTURES_DIR as a string literal holding the path of the sample
// files.
const std::filesystem::path kFixtures = KAL_FIXTURES_DIR;

// A program's stores over a feast file of the given bytes.
struct Program_ {
    // The comment file is left empty, so the feast texts can come only from the feast file or the
    // calendar. Both files are written before they are loaded.
    explicit Program_(FeastFileKind kind, std::string_view feastBytes, bool catholic = true)
        : comments(dir.path() / "zapisy.dat"), feasts(kind) {
        WriteBytes(dir.path() / "zapisy.dat", "");
        comments.loadComments(false);
        WriteBytes(dir.path() / "feasts", feastBytes);
        // Set before loading because loadFeasts may change it: a KATOL line in the file can
        // override the mode given here, and context() then passes on the mode that resulted.
        catholicMode = catholic;
        feasts.loadFeasts(dir.path() / "feasts", catholicMode);
    }
    // The context keeps only a pointer to the lookup, so the caller's lookup must live as long as
    // the context is used.
    DayContext context(const DayLookup& lookup) const {
        return {feasts.kind() == FeastFileKind::Liturden ? Program::Liturden : Program::Liturdos, catholicMode,
                &lookup};
    }
    // The day's feast text as UTF-8.
    std::string feastOn(int day, int month, int year) {
        // Built anew for each question, over the stores as they are now; it has to stay in scope
        // until ComputeDayRecord returns.
        const StoreLookup lookup(comments, feasts);
        DayRecord rec;
        ComputeDayRecord(DayNumberOfDate(static_cast<std::int16_t>(day), static_cast<std::int16_t>(month),
                                         static_cast<std::int16_t>(year)),
                         rec, context(lookup));
        // Each program's rows are in its own code page. Converting both to UTF-8 lets the tests
        // write their expected texts as plain literals.
        return ToUtf8(feasts.kind() == FeastFileKind::Liturden ? CodePage::Cp1250 : CodePage::Cp852,
                      rec.fixedFeast);
    }

    // The order matters: members are initialized as declared, and comments takes its path from
    // dir. Being first, dir is also destroyed last, after the stores.
    ScratchDir dir;
    CommentStore comments;
    FeastList feasts;
    bool catholicMode = true;
};

// The lookups as they were before the calendar: the two stores alone.
class PlainLookup final : public DayLookup {
public:
    // Overrides just the two store lookups, so anything else DayLookup offers is answered by the
    // base class. It holds references, and the stores must outlive it.
    PlainLookup(const CommentStore& c, const FeastList& f) : comments_(c), feasts_(f) {}
    std::string_view commentFor(DayNumber day) const override { return comments_.commentFor(day); }
    std::string_view feastFor(std::int16_t day, std::int16_t month) const override {
        return feasts_.feastFor(day, month);
    }

private:
    const CommentStore& comments_;
    const FeastList& feasts_;
};

std::string FileBytes(const std::filesystem::path& p) {
    std::string bytes;
    // EXPECT rather than ASSERT, because the fatal form cannot be used in a function that returns
    // a value. The test goes on after a failed read, and the check on the entry count further down
    // stops it if no entries were loaded.
    EXPECT_TRUE(ReadWholeFile(p, bytes)) << p;
    return bytes;
}

TEST(CalendarFeast, KnownDaysInBothPrograms) {
    // Both programs get the same switch line, so the differences in the expected columns come from
    // the program: LITURDEN has the full name, LITURDOS a short one.
    Program_ win(FeastFileKind::Liturden, "KALENDAR=cz\r\n");
    Program_ dos(FeastFileKind::Liturdos, "KALENDAR=cz\r\n");
    struct Case {
        int day, month, year;
        const char* liturden;
        const char* liturdos;
    };
    // An empty text is an expectation too: the feast column must stay blank on that day, even
    // where the calendar has a celebration for it.
    const Case cases[] = {
        // Holy Family on the Sunday: both rows name it already; St John gives way.
        {27, 12, 2026, "", ""},
        {26, 12, 2026, "Sv. Štěpána, prvomučedníka", "Štěpán"},
        // LITURDOS names St Joseph by itself on a weekday.
        {19, 3, 2026, "Sv. Josefa, snoubence Panny Marie", ""},
        // 25 March 2024 fell in Holy Week: the Annunciation moved to the Monday after Easter week.
        {8, 4, 2024, "Zvěstování Páně", "Zvěstování"},
        {25, 3, 2024, "", ""},
        // An optional memorial is not what a printed calendar names.
        {7, 1, 2026, "", ""},
        // An obligatory memorial is.
        {17, 1, 2026, "Sv. Antonína, opata", "Antonín"},
        // A Sunday of the year: the row's Sunday label says it.
        {18, 1, 2026, "", ""},
        // Before the reformed calendar nothing is computed.
        {26, 12, 1969, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win.feastOn(c.day, c.month, c.year), c.liturden) << c.day << "." << c.month << "." << c.year;
        EXPECT_EQ(dos.feastOn(c.day, c.month, c.year), c.liturdos) << c.day << "." << c.month << "." << c.year;
    }
}

// The two files put the switch line after and before the user's entry, so both orders are tried.
TEST(CalendarFeast, UsersEntryWinsOnItsDate) {
    // 852 "Štěpán" for LITURDOS, 1250 for LITURDEN.
    Program_ win(FeastFileKind::Liturden, " 26 12Moje \x8A\x9D\x61stn\xE9 datum\r\nKALENDAR=cz\r\n");
    Program_ dos(FeastFileKind::Liturdos, "KALENDAR=cz\r\n 19  3Josef jr.\r\n");
    EXPECT_EQ(win.feastOn(26, 12, 2026), "Moje Šťastné datum");
    // The entry for 26 December replaces the calendar on that date only; two days later the
    // computed feast still shows.
    EXPECT_EQ(win.feastOn(28, 12, 2026), "Svatých Mláďátek, mučedníků");
    // LITURDOS leaves this day's feast blank when only the calendar is asked, as the known days
    // above show, yet a user's own entry must appear.
    EXPECT_EQ(dos.feastOn(19, 3, 2026), "Josef jr.");
}

// The same dates are asked with the diocesan and the national calendar. The days must show in the
// first and be blank in the second, which proves that they come from the nearer layer.
TEST(CalendarFeast, DiocesanDaysWithTheirLayer) {
    Program_ brno(FeastFileKind::Liturden, "KALENDAR=brno\r\n");
    Program_ brnoDos(FeastFileKind::Liturdos, "KALENDAR=brno\r\n");
    Program_ cz(FeastFileKind::Liturden, "KALENDAR=cz\r\n");
    EXPECT_EQ(brno.feastOn(21, 5, 2026), "Výročí posvěcení katedrály");
    EXPECT_EQ(brnoDos.feastOn(21, 5, 2026), "Posv.kat.");
    EXPECT_EQ(cz.feastOn(21, 5, 2026), "");
    EXPECT_EQ(cz.feastOn(29, 10, 2026), "");
    EXPECT_NE(brno.feastOn(29, 10, 2026), "");
}

TEST(CalendarFeast, KatolZeroKeepsItOffInLiturden) {
    // The mode is passed in as true by default, so the false expected next can come only from the
    // KATOL line.
    Program_ off(FeastFileKind::Liturden, "KALENDAR=cz\r\nKATOL=0\r\n");
    EXPECT_FALSE(off.catholicMode);
    EXPECT_EQ(off.feastOn(26, 12, 2026), "");
    const StoreLookup lookup(off.comments, off.feasts);
    // The lookup gives an optional colour, and here it must be empty: the mode turns off the
    // colours together with the texts.
    EXPECT_FALSE(lookup.calendarColourFor(DayNumberOfDate(26, 12, 2026), off.catholicMode));
}

TEST(CalendarFeast, ColoursOfKnownDays) {
    Program_ win(FeastFileKind::Liturden, "KALENDAR=cz\r\n");
    const StoreLookup lookup(win.comments, win.feasts);
    struct Case {
        int day, month, year;
        Colour colour;
    };
    // One day for each colour case: 13 December 2026 is the third Sunday of Advent, as Advent
    // starts on 29 November, and 19 January is a plain Monday between the seasons.
    const Case cases[] = {
        {24, 12, 2026, Colour::Violet}, {25, 12, 2026, Colour::White}, {26, 12, 2026, Colour::Red},
        {13, 12, 2026, Colour::Rose},   {19, 1, 2026, Colour::Green},  {2, 11, 2026, Colour::Violet},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookup.calendarColourFor(DayNumberOfDate(static_cast<std::int16_t>(c.day),
                                                           static_cast<std::int16_t>(c.month),
                                                           static_cast<std::int16_t>(c.year)),
                                           true),
                  c.colour)
            << c.day << "." << c.month << "." << c.year;
    // A feast typed in by the user supplies a text but no colour; without the switch even
    // Christmas Day has none.
    Program_ none(FeastFileKind::Liturden, " 25 12Vanoce\r\n");
    const StoreLookup noSwitch(none.comments, none.feasts);
    EXPECT_FALSE(noSwitch.calendarColourFor(DayNumberOfDate(25, 12, 2026), true));
}

TEST(CalendarFeast, TextsFitTheColumnsOfEveryLayer) {
    for (int layer = 0; layer < kCalendarLayerCount; ++layer) {
        // The layer's own name serves as the value of the switch, so this also tries each name as
        // the feast file would spell it.
        const std::string line = "KALENDAR=" + std::string(LayerName(static_cast<CalendarLayer>(layer))) + "\r\n";
        Program_ win(FeastFileKind::Liturden, line);
        Program_ dos(FeastFileKind::Liturdos, line);
        // Without this check a name that was not recognized would leave the rows blank, and they
        // would fit any column.
        ASSERT_TRUE(win.feasts.calendar());
        const StoreLookup winLookup(win.comments, win.feasts);
        const StoreLookup dosLookup(dos.comments, dos.feasts);
        DayRecord rec;
        // The end is exclusive: 2025 to 2028, four years with one leap year among them.
        for (DayNumber n = DayNumberOfDate(1, 1, 2025); n < DayNumberOfDate(1, 1, 2029); ++n) {
            ComputeDayRecord(n, rec, win.context(winLookup));
            // The texts are already in a one-byte code page, so size() counts characters: at most
            // 35 for LITURDEN and 10 for LITURDOS.
            EXPECT_LE(rec.fixedFeast.size(), 35u) << LayerName(static_cast<CalendarLayer>(layer)) << " " << n;
            EXPECT_EQ(rec.fixedFeast.find('?'), std::string::npos) << rec.fixedFeast;
            ComputeDayRecord(n, rec, dos.context(dosLookup));
            EXPECT_LE(rec.fixedFeast.size(), 10u) << LayerName(static_cast<CalendarLayer>(layer)) << " " << n;
            EXPECT_EQ(rec.fixedFeast.find('?'), std::string::npos) << rec.fixedFeast;
        }
    }
}

// Files without the switch line, as every user has them: the old sample
// files and a file of the user's own. Every row, over centuries and in both
// modes, is what the stores alone give.
TEST(CalendarFeast, WithoutTheSwitchEveryRowStaysAsItWas) {
    // The bare word KALENDAR, without an equals sign and a value, must not turn the calendar on,
    // and KATOL=1 alone must not either.
    const std::string own = " 24 12Štědrý den\r\nKALENDAR\r\nKATOL=1\r\n 19  3Josef\r\n";
    struct File {
        FeastFileKind kind;
        std::string bytes;
        bool catholic;
    };
    const File files[] = {
        {FeastFileKind::Liturden, FileBytes(kFixtures / "liturden_without_switch.sva"), true},
        {FeastFileKind::Liturden, FileBytes(kFixtures / "liturden_without_switch.sva"), false},
        {FeastFileKind::Liturdos, FileBytes(kFixtures / "svatky_without_switch.dat"), true},
        {FeastFileKind::Liturden, own, true},
        {FeastFileKind::Liturdos, own, true},
    };
    for (const File& f : files) {
        Program_ p(f.kind, f.bytes, f.catholic);
        // Both conditions are needed for the comparison to mean anything: the calendar must be
        // off, and the file must have given some entries to compare.
        ASSERT_FALSE(p.feasts.calendar());
        ASSERT_GT(p.feasts.count(), 0);
        // Both lookups read the same loaded stores, so a difference can come only from what
        // StoreLookup adds to them.
        const StoreLookup now(p.comments, p.feasts);
        const PlainLookup before(p.comments, p.feasts);
        DayRecord a, b;
        DayRow rowA, rowB;
        // Both rows start from the same 18 spaces, so that a difference between them can arise
        // only while the row is composed.
        rowA.rowText1.assign(18, ' ');
        rowB.rowText1.assign(18, ' ');
        // Differences are counted and checked once per file. The loop covers 109573 days, and a
        // message for each would bury the result.
        int differing = 0;
        for (DayNumber n = DayNumberOfDate(1, 1, 1900); n < DayNumberOfDate(1, 1, 2200); ++n) {
            // LITURDEN is compared by the finished row, LITURDOS by the fields of the record its
            // row is made from.
            if (f.kind == FeastFileKind::Liturden) {
                ComposeDayRow(n, a, rowA, p.context(now));
                ComposeDayRow(n, b, rowB, p.context(before));
                if (rowA.rowText1 != rowB.rowText1 || rowA.rowText2 != rowB.rowText2 ||
                    rowA.rowText3 != rowB.rowText3 || rowA.weekend != rowB.weekend)
                    ++differing;
            } else {
                ComputeDayRecord(n, a, p.context(now));
                ComputeDayRecord(n, b, p.context(before));
                if (a.movableFeast != b.movableFeast || a.fixedFeast != b.fixedFeast ||
                    a.sundayLabel != b.sundayLabel || a.psalterWeek != b.psalterWeek)
                    ++differing;
            }
            EXPECT_FALSE(now.calendarColourFor(n, true));
        }
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
}  // namespace kal
