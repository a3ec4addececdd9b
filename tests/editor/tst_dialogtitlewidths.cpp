// Every dialog of the editor and of the simulated host, shown offscreen with
// the program's dialog title widths installed: each is at least as wide as
// its title needs in the application's font, in bold as window managers
// draw a title, with room for the frame's four buttons (icon, minimize,
// maximize, close) and the bar's ends, six line heights in all; a title
// wider than the screen needs the screen's width.
// The titles are those the program gives, or long ones where the program
// builds the title from what the host sent.

#include "EditorRunFixture.h"
#include "SheetRun.h"

#include "editor/Type4Dialog.h"
#include "platform/QtPlatform.h"
#include "platform/TitleWidth.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "vemosim/InteractiveProvider.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace qme;
using namespace qme::test;

namespace {

// A part of a title the host sends, longer than the codes it holds today.
const QString kLong = QStringLiteral(
    "dmord1110m0001 of the sales orders with a name far longer than any code of the host");

// The width a title needs by the measure of this test.
int neededWidth(const QString &title, const QWidget &window)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int width = metrics.horizontalAdvance(title) + 6 * metrics.height();
    return qMin(width, window.screen()->availableGeometry().width());
}

struct Shown
{
    QString title;
    int width = -1;
    int needed = 0;
};

Shown measure(QWidget &window)
{
    return {window.windowTitle(), window.width(), neededWidth(window.windowTitle(), window)};
}

// Runs open, which shows a dialog and returns when it is closed: the dialog
// is measured once it has been shown a while, then closed.
Shown measureWhileShown(const std::function<void()> &open)
{
    Shown shown;
    QPointer<QDialog> seen;
    int ticks = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QDialog *dialog = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *candidate = qobject_cast<QDialog *>(window); candidate && candidate->isVisible())
                dialog = candidate;
        }
        if (!dialog)
            return;
        if (dialog != seen) {
            seen = dialog;
            ticks = 0;
        }
        // Whatever the dialog does to its size as it is shown is done.
        if (++ticks < 3)
            return;
        poll.stop();
        shown = measure(*dialog);
        dialog->reject();
    });
    poll.start();
    open();
    poll.stop();
    return shown;
}

sim::SessionAnswer runSession(const sim::SessionRequest &request)
{
    sim::InteractiveProvider provider;
    return provider.answer(request);
}

} // namespace

class TestDialogTitleWidths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dialogCoversItsTitle_data();
    void dialogCoversItsTitle();
    void sheetCoversItsTitle();
};

void TestDialogTitleWidths::initTestCase()
{
    gInstallDialogTitleWidths();
    // A second installation adds nothing.
    gInstallDialogTitleWidths();
}

void TestDialogTitleWidths::dialogCoversItsTitle_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");

    QTest::newRow("generate form") << "generate form" << "Generate form from a table";
    QTest::newRow("automation class box") << "input box" << "Vemo Environment";
    QTest::newRow("message box") << "message box" << "Ulvex Quillmar Editor";
    QTest::newRow("session picker") << "pick" << QStringLiteral("Session %1 - dmord100").arg(kLong);
    QTest::newRow("form commands") << "commands" << QStringLiteral("Form commands of dmord%1").arg(kLong);
    QTest::newRow("maintenance session") << "maintenance" << QStringLiteral("Session %1 - dmord100").arg(kLong);
    QTest::newRow("form session") << "form session" << QStringLiteral("Session %1").arg(kLong);
    QTest::newRow("icon choice") << "icons" << QStringLiteral("Icons of %1").arg(kLong);
    QTest::newRow("documentation") << "documentation" << "Technical documentation";
    QTest::newRow("documentation edited") << "documentation edited" << "Technical documentation";
    QTest::newRow("script") << "script" << QStringLiteral("Script %1").arg(kLong);
    QTest::newRow("session refused") << "refused" << QStringLiteral("Session %1").arg(kLong);
}

void TestDialogTitleWidths::dialogCoversItsTitle()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);

    std::function<void()> open;
    sim::SessionRequest request;
    request.function = QStringLiteral("start.vemo.session");
    request.session = kLong;
    request.table = QStringLiteral("dmord100");
    if (kind == QLatin1String("generate form")) {
        open = [&title] {
            bool type4A = false;
            bool okPressed = false;
            frm_Type4 dialog(type4A, okPressed);
            // The title as the start of the dialog sets it from the host's label.
            dialog.setWindowTitle(title);
            dialog.exec();
        };
    } else if (kind == QLatin1String("input box")) {
        open = [] {
            QtPrompts().inputBox(QStringLiteral("Automation Class"), QStringLiteral("Vemo Environment"),
                                 QStringLiteral("Vemo.Simulator"));
        };
    } else if (kind == QLatin1String("message box")) {
        open = [&title] { QtPrompts().messageBox(QStringLiteral("Saved."), vbOKOnly, title); };
    } else if (kind == QLatin1String("refused")) {
        request.function = kLong;
        open = [&request] { sim::InteractiveProvider().answerRefused(request, QStringLiteral("No.")); };
    } else {
        const QMap<QString, sim::SessionKind> kinds {
            {QStringLiteral("pick"), sim::SessionKind::Pick},
            {QStringLiteral("commands"), sim::SessionKind::FormCommands},
            {QStringLiteral("maintenance"), sim::SessionKind::Maintenance},
            {QStringLiteral("form session"), sim::SessionKind::FormSession},
            {QStringLiteral("icons"), sim::SessionKind::IconChoice},
            {QStringLiteral("documentation"), sim::SessionKind::DocumentView},
            {QStringLiteral("documentation edited"), sim::SessionKind::DocumentEdit},
            {QStringLiteral("script"), sim::SessionKind::ScriptView},
        };
        QVERIFY2(kinds.contains(kind), qPrintable(kind));
        request.kind = kinds.value(kind);
        if (request.kind == sim::SessionKind::FormSession)
            request.table.clear();
        request.formKey = {{QStringLiteral("cpac"), QStringLiteral("dm")},
                           {QStringLiteral("cmod"), QStringLiteral("ord")},
                           {QStringLiteral("cfrm"), kLong}};
        request.iconGroup = kLong;
        request.title = kLong;
        open = [&request] { runSession(request); };
    }

    const Shown shown = measureWhileShown(open);
    QCOMPARE(shown.title, title);
    QVERIFY2(shown.width >= shown.needed,
             qPrintable(QStringLiteral("%1 pixels wide, its title needs %2")
                            .arg(shown.width)
                            .arg(shown.needed)));
}

// The property sheet, which sizes itself as it is shown and for each kind
// of node, with a title longer than any it has today.
void TestDialogTitleWidths::sheetCoversItsTitle()
{
    EditorRunFixture f;
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    const QString title = QStringLiteral("Properties of %1").arg(kLong);
    for (const QString &node : {QStringLiteral("p_14"), QStringLiteral("f_7")}) {
        PropertySheetDialog &dialog = openSheetDialog(w, node);
        dialog.setWindowTitle(title);
        QTRY_VERIFY(dialog.isVisible());
        QCoreApplication::processEvents();
        const Shown shown = measure(dialog);
        QVERIFY2(shown.width >= shown.needed,
                 qPrintable(QStringLiteral("%1: %2 pixels wide, its title needs %3")
                                .arg(node)
                                .arg(shown.width)
                                .arg(shown.needed)));
        dialog.sheet().cmdCancel_Click();
    }
    f.tearDown();
}

QTEST_MAIN(TestDialogTitleWidths)
#include "tst_dialogtitlewidths.moc"
