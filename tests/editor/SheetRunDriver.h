#pragma once

// The real sheet on the demo form, offscreen, driven as a user drives it:
// opened on a node, clicked, tabbed into and typed into, with the program's
// own checks installed and noting which control each check was for, and
// every box answered by the scripted prompts. A test class takes it as a
// second base and calls initRun() and cleanupRun() from its init() and
// cleanup().

#include "EditorRunFixture.h"
#include "SheetRun.h"

#include "properties/PropertySheetDialog.h"
#include "properties/WidgetSheetControls.h"
#include "validation/PropertyChecks.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTabBar>
#include <QtTest>

#include <memory>

namespace qme::test {

// The program's checks, noting which control each check was for.
class RecordingChecks : public PropertyChecks
{
public:
    bool gbValidateControl(const QString &control, qint16 iLevel, const QString &sType) override
    {
        checked << control;
        return PropertyChecks::gbValidateControl(control, iLevel, sType);
    }

    QStringList checked;
};

class SheetRunDriver
{
protected:
    void initRun()
    {
        QVERIFY2(f.setUp(), qPrintable(f.reason()));
        m_checks = std::make_unique<RecordingChecks>();
        m_previous = installSheetChecks(m_checks.get());
    }

    void cleanupRun()
    {
        QVERIFY(f.platform->prompts.verifyAllShown());
        m_dialog = nullptr;
        f.tearDown();
        installSheetChecks(m_previous);
        m_checks.reset();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // The editor opened on the demo form with the sheet shown and active
    // for the node of key; null when the editor ended at its start.
    PropertySheetDialog *openSheet(const QString &key)
    {
        frm_QuillmarEditor &w = f.open();
        if (w.programEnded())
            return nullptr;
        m_dialog = &openSheetDialog(w, key);
        m_dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(m_dialog))
            qFatal("the property sheet does not become active");
        return m_dialog;
    }

    // A mouse click in the middle of a control's widget, or of tab i.
    void click(const QString &control)
    {
        QWidget *widget = m_dialog->controls().widget(control);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    }

    void clickTab(int tab)
    {
        auto *bar = qobject_cast<QTabBar *>(m_dialog->controls().widget(QStringLiteral("tabProperties")));
        QVERIFY(bar);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab - 1).center());
    }

    // The focus moved into a control as the Tab key moves it.
    void tabInto(const QString &control)
    {
        m_dialog->controls().widget(control)->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(m_dialog->controls().activeControl(), control);
    }

    // Replaces the text of the focused box by typing.
    void retype(const QString &control, const QString &text)
    {
        auto *line = qobject_cast<QLineEdit *>(m_dialog->controls().widget(control));
        QVERIFY(line);
        QCOMPARE(m_dialog->controls().activeControl(), control);
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
        QCOMPARE(line->text(), text);
    }

    EditorRunFixture f;
    std::unique_ptr<RecordingChecks> m_checks;
    SheetChecks *m_previous = nullptr;
    PropertySheetDialog *m_dialog = nullptr;
};

} // namespace qme::test
