#include "celebration/celebrations.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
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

int Depth(CalendarLayer layer) {
    int depth = 0;
    for (auto l = ParentLayer(layer); l; l = ParentLayer(*l)) ++depth;
    return depth;
}

bool InYear(const CalendarEntry& e, int year) {
    return e.fromYear <= year && (e.untilYear == 0 || year <= e.untilYear);
}

// Per calendar, the entries of each key it includes, the nearest calendar's
// first and, within one calendar, in the table's order: worked out once, for
// a calendar when it is first asked for (a program shows one).
using KeyGroups = std::vector<std::vector<const CalendarEntry*>>;
KeyGroups GroupsOf(CalendarLayer layer) {
    KeyGroups g;
    std::unordered_map<std::string_view, std::size_t> index;
    for (const CalendarEntry& e : CalendarEntries()) {
        if (!LayerIncludes(layer, e.layer)) continue;
        auto [it, added] = index.try_emplace(e.key, g.size());
        if (added) g.emplace_back();
        g[it->second].push_back(&e);
    }
    for (auto& list : g)
        if (list.size() > 1)  // most keys have one entry: no sort, no buffer for it
            std::stable_sort(list.begin(), list.end(), [](const CalendarEntry* a, const CalendarEntry* b) {
                return Depth(a->layer) > Depth(b->layer);
            });
    return g;
}

const KeyGroups& GroupsOfLayer(CalendarLayer layer) {
    static std::array<KeyGroups, kCalendarLayerCount> groups;
    static std::array<std::once_flag, kCalendarLayerCount> made;
    const auto l = static_cast<std::size_t>(layer);
    std::call_once(made[l], [&] { groups[l] = GroupsOf(layer); });
    return groups[l];
}

// The entries of the calendar kept in the year: per key the one of the
// nearest calendar, without those it leaves out. In the table's order.
std::vector<const CalendarEntry*> EntriesOfYear(int year, CalendarLayer layer) {
    std::vector<const CalendarEntry*> kept;
    for (const auto& list : GroupsOfLayer(layer)) {
        const auto best = std::find_if(list.begin(), list.end(), [&](const CalendarEntry* e) { return InYear(*e, year); });
        if (best != list.end() && (*best)->grade != Grade::Removed) kept.push_back(*best);
    }
    // The table is one array: its order is the entries' addresses.
    std::sort(kept.begin(), kept.end());
    return kept;
}

