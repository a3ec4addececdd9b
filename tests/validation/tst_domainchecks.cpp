// The domain check with its host question and what a new domain does to the
// shown field and the sheet, and the checks that follow the domain: the
// display format, the default value, the two expressions and the URL or
// text-area control. Against the simulated host, the sheet's side recorded.

#include "FieldCheckFixture.h"
#include "host/globals.h"
#include "model/Domains.h"
#include "validation/CheckRows.h"
#include "validation/FieldChecks.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The two boxes go to mbValidateDomain in this order, package first, and also pick out their rows
// among the field checks.
const QString kPackage = QStringLiteral("txtDomainPackage");
const QString kCode = QStringLiteral("txtDomainCode");
// A field's first domain ticks these four boxes; a later domain leaves them as they are.
const QStringList kLinkBoxes{QStringLiteral("chkLinkDisplFormatToDomain"),
                             QStringLiteral("chkLinkMaxDisplLenToDomain"),
                             QStringLiteral("chkLinkMaxInpLenToDomain"),
                             QStringLiteral("chkLinkLabLenToDispLen")};

} // namespace

// Most tests follow one path: seed the last accepted domain and the shown field's record, type
// into the boxes, clear the recorded calls, run one check, then compare its answer with the
// messages, host calls, box texts and sheet calls. The remembered pair in gsOldDomainPackage and
// gsOldDomainCode decides whether the host is asked, while the record's nDomainIndex points into
// gaDomains. The later checks read that domain, so their tests give the field one first.
class TestDomainChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void domainWithAnEmptyBoxAsksNothing_data();
    void domainWithAnEmptyBoxAsksNothing();
    void unknownDomainIsAskedAgain();
    void firstDomainLinksTheLengths();
    void laterDomainLeavesTheLinks();
    void unchangedDomainAsksNothing();
    void refusedDataTypeOnEveryCheck();
    void domainWithoutAShownField();
    void bothDomainBoxesCheckThePair();

    void displayFormat_data();
    void displayFormat();

    void defaultValue_data();
    void defaultValue();

    void expressionsAndUrlArea();

private:
    void typeDomain(const QString &package, const QString &code);

    FieldCheckFixture f;
};

void TestDomainChecks::init()
{
    if (!f.setUp())
        QFAIL(qPrintable(f.reason()));
}

void TestDomainChecks::cleanup()
{
    f.tearDown();
}

// Fills the two boxes and leaves the check to the caller, so a test can clear the recorded calls
// in between.
void TestDomainChecks::typeDomain(const QString &package, const QString &code)
{
    f.controls->setText(kPackage, package);
    f.controls->setText(kCode, code);
}

void TestDomainChecks::domainWithAnEmptyBoxAsksNothing_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("code");
    QTest::newRow("empty package") << "" << "nope";
    QTest::newRow("empty code") << "dm" << "";
}

// Half a domain counts as nothing to check yet: the answer is true, and neither the host, the user
// nor the sheet hears of it.
void TestDomainChecks::domainWithAnEmptyBoxAsksNothing()
{
    QFETCH(QString, package);
    QFETCH(QString, code);
    typeDomain(package, code);
    f.clearCalls();
    QVERIFY(mbValidateDomain(*f.controls, kPackage, kCode));
    QVERIFY(f.calls().isEmpty());
    QVERIFY(f.shown().isEmpty());
    QVERIFY(f.sheet->calls.isEmpty());
}

void TestDomainChecks::unknownDomainIsAskedAgain()
{
    // The remembered pair and the record both start at dmorno, so typing dmnope counts as a change
    // and there is a former state that must survive the refusal.
    gsOldDomainPackage = QStringLiteral("dm");
    gsOldDomainCode = QStringLiteral("orno");
    const qint16 before = f.giveDomain(QStringLiteral("dmorno"));
    typeDomain(QStringLiteral("dm"), QStringLiteral("nope"));
    f.clearCalls();

    QVERIFY(!mbValidateDomain(*f.controls, kPackage, kCode));
    QCOMPARE(f.shown(), QStringList{QStringLiteral("3.6")});
    QCOMPARE(f.calls(QStringLiteral("get.domain.vrc")).size(), 1);
    // The code goes to the host padded with blanks, while the box keeps the text as typed.
    QVERIFY(f.calls(QStringLiteral("get.domain.vrc")).first().contains(QStringLiteral("\"nope        \"")));
    QCOMPARE(f.controls->text(kCode), QStringLiteral("nope"));
    // A domain the host does not know moves neither the remembered code nor the record's index. As
    // "nope" still differs from the remembered "orno", the second check below asks again and
    // brings the count to 2.
    QCOMPARE(gsOldDomainCode, QStringLiteral("orno"));
    QCOMPARE(gaFields[FieldCheckFixture::kField].nDomainIndex, before);
    QVERIFY(f.sheet->calls.isEmpty());

    QVERIFY(!mbValidateDomain(*f.controls, kPackage, kCode));
    QCOMPARE(f.calls(QStringLiteral("get.domain.vrc")).size(), 2);
}

