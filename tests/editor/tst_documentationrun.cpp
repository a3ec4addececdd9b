// The documentation text of a field from its sheet, on the demo form
// against the simulated host, on the real sheet offscreen: the text edited
// with its flags on every field of that name, the record's own name, the
// read-only run and a check the host did not answer. Host sessions and
// message boxes are scripted.

#include "LookupsRun.h"
#include "model/globals.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestDocumentationRun : public LookupsRunTest
{
    Q_OBJECT

private Q_SLOTS:
    void init() { setUpRun(); }
    void cleanup() { tearDownRun(); }

    void documentationOnEveryFieldOfTheName();
    void documentationOfTheRecordsName();
    void documentationReadOnly();
    void documentationAnswerMissed();
};

// The documentation edited on one field of the delivery address shows on
// its two other elements without asking the host again.
void TestDocumentationRun::documentationOnEveryFieldOfTheName()
{
    frm_QuillmarEditor &w = open();
    QVERIFY(!w.programEnded());
    PropertySheetDialog &dialog = openSheetDialog(w, QStringLiteral("f_10"));
    WidgetSheetControls &c = dialog.controls();
    c.setValue(QStringLiteral("tabProperties"), 5);
    activate(dialog);
    QCOMPARE(c.text(QStringLiteral("txtFieldName")), QStringLiteral("dmord100.dlad"));
    sim::SessionExpectation edit = expectation(QStringLiteral("write.tech.doc"));
    edit.answer.kind = sim::SessionAnswer::Kind::Text;
    edit.answer.text = QStringLiteral("Street and number");
    f.sessions->expect(edit);

    const qsizetype mark = f.callMark();
    QTest::mouseClick(c.widget(QStringLiteral("cmdDocuText")), Qt::LeftButton);
    const QStringList docuCalls
        = {QStringLiteral("write.tech.doc"), QStringLiteral("read.tech.doc"),
           QStringLiteral("check.tech.doc.exists")};
    QCOMPARE(
        f.calls(docuCalls, mark),
        (QStringList {QStringLiteral("write.tech.doc(\"2\",") + docuArguments("dmord100.dlad"),
                      QStringLiteral("check.tech.doc.exists(") + docuArguments("dmord100.dlad")}));
    QCOMPARE(c.value(QStringLiteral("chkDocu")), 1);
    QVERIFY(c.enabled(QStringLiteral("cmdDocuText")));
    dialog.sheet().cmdCancel_Click();

    const qsizetype after = f.callMark();
    for (const char *other : {"f_11", "f_12", "f_10"}) {
        PropertySheetDialog &shown = openSheetDialog(w, QLatin1String(other));
        shown.controls().setValue(QStringLiteral("tabProperties"), 5);
        QCOMPARE(shown.controls().value(QStringLiteral("chkDocu")), 1);
        shown.sheet().cmdCancel_Click();
    }
    QCOMPARE(f.calls(docuCalls, after), QStringList());
}

// A new name typed but not stored: both calls name the record's field, and
// the field of the typed name keeps its flags.
void TestDocumentationRun::documentationOfTheRecordsName()
{
    frm_QuillmarEditor &w = open();
    QVERIFY(!w.programEnded());
    const qint32 note = f.slotOf(QStringLiteral("dmord100.note"));
    QCOMPARE(note, 9);
    const bool noteChecked = gaFields[size_t(note)].bDocuChecked;
    const bool noteAvailable = gaFields[size_t(note)].bDocuAvailable;
    PropertySheetDialog &dialog = openSheetDialog(w, QStringLiteral("f_10"));
    WidgetSheetControls &c = dialog.controls();
    c.setValue(QStringLiteral("tabProperties"), 5);
    c.setText(QStringLiteral("txtFieldName"), QStringLiteral("dmord100.note"));
    sim::SessionExpectation edit = expectation(QStringLiteral("write.tech.doc"));
    edit.answer.kind = sim::SessionAnswer::Kind::Text;
    edit.answer.text = QStringLiteral("Street and number");
    f.sessions->expect(edit);

    const qsizetype mark = f.callMark();
    dialog.sheet().sheetClick(QStringLiteral("cmdDocuText"));
    QCOMPARE(
        f.calls({QStringLiteral("write.tech.doc"), QStringLiteral("check.tech.doc.exists")}, mark),
        (QStringList {QStringLiteral("write.tech.doc(\"2\",") + docuArguments("dmord100.dlad"),
                      QStringLiteral("check.tech.doc.exists(") + docuArguments("dmord100.dlad")}));
    QCOMPARE(gaFields[size_t(note)].bDocuChecked, noteChecked);
    QCOMPARE(gaFields[size_t(note)].bDocuAvailable, noteAvailable);
    for (qint32 slot = 10; slot <= 12; ++slot) {
        QVERIFY(gaFields[size_t(slot)].bDocuChecked);
        QVERIFY(gaFields[size_t(slot)].bDocuAvailable);
    }
    dialog.sheet().cmdCancel_Click();
}

