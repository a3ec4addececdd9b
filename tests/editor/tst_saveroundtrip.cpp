// What a Save stores, the next start gives back as it was: a command given
// on a form, the design saved, and then the next start on the same
// dictionary compared with the design saved, a Save and Exit that find
// nothing to do, and a start in mode "i" that stores nothing.

#include "SaveRoundTrip.h"
#include "SheetRun.h"
#include "TableDialogAnswer.h"

#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"

#include <QAction>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

const QString kSheetWindow = QStringLiteral("frm_Properties");
const QString kTabs = QStringLiteral("tabProperties");
constexpr int kLabelPage = 2;

// The records of the design that carry a change flag.
QStringList flaggedRecords()
{
    QStringList flagged;
    for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
        const tField &f = gaFields[size_t(slot)];
        if (f.lFieldId > 0 && (f.bChanged || f.bChanged301 || f.bChanged302 || f.bChanged308))
            flagged << QStringLiteral("field %1 %2").arg(slot).arg(f.sFieldName);
    }
    for (size_t index = 0; index < gaGroups.size(); ++index) {
        if (gaGroups[index].Grpi >= 0 && gaGroups[index].bChanged)
            flagged << QStringLiteral("group %1").arg(index);
    }
    return flagged;
}

enum class Command {
    NewLabelField,
    GenerateDemo,
    GeneratePrintOrdersOneLine,
    GeneratePrintOrdersSeparateLines,
    MoveDown,
    SheetOkOnEveryNode,
};

} // namespace

class TestSaveRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY2(f.setUp(), qPrintable(f.reason())); }
    void cleanup()
    {
        QVERIFY(f.platform->prompts.verifyAllShown());
        f.tearDown();
        gsMainTable.clear();
    }

    void commandSavedComesBack_data();
    void commandSavedComesBack();
    void earlierLabelFieldRowsLoad_data();
    void earlierLabelFieldRowsLoad();

private:
    void okOnEverySheet(frm_QuillmarEditor &w);

    EditorRunFixture f;
};

// OK on the sheet of every node, each shown on its label page first (which
// looks the multi-occurrence label up where it differs from the single
// one), twice over: a sheet left as it was filled stores nothing and shows
// no box, also when it is filled from what an OK stored.
void TestSaveRoundTrip::okOnEverySheet(frm_QuillmarEditor &w)
{
    const QStringList keys = treeKeys(w.tvwGroups());
    for (int pass = 1; pass <= 2; ++pass) {
        for (const QString &key : std::as_const(keys)) {
            PropertySheet &sheet = openSheet(w, key);
            SheetControls &c = sheet.controls();
            if (gbIsFieldKey(key) && c.visible(kTabs))
                c.setValue(kTabs, kLabelPage);
            sheet.cmdOk_Click();
            QVERIFY2(!c.visible(kSheetWindow),
                     qPrintable(key + QStringLiteral(": OK was refused")));
            QVERIFY2(flaggedRecords().isEmpty(),
                     qPrintable(QStringLiteral("pass %1, OK on %2 stores: %3")
                                    .arg(pass)
                                    .arg(key, flaggedRecords().join(QStringLiteral(", ")))));
            QVERIFY2(!gbDesignChanged, qPrintable(key));
        }
    }
}

void TestSaveRoundTrip::commandSavedComesBack_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("printOrders");

    QTest::newRow("new label field") << Command::NewLabelField << false;
    QTest::newRow("generate form, demo") << Command::GenerateDemo << false;
    QTest::newRow("generate form, print orders, from and to on one line")
        << Command::GeneratePrintOrdersOneLine << true;
    QTest::newRow("generate form, print orders, from and to on lines of their own")
        << Command::GeneratePrintOrdersSeparateLines << true;
    QTest::newRow("a field moved down") << Command::MoveDown << false;
    QTest::newRow("OK without a change on the sheet of every node")
        << Command::SheetOkOnEveryNode << false;
}

