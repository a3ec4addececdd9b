/*
 * Keeps the one pointer through which the program finds the loaded sheet's controls, and decides
 * which characters a text box can hold. gbBoxTakesCharacter is the single rule on characters: the
 * check of a whole text and the filter for pasted text both ask it.
 */
#include "platform/SheetControls.h"

#include <algorithm>

namespace qme {

namespace {
SheetControls *g_controls = nullptr;
} // namespace

SheetControls *installSheetControls(SheetControls *controls)
{
    SheetControls *previous = g_controls;
    g_controls = controls;
    return previous;
}

SheetControls *installedSheetControls()
{
    return g_controls;
}

} // namespace qme

namespace qme {

bool gbBoxTakesCharacter(QChar c, bool multiLine)
{
    if (c.category() != QChar::Other_Control)
        return true;
    return multiLine && (c == QLatin1Char('\n') || c == QLatin1Char('\t'));
}

bool gbBoxTakesText(QStringView text, bool multiLine)
{
    return std::all_of(text.begin(), text.end(),
                       [multiLine](QChar c) { return gbBoxTakesCharacter(c, multiLine); });
}

QString sheetPastedText(const QString &text, bool multiLine)
{
    const auto isBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    QString taken;
    taken.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (isBreak(c)) {
            if (!multiLine)
                break;
            // Stepping onto the LF makes the pair count once: CR LF between a and b gives a, one
            // line feed, b.
            if (c == QLatin1Char('\r') && i + 1 < text.size()
                && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            c = QLatin1Char('\n');
        }
        if (gbBoxTakesCharacter(c, multiLine))
            taken += c;
    }
    return taken;
}

} // namespace qme
