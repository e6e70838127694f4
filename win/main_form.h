#pragma once
// LITURDEN's main window: the 15-row day list and its commands.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/comment_commands.h"
#include "data/comment_store.h"
#include "data/feast_list.h"
#include "engine/day_row.h"
#include "win/platform.h"
#include "data/store_lookup.h"

namespace kal::win {

class TForm1 final : public ui::TForm, private CommentDialogue {
public:
    // today: the day the program started on, which "dnes" returns to and
    // pruning counts back from.
    explicit TForm1(DayNumber today);
    ~TForm1() override;

    // Event handlers, as the form wires them.
    void FormCreate();
    void FormDestroy();
    void FormActivate();
    void FormKeyDown(int& key);
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    template <class Command>
    void runCommentCommand(Command command);
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton9Click();
    void SpeedButton10Click();
    void SpeedButton11Click();
    void SpeedButton12Click();
    void Label10Click(ui::TLabel* sender);
    void Label10DblClick(ui::TLabel* sender);
    void Button1Click();
    void Button1KeyDown(int& key);
    void Timer1Timer();
    void FormMouseWheel(bool up, QPoint at);
    void malink1Click();
    void mal1Click();
    void velk1Click();
    void veliknsk1Click();
    void ulovelikostapolohu1Click();

    void refillDayList();
    void drawRow(int r, DayNumber d);
    void scaleWindowTo(int target);
    void applyRowFontHeight();
    void saveWindowPlacement();
    void loadWindowPlacement();
    void exportDayList();
    void openInShell(const std::filesystem::path& file);
    void bringToFront();

    // Day-list state.
    const DayNumber today;
    DayNumber firstDay = 0;
    int selectedRow = 0;
    int rowCount = 0;
    bool firstActivation = false;
    bool repeatActive = false;
    bool catholicMode = false;
    DayNumber selectedDay() const;

    CommentStore comments;
    FeastList feasts{FeastFileKind::Liturden};
    // The texts of the comment store, code page 852, positions 0 to 401.
    std::vector<std::string> commentTexts;

    std::array<ui::TLabel*, 15> dateLabels{};
    std::array<ui::TLabel*, 15> liturgyLabels{};
    std::array<ui::TLabel*, 15> noteLabels{};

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
    std::array<ui::TLabel*, 15> rowLabelsLeft{};    // Label10 .. Label24
    std::array<ui::TLabel*, 15> rowLabelsMiddle{};  // Label110 .. Label124
    std::array<ui::TLabel*, 15> rowLabelsRight{};   // Label210 .. Label224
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

    std::filesystem::path programDir;

private:
    // The comment dialogue of the two comment commands.
    CzechCodePage displayCodePage() const override { return CzechCodePage::Cp1250; }
    std::optional<std::string> askText(const std::string& opened) override;
    void showTooLong() override;
    void showFullStore() override;
    bool confirmPrune() override;
    void refusePrune() override;
    void showChangesRefused(const std::string& reason) override;
    void showSaveFailed(const std::string& reason) override;

    void oneDayUp();
    void oneDayDown();
    void startArrowRepeat();
    void syncCommentTexts();
    std::filesystem::path dataFile(const char* name) const;

    DayRecord record_;
    DayRow row_;
    std::unique_ptr<StoreLookup> lookup_;
    bool activating_ = false;
    bool editing_ = false;  // which command a failed save belongs to
};

extern TForm1* Form1;

// Replaces a whole file under its lock; only a regular file, and with
// mustBeReadable only one that reads as a data file (not too big).
void ReplaceFile(const std::filesystem::path& file, const std::string& content, bool mustBeReadable);

// Font height of the row labels for an outer window width.
int RowFontHeightForWidth(int outerWidth);

}  // namespace kal::win
