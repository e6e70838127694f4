// The calendar's table as a person would check it: real dates, titles that fit
// where they are shown, no entry twice, proper entries that replace something.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "celebration/calendar_table.h"
#include "codepage/text_encoding.h"
#include "engine/day_number.h"

namespace kal {
namespace {

std::string Where(const CalendarEntry& e) {
    return std::string(e.key) + " in " + std::string(LayerName(e.layer)) + " from " + std::to_string(e.fromYear);
}

// Both ends are inclusive, and an untilYear of 0 means no end. 1970 to 2001 against 2002 onward
// gives false, since 2002 <= 2001 fails; were the first to end in 2002, the two would share that
// year.
bool Overlap(const CalendarEntry& a, const CalendarEntry& b) {
    const int aEnd = a.untilYear ? a.untilYear : 9999, bEnd = b.untilYear ? b.untilYear : 9999;
    return a.fromYear <= bEnd && b.fromYear <= aEnd;
}

TEST(CalendarTable, EveryFixedDateIsARealDayOfEveryYear) {
    for (const CalendarEntry& e : CalendarEntries()) {
        // A movable entry has its date worked out for the year, so its day must be left at 0 and
        // the checks of a fixed date are skipped.
        if (e.date.movable != Movable::None) {
            EXPECT_EQ(e.date.day, 0) << Where(e);
            continue;
        }
        // ASSERT rather than EXPECT: a month or day out of range ends the test before it reaches
        // the conversion below.
        ASSERT_GE(e.date.month, 1) << Where(e);
        ASSERT_LE(e.date.month, 12) << Where(e);
        ASSERT_GE(e.date.day, 1) << Where(e);
        // A day that a common year (2023) lacks would fall on another date.
        const DayNumber n = DayNumberOfDate(e.date.day, e.date.month, 2023);
        // There and back again shows whether the date exists: 29 February 2023 cannot come back as
        // 29 February, so one of the two comparisons fails.
        const CivilDate back = DateOfDayNumber(n);
        EXPECT_EQ(back.day, e.date.day) << Where(e);
        EXPECT_EQ(back.month, e.date.month) << Where(e);
    }
}

TEST(CalendarTable, TitlesFitTheirCodePagesAndColumns) {
    for (const CalendarEntry& e : CalendarEntries()) {
        ASSERT_TRUE(FromUtf8(CodePage::Cp1250, e.title)) << Where(e) << ": the title is not in code page 1250";
        ASSERT_TRUE(FromUtf8(CodePage::Cp852, e.title)) << Where(e) << ": the title is not in code page 852";
        // The length is counted after conversion, where a character takes one byte. The 35-byte
        // form is measured in code page 1250, the 10-byte form further down in 852.
        const auto s35 = FromUtf8(CodePage::Cp1250, ShortTitle35(e));
        ASSERT_TRUE(s35) << Where(e);
        EXPECT_LE(s35->size(), 35u) << Where(e) << ": " << ShortTitle35(e);
        EXPECT_FALSE(s35->empty()) << Where(e);
        // Only an entry with a short form of its own is compared, and that form must be shorter
        // than the title. Both lengths are in UTF-8 bytes here.
        if (*e.short35) {
            EXPECT_GT(std::string_view(e.title).size(), std::string_view(e.short35).size()) << Where(e);
        }
        // "Sv. Václav" is 11 bytes in UTF-8 but 10 in this code page, so it just fits.
        const auto s10 = FromUtf8(CodePage::Cp852, ShortTitle10(e));
        ASSERT_TRUE(s10) << Where(e);
        EXPECT_LE(s10->size(), 10u) << Where(e) << ": " << ShortTitle10(e);
        // What the programs show needs a short form: obligatory memorials and above.
        if (e.grade != Grade::OptionalMemorial && e.grade != Grade::Removed) {
            // Optional memorials and removed entries may leave this form empty; the limit of 10
            // bytes above holds for them too.
            EXPECT_FALSE(s10->empty()) << Where(e) << " has no 10-byte form";
        }
        EXPECT_EQ(std::string_view(e.title).find("  "), std::string_view::npos) << Where(e);
    }
}

TEST(CalendarTable, NoEntryIsThereTwice) {
    const auto entries = CalendarEntries();
    // Starting j after i takes each pair once and never sets an entry against itself.
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            const CalendarEntry& a = entries[i];
            const CalendarEntry& b = entries[j];
            // One key may stand several times in a layer if the years are apart, as when a rank
            // changes: a row until 2015 and another from 2016 pass.
            if (!Overlap(a, b)) continue;
            EXPECT_FALSE(std::string_view(a.key) == b.key && a.layer == b.layer)
                << Where(a) << " and " << Where(b) << " are kept in the same years";
            // Movable days are compared by their rule as well, since their day is 0 and would not
            // tell them apart.
            const bool sameDay = a.date.movable == b.date.movable && a.date.day == b.date.day &&
                                 a.date.month == b.date.month;
            // The layer is left out of this comparison on purpose of the test's message: the same
            // title on the same day under two keys fails even when the two stand in different
            // layers.
            EXPECT_FALSE(sameDay && std::string_view(a.title) == b.title && std::string_view(a.key) != b.key)
                << Where(a) << " and " << Where(b) << " are one celebration under two keys";
        }
}

TEST(CalendarTable, YearsOfEffectAreInTheReformedCalendar) {
    for (const CalendarEntry& e : CalendarEntries()) {
        EXPECT_GE(e.fromYear, 1970) << Where(e);
        // 0 is an open end and has nothing to compare. An entry kept for a single year, with both
        // years equal, passes.
        if (e.untilYear) {
            EXPECT_GE(e.untilYear, e.fromYear) << Where(e);
        }
    }
}

// An entry that leaves something out, or a proper entry under a general key,
// must have an entry of a parent calendar to replace.
TEST(CalendarTable, ProperEntriesReplaceAnEntryOfAParent) {
    // A parent is another layer that the entry's own layer includes. The layers must differ
    // because General includes itself: without that, two General rows of one key for different
    // years would count as each other's parent. Years are not compared, so a parent's row from any
    // period is enough.
    for (const CalendarEntry& e : CalendarEntries()) {
        bool parentHasKey = false;
        for (const CalendarEntry& p : CalendarEntries())
            if (&p != &e && std::string_view(p.key) == e.key && p.layer != e.layer && LayerIncludes(e.layer, p.layer))
                parentHasKey = true;
        if (e.grade == Grade::Removed) {
            EXPECT_TRUE(parentHasKey) << Where(e) << " removes nothing";
        }
        // General is the root of the layers, so a parent found for one of its entries would mean
        // that inclusion runs the wrong way.
        if (e.layer == CalendarLayer::General) {
            EXPECT_FALSE(parentHasKey) << Where(e);
        }
    }
}

TEST(CalendarTable, LayersByName) {
    const std::set<std::string_view> names = {"general", "cz",    "cechy",      "morava", "praha", "litomerice",
                                              "hradec",  "budejovice", "plzen", "brno",   "olomouc", "ostrava"};
    std::set<std::string_view> seen;
    // Relies on the layers being numbered from 0 without gaps up to kCalendarLayerCount.
    for (int i = 0; i < kCalendarLayerCount; ++i) {
        const auto layer = static_cast<CalendarLayer>(i);
        seen.insert(LayerName(layer));
        EXPECT_EQ(LayerByName(LayerName(layer)), layer);
        EXPECT_TRUE(LayerIncludes(layer, CalendarLayer::General));
    }
    // Comparing sets catches a missing or an unexpected name, and also two layers sharing one,
    // which would leave fewer names in seen than expected.
    EXPECT_EQ(seen, names);
    // Lookup is exact: "praha" is a layer, "Praha" is not, and an empty name gives no layer rather
    // than General.
    EXPECT_EQ(LayerByName("Praha"), std::nullopt);
    EXPECT_EQ(LayerByName(""), std::nullopt);
    // The dioceses of Bohemia and of Moravia.
    for (auto d : {CalendarLayer::Praha, CalendarLayer::Litomerice, CalendarLayer::HradecKralove,
                   CalendarLayer::CeskeBudejovice, CalendarLayer::Plzen}) {
        EXPECT_TRUE(LayerIncludes(d, CalendarLayer::Cechy));
        EXPECT_FALSE(LayerIncludes(d, CalendarLayer::Morava));
    }
    for (auto d : {CalendarLayer::Brno, CalendarLayer::Olomouc, CalendarLayer::OstravaOpava}) {
        EXPECT_TRUE(LayerIncludes(d, CalendarLayer::Morava));
        EXPECT_FALSE(LayerIncludes(d, CalendarLayer::Cechy));
    }
    // Inclusion runs one way: Czech includes General, as the loop above checked, but not the
    // reverse.
    EXPECT_FALSE(LayerIncludes(CalendarLayer::General, CalendarLayer::Czech));
}

}  // namespace
}  // namespace kal