// No earlier domain is seeded here, unlike in the next test. That is what makes the check tick the
// four link boxes.
void TestDomainChecks::firstDomainLinksTheLengths()
{
    typeDomain(QStringLiteral("dm"), QStringLiteral("stat"));
    f.clearCalls();

    QVERIFY(mbValidateDomain(*f.controls, kPackage, kCode));
    QVERIFY(f.shown().isEmpty());
    QCOMPARE(f.calls(QStringLiteral("get.domain.vrc")).size(), 1);
    for (const QString &box : kLinkBoxes)
        QVERIFY2(f.controls->value(box) == 1, qPrintable(box));
    // The whole list is compared, so the order counts: the defaults are set before the domain
    // data, and nothing else is called on the sheet.
    QCOMPARE(f.sheet->calls, (QStringList{QStringLiteral("gSetDomainDefaults"), QStringLiteral("mSetDomainData")}));
    // The record takes the domain at once, fetched with its constants.
    const tField &field = gaFields[FieldCheckFixture::kField];
    // The index must be above 0 before the lines below use it to reach into gaDomains.
    QVERIFY(field.nDomainIndex > 0);
    QCOMPARE(gaDomains[size_t(field.nDomainIndex)].sDomain, QStringLiteral("dmstat"));
    QCOMPARE(gaDomains[size_t(field.nDomainIndex)].lDataType, qint16(7));
    QCOMPARE(gaDomains[size_t(field.nDomainIndex)].aConstName[1], QStringLiteral("dmstat.open"));
    QCOMPARE(gsOldDomainPackage, QStringLiteral("dm"));
    QCOMPARE(gsOldDomainCode, QStringLiteral("stat"));
}

// The same new domain as in the test before, but with dmorno already accepted. The boxes stay at
// 0, so links the user has switched off are not switched on again by a change of domain.
void TestDomainChecks::laterDomainLeavesTheLinks()
{
    gsOldDomainPackage = QStringLiteral("dm");
    gsOldDomainCode = QStringLiteral("orno");
    f.giveDomain(QStringLiteral("dmorno"));
    typeDomain(QStringLiteral("dm"), QStringLiteral("stat"));

    QVERIFY(mbValidateDomain(*f.controls, kPackage, kCode));
    for (const QString &box : kLinkBoxes)
        QVERIFY2(f.controls->value(box) == 0, qPrintable(box));
    QCOMPARE(gaDomains[size_t(gaFields[FieldCheckFixture::kField].nDomainIndex)].sDomain,
             QStringLiteral("dmstat"));
    QCOMPARE(gsOldDomainCode, QStringLiteral("stat"));
}

// The typed pair equals the remembered one, which is enough for a true answer without a host
// question or any work on the sheet.
void TestDomainChecks::unchangedDomainAsksNothing()
{
    gsOldDomainPackage = QStringLiteral("dm");
    gsOldDomainCode = QStringLiteral("stat");
    f.giveDomain(QStringLiteral("dmstat"));
    typeDomain(QStringLiteral("dm"), QStringLiteral("stat"));
    f.clearCalls();

    QVERIFY(mbValidateDomain(*f.controls, kPackage, kCode));
    QVERIFY(f.calls().isEmpty());
    QVERIFY(f.sheet->calls.isEmpty());
}

