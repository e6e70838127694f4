// The feast files shipped for a new user: they read as the programs read
// them, within their limits, and hold what a Czech Catholic expects.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "data/feast_list.h"
#include "codepage/text_encoding.h"
#include "engine/day_number.h"

namespace kal {
namespace {

const std::filesystem::path kSamples = KAL_SAMPLES_DIR;

// The entries' days as (day, month), each checked to be a real date.
std::set<std::pair<int, int>> DaysOf(const FeastList& list) {
    std::set<std::pair<int, int>> days;
    for (const FeastEntry& e : list.entries()) {
        const int code = static_cast<int>(e.key * 100 + 0.5);
        const int day = code / 100, month = code % 100;
        EXPECT_GE(month, 1) << e.text;
        EXPECT_LE(month, 12) << e.text;
        // A leap year, so that any real day of the year converts back to itself.
        const CivilDate back = DateOfDayNumber(DayNumberOfDate(static_cast<std::int16_t>(day),
                                                               static_cast<std::int16_t>(month), 2000));
        EXPECT_EQ(back.day, day) << e.text;
        EXPECT_TRUE(days.insert({day, month}).second) << "twice: " << day << "." << month;
    }
    return days;
}

TEST(SampleFeasts, LiturdenFileReadsWithTheCzechSaints) {
    FeastList list(FeastFileKind::Liturden);
    bool catholic = true;
    ASSERT_EQ(list.loadFeasts(kSamples / "liturden.sva", catholic), FeastList::LoadResult::Ok);
    EXPECT_TRUE(catholic);
    const std::set<std::pair<int, int>> days = DaysOf(list);
    EXPECT_GT(days.size(), 90u);
    const std::pair<std::pair<int, int>, const char*> czech[] = {
        {{23, 4}, "Vojtěcha"}, {{16, 5}, "Jana Nepomuckého"}, {{5, 7}, "Cyrila a Metoděje"},
        {{16, 9}, "Ludmily"},  {{28, 9}, "Václava"},          {{13, 11}, "Anežky České"},
        {{25, 12}, "Narození Páně"}};
    for (const auto& [date, name] : czech) {
        const std::string shown =
            ToUtf8(CodePage::Cp1250, list.feastFor(static_cast<std::int16_t>(date.first),
                                                   static_cast<std::int16_t>(date.second)));
        EXPECT_NE(shown.find(name), std::string::npos) << date.first << "." << date.second << ": " << shown;
    }
    // Days whose celebration moves in some years stay out of a file that cannot move them.
    for (const auto& moving : {std::pair{19, 3}, std::pair{25, 3}, std::pair{8, 12}})
        EXPECT_EQ(days.count(moving), 0u) << moving.first << "." << moving.second;
}

TEST(SampleFeasts, LiturdosFileLeavesWhatTheProgramShowsByItself) {
    FeastList list(FeastFileKind::Liturdos);
    bool unused = true;
    ASSERT_EQ(list.loadFeasts(kSamples / "svatky.dat", unused), FeastList::LoadResult::Ok);
    const std::set<std::pair<int, int>> days = DaysOf(list);
    EXPECT_GT(days.size(), 80u);
    const std::pair<int, int> builtIn[] = {{6, 8},  {28, 9}, {1, 11}, {25, 12}, {1, 1},  {15, 8}, {6, 1},
                                           {2, 2},  {19, 3}, {25, 3}, {8, 12},  {24, 6}, {29, 6}};
    for (const auto& d : builtIn) EXPECT_EQ(days.count(d), 0u) << d.first << "." << d.second;
    EXPECT_EQ(ToUtf8(CodePage::Cp852, list.feastFor(23, 4)), "Vojtěch");
    EXPECT_EQ(ToUtf8(CodePage::Cp852, list.feastFor(13, 11)), "Anežka Č.");
}

}  // namespace
}  // namespace kal
