#pragma once

// The state of named controls as one text, for comparisons in one
// assertion: a cascade that changes one control too many shows as a
// differing line.
//
// Header only, for the test executables of this folder.

#include "platform/SheetControls.h"

#include <QStringList>

namespace qme::test {

// One line per control: "name text=<text> on|off shown|hidden", with
// " value=<n>" for a check box or option button,
// and for a list its entries as "[text:data, ...]" with the selected index.
inline QString controlStates(const SheetControls &c, const QStringList &names)
{
    QStringList lines;
    for (const QString &name : names) {
        const SheetControlKind kind = c.kind(name);
        QString line = QStringLiteral("%1 text=%2 %3 %4")
                           .arg(name, c.text(name),
                                c.enabled(name) ? QStringLiteral("on") : QStringLiteral("off"),
                                c.visible(name) ? QStringLiteral("shown")
                                                : QStringLiteral("hidden"));
        if (kind == SheetControlKind::CheckBox || kind == SheetControlKind::OptionButton)
            line += QStringLiteral(" value=%1").arg(c.value(name));
        if (kind == SheetControlKind::DropDownList || kind == SheetControlKind::ComboBox) {
            QStringList entries;
            for (int i = 0; i < c.listCount(name); ++i)
                entries << QStringLiteral("%1:%2").arg(c.listText(name, i)).arg(c.itemData(name, i));
            line += QStringLiteral(" [%1] at %2").arg(entries.join(QStringLiteral(", ")))
                        .arg(c.listIndex(name));
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace qme::test
