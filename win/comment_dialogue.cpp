#include "win/comment_dialogue.h"

#include <QList>
#include <QString>

#include "win/ui/services.h"
#include "win/ui/text.h"

namespace kal::win {

using namespace ui;

std::optional<std::string> WindowCommentDialogue::askText(const std::string& opened) {
    QString text = FromCp1250(opened);
    for (;;) {
        if (!Env().dialogs->inputQuery(QStringLiteral("Vstup komentáře"), QStringLiteral("Změnit text: "), text))
            return std::nullopt;
        // CR and LF end a line of the comments file and 1A ends the file: a
        // pasted line break would break it. Other control bytes are harmless.
        if (text.contains(QChar(0x0D)) || text.contains(QChar(0x0A)) || text.contains(QChar(0x1A))) {
            Env().dialogs->showMessage(
                QStringLiteral("Komentář musí být na jednom řádku: konec řádku (CR, LF) ani znak 1A "
                               "do něj uložit nelze.\nOdstraňte je prosím."));
            continue;
        }
        if (auto bytes = ToCp1250(text)) return *bytes;
        // Name the first character the comments file cannot hold, then let the user fix it.
        QString bad;
        for (char32_t ch : text.toUcs4())
            if (!ToCp1250(QString::fromUcs4(&ch, 1))) {
                bad = QString::fromUcs4(&ch, 1);
                break;
            }
        Env().dialogs->showMessage(QStringLiteral("Znak „%1“ nelze do komentáře uložit, "
                                                  "kalendář ho neumí zobrazit.\nNahraďte ho prosím jiným.")
                                       .arg(bad));
    }
}

void WindowCommentDialogue::showTooLong() { Env().dialogs->showMessage(QStringLiteral("Moc dlouhý")); }

void WindowCommentDialogue::showFullStore() {
    Env().dialogs->showMessage(QStringLiteral("         PLNÁ PAMĚŤ !!!\n\rNutno nejdřív smazat některé texty."));
}

bool WindowCommentDialogue::confirmPrune() {
    return Env().dialogs->warningYesNo(QStringLiteral("Smazat opravdu všechny texty před označeným datem?"));
}

void WindowCommentDialogue::refusePrune() {
    Env().dialogs->beep();
    Env().dialogs->showMessage(QStringLiteral("Globální mazání funguje pouze\n\rod data starého alespoň týden!"));
}

void WindowCommentDialogue::showChangesRefused(const std::string& reason) {
    Env().dialogs->showMessage(FromUtf8(reason));
}

void WindowCommentDialogue::showSaveFailed(const std::string& reason) {
    if (command_ == Command::Prune) {
        Env().dialogs->showMessage(QStringLiteral("Komentáře nebyly smazány.\n") + FromUtf8(reason));
        return;
    }
    // The input box opens again next, with the text.
    Env().dialogs->showMessage(QStringLiteral("Komentář nebyl uložen.\n") + FromUtf8(reason) +
                               QStringLiteral("\nText zůstává v okně: %1 uložení zkusí znovu, %2 ho vzdá.")
                                   .arg(StandardButtonLabel(StandardButton::Ok), StandardButtonLabel(StandardButton::Cancel)));
}

}  // namespace kal::win
