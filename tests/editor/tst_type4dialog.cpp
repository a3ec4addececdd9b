// The table dialog of Generate form on the offscreen platform, with its
// texts from the simulated host on the seeded dictionary: the captions after
// the load, the table box locked to a main table there is already, OK with
// codes of every length and with characters a query condition must not
// carry, Enter as OK, and Cancel, Esc and the close box leaving everything
// as it was, also after an earlier OK.

#include "HostStartupReset.h"
#include "MarkupTexts.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "VemoDictionaryFixture.h"
#include "editor/Type4Dialog.h"
#include "host/HostTables.h"
#include "host/HostTexts.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/MessageService.h"
#include "vemosim/VemoSimulator.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::test;
using qme::sim::VemoSimulator;
using qme::sim::test::VemoDictionaryFixture;

namespace {

// How a test dismisses the dialog without OK.
enum class Dismissal { CancelButton, Escape, CloseBox };

QStringList visibleTopLevels()
{
    QStringList names;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            names << widget->objectName() + QLatin1Char(' ') + widget->metaObject()->className();
    }
    return names;
}

} // namespace

Q_DECLARE_METATYPE(Dismissal)

class TestType4Dialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void captionsFromTheHost();
    void hostLabelShowsAsItStands_data();
    void hostLabelShowsAsItStands();
    void tableBoxFollowsMainTable_data();
    void tableBoxFollowsMainTable();
    void ok_data();
    void ok();
    void enterIsOk();
    void dismissalChangesNothing_data();
    void dismissalChangesNothing();

private:
    // A dialog on the command's flags, loaded and shown with open().
    frm_Type4 &showDialog();
    void dismiss(Dismissal how);

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    VemoDictionaryFixture m_fixture;
    std::shared_ptr<VemoSimulator> m_host;
    HostTextSource m_texts;
    TextSource *m_previousTexts = nullptr;
    std::unique_ptr<frm_Type4> m_dialog;
    // The generate command's flags, as the dialog is handed them.
    bool m_type4A = false;
    bool m_okPressed = false;
};

void TestType4Dialog::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    gsTempPath = m_platform->files->tempPath();
    glBytesPerChar = 1;
    gInitFormTableDescriptions();
    gInitTableDescriptions();
    gsUserLanguage = QStringLiteral("2");
    glToolsRelease = 2020;
    gsMainTable.clear();

    m_fixture = VemoDictionaryFixture();
    QVERIFY2(m_fixture.create(1, VemoDictionaryFixture::Contents::Seeded),
             qPrintable(m_fixture.reason()));
    m_host = std::make_shared<VemoSimulator>(m_fixture.config());
    goVemoApplication = m_host;
    m_previousTexts = installTextSource(&m_texts);
    m_type4A = false;
    m_okPressed = false;
}

void TestType4Dialog::cleanup()
{
    // Every test leaves the dialog closed, and no box was shown: neither a
    // missing text nor a refused table code says anything.
    const QStringList visible = visibleTopLevels();
    const qsizetype messages = m_messages->records.size();
    m_dialog.reset();
    installTextSource(m_previousTexts);
    resetHostStartupGlobals();
    gcolMessageTexts.clear();
    gbMissingLabelReported = false;
    m_host.reset();
    m_fixture = VemoDictionaryFixture();
    m_messages.reset();
    m_platform.reset();
    QVERIFY2(visible.isEmpty(), qPrintable(visible.join(QStringLiteral(", "))));
    QCOMPARE(messages, 0);
}

frm_Type4 &TestType4Dialog::showDialog()
{
    m_dialog = std::make_unique<frm_Type4>(m_type4A, m_okPressed);
    m_dialog->Form_Load();
    m_dialog->open();
    m_dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(m_dialog.get()))
        qWarning("the dialog did not become active");
    return *m_dialog;
}