void TestDomainChecks::refusedDataTypeOnEveryCheck()
{
    // The domain is added by its code alone and typed below with the package dm. Types 8 and 14
    // both exist for the host but are refused for a field.
    QVERIFY2(f.addDomain(QStringLiteral("flags"), 8, QStringLiteral("Flags")),
             qPrintable(f.reason() + f.host.dictionary.reason()));
    QVERIFY(f.addDomain(QStringLiteral("blob"), 14, QStringLiteral("Picture")));
    typeDomain(QStringLiteral("dm"), QStringLiteral("flags"));

    QVERIFY(!mbValidateDomain(*f.controls, kPackage, kCode));
    QCOMPARE(f.shown(), QStringList{QStringLiteral("2.28 Set")});
    // Accepted by the host, so the last accepted domain moves on; the
    // refusal comes again without a question.
    QCOMPARE(gsOldDomainCode, QStringLiteral("flags"));
    f.clearCalls();
    QVERIFY(!mbValidateDomain(*f.controls, kPackage, kCode));
    // The count of two shows that the message came again, although the unchanged pair spared the
    // host question. Remembering a domain therefore does not mean that the field may use it.
    QCOMPARE(f.shown().size(), 2);
    QVERIFY(f.calls(QStringLiteral("get.domain.vrc")).isEmpty());

    typeDomain(QStringLiteral("dm"), QStringLiteral("blob"));
    QVERIFY(!mbValidateDomain(*f.controls, kPackage, kCode));
    QCOMPARE(f.shown().last(), QStringLiteral("2.28 Binary"));
}

void TestDomainChecks::domainWithoutAShownField()
{
    gsOldDomainPackage = QStringLiteral("dm");
    gsOldDomainCode = QStringLiteral("orno");
    // With nothing selected in the window there is no shown field to take the domain.
    f.window->groups.setSelectedItem(nullptr);
    typeDomain(QStringLiteral("dm"), QStringLiteral("stat"));

    QVERIFY(!mbValidateDomain(*f.controls, kPackage, kCode));
    QCOMPARE(f.shown(), QStringList{QStringLiteral("3.5")});
    QCOMPARE(f.controls->text(kPackage), QStringLiteral("dm"));
    // The box held "stat" and is put back to the remembered "orno", so the sheet does not go on
    // showing a domain that no field took.
    QCOMPARE(f.controls->text(kCode), QStringLiteral("orno"));
    // Entry 0 must stay untouched: a check that took the missing field for index 0 would write the
    // new domain there.
    QCOMPARE(gaFields[0].nDomainIndex, qint16(0));
    QVERIFY(f.sheet->calls.isEmpty());
}

void TestDomainChecks::bothDomainBoxesCheckThePair()
{
    typeDomain(QStringLiteral("dm"), QStringLiteral("nope"));
    int rows = 0;
    // The rows are found by name, so their order in the family does not matter. The unknown domain
    // is never remembered, which is why the second row asks the host again instead of relying on
    // the first.
    for (const CheckRow &row : gFieldCheckRows()) {
        if (row.name != kPackage && row.name != kCode)
            continue;
        ++rows;
        f.clearCalls();
        QVERIFY(!row.check(*f.controls));
        QCOMPARE(f.calls(QStringLiteral("get.domain.vrc")).size(), 1);
        // The compared text stops after nope without a closing quote because the padding follows.
        QVERIFY(f.calls(QStringLiteral("get.domain.vrc")).first().startsWith(
            QStringLiteral("get.domain.vrc(\"dm\",\"nope")));
    }
    // Without this count the test would pass if neither row were found.
    QCOMPARE(rows, 2);
}

