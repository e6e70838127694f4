// The stores' lookups against the rule they answer: the entry at the highest
// position that matches, over stores with many entries for one day.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "data/comment_store.h"
#include "data/feast_list.h"

namespace kal {
namespace {

// The rule, scanned: the highest position whose day matches, or count + 1.
int LastPositionOf(const std::vector<CommentEntry>& entries, DayNumber day) {
    int found = static_cast<int>(entries.size()) + 1;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].day == day) found = static_cast<int>(i) + 1;
    return found;
}

std::string_view LastFeastOf(const std::vector<FeastEntry>& entries, FeastFileKind kind, int day, int month) {
    const double x = feastKey(day, month);
    std::string_view found;
    for (const FeastEntry& e : entries)
        if (kind == FeastFileKind::Liturden ? std::fabs(e.key - x) < 0.0001 : e.key == x) found = e.text;
    return found;
}

void ExpectCommentsAsScanned(const CommentStore& store, DayNumber from, DayNumber to) {
    for (DayNumber d = from; d <= to; ++d) {
        const int p = LastPositionOf(store.entries(), d);
        ASSERT_EQ(store.findComment(d), p) << "day " << d;
        ASSERT_EQ(store.commentFor(d), p <= store.count() ? store.entry(p).text : "") << "day " << d;
    }
}

void ExpectFeastsAsScanned(const FeastList& list) {
    // Days and months outside the calendar as well: days before Julian Day 0 give them.
    for (int m = -2; m <= 15; ++m)
        for (int d = -2; d <= 40; ++d)
            ASSERT_EQ(list.feastFor(static_cast<std::int16_t>(d), static_cast<std::int16_t>(m)),
                      LastFeastOf(list.entries(), list.kind(), d, m))
                << d << "." << m << " kind " << static_cast<int>(list.kind());
}

TEST(StoreIndex, FortyCommentsOfOneDayTheLastWins) {
    // Day 100 at the 40 positions up to 200 that end in 3 or 7, so that any
    // run of 16 positions there holds three or four of them; the others on
    // the days around it.
    std::vector<CommentEntry> entries;
    for (int p = 1; p <= maxComments; ++p) {
        const bool day100 = p <= 200 && (p % 10 == 3 || p % 10 == 7);
        entries.push_back({day100 ? 100 : 101 + p % 11, "c" + std::to_string(p)});
    }
    CommentStore store;
    store.assignEntries(entries);
    EXPECT_EQ(store.findComment(100), 197);
    EXPECT_EQ(store.commentFor(100), "c197");
    ExpectCommentsAsScanned(store, 90, 120);  // and the days below and above all of them

    // Removing the winner shows the one before it; a change of day moves the answer.
    store.removeComment(197);
    EXPECT_EQ(store.commentFor(100), "c193");
    store.replaceComment(21, 100, "moved");
    EXPECT_EQ(store.findComment(100), 193);
    store.replaceComment(399, 100, "last");
    EXPECT_EQ(store.commentFor(100), "last");
    ExpectCommentsAsScanned(store, 90, 110);
    store.removeCommentsBefore(101);
    ExpectCommentsAsScanned(store, 90, 110);
}

TEST(StoreIndex, RandomCommentStoresAsScanned) {
    std::mt19937 random(20261224);
    for (int round = 0; round < 60; ++round) {
        // Few days, so that most of them repeat; extremes among them.
        std::uniform_int_distribution<int> day(-20, 20);
        std::vector<CommentEntry> entries(static_cast<std::size_t>(1 + round * 399 / 59));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i].day = day(random);
            if (i % 97 == 5) entries[i].day = i % 2 ? std::numeric_limits<DayNumber>::max() : std::numeric_limits<DayNumber>::min();
            entries[i].text = std::to_string(i);
        }
        CommentStore store;
        store.assignEntries(entries);
        ExpectCommentsAsScanned(store, -22, 22);
        EXPECT_EQ(store.findComment(std::numeric_limits<DayNumber>::max()),
                  LastPositionOf(entries, std::numeric_limits<DayNumber>::max()));
        EXPECT_EQ(store.findComment(std::numeric_limits<DayNumber>::min()),
                  LastPositionOf(entries, std::numeric_limits<DayNumber>::min()));
    }
}

TEST(StoreIndex, FortyFeastsOfOneDayWithinTheTolerance) {
    // 24 December written in ways whose keys may differ in the last bits
    // (1 + 23.12, 12 + 12.12, 23 + 1.12) or by up to 0.00009 (set by hand).
    std::vector<FeastEntry> entries;
    for (int p = 0; p < 40; ++p) {
        double key = feastKey(24, 12);
        switch (p % 5) {
            case 1: key = feastKey(1, 2312); break;
            case 2: key = feastKey(12, 1212); break;
            case 3: key = feastKey(23, 112); break;
            case 4: key += (p % 2 ? 1 : -1) * 0.00009; break;
        }
        entries.push_back({key, "f" + std::to_string(p)});
        entries.push_back({feastKey(25, 12), "next day"});
    }
    entries.push_back({feastKey(24, 12) + 0.00011, "outside the tolerance"});
    entries.push_back({feastKey(24, 12) - 0.00011, "outside the tolerance"});
    for (const FeastFileKind kind : {FeastFileKind::Liturden, FeastFileKind::Liturdos}) {
        FeastList list(kind);
        list.assignEntries(entries);
        ExpectFeastsAsScanned(list);
    }
    FeastList liturden(FeastFileKind::Liturden);
    liturden.assignEntries(entries);
    EXPECT_EQ(liturden.feastFor(24, 12), "f39");  // 24.12 - 0.00009
    FeastList liturdos(FeastFileKind::Liturdos);
    liturdos.assignEntries(entries);
    // 23 + 112 / 100 is exactly 24 + 12 / 100 (as is 1 + 2312 / 100); 12 + 1212 / 100 is not.
    EXPECT_EQ(liturdos.feastFor(24, 12), "f38");
}

TEST(StoreIndex, RandomFeastListsAsScanned) {
    std::mt19937 random(1224);
    std::uniform_int_distribution<int> day(-1, 33);
    std::uniform_int_distribution<int> month(-1, 14);
    std::uniform_int_distribution<int> kind(0, 9);
    for (int round = 0; round < 40; ++round) {
        std::vector<FeastEntry> entries;
        for (int i = 0; i < maxFeastsLiturden; ++i) {
            const int d = day(random) % (round % 4 == 0 ? 3 : 34);  // few days: many repeats
            const int m = month(random);
            double key = feastKey(d, m);
            switch (kind(random)) {
                case 0: key = feastKey(d, m + 100); break;  // a month over 100 adds a day
                case 1: key += 0.0000999; break;
                case 2: key -= 0.0001; break;
                case 3: key = feastKey(d - 1, m + 100); break;
                default: break;
            }
            if (i == 7) key = std::numeric_limits<double>::quiet_NaN();
            if (i == 8) key = std::numeric_limits<double>::infinity();
            entries.push_back({key, std::to_string(i)});
        }
        for (const FeastFileKind k : {FeastFileKind::Liturden, FeastFileKind::Liturdos}) {
            FeastList list(k);
            list.assignEntries(entries);
            ExpectFeastsAsScanned(list);
        }
    }
}

}  // namespace
}  // namespace kal