// Read-only: the text is only shown, and no flag changes.
void TestDocumentationRun::documentationReadOnly()
{
    frm_QuillmarEditor &w = open(QStringLiteral("r"));
    QVERIFY(!w.programEnded());
    PropertySheetDialog &dialog = openSheetDialog(w, QStringLiteral("f_1"));
    WidgetSheetControls &c = dialog.controls();
    c.setValue(QStringLiteral("tabProperties"), 5);
    const tField before = gaFields[1];
    const int shownBefore = c.value(QStringLiteral("chkDocu"));
    f.sessions->expect(expectation(QStringLiteral("read.tech.doc")));

    const qsizetype mark = f.callMark();
    dialog.sheet().sheetClick(QStringLiteral("cmdDocuText"));
    QCOMPARE(f.calls({QStringLiteral("write.tech.doc"), QStringLiteral("read.tech.doc"),
                      QStringLiteral("check.tech.doc.exists")},
                     mark),
             QStringList {QStringLiteral("read.tech.doc(\"2\",") + docuArguments("dmord100.orno")});
    QCOMPARE(gaFields[1].bDocuChecked, before.bDocuChecked);
    QCOMPARE(gaFields[1].bDocuAvailable, before.bDocuAvailable);
    QCOMPARE(c.value(QStringLiteral("chkDocu")), shownBefore);
    dialog.sheet().cmdCancel_Click();
}

// The host gives no answer whether the documentation just written exists
// (the call refused): the box shows none, and the answer is filed for no
// field of the name, so that each asks the host again when its page shows.
void TestDocumentationRun::documentationAnswerMissed()
{
    frm_QuillmarEditor &w = open();
    QVERIFY(!w.programEnded());
    for (qint32 slot = 10; slot <= 12; ++slot)
        QVERIFY(!gaFields[size_t(slot)].bDocuChecked);
    PropertySheetDialog &dialog = openSheetDialog(w, QStringLiteral("f_10"));
    WidgetSheetControls &c = dialog.controls();
    sim::SessionExpectation edit = expectation(QStringLiteral("write.tech.doc"));
    edit.answer.kind = sim::SessionAnswer::Kind::Text;
    edit.answer.text = QStringLiteral("Street and number");
    f.sessions->expect(edit);
    const QString check = QStringLiteral("check.tech.doc.exists");
    f.host->injectHostError(kLibExtInt, check);
    f.platform->prompts.expectMessage(check + QLatin1Char('('), vbCritical);

    dialog.sheet().sheetClick(QStringLiteral("cmdDocuText"));
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(c.value(QStringLiteral("chkDocu")), 0);
    for (qint32 slot = 10; slot <= 12; ++slot)
        QVERIFY(!gaFields[size_t(slot)].bDocuChecked);
    dialog.sheet().cmdCancel_Click();

    const qsizetype mark = f.callMark();
    PropertySheetDialog &other = openSheetDialog(w, QStringLiteral("f_11"));
    other.controls().setValue(QStringLiteral("tabProperties"), 5);
    QCOMPARE(other.controls().value(QStringLiteral("chkDocu")), 1);
    QCOMPARE(f.calls({check}, mark),
             QStringList {check + QLatin1Char('(') + docuArguments("dmord100.dlad")});
    other.sheet().cmdCancel_Click();
}

QTEST_MAIN(TestDocumentationRun)
#include "tst_documentationrun.moc"
