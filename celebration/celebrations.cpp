#include "celebration/celebrations.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "engine/day_name.h"
#include "engine/liturgical_day.h"

namespace kal {

namespace {

// The optional memorial of Our Lady on Saturdays of Ordinary Time: a rule, not
// a date of the calendar.
constexpr CalendarEntry kSaturdayOfOurLady = {
    "saturday-mary", CalendarLayer::General, On(0, 0), Grade::OptionalMemorial, kNoFlag, Colour::White,
    1970, 0, "Sobotní památka Panny Marie", "", ""};

// Rulings for one year that move a celebration to a day of their own.
struct OneOffRuling {
    int year;
    const char* key;
    int day, month;
};
constexpr OneOffRuling kOneOffRulings[] = {
    // The Sacred Heart fell on 24 June: St John the Baptist was kept a day early.
    {2022, "john-baptist-birth", 23, 6},
};

const char* GradeWord(Grade g) {
    switch (g) {
        case Grade::Solemnity: return "slavnost";
        case Grade::Feast: return "svátek";
        case Grade::Memorial: return "památka";
        case Grade::AllSouls: return "vzpomínka";
        case Grade::OptionalMemorial:
        case Grade::Removed: break;
    }
    return "nezávazná památka";
}

bool InYear(const CalendarEntry& e, int year) {
    return e.fromYear <= year && (e.untilYear == 0 || year <= e.untilYear);
}

// Which of the table's entries the calendar keeps in the year: per key the
// one of the nearest calendar, without those it leaves out.
std::vector<char> EntriesOfYear(int year, CalendarLayer layer) {
    const std::span<const CalendarEntry> table = CalendarEntries();
    std::vector<char> kept(table.size());
    bool found = false;
    for (const KeyedEntry& k : EntriesByKey()) {
        if (k.firstOfKey) found = false;
        if (found) continue;
        const CalendarEntry& e = table[k.index];
        if (!LayerIncludes(layer, e.layer) || !InYear(e, year)) continue;
        found = true;
        if (e.grade != Grade::Removed) kept[k.index] = true;
    }
    return kept;
}

std::int16_t DaysInMonth(int month, bool leap) {
    constexpr std::int16_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The day numbers of a year run on from its 1 January.
DayNumber DateInYear(const EntryDate& d, const YearReferences& r, DayNumber firstDay, bool leap) {
    const DayNumber e = r.easterDay;
    switch (d.movable) {
        case Movable::None: {
            constexpr std::int16_t kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
            return firstDay + kDaysBefore[d.month - 1] + (leap && d.month > 2) + d.day - 1;
        }
        case Movable::BaptismOfTheLord: return r.baptismSunday;
        case Movable::HolyFamily: return r.holyFamilyDay;
        case Movable::Ascension: return e + 39;
        case Movable::Pentecost: return e + 49;
        case Movable::MaryMotherOfTheChurch: return e + 50;
        case Movable::JesusHighPriest: return e + 53;
        case Movable::Trinity: return e + 56;
        case Movable::CorpusChristi: return e + 60;
        case Movable::SacredHeart: return e + 68;
        case Movable::ImmaculateHeart: return e + 69;
        case Movable::ChristTheKing: return r.christTheKingSunday;
    }
    return e;
}

// The day of its season: its rank, colour and names.
struct SeasonDay {
    int rank;
    Colour colour;
    const char* rankName;
};

// What the day of its season is worked out from.
struct DayOfYear {
    DayNumber n;
    std::int16_t day, month;
    int weekday;
    Season season;
    int sundayNumber;  // of Advent and Lent; else 0
};

SeasonDay SeasonDayOf(const DayOfYear& d, const YearReferences& refs) {
    const DayNumber n = d.n;
    const DayNumber e = refs.easterDay;
    const bool sunday = d.weekday == 7;
    if (n == e) return {1, Colour::White, "slavnost"};
    if (n == e - 2) return {1, Colour::Red, "velikonoční triduum"};
    if (n == e - 1) return {1, Colour::Violet, "velikonoční triduum"};
    if (n == e - 3) return {2, Colour::White, "všední den"};
    if (n == e - 7) return {2, Colour::Red, "neděle"};
    if (e - 7 < n && n < e) return {2, Colour::Violet, "všední den"};
    if (n == e - 46) return {2, Colour::Violet, "všední den"};
    if (e < n && n < e + 7) return {2, Colour::White, "všední den"};
    switch (d.season) {
        case Season::Advent:
            if (sunday) return {2, d.sundayNumber == 3 ? Colour::Rose : Colour::Violet, "neděle"};
            // The weekdays from 17 December take precedence over memorials.
            return {d.month == 12 && d.day >= 17 ? 9 : 13, Colour::Violet, "všední den"};
        case Season::Lent:
            if (sunday) return {2, d.sundayNumber == 4 ? Colour::Rose : Colour::Violet, "neděle"};
            return {9, Colour::Violet, "všední den"};
        case Season::Easter:
            return {sunday ? 2 : 13, Colour::White, sunday ? "neděle" : "všední den"};
        case Season::Christmas:
            if (sunday) return {6, Colour::White, "neděle"};
            return {d.month == 12 ? 9 : 13, Colour::White, "všední den"};
        case Season::Ordinary:
            break;
    }
    return {sunday ? 6 : 13, Colour::Green, sunday ? "neděle" : "všední den"};
}

std::string SeasonDayName(const LiturgicalDay& d) {
    if (d.season == Season::Advent && d.weekday != 7 && d.date.month == 12 && d.date.day >= 17)
        return std::string(CzechWeekdayName(d.weekday)) + " " + std::to_string(d.date.day) + ". prosince";
    return DayName(d, true);
}

bool IsKey(const CalendarEntry* e, const char* key) { return std::strcmp(e->key, key) == 0; }

// Where each entry is kept in the year, found in the order of precedence.
class YearPlan {
public:
    YearPlan(int year, CalendarLayer layer) : year_(year), refs_(ComputeYearReferences(static_cast<std::int16_t>(year))) {
        first_ = DayNumberOfDate(1, 1, static_cast<std::int16_t>(year));
        const DayNumber last = DayNumberOfDate(31, 12, static_cast<std::int16_t>(year));
        const std::size_t days = static_cast<std::size_t>(last - first_ + 1);
        days_.resize(days);
        // The days counted on from 1 January: the whole day is computed only
        // for the Sundays of Advent and Lent, whose number matters here.
        const bool leap = days == 366;
        DayOfYear d{first_, 1, 1, WeekdayOfDayNumber(first_), Season::Christmas, 0};
        for (std::size_t i = 0; i < days; ++i) {
            d.season = SeasonOfDay(d.n, refs_);
            d.sundayNumber = 0;
            if (d.weekday == 7 && (d.season == Season::Advent || d.season == Season::Lent))
                d.sundayNumber = ComputeLiturgicalDay(d.n).sundayNumber;
            days_[i].weekday = static_cast<std::int8_t>(d.weekday);
            days_[i].ordinaryTime = d.season == Season::Ordinary;
            days_[i].season = SeasonDayOf(d, refs_);
            ++d.n;
            d.weekday = d.weekday == 7 ? 1 : d.weekday + 1;
            if (++d.day > DaysInMonth(d.month, leap)) {
                d.day = 1;
                ++d.month;
            }
        }
        const std::span<const CalendarEntry> table = CalendarEntries();
        const std::vector<char> kept = EntriesOfYear(year, layer);
        entries_.reserve(table.size());
        for (const std::uint16_t i : EntriesByPrecedence()) {
            if (!kept[i]) continue;
            const CalendarEntry* e = &table[i];
            const DayNumber at = DateInYear(e->date, refs_, first_, leap);
            if (at < first_ || at > last) continue;
            entries_.push_back({e, at, EntryRank(*e)});
        }
        for (const Placed& p : entries_)
            if (p.entry->grade == Grade::Feast) at(p.day).feastDated = true;
        extras_.reserve(entries_.size() / 2 + days / 7);  // the optional memorials and the Saturdays
        placeSolemnities();
        placeFeasts();
        placeMemorials();
        placeSaturdayOfOurLady();
        // A day's optional memorials, then its commemorations, each in the table's order.
        std::sort(extras_.begin(), extras_.end(), [](const Extra& a, const Extra& b) {
            if (a.day != b.day) return a.day < b.day;
            if (a.order != b.order) return a.order < b.order;
            return a.entry < b.entry;
        });
    }

    struct Day {
        std::int8_t weekday;
        bool ordinaryTime;
        SeasonDay season;
        const CalendarEntry* kept = nullptr;  // the solemnity, feast or memorial the day is kept as
        int keptRank = 13;
        bool feastDated = false;               // some feast has this date (a solemnity moving on avoids it)
        bool optionalsDropped = false;         // Mary, Mother of the Church leaves out the optional memorials
        int firstMemorial = -1;                // the memorials dated on the day, a list in memorials_
    };
    // What a day offers besides what it is kept as.
    enum class ExtraOrder : std::uint8_t { Optional, SaturdayOfOurLady, Commemorated };
    struct Extra {
        std::uint16_t day;  // index in days()
        ExtraOrder order;
        const CalendarEntry* entry;
    };
    const std::vector<Day>& days() const { return days_; }
    // In the order of the days.
    const std::vector<Extra>& extras() const { return extras_; }

private:
    struct Placed {
        const CalendarEntry* entry;
        DayNumber day;
        int rank;
    };
    struct Linked {
        const Placed* placed;
        int next;
    };

    std::size_t indexOf(DayNumber n) const { return static_cast<std::size_t>(n - first_); }
    Day& at(DayNumber n) { return days_[indexOf(n)]; }
    bool inYear(DayNumber n) const { return n >= first_ && n < first_ + static_cast<DayNumber>(days_.size()); }

    // Free of the days of ranks 1 to 8.
    bool freeForTransfer(DayNumber n) {
        const Day& d = at(n);
        return d.season.rank > 8 && d.kept == nullptr && !d.feastDated;
    }

    void keep(DayNumber n, const CalendarEntry* e, int rank) {
        at(n).kept = e;
        at(n).keptRank = rank;
    }

    void offer(DayNumber n, ExtraOrder order, const CalendarEntry* e) {
        extras_.push_back({static_cast<std::uint16_t>(indexOf(n)), order, e});
    }

    void placeSolemnities() {
        const DayNumber e = refs_.easterDay;
        for (const Placed& p : entries_) {
            if (p.entry->grade != Grade::Solemnity && p.entry->grade != Grade::AllSouls) continue;
            DayNumber day = p.day;
            bool ruled = false;
            for (const OneOffRuling& r : kOneOffRulings)
                if (r.year == year_ && IsKey(p.entry, r.key)) {
                    day = DayNumberOfDate(static_cast<std::int16_t>(r.day), static_cast<std::int16_t>(r.month),
                                          static_cast<std::int16_t>(year_));
                    ruled = true;
                }
            const Day& d = at(day);
            const bool impeded = !ruled && (d.season.rank < p.rank || d.kept != nullptr);
            if (impeded) {
                const bool holyWeekOrOctave = e - 7 <= day && day <= e + 7;
                if (IsKey(p.entry, "joseph") && holyWeekOrOctave && year_ >= 2006) {
                    // Since the ruling of 2006, St Joseph comes before Holy Week.
                    day = e - 8;
                } else {
                    // The Annunciation then goes to the Monday after the Second
                    // Sunday of Easter: the first day after the octave.
                    if (holyWeekOrOctave) day = e + 7;
                    do ++day;
                    while (inYear(day) && !freeForTransfer(day));
                    if (!inYear(day)) continue;
                }
            }
            keep(day, p.entry, p.rank);
        }
    }

    void placeFeasts() {
        for (const Placed& p : entries_) {
            if (p.entry->grade != Grade::Feast) continue;
            Day& d = at(p.day);
            // A feast impeded is left out; a feast of the Lord outranks the Sundays of the year.
            if (d.season.rank < p.rank || d.kept != nullptr) continue;
            keep(p.day, p.entry, p.rank);
        }
    }

    void placeMemorials() {
        // The memorials dated on each day, in the order of precedence: a list per day.
        std::vector<Linked> memorials;
        std::vector<std::size_t> withMemorials;
        memorials.reserve(entries_.size());
        withMemorials.reserve(entries_.size());
        for (const Placed& p : entries_) {
            if (p.entry->grade != Grade::Memorial) continue;
            Day& d = at(p.day);
            const int added = static_cast<int>(memorials.size());
            memorials.push_back({&p, -1});
            if (d.firstMemorial < 0) {
                d.firstMemorial = added;
                withMemorials.push_back(indexOf(p.day));
            } else {
                int last = d.firstMemorial;
                while (memorials[static_cast<std::size_t>(last)].next >= 0)
                    last = memorials[static_cast<std::size_t>(last)].next;
                memorials[static_cast<std::size_t>(last)].next = added;
            }
        }
        std::vector<const Placed*> list;
        for (const std::size_t i : withMemorials) {
            Day& d = days_[i];
            const DayNumber n = first_ + static_cast<DayNumber>(i);
            if (d.kept != nullptr || d.season.rank <= 8) continue;  // impeded: left out
            list.clear();
            for (int m = d.firstMemorial; m >= 0; m = memorials[static_cast<std::size_t>(m)].next)
                list.push_back(memorials[static_cast<std::size_t>(m)].placed);
            const auto motherOfChurch = std::find_if(list.begin(), list.end(), [](const Placed* p) {
                return p->entry->date.movable == Movable::MaryMotherOfTheChurch;
            });
            if (motherOfChurch != list.end()) {
                // Mary, Mother of the Church prevails over the memorials of the day.
                const Placed* m = *motherOfChurch;
                list.assign(1, m);
                d.optionalsDropped = true;
            }
            const bool immaculateHeart = list.size() > 1 && std::any_of(list.begin(), list.end(), [](const Placed* p) {
                return p->entry->date.movable == Movable::ImmaculateHeart;
            });
            if (d.season.rank == 9) {
                for (const Placed* p : list) offer(n, ExtraOrder::Commemorated, p->entry);
                continue;
            }
            if (immaculateHeart) {
                // The Immaculate Heart and an obligatory memorial on one day are both optional.
                for (const Placed* p : list) offer(n, ExtraOrder::Optional, p->entry);
                continue;
            }
            // Of two obligatory memorials the higher in rank is kept.
            keep(n, list.front()->entry, list.front()->rank);
        }
        for (const Placed& p : entries_) {
            if (p.entry->grade != Grade::OptionalMemorial) continue;
            const Day& d = at(p.day);
            if (d.optionalsDropped || d.kept != nullptr || d.season.rank <= 8) continue;
            offer(p.day, d.season.rank == 9 ? ExtraOrder::Commemorated : ExtraOrder::Optional, p.entry);
        }
    }

    void placeSaturdayOfOurLady() {
        for (std::size_t i = 0; i < days_.size(); ++i) {
            const Day& d = days_[i];
            if (d.weekday == 6 && d.ordinaryTime && d.season.rank == 13 && d.kept == nullptr)
                offer(first_ + static_cast<DayNumber>(i), ExtraOrder::SaturdayOfOurLady, &kSaturdayOfOurLady);
        }
    }

    int year_;
    YearReferences refs_;
    DayNumber first_;
    std::vector<Day> days_;
    std::vector<Placed> entries_;
    std::vector<Extra> extras_;
};

Celebration FromEntry(const CalendarEntry* e, int rank, CelebrationKind kind) {
    // An obligatory memorial offered as optional (beside the Immaculate Heart) is named as what it is that day.
    const char* rankName = kind == CelebrationKind::Optional ? GradeWord(Grade::OptionalMemorial) : GradeWord(e->grade);
    return {e->title, rank, rankName, e->colour, (e->flags & kBlackAllowed) != 0, kind, e};
}

}  // namespace

YearCelebrations::YearCelebrations(int year, CalendarLayer layer, SeasonNames names)
    : year_(year), layer_(layer), first_(DayNumberOfDate(1, 1, static_cast<std::int16_t>(year))) {
    const DayNumber last = DayNumberOfDate(31, 12, static_cast<std::int16_t>(year));
    const std::size_t days = static_cast<std::size_t>(last - first_ + 1);
    start_.assign(days + 1, 0);
    if (year < kFirstCelebrationYear || year > kLastCelebrationYear) return;

    const YearPlan plan(year, layer);
    const std::vector<YearPlan::Day>& planned = plan.days();
    const std::vector<YearPlan::Extra>& extras = plan.extras();
    items_.reserve(days + extras.size());
    auto extra = extras.begin();
    for (std::size_t i = 0; i < days; ++i) {
        start_[i] = static_cast<std::uint16_t>(items_.size());
        const YearPlan::Day& d = planned[i];
        if (d.kept) {
            items_.push_back(FromEntry(d.kept, d.keptRank, CelebrationKind::Principal));
        } else {
            std::string_view name;
            if (names == SeasonNames::Made)
                name = names_.emplace_back(SeasonDayName(ComputeLiturgicalDay(first_ + static_cast<DayNumber>(i))));
            items_.push_back({name, d.season.rank, d.season.rankName, d.season.colour, false,
                              CelebrationKind::Principal, nullptr});
        }
        for (; extra != extras.end() && extra->day == i; ++extra) {
            if (extra->order == YearPlan::ExtraOrder::Commemorated)
                items_.push_back(FromEntry(extra->entry, EntryRank(*extra->entry), CelebrationKind::Commemoration));
            else
                items_.push_back(FromEntry(extra->entry, 12, CelebrationKind::Optional));
        }
    }
    start_[days] = static_cast<std::uint16_t>(items_.size());
}

std::shared_ptr<const YearCelebrations> CelebrationsOfYear(int year, CalendarLayer layer, SeasonNames names) {
    // A few years of every calendar stay; a program pages through a handful.
    constexpr std::size_t kKept = 64;
    static std::mutex mutex;
    using Key = std::tuple<int, CalendarLayer, SeasonNames>;
    static std::map<Key, std::shared_ptr<const YearCelebrations>> cache;
    static std::deque<Key> order;
    const Key key{year, layer, names};
    {
        const std::lock_guard lock(mutex);
        if (auto it = cache.find(key); it != cache.end()) return it->second;
    }
    // Computed outside the lock; two threads may both compute a year, one keeps it.
    auto computed = std::make_shared<const YearCelebrations>(year, layer, names);
    const std::lock_guard lock(mutex);
    auto [it, added] = cache.try_emplace(key, computed);
    if (added) {
        order.push_back(key);
        if (order.size() > kKept) {
            cache.erase(order.front());
            order.pop_front();
        }
    }
    return it->second;
}

std::span<const Celebration> CelebrationCalendar::day(DayNumber n) {
    if (!year_ || n < year_->firstDay() || n > year_->lastDay())
        year_ = CelebrationsOfYear(DateOfDayNumber(n).year, layer_, names_);
    return year_->day(n);
}

const Celebration* PrintedCelebration(std::span<const Celebration> day) {
    if (day.empty() || day.front().entry == nullptr || day.front().rank > 11) return nullptr;
    return &day.front();
}

std::string_view ShortName35(const Celebration& c) { return c.entry ? ShortTitle35(*c.entry) : std::string_view(); }
std::string_view ShortName10(const Celebration& c) { return c.entry ? ShortTitle10(*c.entry) : std::string_view(); }

}  // namespace kal
