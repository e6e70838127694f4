/*
 * Composes calendar rows for chosen days and compares their texts with expected strings, byte for
 * byte. A day number and a DayContext go into ComposeDayRow, which fills a DayRecord and a DayRow;
 * the user's feasts and comments come from a fake lookup in the context. Row starts each day with
 * fresh objects, while tests that look for leftovers reuse theirs or plant stale values first.
 */
#include "engine/day_row.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace kal {
namespace {

using test::D;

// Record and row are new on every call, so no text of another day can leak in. The record is
// dropped; a test that needs it calls ComposeDayRow itself.
DayRow Row(DayNumber n, DayContext ctx = {}) {
    DayRecord rec;
    DayRow row;
    ComposeDayRow(n, rec, row, ctx);
    return row;
}

// text1 is the weekday name padded to 8 bytes, then the date. text2 is 10 bytes, either a feast
// name or the parts of the week: "2 B  2.VAN" is psalter week 2, cycle B, second Sunday, season
// VAN.
struct RowCase {
    int day, month, year;
    const char* text1;  // code page 1250
    const char* text2;
    bool weekend;
};

TEST(DayRowTest, RowsOf1997) {
    // The literal "st\xF8" "eda" must stay split: a hex escape takes in every hex digit that
    // follows, and e, d and a are hex digits. Year 0 is written as 1 pr.n.l., so its date is
    // longer than ten characters.
    const RowCase cases[] = {
        {5, 1, 1997, "NED\xCCLE   5. 1.1997", "2 B  2.VAN", true},
        {12, 1, 1997, "NED\xCCLE  12. 1.1997", "K\xF8tu P\xE1n\xEC ", true},
        {13, 1, 1997, "pond\xECl\xED 13. 1.1997", "1      MEZ", false},
        {28, 3, 1997, "p\xE1tek   28. 3.1997", "Velk\xFD p\xE1t.", false},
        {5, 4, 1997, "SOBOTA   5. 4.1997", "       VEL", true},
        {23, 11, 1997, "NED\xCCLE  23.11.1997", "J. Kr\xE1le  ", true},
        {24, 11, 1997, "pond\xECl\xED 24.11.1997", "2      MEZ", false},
        {25, 11, 1997, "\xFAter\xFD   25.11.1997", "2      MEZ", false},
        {26, 11, 1997, "st\xF8" "eda  26.11.1997", "2      MEZ", false},
        {27, 11, 1997, "\xE8tvrtek 27.11.1997", "2      MEZ", false},
        {30, 11, 1997, "NED\xCCLE  30.11.1997", "1 C  1.ADV", true},
        {16, 11, 1997, "NED\xCCLE  16.11.1997", "1 B 33.MEZ", true},
        {1, 1, 0, "SOBOTA   1. 1.   1 pr.n.l.", "1      VAN", true},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.day << '.' << c.month << '.' << c.year);
        const DayRow row = Row(D(c.day, c.month, c.year));
        EXPECT_EQ(row.rowText1, c.text1);
        EXPECT_EQ(row.rowText2, c.text2);
        EXPECT_EQ(row.rowText3, "");
        EXPECT_EQ(row.weekend, c.weekend);
    }
}

// Places are blanked, not closed up: 5 January goes from "2 B  2.VAN" to "     2.VAN". Where a
// marked feast is hidden, as on 12 January, the Sunday number and season appear instead; Easter
// and Holy Saturday keep their names.
TEST(DayRowTest, CatholicModeOffHidesPsalterCycleAndMarkedFeasts) {
    DayContext off;
    off.catholicMode = false;
    const RowCase cases[] = {
        {5, 1, 1997, "NED\xCCLE   5. 1.1997", "     2.VAN", true},
        {12, 1, 1997, "NED\xCCLE  12. 1.1997", "     3.VAN", true},
        {13, 1, 1997, "pond\xECl\xED 13. 1.1997", "       MEZ", false},
        {23, 11, 1997, "NED\xCCLE  23.11.1997", "    34.MEZ", true},
        {30, 3, 1997, "NED\xCCLE  30. 3.1997", "VELIKONOCE", true},
        {29, 3, 1997, "SOBOTA  29. 3.1997", "B\xEDl\xE1  sob.", true},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.day << '.' << c.month << '.' << c.year);
        const DayRow row = Row(D(c.day, c.month, c.year), off);
        EXPECT_EQ(row.rowText1, c.text1);
        EXPECT_EQ(row.rowText2, c.text2);
        EXPECT_EQ(row.weekend, c.weekend);
    }
}

