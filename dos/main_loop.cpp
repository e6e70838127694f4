/*
 * Runs the day list as a loop: draw the marked rows, wait for input, carry it out. start puts the
 * list on today and has to come before run. A click is turned into the key or row it stands for,
 * so command serves keyboard and mouse alike. Moves of the list mark rows through show and the
 * next drawList paints them, while commands that take over the screen end in a full screen pass.
 */
#include "dos/main_loop.h"

#include <optional>

#include "data/data_files.h"
#include "dos/comment_screens.h"
#include "dos/day_row_layout.h"
#include "dos/legend.h"
#include "dos/line_editor.h"
#include "dos/mouse_commands.h"
#include "dos/screen_layout.h"

namespace kal::dos {

namespace {

// Leading blanks, an optional sign and decimal digits, nothing else.
std::optional<int> ParseField(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Empty, blank or a bare sign is no number, which dateEntry takes as giving up.
    if (i == text.size()) return std::nullopt;
    int value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, so value reaches at most 99999 * 10 + 9 = 999999 and cannot
        // overflow.
        if (value > 99999) return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

Liturdos::Liturdos(Screen& screen, Console& console, CommentStore& comments,
                   const FeastList& feasts, DayNumber today)
    : today_(today), screen_(screen), comments_(comments), lookup_(comments, feasts), input_(console, screen) {}

void Liturdos::start() {
    input_.mouse().Init();
    days_.startAt(today_);
}

// After a dialogue, the legend or the saver the old picture cannot be relied on, so the frame is
// drawn again and all rows are marked.
void Liturdos::screenPass() {
    drawScreen(screen_);
    drawEveryRow_ = true;
    clickArmed_ = true;
}

// A shift moves the lines at once and then goes on to mark the rows listed in redraw, while
// everyRow returns early because it covers them. One command may call this twice, for the move and
// for the bounds, so marks add up until drawList.
void Liturdos::show(const DayList::Redraw& redraw) {
    if (redraw.rowsMoved != 0) {
        // Rows still to draw would stand on other lines after the shift.
        for (const bool pending : rowsToDraw_) drawEveryRow_ = drawEveryRow_ || pending;
        // Just the sign counts: the lines shift by one, whatever the size of rowsMoved.
        if (redraw.rowsMoved > 0) {
            // A blank line on top; the old bottom row drops out.
            screen_.gotoXY(1, 1);
            screen_.insertLine();
        } else {
            // A line feed on the bottom row scrolls the area up.
            screen_.gotoXY(kListColumns, kRowCount);
            screen_.newLine();
        }
    } else if (redraw.everyRow) {
        drawEveryRow_ = true;
        return;
    }
    for (int i = 0; i < redraw.count; ++i) rowsToDraw_[static_cast<std::size_t>(redraw.rows[i])] = true;
}

// Rows count from 0 here and from 1 in drawDayRow, hence the + 1. The marks are cleared at the
// end, so a pass with none set paints no row.
void Liturdos::drawList() {
    screen_.textBackground(Blue);
    const int selected = days_.selectedRow();
    const auto draw = [&](int row) { drawDayRow(screen_, &lookup_, days_.firstDay(), row + 1, selected + 1); };
    if (drawEveryRow_) {
        screen_.clear();
        for (int row = 0; row < kRowCount; ++row) draw(row);
    } else {
        // The selected row last, so that the cursor ends on it.
        for (int row = 0; row < kRowCount; ++row)
            if (rowsToDraw_[static_cast<std::size_t>(row)] && row != selected) draw(row);
        if (rowsToDraw_[static_cast<std::size_t>(selected)]) draw(selected);
    }
    drawEveryRow_ = false;
    rowsToDraw_.fill(false);
}

// Leaves the rows above firstClearedRow for main to print: 22 goes with its rows 1 to 21, 24 with
// its rows 1 to 23. Change them together.
void Liturdos::finish(int firstClearedRow) {
    screen_.window(1, firstClearedRow, kScreenColumns, kScreenRows);
    screen_.textColour(LightGrey);
    screen_.textBackground(Black);
    screen_.clear();
}

int Liturdos::run(bool nc) {
    Mouse& mouse = input_.mouse();
    InputEvent& ev = input_.event;
    screenPass();
    for (;;) {
        drawList();
        if (nc) {
            finish(22);
            return 0;
        }
        mouse.Show();
        mouse.GetState();
        // One press runs one command: the flag is cleared when a click is used and set again once
        // the left button is not the one held. A screen pass sets it too.
        if (mouse.buttons != 1) clickArmed_ = true;
        input_.saverRan = false;
        input_.waitForInput();
        // Whatever ended the wait after the saver is not carried out; it just brings the screen
        // back.
        if (input_.saverRan) {
            screenPass();
            continue;
        }
        mouse.Hide();
        // A terminal reports the release as one event, which the wait may be
        // the one to read; the next press must still count.
        if (input_.leftReleasedInWait) clickArmed_ = true;
        if (ev.leftClick && clickArmed_ && ev.mouseColumn >= 2 && ev.mouseColumn <= 79) {
            clickArmed_ = false;
            const ClickAction action = ClickToKey(ev.mouseColumn, ev.mouseRow);
            if (action.kind == ClickAction::Kind::Key) {
                // Written into the event itself, where command reads it as if it had been typed.
                ev.keyChar = action.keyChar;
                ev.scanCode = action.scanCode;
            } else if (action.kind == ClickAction::Kind::SelectRow) {
                // List rows count from 1 in a ClickAction and from 0 in DayList.
                show(days_.select(action.listRow - 1));
            }
        }
        switch (command()) {
            case After::ScreenPass: screenPass(); continue;
            case After::End: return 0;
            case After::ListPass: break;
        }
    }
}

Liturdos::After Liturdos::command() {
    const InputEvent& ev = input_.event;
    // scanCode has a meaning here just when keyChar is 0, so a character is not mistaken for an
    // extended key.
    const bool extended = ev.keyChar == 0;
    auto is = [&](unsigned char code) { return extended && ev.scanCode == code; };

    if (is(KeyDown)) show(days_.oneDayDown());
    if (is(KeyUp)) show(days_.oneDayUp());
    if (is(KeyPgUp)) show(days_.pageUp());
    if (is(KeyPgDn)) show(days_.pageDown());
    if (ev.keyChar == kEnter) {
        editSelected();
        return After::ScreenPass;
    }
    // Must return at once: editLine reads into the same event, so an Esc that closed a date field
    // is still in ev.keyChar and would end the program at the test below.
    if (ev.keyChar == 'd' || ev.keyChar == 'D') {
        dateEntry();
        return After::ScreenPass;
    }
    if (is(KeyHome)) show(days_.startAt(today_));
    if (is(KeyDel)) {
        pruneSelected();
        return After::ScreenPass;
    }
    if (is(KeyF1) || is(KeyShiftF1) || is(KeyCtrlF1)) {
        showLegend(screen_, input_);
        return After::ScreenPass;
    }
    // Commands that start a new screen pass have left before the bounds.
    show(days_.keepInBounds());
    if (ev.keyChar == kEsc) {
        finish(24);
        return After::End;
    }
    return After::ListPass;
}

// Asks for day, month and year in turn. Esc leaves text empty, ParseField then gives nothing, and
// the list stays where it was.
void Liturdos::dateEntry() {
    openBottomWindow(screen_);
    screen_.write(" Zadej datum:");
    screen_.gotoXY(1, 2);
    screen_.write("   den= ");
    std::string text;
    editLine(screen_, input_, text, 2, LineField::Number);
    const std::optional<int> day = ParseField(text);
    if (!day) return;
    screen_.gotoXY(13, 2);
    screen_.write(" mesic= ");
    // Without this, Esc in the month field would leave the day in text and it would be taken as
    // the month.
    text.clear();
    editLine(screen_, input_, text, 2, LineField::Number);
    const std::optional<int> month = ParseField(text);
    if (!month) return;
    screen_.gotoXY(24, 2);
    screen_.write("   rok= ");
    text.clear();
    editLine(screen_, input_, text, 4, LineField::Number);
    const std::optional<int> year = ParseField(text);
    if (!year) return;
    // A short year is not completed: 99 becomes 1700, and 2500 becomes 2199.
    const int clampedYear = *year > 2199 ? 2199 : *year < 1700 ? 1700 : *year;
    // Day and month go in as typed; the bounds follow after the next event.
    show(days_.startAt(DayNumberOfDate(static_cast<std::int16_t>(*day), static_cast<std::int16_t>(*month),
                                       static_cast<std::int16_t>(clampedYear))));
}

void Liturdos::editSelected() {
    DosCommentDialogue dialogue(screen_, input_);
    // A DataFileError that got out of here would leave run and make main end the program with code
    // 1.
    try {
        editComment(comments_, selectedDay(), dialogue);
    } catch (const DataFileError& e) {
        // The commands report their own failures; this is only a last guard.
        showBottomMessage(screen_, input_, e.what());
    }
}

void Liturdos::pruneSelected() {
    DosCommentDialogue dialogue(screen_, input_);
    try {
        // Takes both the selected day and today_, which stays the day the program started on.
        pruneComments(comments_, selectedDay(), today_, dialogue);
    } catch (const DataFileError& e) {
        showBottomMessage(screen_, input_, e.what());
    }
}

}  // namespace kal::dos