DayNumber DateInYear(const EntryDate& d, const YearReferences& r, int year) {
    const DayNumber e = r.easterDay;
    switch (d.movable) {
        case Movable::None: return DayNumberOfDate(d.day, d.month, static_cast<std::int16_t>(year));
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

SeasonDay SeasonDayOf(const LiturgicalDay& d) {
    const DayNumber n = d.dayNumber;
    const DayNumber e = d.refs.easterDay;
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
            return {d.date.day >= 17 ? 9 : 13, Colour::Violet, "všední den"};
        case Season::Lent:
            if (sunday) return {2, d.sundayNumber == 4 ? Colour::Rose : Colour::Violet, "neděle"};
            return {9, Colour::Violet, "všední den"};
        case Season::Easter:
            return {sunday ? 2 : 13, Colour::White, sunday ? "neděle" : "všední den"};
        case Season::Christmas:
            if (sunday) return {6, Colour::White, "neděle"};
            return {d.date.month == 12 ? 9 : 13, Colour::White, "všední den"};
        case Season::Ordinary:
            break;
    }
    return {sunday ? 6 : 13, Colour::Green, sunday ? "neděle" : "všední den"};
}

std::string SeasonDayName(const LiturgicalDay& d) {
    if (d.season == Season::Advent && d.weekday != 7 && d.date.day >= 17)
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
        for (std::size_t i = 0; i < days; ++i) {
            days_[i].ld = ComputeLiturgicalDay(first_ + static_cast<DayNumber>(i));
            days_[i].season = SeasonDayOf(days_[i].ld);
        }
        for (const CalendarEntry* e : EntriesOfYear(year, layer)) {
            const DayNumber at = DateInYear(e->date, refs_, year);
            if (at < first_ || at > last) continue;
            entries_.push_back({e, at, EntryRank(*e)});
        }
        // Stable: equal ranks keep the table's order, with the feasts of the
        // Lord and the movable days (which cannot give way) first.
        std::stable_sort(entries_.begin(), entries_.end(), [](const Placed& a, const Placed& b) {
            if (a.rank != b.rank) return a.rank < b.rank;
            const bool la = a.entry->flags & kOfTheLord, lb = b.entry->flags & kOfTheLord;
            if (la != lb) return la;
            const bool ma = a.entry->date.movable != Movable::None, mb = b.entry->date.movable != Movable::None;
            return ma && !mb;
        });
        for (const Placed& p : entries_)
            if (p.entry->grade == Grade::Feast) at(p.day).feastDated = true;
        placeSolemnities();
        placeFeasts();
        placeMemorials();
        placeSaturdayOfOurLady();
    }

    struct Day {
        LiturgicalDay ld;
        SeasonDay season;
        const CalendarEntry* kept = nullptr;  // the solemnity, feast or memorial the day is kept as
        int keptRank = 13;
        bool feastDated = false;               // some feast has this date (a solemnity moving on avoids it)
        std::vector<const CalendarEntry*> optional;
        std::vector<const CalendarEntry*> commemorated;
    };
    std::vector<Day>& days() { return days_; }

private:
    struct Placed {
        const CalendarEntry* entry;
        DayNumber day;
        int rank;
    };

    Day& at(DayNumber n) { return days_[static_cast<std::size_t>(n - first_)]; }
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
        // The memorials dated on each day, in the order of precedence: runs
        // of one day in lists sorted stably by the day.
        std::vector<const Placed*> memorials, optionals;
        for (const Placed& p : entries_) {
            if (p.entry->grade == Grade::Memorial) memorials.push_back(&p);
            if (p.entry->grade == Grade::OptionalMemorial) optionals.push_back(&p);
        }
        auto byDay = [](const Placed* a, const Placed* b) { return a->day < b->day; };
        std::stable_sort(memorials.begin(), memorials.end(), byDay);
        std::stable_sort(optionals.begin(), optionals.end(), byDay);
        std::vector<DayNumber> optionalsDropped;
        std::vector<const Placed*> list;
        for (auto run = memorials.begin(); run != memorials.end();) {
            const DayNumber n = (*run)->day;
            const auto runEnd = std::find_if(run, memorials.end(), [n](const Placed* p) { return p->day != n; });
            list.assign(run, runEnd);
            run = runEnd;
            Day& d = at(n);
            if (d.kept != nullptr || d.season.rank <= 8) continue;  // impeded: left out
            const auto motherOfChurch = std::find_if(list.begin(), list.end(), [](const Placed* p) {
                return p->entry->date.movable == Movable::MaryMotherOfTheChurch;
            });
            if (motherOfChurch != list.end()) {
                // Mary, Mother of the Church prevails over the memorials of the day.
                const Placed* m = *motherOfChurch;
                list.assign(1, m);
                optionalsDropped.push_back(n);
            }
            const bool immaculateHeart = list.size() > 1 && std::any_of(list.begin(), list.end(), [](const Placed* p) {
                return p->entry->date.movable == Movable::ImmaculateHeart;
            });
            if (d.season.rank == 9) {
                for (const Placed* p : list) d.commemorated.push_back(p->entry);
                continue;
            }
            if (immaculateHeart) {
                // The Immaculate Heart and an obligatory memorial on one day are both optional.
                for (const Placed* p : list) d.optional.push_back(p->entry);
                continue;
            }
            // Of two obligatory memorials the higher in rank is kept.
            keep(n, list.front()->entry, list.front()->rank);
        }
        for (const Placed* p : optionals) {
            if (std::find(optionalsDropped.begin(), optionalsDropped.end(), p->day) != optionalsDropped.end()) continue;
            Day& d = at(p->day);
            if (d.kept != nullptr || d.season.rank <= 8) continue;
            (d.season.rank == 9 ? d.commemorated : d.optional).push_back(p->entry);
        }
        // The table's order within each day.
        for (Day& d : days_) {
            auto byTable = [](const CalendarEntry* a, const CalendarEntry* b) { return a < b; };
            std::sort(d.optional.begin(), d.optional.end(), byTable);
            std::sort(d.commemorated.begin(), d.commemorated.end(), byTable);
        }
    }

    void placeSaturdayOfOurLady() {
        for (Day& d : days_)
            if (d.ld.weekday == 6 && d.ld.season == Season::Ordinary && d.season.rank == 13 && d.kept == nullptr)
                d.optional.push_back(&kSaturdayOfOurLady);
    }

    int year_;
    YearReferences refs_;
    DayNumber first_;
    std::vector<Day> days_;
    std::vector<Placed> entries_;
};