void TestDomainChecks::displayFormat_data()
{
    QTest::addColumn<QString>("domain");
    // The link is the state of the box that ties the maximum display length to the domain: 0 is
    // off, 1 is ticked and 2 is grey. The length 33 in the rows means that the check wrote
    // nothing.
    QTest::addColumn<int>("link");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("maxDisplay");
    QTest::addColumn<QStringList>("formatCalls");

    const QStringList refused{QStringLiteral("3.17")};
    // dd-mm-yyyy shows ten characters, and 10 replaces the 33.
    QTest::newRow("date, linked") << "dmdate" << 1 << "dd-mm-yyyy" << true << "10"
                                  << QStringList{QStringLiteral("vemo.format(9,\"dd-mm-yyyy\",0,0)")};
    // A grey link counts as linked. The format reaches the host with its blanks, yet the length is
    // 8, that of dd-mm-yy, and not the 10 characters typed.
    QTest::newRow("date, grey link") << "dmdate" << 2 << " dd-mm-yy " << true << "8"
                                     << QStringList{QStringLiteral("vemo.format(9,\" dd-mm-yy \",0,0)")};
    // Without the link the host still judges the format, but the length it would give is not
    // written.
    QTest::newRow("date, unlinked") << "dmdate" << 0 << "dd-mm-yyyy" << true << "33"
                                    << QStringList{QStringLiteral("vemo.format(9,\"dd-mm-yyyy\",0,0)")};
    QTest::newRow("date, refused by the host") << "dmdate" << 1 << "#9" << false << "33"
                                               << QStringList{QStringLiteral("vemo.format(9,\"#9\",0,0)")};
    // Blanks alone count as no format, and a date needs one, so the refusal comes before the host
    // is asked.
    QTest::newRow("date, blanks only") << "dmdate" << 1 << "  " << false << "33" << QStringList();
    QTest::newRow("date, outside the code page") << "dmdate" << 1 << "dd-mm-\u00e9" << false << "33"
                                                 << QStringList();
    QTest::newRow("double, empty") << "dmamnt" << 1 << "" << false << "33" << QStringList();
    // The host is asked about the double's format too, but even with the link ticked the length
    // stays at 33.
    QTest::newRow("double, measured but not written") << "dmamnt" << 1 << "9.99" << true << "33"
                                                      << QStringList{QStringLiteral("vemo.format(5,\"9.99\",0,0)")};
    // The text the host refuses for a date passes here unasked: for a string domain the format is
    // not checked.
    QTest::newRow("string, anything") << "dmorno" << 1 << "#9" << true << "33" << QStringList();
    QTest::newRow("enumerated, empty") << "dmstat" << 1 << "" << true << "33" << QStringList();
}

void TestDomainChecks::displayFormat()
{
    QFETCH(QString, domain);
    QFETCH(int, link);
    QFETCH(QString, format);
    QFETCH(bool, accepted);
    QFETCH(QString, maxDisplay);
    QFETCH(QStringList, formatCalls);
    f.giveDomain(domain);
    f.controls->setValue(QStringLiteral("chkLinkMaxDisplLenToDomain"), link);
    // 33 is a marker that no format in the table measures, so a length written by the check cannot
    // be mistaken for the starting value.
    f.controls->setText(QStringLiteral("txtMaxDispLen"), QStringLiteral("33"));
    f.controls->setText(QStringLiteral("txtDisplayFormat"), format);
    f.clearCalls();

    QCOMPARE(mbValidateDisplayFormat(*f.controls), accepted);
    QCOMPARE(f.shown(), accepted ? QStringList() : QStringList{QStringLiteral("3.17")});
    QCOMPARE(f.controls->text(QStringLiteral("txtMaxDispLen")), maxDisplay);
    QCOMPARE(f.calls(QStringLiteral("vemo.format")), formatCalls);
    // The format stays as typed, blanks included, whether it was accepted or refused.
    QCOMPARE(f.controls->text(QStringLiteral("txtDisplayFormat")), format);
}

void TestDomainChecks::defaultValue_data()
{
    QTest::addColumn<bool>("optionSetEnabled");
    QTest::addColumn<bool>("optionSet");
    QTest::addColumn<QString>("fieldType");
    QTest::addColumn<QString>("tableDefault");
    QTest::addColumn<bool>("mainTable");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");

    const QStringList none;
    const QStringList noDefault{QStringLiteral("2.34")};
    const QStringList noConstant{QStringLiteral("2.41")};
    // The disabled option-set button switches the whole check off, so even a text that is no
    // constant passes.
    QTest::newRow("option set off: anything") << false << true << "input" << "" << true << "nonsense" << none;
    // An option set on an input field needs a default from somewhere. The rows after it lift that
    // need one at a time: a field that is only displayed, a default from the table, or another
    // kind of control.
    QTest::newRow("option set, input, nothing") << true << true << "input" << "" << true << "" << noDefault;
    QTest::newRow("option set, display, nothing") << true << true << "display" << "" << true << "" << none;
    QTest::newRow("option set, display only, nothing") << true << true << "display.alone" << "" << true << "" << none;
    QTest::newRow("option set, table default") << true << true << "input" << "dmstat.open" << true << "" << none;
    QTest::newRow("not the option set, nothing") << true << false << "input" << "" << true << "" << none;
    QTest::newRow("a constant") << true << true << "input" << "" << true << "dmstat.closed" << none;
    // Constants are compared exactly: a capital letter or a leading blank is enough for a refusal,
    // and so is a constant that belongs to another domain.
    QTest::newRow("another case") << true << false << "input" << "" << true << "Dmstat.open" << noConstant;
    QTest::newRow("blank in front") << true << false << "input" << "" << true << " dmstat.open" << noConstant;
    QTest::newRow("constant of another domain") << true << false << "input" << "" << true << "dmyesno.yes" << noConstant;
    // Here the blanks around the text do no harm, unlike those before a constant. fmax and fmin
    // pass only while there is no main table; with one, the text is judged as a constant and
    // refused.
    QTest::newRow("fmax without a main table") << true << false << "input" << "" << false << " fmax($#) " << none;
    QTest::newRow("fmin without a main table") << true << false << "input" << "" << false << "fmin($#)" << none;
    QTest::newRow("fmax with a main table") << true << false << "input" << "" << true << "fmax($#)" << noConstant;
}