TEST(DayRowTest, FeastAndCommentColumn) {
    test::FakeLookup lookup;
    lookup.feasts[{13, 1}] = "Jan";
    lookup.feasts[{15, 1}] = "Jan";
    // In a comment the byte \x9F would come out as \xE8, so this feast shows that only comments
    // are converted.
    lookup.feasts[{12, 1}] = "\x9F";  // feast texts stand as they are in the file
    lookup.comments[D(13, 1, 1997)] = "abc";
    lookup.comments[D(14, 1, 1997)] = "abc";
    lookup.comments[D(17, 1, 1997)] = "P\xFD\xA1li\xE7 \xA7lu\x9Cou\x9Fk\xEC k\x85\xE5";  // code page 852
    lookup.comments[D(18, 1, 1997)] = "\x84 x";  // not one of the Czech letters
    lookup.comments[D(12, 1, 1997)] = "\xA1";

    DayContext ctx;
    ctx.lookup = &lookup;
    EXPECT_EQ(Row(D(13, 1, 1997), ctx).rowText3, "Jan | abc");
    EXPECT_EQ(Row(D(14, 1, 1997), ctx).rowText3, "abc");
    EXPECT_EQ(Row(D(15, 1, 1997), ctx).rowText3, "Jan");
    EXPECT_EQ(Row(D(16, 1, 1997), ctx).rowText3, "");
    // Each byte must be converted once: \xFD turns into \xF8 while \xEC turns into \xFD, so a
    // second pass would spoil the text.
    EXPECT_EQ(Row(D(17, 1, 1997), ctx).rowText3, "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2");
    EXPECT_EQ(Row(D(18, 1, 1997), ctx).rowText3, "\x84 x");
    const DayRow baptism = Row(D(12, 1, 1997), ctx);
    EXPECT_EQ(baptism.rowText2, "K\xF8tu P\xE1n\xEC ");
    EXPECT_EQ(baptism.rowText3, "\x9F | \xED");
    EXPECT_EQ(Row(D(13, 1, 1998), ctx).rowText3, "Jan");  // the feast repeats, the comment does not

    DayContext off = ctx;
    off.catholicMode = false;
    EXPECT_EQ(Row(D(13, 1, 1997), off).rowText3, "Jan | abc");
    EXPECT_EQ(Row(D(12, 1, 1997), off).rowText3, "\x9F | \xED");
}

// The printer knows a feast file's text by where the lookup keeps it: only
// the user's feast as the lookup gave it may carry that place.
TEST(DayRowTest, ThirdTextKnownByItsPlaceOnlyWhenItIsTheFilesFeast) {
    // A second source of feast names, switched on case by case. Its text must reach the record
    // with a null place, as it is not the file's.
    class NamingLookup : public test::FakeLookup {
    public:
        bool on = false;
        std::string name = "Calendar";
        const std::string* calendarFeastFor(DayNumber, RowFeast) const override { return on ? &name : nullptr; }
    };
    NamingLookup lookup;
    lookup.feasts[{13, 1}] = "Jan";
    lookup.feasts[{14, 1}] = "Jan";
    lookup.comments[D(14, 1, 1997)] = "abc";
    // Both keys already exist, so nothing is inserted here. The addresses hold only while these
    // strings stay unchanged, hence after the last assignment.
    const char* const jan13 = lookup.feasts[{13, 1}].data();
    const char* const jan14 = lookup.feasts[{14, 1}].data();

    // Record and row have separate places because of comments: on 14 January the record still
    // points at the file's "Jan", but the row's text is joined with "abc" and lies nowhere in the
    // lookup.
    struct Case {
        DayNumber day;
        Program program;
        bool calendar;
        const char* recordAt;
        const char* rowAt;
        const char* fixedFeast;
    };
    const Case cases[] = {
        {D(13, 1, 1997), Program::Liturden, false, jan13, jan13, "Jan"},
        {D(13, 1, 1997), Program::Liturden, true, jan13, jan13, "Jan"},     // the file's feast wins
        {D(14, 1, 1997), Program::Liturden, false, jan14, nullptr, "Jan"},  // the row adds the comment
        {D(15, 1, 1997), Program::Liturden, true, nullptr, nullptr, "Calendar"},
        {D(15, 1, 1997), Program::Liturden, false, nullptr, nullptr, ""},
        {D(19, 3, 2008), Program::Liturdos, false, nullptr, nullptr, "Josef     "},  // built in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.day << (c.calendar ? " with the calendar" : ""));
        DayContext ctx;
        ctx.program = c.program;
        ctx.lookup = &lookup;
        lookup.on = c.calendar;
        DayRecord rec;
        DayRow row;
        // Planted so that a null place afterwards proves it was written, not left from
        // construction.
        rec.fixedFeastAt = "stale";
        row.rowText3At = "stale";
        if (c.program == Program::Liturdos) {
            ComputeDayRecord(c.day, rec, ctx);
        } else {
            ComposeDayRow(c.day, rec, row, ctx);
            // Two char pointers are compared by address, not by text; both feasts read "Jan", so
            // text could not tell them apart.
            EXPECT_EQ(row.rowText3At, c.rowAt);
        }
        EXPECT_EQ(rec.fixedFeast, c.fixedFeast);
        EXPECT_EQ(rec.fixedFeastAt, c.recordAt);
    }
}

