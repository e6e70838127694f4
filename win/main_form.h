#pragma once
// LITURDEN's main window: the 15-row day list and its commands.
#include <QPoint>
#include <QRect>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "data/comment_store.h"
#include "data/feast_list.h"
#include "data/store_lookup.h"
#include "engine/day_row.h"
#include "win/day_list.h"
#include "win/ui/controls.h"
#include "win/ui/form.h"
#include "win/ui/menu.h"
#include "win/ui/services.h"

namespace kal::win {

// The outer widths of the smallest and the largest of the menu's window sizes.
constexpr int kSmallestWindowWidth = 460;
constexpr int kLargestWindowWidth = 800;

class TForm1 final : public ui::TForm {
public:
    // today: the day the program started on, which "dnes" returns to and
    // pruning counts back from.
    explicit TForm1(DayNumber today);
    ~TForm1() override;

    // The commands: what the buttons, keys, clicks and the menu run.
    void oneDayUp();
    void oneDayDown();
    void pageUp();
    void pageDown();
    void goToToday();
    void goToDate();
    // The date command's jump: the list from the day, its first row selected.
    void goToDay(DayNumber first);
    void selectRow(int row);
    void editSelectedComment();
    void pruneBeforeSelected();
    void showLegend();
    void hideLegend();
    void minimize();
    void closeWindow();
    void exportDayList();
    void scaleWindowTo(int outerWidth);
    // 800 pixels wide on a screen wider than 790, else 640.
    void scaleToLargestSize();
    void saveWindowPlacement();
    // A later start of the program asked for this window.
    void bringToFront();
    // Every activation; the first one reads the files and fills the list.
    void windowActivated();
    // A tick of the arrow-key timer: Up or Down held since its press moves a day.
    void arrowRepeatTick();
    // The keys the window sees before its controls.
    void keyPressed(int key);
    // A notch of the mouse wheel over the day list moves a day.
    void wheelTurned(bool up, QPoint at);

    const DayNumber today;
    const DayList& days() const { return days_; }
    // The files are read and the list filled by the first activation.
    bool activated() const { return !firstActivation_; }
    // An arrow key held past its first step repeats.
    bool repeating() const { return repeatActive_; }
    bool catholicMode() const { return catholicMode_; }
    const CommentStore& comments() const { return comments_; }
    // How long a save waits for another program's lock on the comments file.
    void setCommentLockWait(std::chrono::milliseconds wait) { comments_.setLockWait(wait); }

    // The three columns of the rows; each label's Tag is its row.
    std::array<ui::TLabel*, kLiturdenDays.rows> dateLabels{};     // Label10 .. Label24
    std::array<ui::TLabel*, kLiturdenDays.rows> liturgyLabels{};  // Label110 .. Label124
    std::array<ui::TLabel*, kLiturdenDays.rows> noteLabels{};     // Label210 .. Label224
    // The day's liturgical colour at each row's left edge, shown only when
    // the feast file turns the computed calendar on.
    std::array<ui::TShape*, kLiturdenDays.rows> colourMarks{};

    // Controls, by their designed names.
    ui::TPanel* Panel1;
    ui::TPanel* Panel2;
    ui::TPanel* Panel3;
    ui::TSpeedButton* SpeedButton1;
    ui::TSpeedButton* SpeedButton2;
    ui::TSpeedButton* SpeedButton3;
    ui::TSpeedButton* SpeedButton4;
    ui::TSpeedButton* SpeedButton5;
    ui::TSpeedButton* SpeedButton6;
    ui::TSpeedButton* SpeedButton7;
    ui::TSpeedButton* SpeedButton8;
    ui::TSpeedButton* SpeedButton9;
    ui::TSpeedButton* SpeedButton10;
    ui::TSpeedButton* SpeedButton11;
    ui::TSpeedButton* SpeedButton12;
    ui::TLabel* Label1;
    ui::TLabel* Label2;
    ui::TLabel* Label3;
    ui::TLabel* Label4;
    ui::TLabel* Label5;
    ui::TLabel* Label6;
    ui::TLabel* Label7;
    ui::TLabel* Label8;
    ui::TLabel* Label9;
    ui::TButton* Button1;
    ui::TShape* Shape1;
    ui::TShape* Shape2;
    ui::TShape* Shape4;
    ui::TShape* Shape5;
    ui::TShape* Shape6;
    ui::TShape* Shape7;
    ui::TShape* Shape8;
    ui::TTimer* Timer1;
    std::unique_ptr<ui::TPopupMenu> PopupMenu1;

private:
    DayList days_{kLiturdenDays};
    bool firstActivation_ = true;
    bool repeatActive_ = false;
    bool catholicMode_ = true;
    CommentStore comments_;
    FeastList feasts_{FeastFileKind::Liturden};

