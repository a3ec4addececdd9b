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

QString sheetPastedText(const QString &text, bool multiLine)
{
    const auto isBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    if (!multiLine) {
        const auto end = std::find_if(text.cbegin(), text.cend(), isBreak);
        return text.left(end - text.cbegin());
    }
    QString taken;
    taken.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            taken += QLatin1Char('\n');
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            taken += c;
        }
    }
    return taken;
}

} // namespace qme