void TestType4Dialog::dismiss(Dismissal how)
{
    switch (how) {
    case Dismissal::CancelButton:
        QTest::mouseClick(m_dialog->cmdCancel(), Qt::LeftButton);
        break;
    case Dismissal::Escape:
        QTest::keyClick(m_dialog->txtTablename(), Qt::Key_Escape);
        break;
    case Dismissal::CloseBox:
        // The close box asks the window to close, as close() does.
        m_dialog->close();
        break;
    }
}

void TestType4Dialog::captionsFromTheHost()
{
    frm_Type4 &dialog = showDialog();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Generate form from a table"));
    QCOMPARE(dialog.lblTable()->text(), QStringLiteral("Table"));
    QCOMPARE(dialog.chkSeperate()->text(), QStringLiteral("From and to on separate lines"));
    QCOMPARE(dialog.cmdOk()->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.cmdCancel()->text(), QStringLiteral("Cancel"));
    QVERIFY(!dialog.chkSeperate()->isChecked());
    QVERIFY(dialog.cmdOk()->isDefault());
    QVERIFY(!dialog.cmdCancel()->isDefault());
    dismiss(Dismissal::CancelButton);
}

void TestType4Dialog::hostLabelShowsAsItStands_data()
{
    addMarkupRows();
}

void TestType4Dialog::hostLabelShowsAsItStands()
{
    QFETCH(QString, text);
    PictureInWorkingFolder picture;
    QVERIFY(picture.ready());
    QSqlQuery update(m_fixture.dictionary().database());
    QVERIFY(update.prepare(QStringLiteral(
        "UPDATE kxadv140 SET \"desc\" = ?, leng = ? WHERE cpac = 'kx' AND clab = 'qmprop.table'")));
    update.addBindValue(text);
    update.addBindValue(text.size());
    QVERIFY(update.exec());
    QCOMPARE(update.numRowsAffected(), 1);
    frm_Type4 &dialog = showDialog();
    QCOMPARE(plainLabelFault(dialog.lblTable(), text), QString());
    dismiss(Dismissal::CancelButton);
}

void TestType4Dialog::tableBoxFollowsMainTable_data()
{
    QTest::addColumn<QString>("mainTable");
    QTest::newRow("no main table") << QString();
    QTest::newRow("main table") << QStringLiteral("dmord100");
}

void TestType4Dialog::tableBoxFollowsMainTable()
{
    QFETCH(QString, mainTable);
    gsMainTable = mainTable;
    frm_Type4 &dialog = showDialog();
    QCOMPARE(dialog.txtTablename()->text(), mainTable);
    QCOMPARE(dialog.txtTablename()->isEnabled(), mainTable.isEmpty());

    // A main table shown in the locked box is what OK takes.
    if (!mainTable.isEmpty()) {
        QTest::mouseClick(dialog.cmdOk(), Qt::LeftButton);
        QVERIFY(m_okPressed);
        QCOMPARE(gsMainTable, mainTable);
        QVERIFY(!dialog.isVisible());
    } else {
        dismiss(Dismissal::CancelButton);
    }
}

void TestType4Dialog::ok_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("8 characters") << QStringLiteral("dmord100") << false << true;
    QTest::newRow("8 characters, separate lines") << QStringLiteral("dmord100") << true << true;
    QTest::newRow("7 characters") << QStringLiteral("dmord10") << false << false;
    QTest::newRow("7 characters, separate lines") << QStringLiteral("dmord10") << true << false;
    QTest::newRow("9 characters") << QStringLiteral("dmord1000") << false << false;
    QTest::newRow("9 characters, separate lines") << QStringLiteral("dmord1000") << true << false;
    QTest::newRow("empty") << QString() << false << false;
    // Eight characters, one of which would change what the picker's query
    // selects.
    QTest::newRow("quote") << QStringLiteral("dm'rd100") << false << false;
    QTest::newRow("quote, separate lines") << QStringLiteral("dm'rd100") << true << false;
    QTest::newRow("double quote") << QStringLiteral("dm\"rd100") << false << false;
    QTest::newRow("opening brace") << QStringLiteral("dm{rd100") << false << false;
    QTest::newRow("closing brace") << QStringLiteral("dmord10}") << false << false;
    QTest::newRow("comma") << QStringLiteral("dm,rd100") << false << false;
    QTest::newRow("semicolon") << QStringLiteral("dm;rd100") << false << false;
    QTest::newRow("backslash") << QStringLiteral("dm\\rd100") << false << false;
    QTest::newRow("slash") << QStringLiteral("dm/rd100") << false << false;
    QTest::newRow("tab") << QStringLiteral("dm\trd100") << false << false;
}

