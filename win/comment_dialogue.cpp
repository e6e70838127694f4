/*
 * Puts the comment commands' questions and messages on the screen through Env().dialogs, turning
 * code page 1250 text and UTF-8 reasons into Qt strings on the way. The one path back for text is
 * askText, which loops until the input can be stored or the user cancels. The command given at
 * construction matters only when a save has failed.
 */
#include "win/comment_dialogue.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <vector>

#include "data/comment_text.h"

#include "win/ui/services.h"
#include "win/ui/text.h"

namespace kal::win {

using namespace ui;

namespace {

// A character as a message names it: itself in quotes, or its code where it
// would not show (control characters, blanks other than the plain one).
QString Named(char32_t ch) {
    const QChar::Category kind = QChar::category(ch);
    const bool invisible = kind == QChar::Other_Control || kind == QChar::Other_Format ||
                           kind == QChar::Separator_Space || kind == QChar::Separator_Line ||
                           kind == QChar::Separator_Paragraph;
    // The code is padded to four hexadecimal digits, so a tab gives U+0009; toUpper turns the
    // U+00a0 of a no-break space into U+00A0.
    if (invisible) return QStringLiteral("U+%1").arg(static_cast<uint>(ch), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("„%1“").arg(QString::fromUcs4(&ch, 1));
}

// Joins the names as a Czech list: of three characters, the second follows a comma and the last
// follows " a ". An empty list gives an empty string.
QString Listed(const std::vector<char32_t>& chars) {
    QString out;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (i > 0) out += i + 1 == chars.size() ? QStringLiteral(" a ") : QStringLiteral(", ");
        out += Named(chars[i]);
    }
    return out;
}

}  // namespace

std::optional<std::string> WindowCommentDialogue::askText(const std::string& opened) {
    const QString shown = FromCp1250(opened);
    // Declared outside the loop, so after a refusal the box opens with what the user typed and not
    // with the stored comment.
    QString text = shown;
    for (;;) {
        if (!Env().dialogs->inputQuery(QStringLiteral("Vstup komentáře"), QStringLiteral("Změnit text: "), text))
            return std::nullopt;
        // Given back untouched, the text stays as the file holds it.
        if (text == shown) return opened;
        // Pasted tabs and line breaks become blanks; what the file would not
        // give back as typed is refused, by name, and the box opens again.
        const TypedComment typed = NormaliseTypedComment(text.toStdString());
        // Starts from the characters the normaliser refused; the loop below adds those of the
        // normalised text that would not survive the file, skipping any already listed so that the
        // message does not repeat them.
        std::vector<char32_t> refused(typed.refused.begin(), typed.refused.end());
        const QString normal = FromUtf8(typed.text);
        // Going by UCS-4 keeps a character beyond U+FFFF whole; QString's own units would split it
        // into two surrogates, and the message would name halves.
        for (char32_t ch : normal.toUcs4())
            if (!KeepsThroughFile(ch) && std::find(refused.begin(), refused.end(), ch) == refused.end())
                refused.push_back(ch);
        if (refused.empty()) {
            if (auto bytes = ToCp1250(normal)) return *bytes;
        }
        // Czech needs a different sentence for one character than for several.
        const bool one = refused.size() == 1;
        Env().dialogs->showMessage((one ? QStringLiteral("Znak %1 nelze do komentáře uložit, kalendář ho neumí zobrazit."
                                                         "\nNahraďte ho prosím jiným.")
                                        : QStringLiteral("Znaky %1 nelze do komentáře uložit, kalendář je neumí "
                                                         "zobrazit.\nNahraďte je prosím jinými."))
                                       .arg(Listed(refused)));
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

void WindowCommentDialogue::showSaveFailed(const DataFileError& error) {
    const std::string reason = error.what();
    // A prune has no typed text to keep, so its message ends with the reason; an edit's goes on to
    // say what the two buttons of the reopened box will do.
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
