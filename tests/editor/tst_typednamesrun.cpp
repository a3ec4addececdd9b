// The real sheet on the demo form, offscreen: a name typed for the
// label-only field on the first page that looks like markup is shown as it
// stands in the headers of every page and stored as typed; the field's node
// shows its text as it stands. A character outside printable ASCII typed,
// pasted or committed by an input method into a name or code box is not
// taken, so OK stores and closes; a free text takes it. A table field
// renamed to a column of another table and back takes the definition of the
// column typed back. A label code typed on a new label field is shown with
// its text and sizes before an OK stores it; one typed on a field and
// followed by Next or Previous likewise, and one the host has only in other
// sizes is refused with one box and stays as typed. A name the next load
// removes is refused with one box and never stored.

#include "MarkupTexts.h"
#include "SheetRunDriver.h"

#include "model/Items.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/NodeTreeModel.h"
#include "platform/NodeTreeView.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "properties/WidgetSheetControls.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestTypedNamesRun : public QObject, protected SheetRunDriver
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void fieldNameShowsAsItStands_data();
    void fieldNameShowsAsItStands();
    void charactersBeyondAscii_data();
    void charactersBeyondAscii();
    void nameTypedBack();
    void labelCodeTypedOnANewLabelField_data();
    void labelCodeTypedOnANewLabelField();
    void labelCodeTypedThenStep_data();
    void labelCodeTypedThenStep();
    void nameTheLoadRemoves_data();
    void nameTheLoadRemoves();
};

void TestTypedNamesRun::init()
{
    initRun();
}

void TestTypedNamesRun::cleanup()
{
    cleanupRun();
}

void TestTypedNamesRun::fieldNameShowsAsItStands_data()
{
    addMarkupRows();
}

void TestTypedNamesRun::fieldNameShowsAsItStands()
{
    QFETCH(QString, text);
    PictureInWorkingFolder picture;
    QVERIFY(picture.ready());
    const QString key = QStringLiteral("f_6");
    PropertySheetDialog *opened = openSheet(key);
    QVERIFY(opened);
    SheetControls &c = opened->sheet().controls();
    const QString box = QStringLiteral("txtFieldName");
    // The name box keeps names in lower case.
    const QString name = text.toLower();
    click(box);
    retype(box, name);
    // Leaving the box checks the name (which moves the focus on from a box
    // it disables).
    opened->controls().widget(QStringLiteral("txtElement"))->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(c.activeControl() != box);
    QCOMPARE(c.text(box), name);
    for (int page = 1; page <= 6; ++page) {
        const QString header = QStringLiteral("lblFieldNameText(%1)").arg(page);
        const QString fault
            = plainLabelFault(qobject_cast<QLabel *>(opened->controls().widget(header)), name);
        QVERIFY2(fault.isEmpty(), qPrintable(header + QStringLiteral(": ") + fault));
    }

    click(QStringLiteral("cmdOk"));
    QVERIFY(!c.visible(QStringLiteral("frm_Properties")));
    frm_QuillmarEditor &w = *f.window;
    const Node *node = w.tvwGroups().node(key);
    QVERIFY(node);
    QCOMPARE(gaFields[6].sFieldName.trimmed(), name);
    const NodeTreeView &view = *w.tvwGroupsView();
    QCOMPARE(plainItemFault(view, view.nodeModel()->indexOf(node), node->text()), QString());
}

void TestTypedNamesRun::charactersBeyondAscii_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("takes");

    // Every way in for the field name; the sheet's other boxes meet the
    // same roads, which the box rules' own tests go through on the widgets.
    for (const char *way : {"typed", "Ctrl+V", "Shift+Insert", "input method"})
        QTest::addRow("field name, %s", way) << "txtFieldName" << 1 << way << false;
    QTest::newRow("label code, typed") << "txtLabelCode" << 2 << "typed" << false;
    QTest::newRow("label search text, typed") << "txtLabelSearchString" << 2 << "typed" << true;
}

