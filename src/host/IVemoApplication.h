#pragma once

#include <QString>
#include <QtGlobal>

namespace qme {

// The outcome of one operation of the automation object. Number 0 means no
// error; otherwise number, source and description describe the automation
// error the operation raised.
struct AutomationStatus
{
    qint32 number = 0;
    QString source;
    QString description;

    bool ok() const { return number == 0; }
};

// The ERP client's automation object as the editor uses it: seven
// operations, each returning a status instead of raising.
class IVemoApplication
{
public:
    virtual ~IVemoApplication() = default;

    virtual AutomationStatus LinkState(qint32 state) = 0;
    virtual AutomationStatus LastError(qint32 &error) = 0;
    virtual AutomationStatus ReturnValue(QString &value) = 0;
    virtual AutomationStatus CallEcho(QString &echo) = 0;
    virtual AutomationStatus LinkFlag(qint32 flag) = 0;
    virtual AutomationStatus Quit() = 0;
    // Executes one 4GL call text in the named library object; result is the
    // host's integer answer, which the editor does not use.
    virtual AutomationStatus ExecFunction(const QString &library, const QString &callText,
                                          qint32 &result) = 0;
};

} // namespace qme
