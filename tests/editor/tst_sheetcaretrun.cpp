// The text caret on the real sheet of the demo form, offscreen: opened on
// each of its four kinds (form, group, picture, field), opened again after
// Esc, and after Page Down and Page Up, no box has the focus and no box
// runs its caret until the user clicks or tabs into one; then that box
// alone does.

#include "Carets.h"
#include "SheetRunDriver.h"

#include "platform/NodeTree.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "properties/WidgetSheetControls.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The text boxes of window that have the keyboard focus, by name.
QStringList focusedBoxes(QWidget *window)
{
    QStringList focused;
    for (QWidget *box : window->findChildren<QWidget *>()) {
        if (isTextBox(box) && box->hasFocus())
            focused << box->objectName();
    }
    return focused;
}

} // namespace

class TestSheetCaretRun : public QObject, protected SheetRunDriver
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void noCaretUntilABoxIsEntered_data();
    void noCaretUntilABoxIsEntered();

private:
    // No box has the focus or runs its caret; what stood at step.
    void verifyNoCaret(const QString &step);
};

void TestSheetCaretRun::init()
{
    initRun();
}

void TestSheetCaretRun::cleanup()
{
    cleanupRun();
}

void TestSheetCaretRun::verifyNoCaret(const QString &step)
{
    QCoreApplication::processEvents();
    const QStringList focused = focusedBoxes(m_dialog);
    QVERIFY2(focused.isEmpty(), qPrintable(step + QLatin1String(": focus in ") + focused.join(' ')));
    const QStringList blinking = boxesWithABlinkingCaret(m_dialog);
    QVERIFY2(blinking.isEmpty(), qPrintable(step + QLatin1String(": caret in ") + blinking.join(' ')));
}

void TestSheetCaretRun::noCaretUntilABoxIsEntered_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("afterPageDown"); // the node the sheet stands on then
    QTest::addColumn<QString>("afterPageUp");
    QTest::addColumn<QString>("box"); // a box the user then tabs into; the form sheet has none

    QTest::newRow("form") << "g_0" << "g_0" << "g_0" << "";
    QTest::newRow("group") << "g_1" << "g_2" << "g_1" << "txtGroupLabelCode";
    QTest::newRow("picture, the only one") << "p_14" << "p_14" << "p_14" << "txtIcon";
    QTest::newRow("field") << "f_7" << "f_8" << "f_7" << "txtFieldName";
}

void TestSheetCaretRun::noCaretUntilABoxIsEntered()
{
    QFETCH(QString, node);
    QFETCH(QString, afterPageDown);
    QFETCH(QString, afterPageUp);
    QFETCH(QString, box);

    QVERIFY(openSheet(node));
    verifyNoCaret(QStringLiteral("opened"));
    if (QTest::currentTestFailed())
        return;

    // Esc hides the sheet; Properties shows it again.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_dialog,
                    Qt::Key_Escape);
    QTRY_VERIFY(!m_dialog->isVisible());
    QVERIFY(openSheet(node));
    verifyNoCaret(QStringLiteral("opened again"));
    if (QTest::currentTestFailed())
        return;

    frm_QuillmarEditor &w = *f.window;
    const QList<QPair<Qt::Key, QString>> pages = {{Qt::Key_PageDown, afterPageDown},
                                                  {Qt::Key_PageUp, afterPageUp}};
    for (const auto &[key, selected] : pages) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, key);
        QCOMPARE(w.tvwGroups().selectedItem()->key(), selected);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_dialog));
        verifyNoCaret(key == Qt::Key_PageDown ? QStringLiteral("Page Down") : QStringLiteral("Page Up"));
        if (QTest::currentTestFailed())
            return;
    }

    // A box tabbed into runs its caret, and only it.
    if (box.isEmpty()) {
        m_dialog->sheet().cmdCancel_Click();
        return;
    }
    tabInto(box);
    QCOMPARE(boxesWithABlinkingCaret(m_dialog), QStringList {box});
    QCOMPARE(focusedBoxes(m_dialog), QStringList {box});
    m_dialog->sheet().cmdCancel_Click();
}

QTEST_MAIN(TestSheetCaretRun)
#include "tst_sheetcaretrun.moc"