    // The handlers, as the form is wired; each runs its command.
    void FormActivate() { windowActivated(); }
    void FormKeyDown(int& key) { keyPressed(key); }
    void FormMouseWheel(bool up, QPoint at) { wheelTurned(up, at); }
    void SpeedButton1Click() { closeWindow(); }
    void SpeedButton2Click() { pruneBeforeSelected(); }
    void SpeedButton3Click() { goToDate(); }
    void SpeedButton4Click() { goToToday(); }
    void SpeedButton5Click() { editSelectedComment(); }
    void SpeedButton6Click() { pageUp(); }
    void SpeedButton7Click() { pageDown(); }
    void SpeedButton8Click() { minimize(); }
    void SpeedButton9Click() { showLegend(); }
    void SpeedButton10Click() { oneDayDown(); }
    void SpeedButton11Click() { oneDayUp(); }
    void SpeedButton12Click() { exportDayList(); }
    void Label10Click(ui::TLabel* sender) { selectRow(sender->Tag); }
    void Label10DblClick(ui::TLabel*) { editSelectedComment(); }
    void Button1Click() { hideLegend(); }
    void Button1KeyDown(int& key) {
        if (key == ui::VK_ESCAPE) hideLegend();
    }
    void Timer1Timer() { arrowRepeatTick(); }
    void malink1Click() { scaleWindowTo(kSmallestWindowWidth); }
    void mal1Click() { scaleWindowTo(540); }
    void velk1Click() { scaleWindowTo(640); }
    void veliknsk1Click() { scaleToLargestSize(); }
    void ulovelikostapolohu1Click() { saveWindowPlacement(); }

    void readFilesAndFill();
    void redraw(const DayList::Redraw& rows);
    void refillDayList();
    void drawRow(int row);
    template <class Command>
    void runCommentCommand(Command command);
    void arrowPressed(int key);
    void resumeArrowRepeat();
    bool keysReachTheList() const;
    void applyRowFontHeight();
    void loadWindowPlacement();
    std::filesystem::path dataFile(const char* name) const;

    std::filesystem::path programDir_;
    // Where the files are: the program's directory, or the user's data
    // folder when the program may not write beside itself.
    std::filesystem::path dataDir_;
    DayRecord record_;
    DayRow row_;
    std::unique_ptr<StoreLookup> lookup_;
    bool activating_ = false;
    // The arrow key whose press the repeat follows, and that press's count.
    int repeatKey_ = 0;
    unsigned repeatPress_ = 0;
};

extern TForm1* Form1;

// The colour a row's mark shows for a liturgical colour.
QColor LiturgicalColour(Colour c);

// Font height of the row labels for an outer window width.
int RowFontHeightForWidth(int outerWidth);

// Whether a window whose outer edge stands at left, top can be moved by its
// title bar: the strip titleHeight high along its top lies on one of the
// screens' free areas, over a quarter of its width or more.
bool TitleBarReachable(std::int64_t left, std::int64_t top, int outerWidth, int titleHeight,
                       const std::vector<QRect>& screens);

}  // namespace kal::win