// The box of "dmord100.orno" clicked, End, then a zero-width space and an
// e acute: a name or code box keeps its text, and OK stores and closes the
// sheet with the values as they were; a free text holds both characters.
void TestTypedNamesRun::charactersBeyondAscii()
{
    QFETCH(QString, box);
    QFETCH(int, page);
    QFETCH(QString, way);
    QFETCH(bool, takes);

    PropertySheetDialog *opened = openSheet(QStringLiteral("f_1"));
    QVERIFY(opened);
    SheetControls &c = opened->sheet().controls();
    const tField before = gaFields[1];
    QCOMPARE(before.sFieldName.trimmed(), QStringLiteral("dmord100.orno"));
    clickTab(page);
    click(box);
    QCOMPARE(c.activeControl(), box);
    const QString stood = c.text(box);
    auto *line = qobject_cast<QLineEdit *>(opened->controls().widget(box));
    QVERIFY(line);
    QTest::keyClick(line, Qt::Key_End);
    QVERIFY(!line->hasSelectedText());

    const QString zeroWidth = QStringLiteral("\u200b");
    const QString eAcute = QStringLiteral("\u00e9");
    if (way == QLatin1String("typed")) {
        QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, zeroWidth, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Click, line, Qt::Key_Eacute, eAcute, Qt::NoModifier);
    } else if (way == QLatin1String("input method")) {
        QInputMethodEvent commit;
        commit.setCommitString(zeroWidth + eAcute);
        QApplication::sendEvent(line, &commit);
    } else {
        QGuiApplication::clipboard()->setText(zeroWidth + eAcute);
        if (way == QLatin1String("Ctrl+V"))
            QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        else
            QTest::keyClick(line, Qt::Key_Insert, Qt::ShiftModifier);
    }
    const QString after = takes ? stood + zeroWidth + eAcute : stood;
    QCOMPARE(c.text(box), after);
    QCOMPARE(line->text(), after);

    click(QStringLiteral("cmdOk"));
    QVERIFY(!c.visible(QStringLiteral("frm_Properties")));
    QCOMPARE(gaFields[1].sFieldName, before.sFieldName);
    QCOMPARE(gaFields[1].sLabelCode, before.sLabelCode);
}

