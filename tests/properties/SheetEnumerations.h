#pragma once

// The editor's enumerations as the seed has them, the session's main
// table, the demo's status domain and a short form of control states, for
// the sheet's tests that run without the host's enumeration load.
//
// Header only, for the test executables of this folder.

#include "host/FormData.h"
#include "host/globals.h"
#include "model/globals.h"
#include "platform/SheetControls.h"

#include "DesignBuilder.h"

#include <QStringList>

namespace qme::test {

inline void fillEnumerations()
{
    gaFieldTypes.assign(6, tEnumEntry());
    gaFieldTypes[1] = {"input", "Input", 1};
    gaFieldTypes[2] = {"display", "Display", 2};
    gaFieldTypes[4] = {"display.alone", "Display only", 4};
    gaFieldTypes[5] = {"workflow.status", "Workflow status", 5};
    gaZoomTypes.assign(4, tEnumEntry());
    gaZoomTypes[1] = {"none", "No zoom", 1};
    gaZoomTypes[2] = {"session", "Session", 2};
    gaZoomTypes[3] = {"menu", "Menu", 3};
    gaLabelPositions.assign(4, tEnumEntry());
    gaLabelPositions[1] = {"left", "Left of the field", 1};
    gaLabelPositions[2] = {"above", "Above the field", 2};
    gaLabelPositions[3] = {"right", "Right of the field", 3};
    gaDataAlignments.assign(3, tEnumEntry());
    gaDataAlignments[0] = {"none", "None", 1};
    gaDataAlignments[1] = {"left", "Left", 2};
    gaDataAlignments[2] = {"right", "Right", 3};
}

// A session with a main table, or without one.
inline void setMainTable(bool mainTable)
{
    gFormContext.iSessionType = 1;
    gsMainTable = mainTable ? QStringLiteral("dmord100") : QString();
}

// The domain "stat" with the demo's three constants.
inline qint16 statusDomain(DesignBuilder &design)
{
    const qint16 index = design.domain(QStringLiteral("stat"), 7, 3);
    tDomain &d = gaDomains[size_t(index)];
    const char *const names[] = {"open", "released", "closed"};
    const char *const descriptions[] = {"Open", "Released", "Closed"};
    for (int v = 1; v <= 3; ++v) {
        d.aConstName[size_t(v)] = QStringLiteral("dmstat.") + QLatin1String(names[v - 1]);
        d.aConstDesc[size_t(v)] = QString::fromLatin1(descriptions[v - 1]);
    }
    return index;
}

// "name on|off value" of each control, the text of a text box or label in
// place of the value.
inline QStringList shortStates(const SheetControls &c, const QStringList &names)
{
    QStringList out;
    for (const QString &name : names) {
        const SheetControlKind kind = c.kind(name);
        const bool valued = kind == SheetControlKind::CheckBox || kind == SheetControlKind::OptionButton;
        out << QStringLiteral("%1 %2 %3")
                   .arg(name, c.enabled(name) ? QStringLiteral("on") : QStringLiteral("off"),
                        valued ? QString::number(c.value(name)) : c.text(name));
    }
    return out;
}

} // namespace qme::test
