#pragma once

// What the field checks share: the number a box's text begins with, the
// chosen field type, the data types they tell apart and their messages.
// Private to the checks.

#include <QString>
#include <QtGlobal>

namespace qme {

class SheetControls;

// The number text begins with: blanks skipped, an optional sign, decimal
// digits; 0 when there is none ("12x" gives 12).
qint32 glNumberInText(const QString &text);
qint32 glNumberInBox(const SheetControls &c, const QString &box);

// Whether the chosen entry of cboFieldType is a field that is only shown
// ("display" or "display.alone"); no chosen entry counts as another type.
bool gbChosenTypeIsDisplay(const SheetControls &c);

// A refusal's message, with buttons 48 (exclamation icon, OK).
void gShowCheckMessage(quint8 kind, qint32 number, const QString &p1 = {},
                       const QString &p2 = {}, const QString &p3 = {});

// Data types the checks refuse as a field's domain.
inline bool gbRefusedDataType(qint16 dataType)
{
    return dataType == 8 || dataType == 14;
}

} // namespace qme