// The order date renamed on its sheet to the customer number, a column
// of another table, and then typed back: the name typed back gets the
// definition of the column it names, its domain's lengths included, not
// what the customer number left in the boxes. The Save stores it so.
void TestTypedNamesRun::nameTypedBack()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    const qint32 slot = f.slotOf(QStringLiteral("dmord100.odat"));
    QVERIFY(slot > 0);
    const QString key = QStringLiteral("f_%1").arg(slot);
    const QString box = QStringLiteral("txtFieldName");
    const auto rename = [&](const QString &name, bool moLabelLacksItsSize) {
        m_dialog = &openSheetDialog(w, key);
        m_dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_dialog));
        click(box);
        retype(box, name);
        click(QStringLiteral("cmdOk"));
        SheetControls &c = m_dialog->sheet().controls();
        if (moLabelLacksItsSize) {
            // OK stores no MO label in a size the host lacks: the sheet
            // stays, the name as it was; two lines high, the label is
            // stored as the boxes say, with no further box.
            QVERIFY(f.platform->prompts.verifyAllShown());
            QVERIFY(c.visible(QStringLiteral("frm_Properties")));
            QCOMPARE(gaFields[size_t(slot)].sFieldName, QStringLiteral("dmord100.odat"));
            click(QStringLiteral("txtLabelHeightMO"));
            retype(QStringLiteral("txtLabelHeightMO"), QStringLiteral("2"));
            click(QStringLiteral("cmdOk"));
            QVERIFY(f.platform->prompts.verifyAllShown());
        }
        QVERIFY(!c.visible(QStringLiteral("frm_Properties")));
        QCOMPARE(gaFields[size_t(slot)].sFieldName, name);
    };
    // The customer's label is not there in the date's display length.
    f.expectHostBox(QStringLiteral("qmrs0208"), 48, vbOK,
                    {QStringLiteral("Multi-occurrence")});
    rename(QStringLiteral("dmcom010.cuno"), true);
    QCOMPARE(gaFields[size_t(slot)].iMaxInpLen, qint16(6));
    // The date's label, looked up with the name, is not there two lines
    // high either: the name's check says so, and OK stores the two-line
    // label as the boxes say.
    f.expectHostBox(QStringLiteral("qmrs0208"), 48, vbOK,
                    {QStringLiteral("Multi-occurrence")});
    rename(QStringLiteral("dmord100.odat"), false);
    QVERIFY(f.platform->prompts.verifyAllShown());

    const tField &field = gaFields[size_t(slot)];
    const qint16 domain = field.nDomainIndex;
    QVERIFY(domain > 0 && size_t(domain) < gaDomains.size());
    QCOMPARE(gaDomains[size_t(domain)].sDomain.trimmed(), QStringLiteral("dmdate"));
    QCOMPARE(field.iMaxDispLen, gaDomains[size_t(domain)].iMaxDispLen);
    QCOMPARE(field.iMaxInpLen, gaDomains[size_t(domain)].iMaxInpLen);
    QCOMPARE(field.sLabelCode, QStringLiteral("dmodat"));
    w.mnuFSave_Click();
    const QVariantMap row = f.fieldRow(QStringLiteral("kxadv301"), slot);
    QCOMPARE(row.value("fldn").toString(), QStringLiteral("dmord100.odat"));
    QCOMPARE(row.value("maxd").toLongLong(), 10);
    QCOMPARE(row.value("maxi").toLongLong(), 10);
    QCOMPARE(row.value("flen").toLongLong(), 10);
    QCOMPARE(row.value("labl").toString(), QStringLiteral("dmodat"));
}

void TestTypedNamesRun::labelCodeTypedOnANewLabelField_data()
{
    // How the code box is left before OK: by Tab, which goes to its zoom
    // button and checks nothing there, or not at all.
    QTest::addColumn<QString>("left");
    // How OK is given: a click on it, or Enter.
    QTest::addColumn<QString>("ok");

    QTest::newRow("Tab, OK clicked") << "Tab" << "click";
    QTest::newRow("Tab, Enter") << "Tab" << "Enter";
    QTest::newRow("OK clicked from the box") << "" << "click";
    QTest::newRow("Enter in the box") << "" << "Enter";
}

