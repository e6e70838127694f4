/*
 * Builds the window that lists consecutive days, one per row, and turns buttons, keys, wheel,
 * clicks and menu entries into moves through that list or changes to its comments. The constructor
 * lays out and wires the controls but reads no data; the first activation finds the data
 * directory, loads comments and feasts, creates the lookup and fills the rows. After that a move
 * changes the day list object, which answers with the rows to repaint, and each row is composed
 * afresh from its day. firstActivation_ guards drawing and export until the data exists, and the
 * arrow-key timer shares its state between the key, tick and activation handlers.
 */
#include "win/main_form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/comment_commands.h"
#include "data/data_files.h"
#include "data/placement_file.h"
#include "data/replace_file.h"
#include "win/comment_dialogue.h"
#include "data/data_home.h"
#include "win/date_dialog.h"
#include "win/ui/pictures.h"
#include "win/ui/services.h"
#include "win/ui/text.h"

namespace kal::win {

using namespace ui;

// The destructor resets this pointer when it still names the form being destroyed.
TForm1* Form1 = nullptr;

namespace {

const QColor kDarkRed(128, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kSilver(192, 192, 192);
const QColor kGrey(128, 128, 128);

// Caption and hint are both passed through Cp1250, so callers hand in plain literals and do no
// conversion of their own.
TSpeedButton* MakeSpeedButton(QWidget* parent, int left, int top, int width, int height,
                              const char* caption, const char* hint, Picture picture) {
    auto* b = new TSpeedButton(parent);
    b->SetBounds(left, top, width, height);
    b->SetCaption(Cp1250(caption));
    b->Hint = Cp1250(hint);
    b->SetGlyph(PicturePixmap(picture));
    b->FontChanged();
    return b;
}

TLabel* MakeLegendLabel(QWidget* parent, int left, int top, int width, int height, const char* caption) {
    auto* l = new TLabel(parent);
    l->Transparent = true;
    l->SetFont(TFont{"Arial CE", -12, false, kBlack});
    l->SetBounds(left, top, width, height);
    l->SetCaption(Cp1250(caption));
    return l;
}

}  // namespace

// All Souls' black is only allowed: it is marked violet, as the calendar names it.
QColor LiturgicalColour(Colour c) {
    switch (c) {
        case Colour::White: return kWhite;
        case Colour::Red: return QColor(204, 0, 0);
        case Colour::Green: return QColor(0, 128, 0);
        case Colour::Violet: return QColor(112, 0, 160);
        case Colour::Rose: return QColor(240, 128, 176);
        case Colour::Black: return kBlack;
    }
    // Reached by a value that the switch does not list, which then gets black.
    return kBlack;
}

namespace {

// The width is fixed at 7 pixels; callers choose the place and the height.
TShape* MakeBar(QWidget* parent, int left, int top, int height) {
    auto* s = new TShape(parent);
    s->SetBounds(left, top, 7, height);
    return s;
}

}  // namespace

// Each screen is judged alone, so a title strip split between two monitors must show enough of
// itself on one of them; the shares are not added up.
bool TitleBarReachable(std::int64_t left, std::int64_t top, int outerWidth, int titleHeight,
                       const std::vector<QRect>& screens) {
    // The sums are done in 64 bits, so a coordinate near the limit of int cannot overflow once the
    // width or height is added.
    const std::int64_t right = left + outerWidth, bottom = top + titleHeight;
    for (const QRect& s : screens) {
        // Width of the overlap between strip and screen. It comes out negative when the window
        // lies wholly to one side, and the test below then fails for any positive width.
        const std::int64_t shown =
            std::min<std::int64_t>(right, std::int64_t(s.x()) + s.width()) - std::max<std::int64_t>(left, s.x());
        // The strip must fit the screen's height completely but its width by a quarter. With a
        // screen starting at x 0 and a window 400 wide, left -300 shows 100 pixels and 100 * 4 =
        // 400 passes; left -301 shows 99 and 396 fails.
        if (top >= s.y() && bottom <= std::int64_t(s.y()) + s.height() && shown * 4 >= outerWidth) return true;
    }
    return false;
}

// Each of the four menu sizes falls in a band of its own: 460 gives -12, 540 gives -13, 640 gives
// -15 and 800 gives -18. A changed menu size or threshold should be checked against the other.
int RowFontHeightForWidth(int w) {
    if (w < 500) return -12;
    if (w < 590) return -13;
    if (w < 770) return -15;
    return -18;
}

// Lays out the controls at their design size and connects the handlers. No file is read here; that
// waits for the first activation, so the rows stay without text until then.
TForm1::TForm1(DayNumber startDay) : today(startDay) {
    SetCaption(Cp1250("Kalendář"));
    SetMinimizeButton(true);
    SetFont(TFont{"System", -13, false, kBlack});
    // The panels add up to this size: the command bar's 25 plus the side panel's 249 make 274
    // high, and 505 plus 27 make 532 wide.
    SetClientSize(532, 274);
    KeyPreview = true;
    ShowHint = true;
    Hint = Cp1250("Pravé tlačítko myši - změna velikosti okna");
    // Created before the labels, because each of them is given the raw pointer further down. The
    // form keeps ownership through the unique_ptr.
    PopupMenu1 = std::make_unique<TPopupMenu>(this);
    PopupMenu = PopupMenu1.get();

    // Row labels first: the panels lie over them. The middle and right
    // columns come after the left one, whose box reaches under them.
    for (int r = 0; r < kLiturdenDays.rows; ++r) {
        auto* l = new TLabel(this);
        l->SetFont(TFont{"Courier New CE", -13, true, kBlack});
        // Rows stand 16 pixels apart with the first at 32, so row 14 starts at 256 and ends at
        // 271, inside the client height of 274. All three columns and the colour marks follow this
        // step and must change together.
        l->SetBounds(8, 32 + 16 * r, 249, 15);
        l->WordWrap = true;
        dateLabels[r] = l;
    }
    for (int r = 0; r < kLiturdenDays.rows; ++r) {
        auto* l = new TLabel(this);
        l->AutoSize = true;
        l->SetFont(TFont{"Courier New CE", -13, false, kBlack});
        l->SetBounds(160, 32 + 16 * r, 56, 16);
        liturgyLabels[r] = l;
    }
    for (int r = 0; r < kLiturdenDays.rows; ++r) {
        auto* l = new TLabel(this);
        l->SetFont(TFont{"Times New Roman CE", -13, false, kBlack});
        l->SetBounds(248, 32 + 16 * r, 400, 15);
        l->WordWrap = true;
        noteLabels[r] = l;
    }
    for (int r = 0; r < kLiturdenDays.rows; ++r) {
        auto* s = new TShape(this);
        // The mark covers x 2 to 7, just left of the date label that begins at 8. It stays hidden
        // until drawRow finds a colour for the day.
        s->SetBounds(2, 33 + 16 * r, 5, 13);
        s->SetVisible(false);
        colourMarks[r] = s;
    }
    // All three columns get the same wiring, so a click anywhere along a row acts on that row.
    for (auto* column : {&dateLabels, &liturgyLabels, &noteLabels})
        for (int r = 0; r < kLiturdenDays.rows; ++r) {
            TLabel* l = (*column)[r];
            // The click handler passes this number to selectRow, so it must equal the label's
            // index in its column.
            l->Tag = r;
            l->ShowHint = false;
            l->PopupMenu = PopupMenu1.get();
            // The label pointer is captured by value, giving each handler its own label after the
            // loop has moved on.
            l->OnClick = [this, l] { Label10Click(l); };
            // The handler ignores which label was hit and edits the selected day, so it relies on
            // a click having selected the row already.
            l->OnDblClick = [this, l] { Label10DblClick(l); };
        }
    Panel1 = new TPanel(this);
    Panel1->Align = TAlign::Top;
    Panel1->SetBounds(0, 0, 532, 25);
    // Buttons are 73 wide but placed 72 apart, so neighbours share one pixel column. The side
    // panel does the same vertically: 5 + 25 = 30, while the next button starts at 29.
    SpeedButton5 = MakeSpeedButton(Panel1, 0, 0, 73, 25, "text", "upravit komentář k danému dnu", Picture::Text);
    SpeedButton4 = MakeSpeedButton(Panel1, 72, 0, 73, 25, "dnes", "nastavit dnešní datum", Picture::Today);
    SpeedButton3 = MakeSpeedButton(Panel1, 144, 0, 73, 25, "datum", "zadat datum", Picture::Date);
    SpeedButton2 = MakeSpeedButton(Panel1, 216, 0, 73, 25, "smaž", "smazat všechny starší komentáře", Picture::Delete);
    SpeedButton9 = MakeSpeedButton(Panel1, 288, 0, 73, 25, "help", "vysvětlivky", Picture::Help);
    SpeedButton12 = MakeSpeedButton(Panel1, 360, 0, 73, 25, "tisk", "Otevře v poznámkovém bloku", Picture::Print);
    SpeedButton1 = MakeSpeedButton(Panel1, 432, 0, 73, 25, "konec", "ukončit program", Picture::Exit);
    SpeedButton8 = MakeSpeedButton(Panel1, 504, 0, 25, 25, "", "minimalizovat", Picture::Minimize);

    Panel2 = new TPanel(this);
    Panel2->Align = TAlign::Right;
    Panel2->ShowHint = false;
    Panel2->SetBounds(505, 25, 27, 249);
    SpeedButton11 = MakeSpeedButton(Panel2, 0, 5, 25, 25, "", "", Picture::Up);
    SpeedButton6 = MakeSpeedButton(Panel2, 0, 29, 25, 97, "", "", Picture::PageUp);
    SpeedButton7 = MakeSpeedButton(Panel2, 0, 125, 25, 97, "", "", Picture::PageDown);
    SpeedButton10 = MakeSpeedButton(Panel2, 0, 221, 25, 25, "", "", Picture::Down);

    Panel3 = new TPanel(this);
    Panel3->BevelWidth = 2;
    Panel3->ShowHint = false;
    // This is the design position; the first activation moves the legend to the top left corner
    // and keeps its size.
    Panel3->SetBounds(0, 64, 529, 129);
    // The legend's own font, which its "ok" button takes too.
    Panel3->SetFont(TFont{"Arial CE", -12, false, kBlack});
    Label1 = new TLabel(Panel3);
    Label1->Transparent = true;
    Label1->AutoSize = true;
    Label1->SetFont(TFont{"Arial CE", -13, true, kBlack});
    Label1->SetBounds(184, 8, 0, 0);
    Label1->SetCaption(Cp1250("VYSVĚTLIVKY:"));
    Label2 = MakeLegendLabel(Panel3, 32, 8, 137, 14, "den v týdnu");
    Label3 = MakeLegendLabel(Panel3, 88, 24, 65, 14, "datum");
    Label5 = MakeLegendLabel(Panel3, 152, 32, 249, 14, "týden v breviáři (nebo pohyblivé svátky)");
    Label6 = MakeLegendLabel(Panel3, 176, 48, 169, 14, "cyklus nedělních čtení");
    Label7 = MakeLegendLabel(Panel3, 200, 64, 185, 14, "číslo neděle v liturgické době");
    Label8 = MakeLegendLabel(Panel3, 224, 80, 145, 14, "liturgická doba");
    Label9 = MakeLegendLabel(Panel3, 248, 96, 153, 14, "svátky, výročí | komentář");
    Label4 = MakeLegendLabel(Panel3, 400, 8, 121, 113,
                             "Svátky a výročí jsou definovány v souboru LITURDEN.SVA     "
                             "Upravte si tento soubor v poznámkovém bloku.");
    Label4->WordWrap = true;
    // Each bar starts 16 pixels below the top of the label it belongs to and runs down to the
    // panel's bottom edge: 24 + 105 and 112 + 17 both give 129, the panel's height. Moving a label
    // means changing its bar's top and height together.
    Shape1 = MakeBar(Panel3, 33, 24, 105);
    Shape2 = MakeBar(Panel3, 89, 40, 89);
    Shape4 = MakeBar(Panel3, 161, 48, 81);
    Shape5 = MakeBar(Panel3, 177, 64, 65);
    Shape6 = MakeBar(Panel3, 201, 80, 49);
    Shape7 = MakeBar(Panel3, 225, 96, 33);
    Shape8 = MakeBar(Panel3, 249, 112, 17);
    Button1 = new TButton(Panel3);
    Button1->SetBounds(312, 0, 41, 25);
    Button1->SetCaption("ok");
    Button1->FontChanged();
    Button1->setAutoDefault(false);
    Button1->OnClick = [this] { Button1Click(); };
    // The form handles Escape before its controls and hides the legend there. Hiding it a second
    // time from here changes nothing.
    Button1->OnKeyDown = [this](int& key) { Button1KeyDown(key); };
    Panel3->SetVisible(false);
    // The stacking order follows these calls: both panels go above the row labels, and the legend,
    // raised last, covers whatever it overlaps when shown.
    Panel1->raise();
    Panel2->raise();
    Panel3->raise();

    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    SpeedButton4->OnClick = [this] { SpeedButton4Click(); };
    SpeedButton5->OnClick = [this] { SpeedButton5Click(); };
    SpeedButton6->OnClick = [this] { SpeedButton6Click(); };
    SpeedButton7->OnClick = [this] { SpeedButton7Click(); };
    SpeedButton8->OnClick = [this] { SpeedButton8Click(); };
    SpeedButton9->OnClick = [this] { SpeedButton9Click(); };
    SpeedButton10->OnClick = [this] { SpeedButton10Click(); };
    SpeedButton11->OnClick = [this] { SpeedButton11Click(); };
    SpeedButton12->OnClick = [this] { SpeedButton12Click(); };

    // This entry gets no handler: it is the heading for the sizes below it.
    PopupMenu1->Add("Velikostokna", Cp1250("Velikost okna:"));
    PopupMenu1->Add("N1", "-");
    // Add returns the new entry, so the handler is attached in the same statement.
    PopupMenu1->Add("malink1", Cp1250("malinké"))->OnClick = [this] { malink1Click(); };
    PopupMenu1->Add("mal1", Cp1250("střední"))->OnClick = [this] { mal1Click(); };
    PopupMenu1->Add("velk1", Cp1250("větší"))->OnClick = [this] { velk1Click(); };
    PopupMenu1->Add("veliknsk1", Cp1250("velikánské"))->OnClick = [this] { veliknsk1Click(); };
    PopupMenu1->Add("N2", "-");
    PopupMenu1->Add("ulovelikostapolohu1", Cp1250("ulož velikost a polohu"))->OnClick = [this] {
        ulovelikostapolohu1Click();
    };

    // The repeat timer runs only while an arrow key is held (keyPressed starts it).
    Timer1 = new TTimer(this);
    Timer1->SetInterval(5);
    Timer1->OnTimer = [this] { Timer1Timer(); };

    programDir_ = Env().programDir;
    // A starting value; the first activation replaces it with the directory that FindDataHome
    // chooses.
    dataDir_ = programDir_;
    OnActivate = [this] { FormActivate(); };
    OnKeyDown = [this](int& key) { FormKeyDown(key); };
    OnMouseWheel = [this](bool up, QPoint at) { FormMouseWheel(up, at); };
}

TForm1::~TForm1() {
    // The comparison keeps the pointer intact if it already names another form.
    if (Form1 == this) Form1 = nullptr;
}

// --- the first activation ------------------------------------------------------

std::filesystem::path TForm1::dataFile(const char* name) const { return ResolveDataFile(dataDir_, name); }

void TForm1::windowActivated() {
    // A key held when a dialog took over: the first tick back here decides,
    // as it would had the timer run on.
    if (repeatActive_) resumeArrowRepeat();
    // Message boxes shown on the way reactivate the window; this runs once.
    if (!firstActivation_ || activating_) return;
    // firstActivation_ has to stay true until the data is loaded, because drawRow and
    // exportDayList test it. This second flag covers that stretch, so an activation arriving in
    // the middle does not start the loading again.
    activating_ = true;
    readFilesAndFill();
    activating_ = false;
}

void TForm1::readFilesAndFill() {
    // Moves the legend to the corner without changing its size.
    Panel3->SetBounds(0, 0, Panel3->Width(), Panel3->Height());
    // A file that cannot be read is reported once the calendar is on the
    // screen, so no message ever stands over an empty window; a comments file
    // that failed makes the store refuse changes for this run.
    std::vector<QString> problems;
    // Runs one loading step and turns a std::exception into a message for later, so a failed step
    // does not stop the ones after it. Anything thrown that is not a std::exception passes
    // through.
    auto attempt = [&problems](const std::function<void()>& load) {
        try {
            load();
        } catch (const std::exception& e) {
            problems.push_back(FromUtf8(e.what()));
        }
    };
    const DataHome home = FindDataHome(InstallationAt(programDir_), FilesUser::Window);
    // Must be set before the first dataFile call, since dataFile resolves names against this
    // directory.
    dataDir_ = home.dir;
    if (!home.problem.empty()) problems.push_back(FromUtf8(home.problem));
    attempt([this] {
        comments_.setFile(dataFile("zapisy.dat"));
        comments_.loadComments();
    });
    bool tooMany = false;
    attempt([this, &tooMany, &problems] {
        // The form itself assigns catholicMode_ nowhere after its initial true, so a switch in the
        // feast file can reach it only through this call. If loading throws, tooMany stays false
        // and the program goes on with a reported problem.
        tooMany = feasts_.loadFeasts(dataFile("liturden.sva"), catholicMode_) == FeastList::LoadResult::TooMany;
        if (const std::string problem = feasts_.switchProblem("liturden.sva"); !problem.empty())
            problems.push_back(FromUtf8(problem));
    });
    // Has to exist before firstActivation_ is cleared, because drawRow dereferences it as soon as
    // that flag lets it run.
    lookup_ = std::make_unique<StoreLookup>(comments_, feasts_);
    firstActivation_ = false;
    // Must follow the clearing of the flag: drawRow returns at once while it is set, and the list
    // would stay empty.
    redraw(days_.startAt(today));
    // Too many feasts ends the run: the problems gathered so far are shown first, then this one,
    // and the window closes without applying the saved placement.
    if (tooMany) {
        for (const QString& text : problems) Env().dialogs->showMessage(text);
        Env().dialogs->showMessage(QStringLiteral("moc svatků v liturden.sva"));
        Close();
        return;
    }
    // Runs before the messages are shown, so that its own failure is among them.
    attempt([this] { loadWindowPlacement(); });
    // Without the Catholic mode the legend drops the cycle of Sunday readings with its bar, and
    // the breviary week leaves the caption above it.
    if (!catholicMode_) {
        Label5->SetCaption(Cp1250("pohyblivé svátky"));
        Label6->SetVisible(false);
        Shape5->SetVisible(false);
    }
    for (const QString& text : problems) Env().dialogs->showMessage(text);
}

// --- the day list ------------------------------------------------------------------

void TForm1::redraw(const DayList::Redraw& rows) {
    // The day list decides how much has changed: either every row, or the first count entries of
    // rows, each a row number.
    if (rows.everyRow)
        refillDayList();
    else
        for (int i = 0; i < rows.count; ++i) drawRow(rows.rows[i]);
}

void TForm1::refillDayList() {
    for (int r = 0; r < kLiturdenDays.rows; ++r) drawRow(r);
}

void TForm1::drawRow(int r) {
    if (firstActivation_) return;  // nothing is read yet
    // The context is built anew for each row, so it carries the current mode and lookup.
    const DayContext ctx{Program::Liturden, catholicMode_, lookup_.get()};
    // record_ and row_ are members reused as working space for every row. They hold the last row
    // drawn, not the selected one, and nothing should read them as such.
    ComposeDayRow(days_.dayOf(r), record_, row_, ctx);
    dateLabels[r]->SetCaption(row_.rowText1);
    liturgyLabels[r]->SetCaption(row_.rowText2);
    noteLabels[r]->SetCaption(row_.rowText3);
    dateLabels[r]->SetTextColor(row_.weekend ? kDarkRed : kBlack);
    // The selected row stands out by a white background. Both the old and the new row must be
    // redrawn when the selection moves, or two would look selected.
    const QColor back = r == days_.selectedRow() ? kWhite : kSilver;
    dateLabels[r]->SetColor(back);
    liturgyLabels[r]->SetColor(back);
    noteLabels[r]->SetColor(back);
    const std::optional<Colour> colour = lookup_->calendarColourFor(days_.dayOf(r), catholicMode_);
    TShape* mark = colourMarks[r];
    // Brush and Pen are plain assignments, so the repaint is requested separately.
    if (colour) {
        mark->Brush = LiturgicalColour(*colour);
        // White on the form's grey needs an edge to be seen.
        mark->Pen = *colour == Colour::White ? std::optional<QColor>(kGrey) : std::nullopt;
        mark->update();
    }
    // Also hides the mark when the day has no colour; otherwise the row would keep the mark of the
    // day it showed before.
    mark->SetVisible(colour.has_value());
}

// --- commands ---------------------------------------------------------------------

void TForm1::oneDayUp() { redraw(days_.oneDayUp()); }
void TForm1::oneDayDown() { redraw(days_.oneDayDown()); }
void TForm1::pageUp() { redraw(days_.pageUp()); }
void TForm1::pageDown() { redraw(days_.pageDown()); }
void TForm1::goToToday() { redraw(days_.startAt(today)); }
void TForm1::selectRow(int row) { redraw(days_.select(row)); }

void TForm1::goToDate() {
    const DayNumber d = DateDialog().askDate(days_.selectedDay());
    // A result of 0 leaves the list where it is.
    if (d != 0) goToDay(d);
}

void TForm1::goToDay(DayNumber first) { redraw(days_.startAt(first)); }

template <class Command>
void TForm1::runCommentCommand(Command command) {
    // The list is redrawn whatever the outcome, a failed save included.
    try {
        command();
    } catch (...) {
        refillDayList();
        // The failure still reaches the caller after the redraw; it is not swallowed here.
        throw;
    }
    // The whole list is refilled because pruning can touch other rows than the selected one.
    refillDayList();
}

void TForm1::editSelectedComment() {
    WindowCommentDialogue dialogue(WindowCommentDialogue::Command::Edit);
    // The lambda holds the dialogue by reference, which works because the command runs to its end
    // before this function returns.
    runCommentCommand([&] { editComment(comments_, days_.selectedDay(), dialogue); });
}

void TForm1::pruneBeforeSelected() {
    WindowCommentDialogue dialogue(WindowCommentDialogue::Command::Prune);
    // Two days go in: the selected one and the day the program started on.
    runCommentCommand([&] { pruneComments(comments_, days_.selectedDay(), today, dialogue); });
}

void TForm1::showLegend() {
    Panel3->SetVisible(true);
    // Puts the keyboard on the legend's own button, whose key handler also knows Escape.
    Button1->setFocus();
}

void TForm1::hideLegend() { Panel3->SetVisible(false); }

void TForm1::minimize() { Application()->Minimize(); }

void TForm1::closeWindow() { Close(); }

void TForm1::keyPressed(int key) {
    if (key == VK_PRIOR)
        pageUp();
    else if (key == VK_NEXT)
        pageDown();
    else if (key == VK_HOME)
        goToToday();
    else if (key == VK_RETURN)
        editSelectedComment();
    else if (key == VK_F1)
        showLegend();
    else if (key == VK_ESCAPE) {
        // Escape has two meanings: it closes a shown legend first, and a further press minimizes
        // the window.
        if (Panel3->Visible())
            hideLegend();
        else
            minimize();
    } else if (key == VK_UP || key == VK_DOWN)
        arrowPressed(key);
}

// Every press moves one day at once; the timer repeats only a key held down
// since that press. Had the timer alone looked at the keys, it would take a
// quick tap that falls within the pause for a key held all along.
void TForm1::arrowPressed(int key) {
    // The count tells a new press from the system's repeat of a held one. If Down arrives with
    // count 7 and again with 7, the second is ignored; after a release and a new press the count
    // differs and the list steps again.
    const unsigned press = Env().keys->pressCount(key);
    // The window system's repeat of the held key neither steps nor cuts the pause short.
    if (key == repeatKey_ && press == repeatPress_) return;
    // Recorded before the check that the keys reach the list, so the repeats of a press made while
    // they do not are dropped too, even after the list gets the keys back.
    repeatKey_ = key;
    repeatPress_ = press;
    if (!keysReachTheList()) return;
    if (key == VK_UP)
        oneDayUp();
    else
        oneDayDown();
    repeatActive_ = true;
    // The pause before repeating starts. The first tick that finds the key still held shortens the
    // interval to 5 milliseconds.
    Timer1->SetInterval(300);
    Timer1->SetEnabled(true);
}

void TForm1::resumeArrowRepeat() {
    // A running timer is left alone; setting the interval here would cut the 300 millisecond pause
    // down to 5.
    if (Timer1->Enabled()) return;
    Timer1->SetInterval(5);
    Timer1->SetEnabled(true);
}

// An open popup menu can leave the window active, so both conditions are needed.
bool TForm1::keysReachTheList() const { return isActiveWindow() && !QApplication::activePopupWidget(); }

void TForm1::wheelTurned(bool up, QPoint at) {
    // The day list is everything below the command bar, except a shown legend.
    if (at.y() < Panel1->Top() + Panel1->Height()) return;
    if (Panel3->Visible() && QRect(Panel3->Left(), Panel3->Top(), Panel3->Width(), Panel3->Height()).contains(at))
        return;
    if (up)
        oneDayUp();
    else
        oneDayDown();
}

void TForm1::arrowRepeatTick() {
    // While a dialog, another program or the open menu has the keys nothing
    // moves, and the timer sleeps until an arrow key comes back here.
    if (!keysReachTheList()) {
        // repeatActive_ is left true on purpose here: windowActivated reads it to restart the
        // timer when the window gets the keys back.
        Timer1->SetEnabled(false);
        return;
    }
    const KeyState& keys = *Env().keys;
    // Repeating needs a recorded key that is still down from the same press. A key released and
    // pressed again while the window did not see it has another count, and the repeat ends instead
    // of running on.
    if (repeatKey_ && keys.isKeyDown(repeatKey_) && keys.pressCount(repeatKey_) == repeatPress_) {
        Timer1->SetInterval(5);
        if (repeatKey_ == VK_UP)
            oneDayUp();
        else
            oneDayDown();
        repeatActive_ = true;
        return;
    }
    // The key is up or belongs to another press, so a later activation must not restart the timer.
    repeatActive_ = false;
    Timer1->SetEnabled(false);
}

// --- window size and placement ------------------------------------------------------------

void TForm1::scaleWindowTo(int target) {
    // The two numbers form a ratio of new to current outer width: going from 540 to 800 scales by
    // 800/540.
    ScaleBy(target, OuterWidth());
    applyRowFontHeight();
}

void TForm1::scaleToLargestSize() { scaleWindowTo(Env().screenWidth() > 790 ? kLargestWindowWidth : 640); }

void TForm1::applyRowFontHeight() {
    // Reads the outer width, so it has to be called after the scaling; the fixed band height then
    // replaces the row font height in use.
    const int h = RowFontHeightForWidth(OuterWidth());
    for (auto* column : {&dateLabels, &liturgyLabels, &noteLabels})
        for (TLabel* l : *column) {
            // Works on a copy and changes just the height, which keeps each column's typeface and
            // the bold dates.
            TFont f = l->Font();
            f.height = h;
            l->SetFont(f);
        }
}

void TForm1::saveWindowPlacement() {
    // Without usable window positions the centred position is written instead, and the last
    // argument tells SavePlacement so. The width stored is the outer one, which loading counts on.
    const bool positions = Env().windowPositions;
    const QPoint at = positions ? QPoint(OuterLeft(), OuterTop()) : CentredPosition();
    SavePlacement(dataFile("liturden.ini"), at.x(), at.y(), OuterWidth(), !positions);
}

void TForm1::loadWindowPlacement() {
    // A file that cannot be read at all (a directory, a FIFO, a device) is
    // reported by the caller; only its content is read silently.
    const std::optional<SavedPlacement> saved = LoadPlacement(dataFile("liturden.ini"));
    if (!saved) return;
    const auto [left, top, width] = *saved;
    // Without a left coordinate nothing is applied, not even a valid width.
    if (!left) return;
    // Only the menu's sizes are this window's: a width outside them (nothing,
    // or far beyond any screen) is left unapplied.
    const bool scaled = width && *width >= kSmallestWindowWidth && *width <= kLargestWindowWidth;

    // The saved width is the outer one; only the client area scales, so the
    // frame is taken off first, or every restart would lose its share.
    const int frameWidth = OuterWidth() - ClientWidth();
    // With a frame of 8 pixels, a saved width of 800 gives a client width of 792. An unusable
    // width keeps the current client width, so the checks below still have a real size to work
    // with.
    const int clientWidth = scaled ? *width - frameWidth : ClientWidth();
    if (Env().windowPositions) {
        // A place where the title bar cannot be reached (off every screen, or
        // on a monitor since unplugged) is ignored: the window stays centred,
        // in its design size.
        const int titleHeight = std::max(windowHandle() ? windowHandle()->frameMargins().top() : 0, 8);
        std::vector<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->availableGeometry());
        // Tested with the width the window will have after scaling, not its present one. A missing
        // top is replaced by the current one.
        if (!TitleBarReachable(*left, top.value_or(OuterTop()), clientWidth + frameWidth, titleHeight, screens))
            return;
        // The axes move separately, so a file with left but no top still places the window
        // horizontally.
        MoveOuter(*left, OuterTop());
        if (!top) return;
        MoveOuter(OuterLeft(), *top);
    }
    // The size needs both a top and a usable width; a file without a top leaves the design size.
    if (!top || !scaled) return;
    // Numerator and denominator are both client widths, unlike the outer widths used by the menu
    // sizes. The row font follows, since it depends on the resulting outer width.
    ScaleBy(clientWidth, ClientWidth());
    applyRowFontHeight();
}

// --- export -------------------------------------------------------------------------------

void TForm1::exportDayList() {
    if (firstActivation_) return;  // no rows yet
    const std::filesystem::path file = dataFile("liturden.txt");
    std::string content;
    // The text is taken from the labels, so the file holds the rows as they are shown, one line
    // per day with the columns separated by a space.
    for (int r = 0; r < kLiturdenDays.rows; ++r) {
        // UTF-8, as the desktop's editors read a text file; nothing reads it back.
        const QString line = FromCp1250(dateLabels[r]->Caption()) + QLatin1Char(' ') +
                             FromCp1250(liturgyLabels[r]->Caption()) + QLatin1Char(' ') +
                             FromCp1250(noteLabels[r]->Caption());
        content += line.toStdString();
        content += "\r\n";
    }
    // The file is written in full before anything tries to open it; if writing throws, no program
    // is started.
    ReplaceFile(file, content);
    // Captures the path by copy, so the message stays valid even if it is called after this
    // function has returned.
    const auto notOpened = [file] {
        Env().dialogs->showMessage(QStringLiteral("Dny jsou zapsány do souboru\n%1\n"
                                                  "Otevřít ho ale nelze: chybí program, který otevírá soubory "
                                                  "(xdg-open z balíku xdg-utils), nebo se nepodařilo ho spustit. "
                                                  "Otevřete soubor v textovém editoru sami.")
                                       .arg(QString::fromStdString(file.string())));
    };
    // Failure can come back two ways: at once as false, or through the callback handed over. Both
    // lead to the same message.
    if (!Env().opener->open(file, notOpened)) notOpened();
}

// --- single instance ---------------------------------------------------------------------------

void TForm1::bringToFront() {
    // A window that is already active is left alone, without the flicker of minimizing or the
    // beep.
    if (Application()->Active()) return;
    Application()->Minimize();
    Application()->Restore();
    Env().dialogs->beep();
}

}  // namespace kal::win
