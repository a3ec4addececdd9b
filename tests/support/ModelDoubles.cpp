#include "ModelDoubles.h"

namespace qme::test {

RecordingMessageService::RecordingMessageService() : m_previous(installMessageService(this)) { }

RecordingMessageService::~RecordingMessageService()
{
    installMessageService(m_previous);
}

qint32 RecordingMessageService::showMessage(quint8 kind, qint32 number, qint16 buttons,
                                            const QString &p1, const QString &p2,
                                            const QString &p3)
{
    const Record r {kind, number, buttons, p1, p2, p3};
    records.append(r);
    if (onShow)
        onShow(r);
    return answers.isEmpty() ? 1 : answers.takeFirst();
}

RecordingMainWindow::RecordingMainWindow() : m_previous(installMainWindowServices(this)) { }

RecordingMainWindow::~RecordingMainWindow()
{
    installMainWindowServices(m_previous);
}

void RecordingMainWindow::unloadMainWindow()
{
    calls.append(QStringLiteral("unload"));
    if (onUnload)
        onUnload();
}

void RecordingMainWindow::endProgram(int exitCode)
{
    calls.append(QStringLiteral("end %1").arg(exitCode));
}

void RecordingMainWindow::setEnabled(bool on)
{
    enabled = on;
    calls.append(on ? QStringLiteral("enable") : QStringLiteral("disable"));
}

void RecordingMainWindow::setFocus()
{
    calls.append(QStringLiteral("focus"));
}

RecordingPropertySheet::RecordingPropertySheet() : m_previous(installPropertySheetServices(this))
{
}

RecordingPropertySheet::~RecordingPropertySheet()
{
    installPropertySheetServices(m_previous);
}

void RecordingPropertySheet::setEnabled(bool on)
{
    enabled = on;
    calls.append(on ? QStringLiteral("enable") : QStringLiteral("disable"));
}

} // namespace qme::test