// A new label field (Ctrl+F7), a known label code typed in its box, and OK:
// the first OK shows the label's text and sizes and stores nothing, the
// second stores what the sheet shows.
void TestTypedNamesRun::labelCodeTypedOnANewLabelField()
{
    QFETCH(QString, left);
    QFETCH(QString, ok);

    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    w.tvwGroups().setSelectedItem(w.tvwGroups().node(QStringLiteral("g_2")));
    w.mnuEInsertField_Click();
    const Node *added = w.tvwGroups().selectedItem();
    QVERIFY(added && added->key().startsWith(QLatin1String("f_")));
    const QString key = added->key();
    const qint32 slot = glKeyIndex(key);
    m_dialog = &openSheetDialog(w, key);
    m_dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog));
    SheetControls &c = m_dialog->sheet().controls();
    QCOMPARE(c.value(QStringLiteral("chkNoControl")), 1);
    clickTab(2);
    const QString box = QStringLiteral("txtLabelCode");
    click(box);
    retype(box, QStringLiteral("dmnote"));
    if (left == QLatin1String("Tab")) {
        QTest::keyClick(m_dialog->controls().widget(box), Qt::Key_Tab);
        QTRY_COMPARE(c.activeControl(), QStringLiteral("cmdLabelsZoom"));
        // Nothing is looked up on the way to the zoom button.
        QCOMPARE(c.text(QStringLiteral("lblLabelDescSOText")), QString());
    }
    const auto giveOk = [&] {
        if (ok == QLatin1String("click"))
            click(QStringLiteral("cmdOk"));
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };

    giveOk();
    QVERIFY(c.visible(QStringLiteral("frm_Properties")));
    QTRY_COMPARE(c.activeControl(), box);
    QCOMPARE(c.value(QStringLiteral("tabProperties")), 2);
    // Nothing was stored.
    QCOMPARE(gaFields[size_t(slot)].sLabelCode, QString());
    const QString shownText = c.text(QStringLiteral("lblLabelDescSOText"));
    const QString shownLength = c.text(QStringLiteral("txtLabelLengthSO"));
    const QString shownHeight = c.text(QStringLiteral("txtLabelHeightSO"));
    const bool shownLinked = c.value(QStringLiteral("chkLinkLabLenToDispLen")) == 1;
    QCOMPARE(shownText, QStringLiteral("Note"));
    QCOMPARE(shownLength, QStringLiteral("20"));

    giveOk();
    QVERIFY(!c.visible(QStringLiteral("frm_Properties")));
    const tField &field = gaFields[size_t(slot)];
    QCOMPARE(field.sLabelCode, QStringLiteral("dmnote"));
    QCOMPARE(field.sLabelDescSO, shownText);
    w.mnuFSave_Click();
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), slot).value("labl").toString(),
             QStringLiteral("dmnote"));
    const QVariantMap row = f.fieldRow(QStringLiteral("kxadv308"), slot);
    QCOMPARE(row.value("llso").toString(), shownLength);
    QCOMPARE(row.value("lhso").toString(), shownHeight);
    // An MO length linked to the display length is stored as 999.
    QCOMPARE(row.value("llmo").toLongLong() == 999, shownLinked);
}

void TestTypedNamesRun::labelCodeTypedThenStep_data()
{
    // How the store is asked for: a click on Next, Page Up, or a click on OK.
    QTest::addColumn<QString>("way");
    // The code typed: one the host has in the amount's SO size (6 by 1), or
    // one it has only in other sizes.
    QTest::addColumn<QString>("code");
    // The code box left by Tab first, for its zoom button, which checks
    // nothing.
    QTest::addColumn<bool>("tabbed");

    // After Tab the code is left unchecked, and the step itself looks it up.
    QTest::newRow("Next after Tab, a code of other sizes only") << "Next" << "dmnote" << true;
    QTest::newRow("Next from the box, a code of this size") << "Next" << "dmstat" << false;
    QTest::newRow("Page Up after Tab, a code of this size") << "Page Up" << "dmstat" << true;
    QTest::newRow("Page Up from the box, a code of other sizes only")
        << "Page Up" << "dmnote" << false;
    QTest::newRow("OK from the box, a code of other sizes only") << "OK" << "dmnote" << false;
}

