#pragma once
// The "Datum" dialog: day, month and year of a day to jump to.
#include "engine/day_number.h"
#include "win/ui/controls.h"
#include "win/ui/form.h"

namespace kal::win {

class TBtnBottomDlg final : public ui::TForm {
public:
    TBtnBottomDlg();

    // The day the user asked for, or 0 for Cancel and for input that is not a
    // date of the years 1901 to 2301.
    DayNumber askDate(DayNumber selectedDay);

    ui::TBevel* Bevel1;
    ui::TLabel* Label4;
    ui::TEdit* Edit1;
    ui::TEdit* Edit2;
    ui::TEdit* Edit3;
    ui::TLabel* Label1;
    ui::TLabel* Label2;
    ui::TLabel* Label3;
    ui::TBitBtn* OKBtn;
    ui::TBitBtn* CancelBtn;

private:
    bool shownBefore_ = false;
};

// The one date dialog, made when it is first asked for: nothing of it shows
// before then, so the main window's first frame does not wait for it.
TBtnBottomDlg& DateDialog();
void DestroyDateDialog();

}  // namespace kal::win
