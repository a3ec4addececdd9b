#pragma once

// The property sheet's checks, scripted: installed while it lives, it
// records every call and answers from its tables (a control or sequence
// not listed passes).

#include "model/SheetChecks.h"
#include "platform/SheetControls.h"

#include <QHash>
#include <QStringList>

namespace qme::test {

class ScriptedSheetChecks : public SheetChecks
{
public:
    ScriptedSheetChecks() : m_previous(installSheetChecks(this)) { }
    ~ScriptedSheetChecks() override { installSheetChecks(m_previous); }

    ScriptedSheetChecks(const ScriptedSheetChecks &) = delete;
    ScriptedSheetChecks &operator=(const ScriptedSheetChecks &) = delete;

    // Recorded as "control <name> <level> <type>", "fieldProps" and
    // "groupProps".
    bool gbValidateControl(const QString &control, qint16 iLevel, const QString &sType) override
    {
        calls << QStringLiteral("control %1 %2 %3").arg(control).arg(iLevel).arg(sType);
        return controlAnswers.value(control, true);
    }
    bool gbValidateFieldProps() override
    {
        calls << QStringLiteral("fieldProps");
        return fieldProps;
    }
    bool gbValidateGroupProps() override
    {
        calls << QStringLiteral("groupProps");
        return groupProps;
    }

    QStringList calls;
    QHash<QString, bool> controlAnswers;
    bool fieldProps = true;
    bool groupProps = true;

private:
    SheetChecks *m_previous;
};

// Scripted checks that also note, at each check, the text of the checked
// control and of one more control the test names.
class WatchingSheetChecks : public ScriptedSheetChecks
{
public:
    explicit WatchingSheetChecks(const SheetControls &controls) : m_controls(controls) { }

    bool gbValidateControl(const QString &control, qint16 iLevel, const QString &sType) override
    {
        textsAtCheck << m_controls.text(control);
        if (!alsoWatch.isEmpty())
            watchedAtCheck << m_controls.text(alsoWatch);
        return ScriptedSheetChecks::gbValidateControl(control, iLevel, sType);
    }

    // The controls checked, in order.
    QStringList checked() const
    {
        QStringList names;
        for (const QString &call : calls)
            names << call.section(QLatin1Char(' '), 1, 1);
        return names;
    }

    QString alsoWatch;
    QStringList textsAtCheck;
    QStringList watchedAtCheck;

private:
    const SheetControls &m_controls;
};

} // namespace qme::test