// A row that gives the file's feast by its place says the same as one that
// copies it; the rows are reused from day to day, as the printer does.
TEST(DayRowTest, ThirdTextAtItsPlaceSaysWhatTheCopySays) {
    test::FakeLookup lookup;
    lookup.feasts[{13, 1}] = "Jan";
    lookup.feasts[{14, 1}] = "Jan Nepomucky, knez a mucednik";
    lookup.feasts[{15, 1}] = "Jan";
    lookup.feasts[{17, 1}] = "Antonin";
    lookup.comments[D(14, 1, 1997)] = "abc";
    lookup.comments[D(16, 1, 1997)] = "jen komentar";
    DayContext ctx;
    ctx.lookup = &lookup;
    // Each way of composing keeps its own pair through the whole run, so anything left from the
    // day before shows up as a difference.
    DayRecord copiedRec, placedRec;
    DayRow copied, placed;
    int byPlace = 0;
    for (DayNumber n = D(10, 1, 1997); n <= D(20, 1, 1998); ++n) {
        SCOPED_TRACE(n);
        ComposeDayRow(n, copiedRec, copied, ctx);
        ComposeDayRow(n, placedRec, placed, ctx, ThirdText::AtPlace);
        EXPECT_EQ(placed.rowText1, copied.rowText1);
        EXPECT_EQ(placed.rowText2, copied.rowText2);
        EXPECT_EQ(placed.rowText3At, copied.rowText3At);
        EXPECT_EQ(placed.rowText3Size, copied.rowText3Size);
        EXPECT_EQ(placed.weekday, copied.weekday);
        // With a place set, the text is read through pointer and size, and rowText3 must have been
        // emptied. A comment alone, as on 16 January 1997, has no place and is copied.
        if (placed.rowText3At) {
            ++byPlace;
            EXPECT_EQ(placed.rowText3, "");
            EXPECT_EQ(std::string_view(placed.rowText3At, placed.rowText3Size), copied.rowText3);
        } else {
            EXPECT_EQ(placed.rowText3Size, 0u);
            EXPECT_EQ(placed.rowText3, copied.rowText3);
        }
    }
    // The count keeps the loop from passing without entering the first branch. In 1997 the comment
    // on the 14th rules that day out, leaving three; 1998 gives four.
    EXPECT_EQ(byPlace, 7);  // 13, 15 and 17 January of each year, 14 January 1998
}

// ComposeDayRow leaves the display form in the record, where ComputeDayRecord alone leaves the
// plain one. Reusing the record for a Monday checks that the Sunday label is cleared.
TEST(DayRowTest, RecordIsLeftWithTheDisplayWeekday) {
    DayRecord rec;
    DayRow row;
    ComposeDayRow(D(5, 1, 1997), rec, row, DayContext{});
    EXPECT_EQ(rec.weekdayName, "NED\xCCLE  ");
    EXPECT_EQ(rec.dateText, " 5. 1.1997");
    EXPECT_EQ(rec.sundayLabel, "B  2.");
    ComposeDayRow(D(13, 1, 1997), rec, row, DayContext{});
    EXPECT_EQ(rec.weekdayName, "pond\xECl\xED ");
    EXPECT_EQ(rec.sundayLabel, "");
}

TEST(DayRowTest, WeekdayDisplayForms) {
    const char* plain[] = {"pondeli ", "utery   ", "streda  ", "ctvrtek ", "patek   ", "sobota  ", "nedele  "};
    const char* display[] = {"pond\xECl\xED ", "\xFAter\xFD   ", "st\xF8" "eda  ", "\xE8tvrtek ",
                             "p\xE1tek   ",   "SOBOTA  ",      "NED\xCCLE  "};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(WeekdayDisplayForm(plain[k]), display[k]);
        EXPECT_EQ(std::string(display[k]).size(), 8u);
    }
    // The padding is part of the match: without its two spaces the name comes back unchanged, as
    // does an empty text.
    EXPECT_EQ(WeekdayDisplayForm("sobota"), "sobota");
    EXPECT_EQ(WeekdayDisplayForm(""), "");
}

TEST(DayRowTest, WeekendFlagOnEverySaturdayAndSunday) {
    DayContext off;
    off.catholicMode = false;
    for (DayNumber n = D(1, 1, 1990); n <= D(31, 12, 2030); ++n) {
        // Weekdays count from Monday as 1 to Sunday as 7.
        const bool weekend = WeekdayOfDayNumber(n) >= 6;
        ASSERT_EQ(Row(n).weekend, weekend) << DateTextOfDayNumber(n);
        ASSERT_EQ(Row(n, off).weekend, weekend) << DateTextOfDayNumber(n);
    }
}

}  // namespace
}  // namespace kal