void TestType4Dialog::ok()
{
    QFETCH(QString, text);
    QFETCH(bool, ticked);
    QFETCH(bool, accepted);

    // The flag the dialog must set, held the other way before.
    m_type4A = ticked;
    frm_Type4 &dialog = showDialog();
    dialog.txtTablename()->setText(text);
    QCOMPARE(dialog.txtTablename()->text(), text);
    dialog.chkSeperate()->setChecked(ticked);
    QTest::mouseClick(dialog.cmdOk(), Qt::LeftButton);

    // Ticked means from and to on separate lines, whether or not OK closed.
    QCOMPARE(m_type4A, !ticked);
    QCOMPARE(m_okPressed, accepted);
    QCOMPARE(gsMainTable, accepted ? text : QString());
    QCOMPARE(dialog.isVisible(), !accepted);
    if (accepted) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        return;
    }
    // Still open, with the text as typed, and still dismissible.
    QCOMPARE(dialog.txtTablename()->text(), text);
    dismiss(Dismissal::CancelButton);
    QVERIFY(!m_okPressed);
    QVERIFY(gsMainTable.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestType4Dialog::enterIsOk()
{
    frm_Type4 &dialog = showDialog();
    dialog.txtTablename()->setFocus();
    QTest::keyClicks(dialog.txtTablename(), QStringLiteral("dmord10"));
    QTest::keyClick(dialog.txtTablename(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QVERIFY(!m_okPressed);
    QVERIFY(m_type4A);

    QTest::keyClicks(dialog.txtTablename(), QStringLiteral("0"));
    QTest::keyClick(dialog.txtTablename(), Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QVERIFY(m_okPressed);
    QCOMPARE(gsMainTable, QStringLiteral("dmord100"));
}

void TestType4Dialog::dismissalChangesNothing_data()
{
    QTest::addColumn<Dismissal>("how");
    QTest::addColumn<bool>("earlierOk");

    QTest::newRow("Cancel") << Dismissal::CancelButton << false;
    QTest::newRow("Esc") << Dismissal::Escape << false;
    QTest::newRow("close box") << Dismissal::CloseBox << false;
    QTest::newRow("Cancel after OK") << Dismissal::CancelButton << true;
    QTest::newRow("Esc after OK") << Dismissal::Escape << true;
    QTest::newRow("close box after OK") << Dismissal::CloseBox << true;
}

void TestType4Dialog::dismissalChangesNothing()
{
    QFETCH(Dismissal, how);
    QFETCH(bool, earlierOk);

    if (earlierOk) {
        // An earlier OK leaves the flag set and a main table behind; the
        // next dialog shows that table locked.
        frm_Type4 &first = showDialog();
        first.txtTablename()->setText(QStringLiteral("dmord100"));
        QTest::mouseClick(first.cmdOk(), Qt::LeftButton);
        QVERIFY(m_okPressed);
        QVERIFY(!first.isVisible());
    }
    const QString mainTable = gsMainTable;
    const bool type4A = m_type4A;

    frm_Type4 &dialog = showDialog();
    // Whatever the user changed before dismissing counts for nothing.
    if (dialog.txtTablename()->isEnabled())
        dialog.txtTablename()->setText(QStringLiteral("dmord200"));
    dialog.chkSeperate()->setChecked(true);
    dismiss(how);

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!m_okPressed);
    QCOMPARE(gsMainTable, mainTable);
    QCOMPARE(m_type4A, type4A);
}

QTEST_MAIN(TestType4Dialog)
#include "tst_type4dialog.moc"
