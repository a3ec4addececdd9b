#pragma once

// The run of the sheet's look-ups on the demo form that the look-up tests
// share: the editor opened with the host's pictures where it looks for
// them, the property checks installed, and the scripted sessions and boxes
// checked after each test.

#include "EditorRunFixture.h"
#include "SheetRun.h"
#include "host/CallPath.h"
#include "model/globals.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "properties/WidgetSheetControls.h"
#include "validation/PropertyChecks.h"

#include <optional>

#include <QApplication>
#include <QtTest>

namespace qme::test {

// A host session the script expects, answered as the script's default.
inline sim::SessionExpectation expectation(const QString &call)
{
    sim::SessionExpectation e;
    e.call = call;
    return e;
}

// The demo's documentation calls name the form and its VRC like this.
inline QString docuArguments(const QString &field)
{
    return QStringLiteral("\"dm\",\"ord\",\"1110m0001\",\"D01 \",\"00\",\"    \",\"%1\")")
        .arg(field);
}

class LookupsRunTest : public QObject
{
protected:
    // For init() and cleanup(): the fixture set up, and torn down after
    // checking that every expected box and session came.
    void setUpRun()
    {
        QVERIFY2(f.setUp(), qPrintable(f.reason()));
        m_checks.emplace();
    }
    void tearDownRun()
    {
        const bool allShown = f.platform->prompts.verifyAllShown();
        const QString verdict = f.sessions ? f.sessions->verdict() : QString();
        f.tearDown();
        m_checks.reset();
        QVERIFY(allShown);
        QCOMPARE(verdict, QString());
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // The demo form opened, the host's pictures put where the editor looks
    // for them.
    frm_QuillmarEditor &open(const QString &mode = QStringLiteral(" "))
    {
        frm_QuillmarEditor &w = f.open(mode);
        if (!sim::CatalogueAnswers::of(*f.host)->setInstallFolder(gsInstallPath).ok())
            qFatal("the host takes no install folder");
        return w;
    }
    // Shows the dialog active, so that keys and clicks reach it.
    void activate(PropertySheetDialog &dialog)
    {
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
    void focus(PropertySheetDialog &dialog, const QString &control)
    {
        dialog.controls().widget(control)->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(dialog.controls().activeControl(), control);
    }

    EditorRunFixture f;
    std::optional<InstalledPropertyChecks> m_checks;
};

} // namespace qme::test
