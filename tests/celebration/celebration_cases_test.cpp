// Precedence and transfer over known years.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <thread>
#include <vector>

#include "celebration/celebrations.h"

namespace kal {
namespace {

using enum CalendarLayer;

std::span<const Celebration> Day(int d, int m, int y, CalendarLayer layer = Czech) {
    static thread_local std::vector<std::shared_ptr<const YearCelebrations>> keep;
    keep.push_back(CelebrationsOfYear(y, layer));
    return keep.back()->day(DayNumberOfDate(static_cast<std::int16_t>(d), static_cast<std::int16_t>(m),
                                            static_cast<std::int16_t>(y)));
}

std::string KeyOf(const Celebration& c) { return c.entry ? c.entry->key : "-"; }

// What the day is kept as: the entry's key, or "-" for the day of its season.
std::string PrincipalKey(int d, int m, int y, CalendarLayer layer = Czech) {
    const auto day = Day(d, m, y, layer);
    return day.empty() ? "(none)" : KeyOf(day.front());
}

bool Lists(int d, int m, int y, const std::string& key, CelebrationKind kind, CalendarLayer layer = Czech) {
    for (const Celebration& c : Day(d, m, y, layer))
        if (KeyOf(c) == key && c.kind == kind) return true;
    return false;
}

struct Kept {
    int d, m, y;
    CalendarLayer layer;
    const char* key;  // "-": the day of its season
    int rank;
};

// Each day is kept as its case says, first in its list.
void ExpectKept(std::span<const Kept> cases) {
    for (const Kept& c : cases) {
        SCOPED_TRACE(std::to_string(c.d) + "." + std::to_string(c.m) + "." + std::to_string(c.y) + " " +
                     std::string(LayerName(c.layer)));
        const auto day = Day(c.d, c.m, c.y, c.layer);
        ASSERT_FALSE(day.empty());
        EXPECT_EQ(KeyOf(day.front()), c.key);
        EXPECT_EQ(day.front().rank, c.rank);
        EXPECT_EQ(day.front().kind, CelebrationKind::Principal);
    }
}

TEST(Celebrations, TransfersAndPrecedenceOverKnownYears) {
    const Kept cases[] = {
        // St Joseph in Holy Week: the Saturday before Palm Sunday.
        {15, 3, 2008, Czech, "joseph", 3},
        {19, 3, 2008, Czech, "-", 2},
        {17, 3, 2035, Czech, "joseph", 3},
        {19, 3, 2035, Czech, "-", 2},
        // St Joseph on a Sunday of Lent: the Monday.
        {20, 3, 2023, Czech, "joseph", 3},
        {19, 3, 2023, Czech, "-", 2},
        // The Annunciation in Holy Week or the Easter octave: the Monday after the Second Sunday of Easter.
        {31, 3, 2008, Czech, "annunciation", 3},
        {25, 3, 2008, Czech, "-", 2},
        {4, 4, 2016, Czech, "annunciation", 3},
        {25, 3, 2016, Czech, "-", 1},
        {8, 4, 2024, Czech, "annunciation", 3},
        {5, 4, 2027, Czech, "annunciation", 3},
        {25, 3, 2027, Czech, "-", 2},
        // The Annunciation on a weekday of Lent stays.
        {25, 3, 2025, Czech, "annunciation", 3},
        // The Immaculate Conception on an Advent Sunday: the Monday.
        {9, 12, 2019, Czech, "immaculate-conception", 3},
        {8, 12, 2019, Czech, "-", 2},
        {9, 12, 2024, Czech, "immaculate-conception", 3},
        {8, 12, 2025, Czech, "immaculate-conception", 3},
        // Christmas on a Sunday: the Holy Family on 30 December.
        {25, 12, 2022, Czech, "christmas", 2},
        {30, 12, 2022, Czech, "holy-family", 5},
        {26, 12, 2021, Czech, "holy-family", 5},
        // 2022: the Sacred Heart on 24 June, St John the Baptist a day early.
        {24, 6, 2022, Czech, "sacred-heart", 3},
        {23, 6, 2022, Czech, "john-baptist-birth", 3},
        // The same clash without a ruling: the next free day.
        {24, 6, 2033, Czech, "sacred-heart", 3},
        {25, 6, 2033, Czech, "john-baptist-birth", 3},
        // Solemnities on a Sunday in Ordinary Time are kept there.
        {28, 9, 2025, Czech, "wenceslaus", 4},
        {28, 9, 2025, General, "-", 6},
        {29, 6, 2025, Czech, "peter-paul", 3},
        {15, 8, 2021, Czech, "assumption", 3},
        {5, 7, 2020, Czech, "cyril-methodius", 4},
        // A proper solemnity on Christ the King goes to the next free day.
        {23, 11, 2025, HradecKralove, "christ-king", 3},
        {24, 11, 2025, HradecKralove, "clement", 4},
        // Feasts of the Lord replace a Sunday in Ordinary Time; other feasts are left out.
        {2, 2, 2025, Czech, "presentation", 5},
        {6, 8, 2023, Czech, "transfiguration", 5},
        {14, 9, 2025, Czech, "holy-cross", 5},
        {9, 11, 2025, Czech, "lateran", 5},
        {25, 1, 2026, Czech, "-", 6},
        {21, 9, 2025, Czech, "-", 6},
        {16, 5, 2027, Czech, "pentecost", 2},  // St John Nepomuk left out
        // Feasts on the weekdays of Lent are kept; in the Easter octave left out.
        {22, 2, 2024, Czech, "chair-peter", 7},
        {25, 4, 2011, Czech, "-", 2},
        // St Adalbert's feast takes 23 April in the Czech calendar, St George the 24th.
        {23, 4, 2025, Czech, "-", 2},  // Easter Wednesday
        {23, 4, 2026, Czech, "adalbert", 8},
        {23, 4, 2026, General, "-", 13},
        // Changes of rank after 1970.
        {22, 7, 2015, Czech, "mary-magdalene", 10},
        {22, 7, 2016, Czech, "mary-magdalene", 7},
        {20, 5, 2024, Czech, "mother-of-church", 10},
        {21, 5, 2018, Czech, "mother-of-church", 10},
        {5, 6, 2017, Czech, "boniface", 10},  // the Monday after Pentecost before 2018
        {5, 6, 2025, Czech, "boniface", 10},
        // Jesus Christ the Eternal High Priest from 2015, on Thursday after Pentecost; the
        // memorial of the day gives way.
        {13, 6, 2019, Czech, "high-priest", 8},
        {13, 6, 2019, General, "anthony-padua", 10},
        {28, 5, 2015, Czech, "high-priest", 8},
        {12, 6, 2014, Czech, "-", 13},
        // All Souls on a Sunday.
        {2, 11, 2025, Czech, "all-souls", 3},
        // The layers.
        {16, 9, 2025, Cechy, "ludmila", 11},
        {16, 9, 2025, Praha, "ludmila", 11},
        {16, 9, 2025, Morava, "-", 13},
        {16, 9, 2025, General, "cornelius-cyprian", 10},
        {30, 5, 2025, Litomerice, "zdislava", 8},
        {30, 5, 2025, Cechy, "zdislava", 11},
        {30, 5, 2025, Olomouc, "-", 13},
        {30, 5, 2025, Brno, "zdislava", 11},
        {6, 5, 2025, Morava, "sarkander", 11},
        {6, 5, 2025, Cechy, "-", 13},
        {20, 9, 2025, Litomerice, "dedication-litomerice", 8},
        {19, 9, 2025, Litomerice, "korean-martyrs", 10},
        {19, 9, 2025, Praha, "-", 13},
        {20, 9, 2025, Praha, "korean-martyrs", 10},
        {12, 5, 2025, Praha, "dedication-praha", 8},
        {12, 5, 2025, Brno, "-", 13},
        {14, 7, 2025, Plzen, "hroznata", 8},
        {16, 10, 2025, OstravaOpava, "hedwig", 8},
        {6, 12, 2025, CeskeBudejovice, "nicholas", 4},
        {6, 12, 2026, CeskeBudejovice, "-", 2},  // an Advent Sunday
        {7, 12, 2026, CeskeBudejovice, "nicholas", 4},
        {29, 10, 2025, Brno, "restituta", 11},
        {11, 7, 2025, Czech, "benedict", 8},
        {11, 7, 2025, General, "benedict", 10},
        {14, 2, 2025, General, "cyril-methodius", 10},
        {14, 2, 2025, Czech, "-", 13},
    };
    ExpectKept(cases);
}

// Days as parishes published them in their weekly listings: Čeladná (diocese of
// Ostrava-Opava) for the weeks after Pentecost 2023, of St Wenceslaus 2020 and of
// St Bartholomew 2018,
// Drnovice (Brno) for June 2019, Břevnov (Praha) for May 2022; the diocese of
// Hradec Králové's report of its patron's day in 2003.
TEST(Celebrations, AgreesWithPublishedParishListings) {
    const Kept published[] = {
        {28, 5, 2023, OstravaOpava, "pentecost", 2},
        {29, 5, 2023, OstravaOpava, "mother-of-church", 10},
        {31, 5, 2023, OstravaOpava, "visitation", 7},
        {1, 6, 2023, OstravaOpava, "high-priest", 8},
        {3, 6, 2023, OstravaOpava, "charles-lwanga", 10},
        {4, 6, 2023, OstravaOpava, "trinity", 3},
        {27, 9, 2020, OstravaOpava, "-", 6},
        {28, 9, 2020, OstravaOpava, "wenceslaus", 4},
        {29, 9, 2020, OstravaOpava, "archangels", 7},
        {30, 9, 2020, OstravaOpava, "jerome", 10},
        {1, 10, 2020, OstravaOpava, "therese-lisieux", 10},
        {2, 10, 2020, OstravaOpava, "guardian-angels", 10},
        {4, 10, 2020, OstravaOpava, "-", 6},
        {19, 8, 2018, OstravaOpava, "-", 6},
        {20, 8, 2018, OstravaOpava, "bernard", 10},
        {21, 8, 2018, OstravaOpava, "pius-x", 10},
        {22, 8, 2018, OstravaOpava, "queenship", 10},
        {24, 8, 2018, OstravaOpava, "bartholomew", 7},
        {25, 8, 2018, OstravaOpava, "trcka", 11},
        {2, 6, 2019, Brno, "-", 2},
        {9, 6, 2019, Brno, "pentecost", 2},
        {13, 6, 2019, Brno, "high-priest", 8},
        {16, 6, 2019, Brno, "trinity", 3},
        {20, 6, 2019, Brno, "corpus-christi", 3},
        {23, 6, 2019, Brno, "-", 6},
        {24, 6, 2019, Brno, "john-baptist-birth", 3},
        {28, 6, 2019, Brno, "sacred-heart", 3},
        {29, 6, 2019, Brno, "peter-paul", 3},
        {30, 6, 2019, Brno, "-", 6},
        {12, 5, 2022, Praha, "dedication-praha", 8},
        // Hradec Králové kept its patron St Clement on Monday 24 November 2003.
        {24, 11, 2003, HradecKralove, "clement", 4},
        {23, 11, 2003, HradecKralove, "christ-king", 3},
    };
    ExpectKept(published);
}

TEST(Celebrations, OneYearSharedByThreads) {
    std::vector<std::shared_ptr<const YearCelebrations>> got(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&got, i] { got[i] = CelebrationsOfYear(2041, Olomouc); });
    for (std::thread& t : threads) t.join();
    // One of them kept it; the others got that one.
    const auto kept = CelebrationsOfYear(2041, Olomouc);
    for (const auto& g : got) {
        EXPECT_EQ(g, kept);
    }
    EXPECT_EQ(KeyOf(kept->day(DayNumberOfDate(28, 9, 2041)).front()), "wenceslaus");
}

TEST(Celebrations, TwoMemorialsOnOneDay) {
    // Mary, Mother of the Church prevails over St Justin (2020).
    EXPECT_EQ(PrincipalKey(1, 6, 2020), "mother-of-church");
    EXPECT_EQ(Day(1, 6, 2020).size(), 1u);
    // The Immaculate Heart and St Anthony (2015): both become optional.
    EXPECT_EQ(PrincipalKey(13, 6, 2015), "-");
    EXPECT_TRUE(Lists(13, 6, 2015, "immaculate-heart", CelebrationKind::Optional));
    EXPECT_TRUE(Lists(13, 6, 2015, "anthony-padua", CelebrationKind::Optional));
    for (const Celebration& c : Day(13, 6, 2015)) {
        if (c.kind == CelebrationKind::Optional) {
            EXPECT_EQ(c.rankName, "nezávazná památka") << c.name;
        }
    }
    // The Immaculate Heart impeded by St John the Baptist (2017) is left out.
    EXPECT_EQ(PrincipalKey(24, 6, 2017), "john-baptist-birth");
    EXPECT_EQ(Day(24, 6, 2017).size(), 1u);
    // Two optional memorials on a weekday: both offered after the weekday.
    const auto d = Day(12, 5, 2025);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(KeyOf(d[0]), "-");
    EXPECT_EQ(KeyOf(d[1]), "nereus-achilleus");
    EXPECT_EQ(KeyOf(d[2]), "pancras");
    // An obligatory memorial leaves no optional one (Ludmila and Cornelius in Bohemia).
    EXPECT_EQ(Day(16, 9, 2025, Cechy).size(), 1u);
    EXPECT_TRUE(Lists(17, 9, 2025, "cornelius-cyprian", CelebrationKind::Optional, Cechy));
    EXPECT_TRUE(Lists(16, 9, 2025, "cornelius-cyprian", CelebrationKind::Optional, Morava));
    EXPECT_TRUE(Lists(16, 9, 2025, "ludmila", CelebrationKind::Optional, Morava));
}

TEST(Celebrations, MemorialsInPrivilegedSeasons) {
    // Lent weekdays, 17-24 December and the Christmas octave: commemorations.
    EXPECT_TRUE(Lists(7, 3, 2024, "perpetua-felicity", CelebrationKind::Commemoration));
    EXPECT_EQ(Day(7, 3, 2024).front().rank, 9);
    EXPECT_TRUE(Lists(21, 12, 2023, "peter-canisius", CelebrationKind::Commemoration));
    EXPECT_TRUE(Lists(29, 12, 2025, "thomas-becket", CelebrationKind::Commemoration));
    // Ash Wednesday, Holy Week, the Easter octave: left out.
    EXPECT_EQ(Day(22, 2, 2023).size(), 1u);  // St Peter's Chair on Ash Wednesday
    EXPECT_EQ(PrincipalKey(22, 2, 2023), "-");
    EXPECT_EQ(Day(11, 4, 2022).size(), 1u);  // St Stanislaus, Monday of Holy Week
    EXPECT_EQ(Day(23, 4, 2025).size(), 1u);  // St George and St Adalbert, Easter Wednesday
    EXPECT_EQ(Day(24, 4, 2025).size(), 1u);
    // After the octave the memorial is kept.
    EXPECT_EQ(PrincipalKey(11, 4, 2024), "stanislaus");
}

TEST(Celebrations, SaturdayOfOurLady) {
    // A Saturday in Ordinary Time without an obligatory memorial.
    EXPECT_TRUE(Lists(5, 7, 2025, "saturday-mary", CelebrationKind::Optional, General));
    EXPECT_FALSE(Lists(5, 7, 2025, "saturday-mary", CelebrationKind::Optional, Czech));  // Sts Cyril and Methodius
    EXPECT_FALSE(Lists(7, 6, 2025, "saturday-mary", CelebrationKind::Optional));          // Easter season
    EXPECT_FALSE(Lists(21, 6, 2025, "saturday-mary", CelebrationKind::Optional));  // St Aloysius
    EXPECT_TRUE(Lists(12, 7, 2025, "saturday-mary", CelebrationKind::Optional));
}

TEST(Celebrations, ColoursAndNames) {
    const auto gaudete = Day(14, 12, 2025);
    EXPECT_EQ(gaudete.front().colour, Colour::Rose);
    EXPECT_EQ(gaudete.front().name, "3. neděle adventní");
    EXPECT_EQ(gaudete.front().rankName, "neděle");
    EXPECT_EQ(Day(30, 3, 2025).front().colour, Colour::Rose);  // Laetare
    EXPECT_EQ(Day(13, 4, 2025).front().colour, Colour::Red);   // Palm Sunday
    EXPECT_EQ(Day(18, 4, 2025).front().colour, Colour::Red);   // Good Friday
    EXPECT_EQ(Day(18, 4, 2025).front().rank, 1);
    EXPECT_EQ(Day(20, 4, 2025).front().rank, 1);
    EXPECT_EQ(Day(17, 4, 2025).front().rank, 2);
    EXPECT_EQ(Day(5, 3, 2025).front().rank, 2);  // Ash Wednesday
    EXPECT_EQ(Day(5, 3, 2025).front().name, "Popeleční středa");
    EXPECT_EQ(Day(8, 6, 2025).front().colour, Colour::Red);  // Pentecost
    EXPECT_EQ(Day(8, 6, 2025).front().rank, 2);
    EXPECT_EQ(Day(10, 6, 2025).front().colour, Colour::Green);
    EXPECT_EQ(Day(10, 6, 2025).front().rank, 13);
    EXPECT_EQ(Day(10, 6, 2025).front().rankName, "všední den");
    const auto allSouls = Day(2, 11, 2025).front();
    EXPECT_EQ(allSouls.colour, Colour::Violet);
    EXPECT_TRUE(allSouls.blackAllowed);
    EXPECT_EQ(allSouls.rankName, "vzpomínka");
    const auto wenceslaus = Day(28, 9, 2026).front();
    EXPECT_EQ(wenceslaus.name, "Sv. Václava, mučedníka, hlavního patrona českého národa");
    EXPECT_EQ(wenceslaus.rankName, "slavnost");
    EXPECT_EQ(wenceslaus.colour, Colour::Red);
    EXPECT_EQ(ShortName35(wenceslaus), "Sv. Václava, mučedníka");
    EXPECT_EQ(ShortName10(wenceslaus), "Sv. Václav");
    EXPECT_EQ(Day(22, 12, 2025).front().name, "pondělí 22. prosince");
    EXPECT_EQ(Day(22, 12, 2025).front().rank, 9);
    // Advent's last days count from 17 December, not from any 17th.
    EXPECT_EQ(Day(28, 11, 2022).front().name, "pondělí 1. adventního týdne");
    EXPECT_EQ(Day(28, 11, 2022).front().rank, 13);
    EXPECT_EQ(Day(16, 12, 2026).front().rank, 13);
    EXPECT_EQ(Day(17, 12, 2026).front().name, "čtvrtek 17. prosince");
    EXPECT_EQ(Day(29, 7, 2020).front().name, "Sv. Marty");
    EXPECT_EQ(Day(29, 7, 2021).front().name, "Sv. Marty, Marie a Lazara");
}

// The Lord's movable days as the Czech books title them: in the genitive that
// follows "slavnost" or "svátek", as every other title of the calendar.
TEST(Celebrations, TheLordsDaysAreTitledAsInTheBooks) {
    struct Titled {
        int d, m, y;
        const char* name;
    };
    const Titled cases[] = {
        {11, 1, 2026, "Křtu Páně"},
        {28, 12, 2025, "Svaté rodiny Ježíše, Marie a Josefa"},
        {30, 12, 2022, "Svaté rodiny Ježíše, Marie a Josefa"},
        {31, 5, 2026, "Nejsvětější Trojice"},
        {4, 6, 2026, "Těla a Krve Páně"},
        {12, 6, 2026, "Nejsvětějšího Srdce Ježíšova"},
        {28, 5, 2026, "Ježíše Krista, nejvyššího a věčného kněze"},
        {22, 11, 2026, "Ježíše Krista Krále"},
    };
    for (const Titled& c : cases) {
        const auto day = Day(c.d, c.m, c.y);
        ASSERT_FALSE(day.empty());
        EXPECT_EQ(day.front().name, c.name) << c.d << "." << c.m << "." << c.y;
    }
    EXPECT_EQ(ShortName35(Day(28, 5, 2026).front()), "Ježíše Krista, nejvyššího kněze");
}

TEST(Celebrations, PrintedCelebrationIsAnObligatoryMemorialOrAbove) {
    const auto printed = [](int d, int m, int y) -> std::string {
        const Celebration* c = PrintedCelebration(Day(d, m, y));
        return c ? KeyOf(*c) : "";
    };
    EXPECT_EQ(printed(28, 9, 2026), "wenceslaus");
    EXPECT_EQ(printed(13, 11, 2025), "agnes-bohemia");
    EXPECT_EQ(printed(12, 5, 2025), "");   // optional memorials only
    EXPECT_EQ(printed(10, 6, 2025), "");   // a weekday
    EXPECT_EQ(printed(7, 3, 2024), "");    // a commemoration
    EXPECT_EQ(printed(18, 4, 2025), "");   // Good Friday: a day of its season
    EXPECT_EQ(printed(8, 4, 2024), "annunciation");
}

TEST(Celebrations, OutsideTheReformedCalendarNothing) {
    EXPECT_TRUE(Day(28, 9, 1969).empty());
    EXPECT_TRUE(Day(31, 12, 1969).empty());
    EXPECT_FALSE(Day(1, 1, 1970).empty());
    EXPECT_FALSE(Day(31, 12, 9999).empty());
    // Before the year of effect an entry is not there.
    EXPECT_EQ(PrincipalKey(5, 10, 2019, General), "-");
    EXPECT_TRUE(Lists(5, 10, 2020, "faustina", CelebrationKind::Optional, General));
    EXPECT_FALSE(Lists(10, 12, 2019, "loreto", CelebrationKind::Optional));
    EXPECT_TRUE(Lists(10, 12, 2020, "loreto", CelebrationKind::Optional));
    EXPECT_TRUE(Lists(12, 12, 2001, "jane-chantal-december", CelebrationKind::Optional));
    EXPECT_TRUE(Lists(12, 12, 2002, "guadalupe", CelebrationKind::Optional, General));
}

TEST(Celebrations, ReaderFollowsTheYears) {
    CelebrationCalendar calendar(Morava);
    const DayNumber first = DayNumberOfDate(30, 12, 2024);
    std::vector<std::string> keys;
    for (DayNumber n = first; n < first + 4; ++n) keys.push_back(KeyOf(calendar.day(n).front()));
    EXPECT_EQ(keys, (std::vector<std::string>{"-", "-", "mother-of-god", "basil-gregory"}));
    EXPECT_EQ(calendar.day(DayNumberOfDate(5, 7, 2025)).front().entry->key, std::string("cyril-methodius"));
}

}  // namespace
}  // namespace kal
