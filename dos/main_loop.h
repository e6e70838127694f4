#pragma once
// The loop that shows the day list and carries out the commands.
#include <array>
#include <cstdint>
#include <string>

#include "data/comment_commands.h"
#include "data/comment_store.h"
#include "data/feast_list.h"
#include "dos/day_list.h"
#include "dos/input.h"
#include "dos/screen.h"
#include "dos/screen_layout.h"
#include "data/store_lookup.h"

namespace kal::dos {

class Liturdos {
public:
    // The stores are loaded by the caller; today is the day the program
    // started on, which Home returns to and pruning counts back from.
    Liturdos(Screen& screen, Console& console, CommentStore& comments, const FeastList& feasts, DayNumber today);

    // Mouse.Init; the list starts at today, row 1.
    void start();
    // Screen and list passes until Esc, or once with nc. Gives the exit code.
    int run(bool nc);

    const DayList& days() const { return days_; }
    Input& input() { return input_; }
    DayNumber selectedDay() const { return days_.selectedDay(); }

private:
    enum class After { ListPass, ScreenPass, End };
    void screenPass();
    // What a move leaves to draw, for the next list pass; a shift of the
    // days moves the screen's lines at once.
    void show(const DayList::Redraw& redraw);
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
    DayList days_{kLiturdosDays};
    // The rows the next list pass draws (list rows from 0), or every row.
    bool drawEveryRow_ = true;
    std::array<bool, kRowCount> rowsToDraw_{};
    // A press of the left button may still run a command.
    bool clickArmed_ = true;
};

}  // namespace kal::dos