void TestDomainChecks::defaultValue()
{
    QFETCH(bool, optionSetEnabled);
    QFETCH(bool, optionSet);
    QFETCH(QString, fieldType);
    QFETCH(QString, tableDefault);
    QFETCH(bool, mainTable);
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    f.giveDomain(QStringLiteral("dmstat"));
    gFormContext.iSessionType = 1;
    gsMainTable = mainTable ? QStringLiteral("dmord100") : QString();
    f.controls->setEnabled(QStringLiteral("optOptionset"), optionSetEnabled);
    // One of the two buttons is switched on, so a row without the option set still has a kind of
    // control chosen.
    f.controls->setValue(optionSet ? QStringLiteral("optOptionset") : QStringLiteral("optListbox"), 1);
    f.chooseFieldType(fieldType);
    f.controls->setText(QStringLiteral("lblTableDefaultVal"), tableDefault);
    f.controls->setText(QStringLiteral("txtDefaultValue"), text);
    f.clearCalls();

    // The table has no column for the answer: the check must return true exactly when the row
    // expects no message.
    QCOMPARE(mbValidateDefaultValue(*f.controls), messages.isEmpty());
    QCOMPARE(f.shown(), messages);
    // The constants were fetched along with the domain before the calls were cleared, so the check
    // compares against memory and needs no host call.
    QVERIFY(f.calls().isEmpty());
}

void TestDomainChecks::expressionsAndUrlArea()
{
    // The two expressions refuse what the code page stores above 127,
    // without a message.
    f.controls->setText(QStringLiteral("txtLangUnitExpr"), QStringLiteral("caf\u00e9"));
    f.controls->setText(QStringLiteral("txtInpRefExpr"), QStringLiteral("\u20ac"));
    QVERIFY(!mbValidateLangUnitExpr(*f.controls));
    QVERIFY(!mbValidateInpRefExpr(*f.controls));
    // Plain ASCII passes and so does an empty expression, which shows that the refusals above came
    // from the characters alone.
    f.controls->setText(QStringLiteral("txtLangUnitExpr"), QStringLiteral("dmord100.amnt"));
    f.controls->setText(QStringLiteral("txtInpRefExpr"), QString());
    QVERIFY(mbValidateLangUnitExpr(*f.controls));
    QVERIFY(mbValidateInpRefExpr(*f.controls));

    // A URL or text area is for fields that are only shown.
    const QString url = QStringLiteral("optStrUrlArea");
    const QString normal = QStringLiteral("optStrNormal");
    f.controls->setValue(url, 1);
    f.chooseFieldType(QStringLiteral("display"));
    QVERIFY(mbValidateUrlArea(*f.controls));
    QCOMPARE(f.controls->value(url), 1);
    // For an input field the check does not refuse but corrects: it answers true, switches the URL
    // area off and the normal control on. A caller cannot tell from the answer that the choice has
    // changed.
    f.chooseFieldType(QStringLiteral("input"));
    QVERIFY(mbValidateUrlArea(*f.controls));
    QCOMPARE(f.controls->value(url), 0);
    QCOMPARE(f.controls->value(normal), 1);
    // This covers the whole test, so neither the refused expressions nor the corrected choice may
    // show a message.
    QVERIFY(f.shown().isEmpty());
}

QTEST_MAIN(TestDomainChecks)
#include "tst_domainchecks.moc"