// The amount's label code retyped, then Next or Page Up, as OK: a code of
// the shown size is looked up and shown with its text first, and nothing is
// stored until the next step; one of other sizes only is refused with the
// one box of the look-up, stays as typed, and nothing is stored.
void TestTypedNamesRun::labelCodeTypedThenStep()
{
    QFETCH(QString, way);
    QFETCH(QString, code);
    QFETCH(bool, tabbed);
    const bool known = code == QLatin1String("dmstat");
    if (known) {
        // The status's label in the amount's multi-occurrence size too, so
        // that the code is one the host has in both sizes the amount shows.
        QSqlQuery label(f.dictionary.shared()->database());
        QVERIFY2(label.exec(QStringLiteral(
                     "INSERT OR IGNORE INTO kxadv140 (clan, cpac, lhgt, vers, rele, cust, clab, "
                     "\"desc\", leng, seak) VALUES ('2', 'dm', 1, 'D01', '00', '', 'dmstat', "
                     "'Status', 12, 'STATUS')")),
                 qPrintable(label.lastError().text()));
    }

    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    const QString key = QStringLiteral("f_7");
    const tField before = gaFields[7];
    QCOMPARE(before.sLabelCode, QStringLiteral("dmamnt"));
    m_dialog = &openSheetDialog(w, key);
    m_dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog));
    SheetControls &c = m_dialog->sheet().controls();
    clickTab(2);
    const QString box = QStringLiteral("txtLabelCode");
    QCOMPARE(c.text(QStringLiteral("txtLabelLengthSO")), QStringLiteral("6"));
    click(box);
    retype(box, code);
    if (tabbed) {
        QTest::keyClick(m_dialog->controls().widget(box), Qt::Key_Tab);
        QTRY_COMPARE(c.activeControl(), QStringLiteral("cmdLabelsZoom"));
    }
    gbDesignChanged = false;

    const auto step = [&] {
        if (way == QLatin1String("OK"))
            click(QStringLiteral("cmdOk"));
        else if (way == QLatin1String("Next"))
            click(QStringLiteral("cmdNext"));
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    };
    if (!known)
        f.expectHostBox(QStringLiteral("qmrs0208"), 48, vbOK,
                        {QStringLiteral("Single occurrence")});

    step();
    QVERIFY(f.platform->prompts.verifyAllShown());
    // The sheet stays on the amount, on the label page, the focus in the
    // code box as typed; nothing was stored.
    QVERIFY(c.visible(QStringLiteral("frm_Properties")));
    QCOMPARE(w.tvwGroups().selectedItem()->key(), key);
    QCOMPARE(c.value(QStringLiteral("tabProperties")), 2);
    QTRY_COMPARE(c.activeControl(), box);
    QCOMPARE(c.text(box), code);
    QCOMPARE(gaFields[7].sLabelCode, before.sLabelCode);
    QCOMPARE(gaFields[7].sLabelDescSO, before.sLabelDescSO);
    QVERIFY(!gbDesignChanged);
    if (!known) {
        // Refused again at every store, with its one box.
        f.expectHostBox(QStringLiteral("qmrs0208"), 48, vbOK,
                        {QStringLiteral("Single occurrence")});
        step();
        QVERIFY(f.platform->prompts.verifyAllShown());
        QCOMPARE(w.tvwGroups().selectedItem()->key(), key);
        QCOMPARE(c.text(box), code);
        QCOMPARE(gaFields[7].sLabelCode, before.sLabelCode);
        click(QStringLiteral("cmdCancel"));
        return;
    }
    // The label is shown in the size it is stored in.
    QCOMPARE(c.text(QStringLiteral("lblLabelDescSOText")), QStringLiteral("Status"));
    QCOMPARE(c.text(QStringLiteral("txtLabelLengthSO")), QStringLiteral("6"));

    // The next step stores what is shown and moves on.
    step();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(w.tvwGroups().selectedItem()->key(),
             way == QLatin1String("Next") ? QStringLiteral("f_8") : QStringLiteral("f_6"));
    QCOMPARE(gaFields[7].sLabelCode, code);
    QCOMPARE(gaFields[7].sLabelDescSO, QStringLiteral("Status"));
    QVERIFY(gbDesignChanged);
    click(QStringLiteral("cmdCancel"));
}

void TestTypedNamesRun::nameTheLoadRemoves_data()
{
    // The node named: a new label field made after the picture (Ctrl+F7),
    // or the picture itself.
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("name");
    // How the sheet is left after typing: Tab and then a click on OK, Enter
    // in the box, a click on Previous, or Enter on Cancel.
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("taken");

    QTest::newRow("new field, Tab and OK") << false << "actual.occ" << "Tab" << false;
    QTest::newRow("new field, Enter") << false << "actual.occ" << "Enter" << false;
    QTest::newRow("new field, Previous") << false << "actual.occ" << "Previous" << false;
    // Leaving a box for Cancel checks nothing; Enter there acts as OK.
    QTest::newRow("new field, Enter on Cancel") << false << "actual.occ" << "Cancel" << false;
    QTest::newRow("picture, Tab and OK") << true << "actual.occ" << "Tab" << false;
    QTest::newRow("picture, Enter on Cancel") << true << "actual.occ" << "Cancel" << false;
    QTest::newRow("new field, a name the load keeps") << false << "actual.ocx" << "Tab" << true;
}