Celebration FromEntry(const CalendarEntry* e, int rank, CelebrationKind kind) {
    // An obligatory memorial offered as optional (beside the Immaculate Heart) is named as what it is that day.
    const char* rankName = kind == CelebrationKind::Optional ? GradeWord(Grade::OptionalMemorial) : GradeWord(e->grade);
    return {e->title, rank, rankName, e->colour, (e->flags & kBlackAllowed) != 0, kind, e};
}

}  // namespace

YearCelebrations::YearCelebrations(int year, CalendarLayer layer)
    : year_(year), layer_(layer), first_(DayNumberOfDate(1, 1, static_cast<std::int16_t>(year))) {
    const DayNumber last = DayNumberOfDate(31, 12, static_cast<std::int16_t>(year));
    const std::size_t days = static_cast<std::size_t>(last - first_ + 1);
    start_.assign(days + 1, 0);
    if (year < kFirstCelebrationYear || year > kLastCelebrationYear) return;

    YearPlan plan(year, layer);
    std::vector<YearPlan::Day>& planned = plan.days();
    items_.reserve(days * 2);
    for (std::size_t i = 0; i < days; ++i) {
        start_[i] = static_cast<std::uint16_t>(items_.size());
        const YearPlan::Day& d = planned[i];
        if (d.kept) {
            items_.push_back(FromEntry(d.kept, d.keptRank, CelebrationKind::Principal));
        } else {
            names_.push_back(SeasonDayName(d.ld));
            items_.push_back({names_.back(), d.season.rank, d.season.rankName, d.season.colour, false,
                              CelebrationKind::Principal, nullptr});
        }
        for (const CalendarEntry* e : d.optional) items_.push_back(FromEntry(e, 12, CelebrationKind::Optional));
        for (const CalendarEntry* e : d.commemorated)
            items_.push_back(FromEntry(e, EntryRank(*e), CelebrationKind::Commemoration));
    }
    start_[days] = static_cast<std::uint16_t>(items_.size());
}

std::shared_ptr<const YearCelebrations> CelebrationsOfYear(int year, CalendarLayer layer) {
    // A few years of every calendar stay; a program pages through a handful.
    constexpr std::size_t kKept = 64;
    static std::mutex mutex;
    static std::map<std::pair<int, CalendarLayer>, std::shared_ptr<const YearCelebrations>> cache;
    static std::deque<std::pair<int, CalendarLayer>> order;
    const std::pair key{year, layer};
    {
        const std::lock_guard lock(mutex);
        if (auto it = cache.find(key); it != cache.end()) return it->second;
    }
    // Computed outside the lock; two threads may both compute a year, one keeps it.
    auto computed = std::make_shared<const YearCelebrations>(year, layer);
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
        year_ = CelebrationsOfYear(DateOfDayNumber(n).year, layer_);
    return year_->day(n);
}

const Celebration* PrintedCelebration(std::span<const Celebration> day) {
    if (day.empty() || day.front().entry == nullptr || day.front().rank > 11) return nullptr;
    return &day.front();
}

std::string_view ShortName35(const Celebration& c) { return c.entry ? ShortTitle35(*c.entry) : std::string_view(); }
std::string_view ShortName10(const Celebration& c) { return c.entry ? ShortTitle10(*c.entry) : std::string_view(); }

}  // namespace kal
