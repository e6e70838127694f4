/*
 * Builds the date dialog on first use and turns its three fields into a day number. DateDialog and
 * DestroyDateDialog share one pointer, so a call after the destruction makes a new dialog. Each
 * askDate fills the fields from the selected day, waits for the modal box and returns 0 unless OK
 * was pressed on three numbers in range.
 */
#include "win/date_dialog.h"

#include "data/data_files.h"
#include "win/ui/text.h"

namespace kal::win {

using namespace ui;

namespace {

// Owned here; null until the first DateDialog call and again after DestroyDateDialog.
TBtnBottomDlg* dateDialog = nullptr;

TLabel* MakeLabel(QWidget* parent, int left, int top, const char* utf8) {
    auto* l = new TLabel(parent);
    l->AutoSize = true;
    l->Transparent = true;
    l->SetBounds(left, top, 0, 0);
    l->SetCaption(Cp1250(utf8));
    l->FontChanged();
    return l;
}

TEdit* MakeEdit(QWidget* parent, int left, int top, int width) {
    auto* e = new TEdit(parent);
    e->SetBounds(left, top, width, 20);
    e->FontChanged();
    return e;
}

}  // namespace

TBtnBottomDlg::TBtnBottomDlg() {
    SetCaption(Cp1250("Datum"));
    SetMinimizeButton(false);
    SetFont(TFont{"MS Sans Serif", -11, true, QColor(0, 0, 0)});
    SetClientSize(177, 125);

    Bevel1 = new TBevel(this);
    Bevel1->SetBounds(8, 8, 161, 81);
    // Tab order: the two buttons first, then the fields.
    OKBtn = new TBitBtn(this, TBitBtnKind::OK);
    OKBtn->SetBounds(8, 92, 77, 27);
    CancelBtn = new TBitBtn(this, TBitBtnKind::Cancel);
    CancelBtn->SetBounds(92, 92, 77, 27);
    Label4 = MakeLabel(this, 48, 16, "Změnit datum:");
    Edit1 = MakeEdit(this, 24, 40, 33);
    Edit2 = MakeEdit(this, 64, 40, 33);
    Edit3 = MakeEdit(this, 104, 40, 49);
    Label1 = MakeLabel(this, 24, 64, "den");
    Label2 = MakeLabel(this, 64, 64, "měsíc");
    Label3 = MakeLabel(this, 120, 64, "rok");
    OKBtn->FontChanged();
    CancelBtn->FontChanged();
    // Each call puts its second control after its first, so the pairs must run in the order of the
    // chain: OK, Cancel, day, month, year.
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
}

TBtnBottomDlg& DateDialog() {
    if (!dateDialog) dateDialog = CreateForm<TBtnBottomDlg>();
    return *dateDialog;
}

void DestroyDateDialog() {
    delete dateDialog;
    dateDialog = nullptr;
}

DayNumber TBtnBottomDlg::askDate(DayNumber selectedDay) {
    DayNumber result = 0;
    const CivilDate date = DateOfDayNumber(selectedDay);
    Edit1->SetText(QString::number(date.day));
    Edit2->SetText(QString::number(date.month));
    Edit3->SetText(QString::number(date.year));
    // Only the first showing puts the focus on OK; later ones leave it alone.
    if (!shownBefore_) {
        OKBtn->setFocus();
        shownBefore_ = true;
    }
    if (ShowModal() != mrOk) return result;

    auto convert = [](const TEdit* e) { return ParseInteger(e->Text().toStdString()); };
    const auto day = convert(Edit1);
    if (!day) return result;
    const auto month = convert(Edit2);
    if (!month) return result;
    const auto year = convert(Edit3);
    if (!year) return result;
    // The ranges are checked before the casts to 16 bits, where a day of 65537 would turn into 1.
    // Days up to 31 pass in every month, so a date such as 31 February goes on to DayNumberOfDate.
    if (*day >= 1 && *day <= 31 && *month >= 1 && *month <= 12 && *year >= 1901 && *year <= 2301)
        result = DayNumberOfDate(static_cast<std::int16_t>(*day), static_cast<std::int16_t>(*month),
                                 static_cast<std::int16_t>(*year));
    return result;
}

}  // namespace kal::win
