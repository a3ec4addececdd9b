#pragma once

// Generate form's table dialog answered once it shows: the table typed,
// from and to on lines of their own or not, and OK or Cancel.
//
// Header only, for the test executables of this folder.

#include "editor/Type4Dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace qme::test {

inline void answerTableDialog(const QString &table, bool separateLines, bool ok = true)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        auto *dialog = qobject_cast<frm_Type4 *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        if (dialog->txtTablename()->isEnabled())
            dialog->txtTablename()->setText(table);
        dialog->chkSeperate()->setChecked(separateLines);
        (ok ? dialog->cmdOk() : dialog->cmdCancel())->click();
    });
    poll->start();
}

} // namespace qme::test