void TestSaveRoundTrip::commandSavedComesBack()
{
    QFETCH(Command, command);
    QFETCH(bool, printOrders);
    const ModeLine line = printOrders ? ModeLine(printOrdersLine) : ModeLine(demoLine);

    frm_QuillmarEditor &w = f.openLine(line(QStringLiteral(" ")));
    QVERIFY(!w.programEnded());
    QVERIFY(!gbDesignChanged);
    const auto choose = [&w](const char *item) {
        QAction *action = w.menuItem(QLatin1String(item));
        QVERIFY2(action && action->isEnabled(), item);
        action->trigger();
    };

    switch (command) {
    case Command::NewLabelField:
        w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_13")));
        w.mUpdateCommandStates();
        choose("mnuEInsertField");
        break;
    case Command::GenerateDemo:
        f.expectHostBox(QStringLiteral("qmrs0010"), vbYesNo + vbExclamation, vbYes);
        choose("mnuOGenerateForm");
        break;
    case Command::GeneratePrintOrdersOneLine:
    case Command::GeneratePrintOrdersSeparateLines:
        answerTableDialog(QStringLiteral("dmord100"),
                          command == Command::GeneratePrintOrdersSeparateLines);
        choose("mnuOGenerateForm");
        break;
    case Command::MoveDown:
        w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_7")));
        w.mUpdateCommandStates();
        choose("mnuMDown");
        break;
    case Command::SheetOkOnEveryNode:
        okOnEverySheet(w);
        break;
    }
    if (QTest::currentTestFailed())
        return;
    const QString form = line(QStringLiteral(" ")).section(QLatin1Char(' '), 2, 2);
    const QStringList before = f.designRows(form);
    choose("mnuFSave");
    QVERIFY(!gbDesignChanged);
    // The command's change is stored; OK without a change stores nothing.
    QCOMPARE(f.designRows(form) == before, command == Command::SheetOkOnEveryNode);

    const QStringList findings = saveRoundTripFindings(f, line);
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QStringLiteral("\n  "))));
}

void TestSaveRoundTrip::earlierLabelFieldRowsLoad_data()
{
    QTest::addColumn<QString>("columns"); // of the demo's label field's row
    QTest::addColumn<int>("fieldLength");
    QTest::addColumn<int>("inputLength");

    QTest::newRow("display length 1 with lengths of 0")
        << "maxd = 0, mxdl = 1, maxi = 0, mxil = 1, flen = 1" << 0 << 0;
    QTest::newRow("linked input length 1 without a domain") << "maxi = 1, mxil = 1" << 13 << 0;
}

// A label field as earlier releases stored it, with lengths its own rules
// do not give it: the start loads it and brings it in line (the design is
// changed, as for any field whose domain moved on), a Save stores that,
// and from then on the design comes back as it was stored.
void TestSaveRoundTrip::earlierLabelFieldRowsLoad()
{
    QFETCH(QString, columns);
    QFETCH(int, fieldLength);
    QFETCH(int, inputLength);
    constexpr qint32 kLabelField = 6;
    QSqlQuery query(f.dictionary.shared()->database());
    QVERIFY2(query.exec(QStringLiteral("UPDATE kxadv301 SET %1 WHERE sequ = %2 AND cfrm = "
                                       "'1110m0001' AND vers = 'D01'")
                            .arg(columns)
                            .arg(kLabelField)),
             qPrintable(query.lastError().text()));

    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    const tField &label = gaFields[size_t(kLabelField)];
    QCOMPARE(label.sFieldName, QStringLiteral("label.only"));
    QVERIFY(w.tvwGroups().node(QStringLiteral("f_6")));
    QCOMPARE(int(label.iFieldLength), fieldLength);
    QCOMPARE(int(label.iMaxInpLen), inputLength);
    QVERIFY(gbDesignChanged);

    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), kLabelField).value("flen").toInt(),
             fieldLength);
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), kLabelField).value("maxi").toInt(),
             inputLength);
    const QStringList findings = saveRoundTripFindings(f, demoLine);
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QStringLiteral("\n  "))));
}

QTEST_MAIN(TestSaveRoundTrip)
#include "tst_saveroundtrip.moc"