// A name the next load removes from the design, typed on the sheet, is
// refused with one box that names it, whichever way the sheet is left, and
// the field keeps its name: a Save stores that, and the next start gives it
// back. A name the load keeps is stored and comes back.
void TestTypedNamesRun::nameTheLoadRemoves()
{
    QFETCH(bool, picture);
    QFETCH(QString, name);
    QFETCH(QString, way);
    QFETCH(bool, taken);

    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    QString key = QStringLiteral("p_14");
    w.tvwGroups().setSelectedItem(w.tvwGroups().node(key));
    if (!picture) {
        w.mnuEInsertField_Click();
        key = w.tvwGroups().selectedItem()->key();
        QVERIFY(key.startsWith(QLatin1String("f_")));
    }
    const qint32 slot = glKeyIndex(key);
    const QString stood = gaFields[size_t(slot)].sFieldName;
    m_dialog = &openSheetDialog(w, key);
    m_dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog));
    SheetControls &c = m_dialog->sheet().controls();
    const QString box = picture ? QStringLiteral("txtFieldNamePict") : QStringLiteral("txtFieldName");
    click(box);
    retype(box, name);
    const QString refusal = QStringLiteral("A field named \"actual.occ\"");
    const auto expectRefusal = [&] {
        if (!taken)
            f.platform->prompts.expectMessage(refusal, vbExclamation | vbOKOnly);
    };

    if (way == QLatin1String("Tab")) {
        // The field's Tab goes to the name's zoom button, which checks
        // nothing; the picture's name is checked as it is left, and a
        // refused name keeps the focus in its box.
        if (picture)
            expectRefusal();
        QTest::keyClick(m_dialog->controls().widget(box), Qt::Key_Tab);
        QVERIFY(f.platform->prompts.verifyAllShown());
        if (picture && !taken)
            QTRY_COMPARE(c.activeControl(), box);
        expectRefusal();
        click(QStringLiteral("cmdOk"));
    } else if (way == QLatin1String("Enter")) {
        expectRefusal();
        QTest::keyClick(m_dialog->controls().widget(box), Qt::Key_Return);
    } else if (way == QLatin1String("Cancel")) {
        tabInto(QStringLiteral("cmdCancel"));
        expectRefusal();
        QTest::keyClick(m_dialog->controls().widget(QStringLiteral("cmdCancel")), Qt::Key_Return);
    } else {
        expectRefusal();
        click(QStringLiteral("cmdPrev"));
    }
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(c.visible(QStringLiteral("frm_Properties")), !taken);
    QCOMPARE(gaFields[size_t(slot)].sFieldName, taken ? name : stood);
    if (!taken) {
        QCOMPARE(c.text(box), name.toLower());
        click(QStringLiteral("cmdCancel"));
    }

    w.mnuFSave_Click();
    QVERIFY(f.platform->prompts.verifyAllShown());
    const QString stored = taken ? name : stood;
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), slot).value("fldn").toString(), stored);
    // The next start gives the field back as stored, without a word (the
    // other ways store the same).
    if (way != QLatin1String("Tab"))
        return;
    f.window.reset();
    frm_QuillmarEditor &again = f.open();
    QVERIFY(!again.programEnded());
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY(again.tvwGroups().node(key));
    QCOMPARE(gaFields[size_t(slot)].sFieldName, stored);
}

QTEST_MAIN(TestTypedNamesRun)
#include "tst_typednamesrun.moc"
