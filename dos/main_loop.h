#pragma once
// The day list and the loop that draws it and carries out the commands.
#include <cstdint>
#include <string>

#include "data/comment_commands.h"
#include "data/comment_store.h"
#include "data/feast_list.h"
#include "dos/input.h"
#include "dos/screen.h"
#include "data/store_lookup.h"

namespace kal::dos {

inline constexpr DayNumber kFirstDayMin = -58028;  // 1 January 1700
inline constexpr DayNumber kFirstDayMax = 124593;  // 1 January 2200

class Liturdos {
public:
    // The stores are loaded by the caller; today is the day the program
    // started on, which Home returns to and pruning counts back from.
    Liturdos(Screen& screen, Console& console, CommentStore& comments, const FeastList& feasts, DayNumber today);

    // Mouse.Init; the list starts at today, row 1.
    void start();
    // Screen and list passes until Esc, or once with nc. Gives the exit code.
    int run(bool nc);

    // The list state, for the tests.
    DayNumber firstDay = 0;
    std::int32_t selectedRow = 1;
    bool redrawAll = true;
    bool clickArmed = true;

    Input& input() { return input_; }
    DayNumber selectedDay() const { return firstDay + selectedRow - 1; }

private:
    enum class After { ListPass, ScreenPass, End };
    void screenPass();
    void drawList();
    After command();
    void dateEntry();
    void editSelected();
    void pruneSelected();
    void finish(int firstClearedRow);

    const DayNumber today_;
    Screen& screen_;
    CommentStore& comments_;
    StoreLookup lookup_;
    Input input_;
};

}  // namespace kal::dos
