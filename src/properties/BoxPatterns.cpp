/*
 * Reads a sheet box's text as a 16-bit whole number and can write that number back into the box.
 */
#include "properties/BoxPatterns.h"

#include "model/TextValue.h"
#include "platform/SheetControls.h"
#include "store/RowValues.h"

namespace qme {

qint16 giBoxNumber(const SheetControls &controls, const QString &box)
{
    return giFitInt16(glRoundHalfAway(gdValueOfText(controls.text(box))),
                      QStringLiteral("number in ") + box);
}

qint16 giNormaliseBox(SheetControls &controls, const QString &box)
{
    const qint16 number = giBoxNumber(controls, box);
    // Writes the fitted number, so the box shows exactly what the caller receives.
    controls.setText(box, QString::number(number));
    return number;
}

} // namespace qme
