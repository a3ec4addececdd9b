/*
 * Keeps one text per control name in a table shared by the whole program. Filling a sheet notes
 * its texts, an accepting check replaces its own, and a refusal reads it back.
 */
#include "validation/SetBackValues.h"

#include "platform/SheetControls.h"

#include <QHash>

namespace qme {

namespace {

QHash<QString, QString> &setBackTexts()
{
    static QHash<QString, QString> texts;
    return texts;
}

// The boxes each kind of sheet notes.
QStringList boxesOfKind(const QString &kind)
{
    if (kind == QLatin1String("Picture &Properties"))
        return {QStringLiteral("txtLabelCodePict")};
    if (kind == QLatin1String("Group &Properties"))
        return {QStringLiteral("txtGroupCols")};
    return {};
}

} // namespace

void gNoteSetBackValues(const SheetControls &controls, const QString &kind)
{
    // Noting overwrites the earlier text of the same box. A kind without boxes changes nothing, so
    // texts of other sheets stay until they are cleared.
    for (const QString &box : boxesOfKind(kind))
        setBackTexts().insert(box, controls.text(box));
}

QString gsSetBack(const QString &control)
{
    return setBackTexts().value(control);
}

void gSetSetBack(const QString &control, const QString &text)
{
    setBackTexts().insert(control, text);
}

void gClearSetBackValues()
{
    setBackTexts().clear();
}

} // namespace qme
