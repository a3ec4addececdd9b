// The checks of the field and picture names, the element, the field type
// and the search field, against the simulated host, with the sheet's side
// recorded.

#include "FieldCheckFixture.h"
#include "host/CallPath.h"
#include "model/HostFill.h"
#include "validation/CheckRows.h"
#include "validation/FieldChecks.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

// Runs the name, element, type and search checks on a fixture whose sheet side merely records the
// callbacks it gets. A test puts texts into the boxes, presets the remembered names or scripts the
// sheet's answer, clears the logs and calls one check. It then compares the result with the
// messages shown, the host calls made and the recorded callbacks with their order. The remembered
// names in gsOldFieldName and gsOldPictFieldName are shared globals that decide whether a check
// asks the host at all. The last test goes through the table of check rows instead of calling the
// checks by function.
class TestFieldNameChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void element_data();
    void element();
    void fieldType_data();
    void fieldType();
    void tableFieldShape_data();
    void tableFieldShape();
    void tableFieldExistsPadsTheField();

    void tableFieldNameLoadsItsDefinition();
    void unchangedNameAsksNothingAndRefreshesTheCaptions();
    void plainNameMakesAPlainField();
    void unknownTableFieldIsReportedOnce();
    void tableFieldOfARefusedDataType();
    void nameOutsideTheCodePage();
    void nameWithAControlCharacter_data();
    void nameWithAControlCharacter();

    void pictureName_data();
    void pictureName();

    void searchField_data();
    void searchField();
    void searchFieldOfAnUnknownTable();

    void refusedLookUpIsNoAnswer_data();
    void refusedLookUpIsNoAnswer();
    void unansweredDefinitionKeepsTheField();

    void eachRowReachesItsCheck_data();
    void eachRowReachesItsCheck();

private:
    // Applies "box='text'", "box=v1" (a value), "box=off" (disabled),
    // "type=name" (the field type), "domain=key" and "ref=table" (the
    // shown field's reference table) in order.
    void apply(const QStringList &settings);

    // The controls, the simulated host and the recording sheet that all tests here work on.
    FieldCheckFixture f;
};

// Qt Test calls this before every data row as well as before every plain test, so rows don't build
// on each other. A failure here keeps the test function from running.
void TestFieldNameChecks::init()
{
    if (!f.setUp())
        QFAIL(qPrintable(f.reason()));
}

void TestFieldNameChecks::cleanup()
{
    f.tearDown();
}

// The rows set the range at 1 to 999 and show how loosely the number is read: "12x" passes because
// it begins with a number in range, while "x12" does not begin with one and is refused like "0".
void TestFieldNameChecks::element_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("0") << "0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("1000") << "1000" << false;
    QTest::newRow("negative") << "-1" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("999") << "999" << true;
    QTest::newRow("blanks around") << "  5 " << true;
    QTest::newRow("number then letters") << "12x" << true;
    QTest::newRow("letters") << "x12" << false;
}

// A refusal shows message 2.20 once. The box keeps its text either way, so "  5 " stays with its
// blanks.
void TestFieldNameChecks::element()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    f.controls->setText(QStringLiteral("txtElement"), text);

    QCOMPARE(mbValidateElement(*f.controls), accepted);
    QCOMPARE(f.shown(), accepted ? QStringList() : QStringList{QStringLiteral("2.20")});
    QCOMPARE(f.controls->text(QStringLiteral("txtElement")), text);
}

// The messages column also carries the expected result: a row with an empty list expects the type
// to be accepted.
void TestFieldNameChecks::fieldType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("workflow status") << "workflow.status" << QStringList{QStringLiteral("2.44")};
    QTest::newRow("input") << "input" << QStringList();
    QTest::newRow("display only") << "display.alone" << QStringList();
}

void TestFieldNameChecks::fieldType()
{
    QFETCH(QString, type);
    QFETCH(QStringList, messages);
    f.chooseFieldType(type);

    QCOMPARE(mbValidateFieldType(*f.controls), messages.isEmpty());
    QCOMPARE(f.shown(), messages);
}

// The shape is a dot at position 9 and a number in positions 6 to 8. In "dmord+1..x" those three
// are "+1.", which still reads as a number; in "dmord.1..x" they are ".1.", with one point too
// many. "picture.field" has its dot at position 8 and so is a plain name.
void TestFieldNameChecks::tableFieldShape_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shape");

    QTest::newRow("table field") << "dmord100.orno" << true;
    QTest::newRow("only the table and the dot") << "dmord100." << true;
    QTest::newRow("positions 1 to 5 untested") << "?? ??100.x" << true;
    QTest::newRow("sign and decimal point") << "dmord+1..x" << true;
    QTest::newRow("blanks around the number") << "dmord 1 .x" << true;
    QTest::newRow("plain name") << "my.field" << false;
    QTest::newRow("too short") << "dmord100" << false;
    QTest::newRow("no dot at 9") << "dmord100x" << false;
    QTest::newRow("letter in the number") << "dmord1x0.orno" << false;
    QTest::newRow("exponent") << "dmord1e2.orno" << false;
    QTest::newRow("hexadecimal") << "dmord0x1.orno" << false;
    QTest::newRow("two decimal points") << "dmord.1..x" << false;
    QTest::newRow("blanks only") << "dmord   .x" << false;
    QTest::newRow("picture name") << "picture.field" << false;
}

// Just the shape counts here, so a name passes without the table or the field having to exist.
void TestFieldNameChecks::tableFieldShape()
{
    QFETCH(QString, name);
    QFETCH(bool, shape);
    QCOMPARE(mbLooksLikeTableField(name), shape);
}

// The argument is input and output: on success the full name is replaced by the field part alone,
// filled with blanks to eight characters, so "dmord100.amnt" comes back as "amnt" and four blanks.
// A caller that still needs the full name must keep its own copy.
void TestFieldNameChecks::tableFieldExistsPadsTheField()
{
    QString name = QStringLiteral("dmord100.amnt");
    f.clearCalls();
    QVERIFY(mbTableFieldExists(name));
    QCOMPARE(name, QStringLiteral("amnt    "));
    QCOMPARE(f.calls(QStringLiteral("get.table.vrc")).size(), 1);
    // The table number goes to the host as the quoted text "100", with its digits taken from
    // positions 6 to 8 of the name.
    QVERIFY(f.calls(QStringLiteral("get.table.vrc")).first().contains(QStringLiteral("\"100\",0,")));
    QCOMPARE(f.calls(QStringLiteral("get.tablefield.info")).size(), 1);
    // The host is asked with the padded field, the same form the caller gets back.
    QVERIFY(f.calls(QStringLiteral("get.tablefield.info")).first().contains(QStringLiteral("\"amnt    \"")));

    // With an unknown table the argument stays as it was, since the padded field is written for a
    // name that was found.
    QString unknownTable = QStringLiteral("dmord999.amnt");
    QVERIFY(!mbTableFieldExists(unknownTable));
    QCOMPARE(unknownTable, QStringLiteral("dmord999.amnt"));
    QString unknownField = QStringLiteral("dmord100.xxxx");
    QVERIFY(!mbTableFieldExists(unknownField));
}

// The full path of an accepted table field: lower-case the name, ask the host whether table and
// field exist, have the sheet load the definition, apply the domain, then refresh captions and
// remember the name.
void TestFieldNameChecks::tableFieldNameLoadsItsDefinition()
{
    f.controls->setText(QStringLiteral("txtElement"), QStringLiteral("2"));
    f.controls->setText(QStringLiteral("txtFieldName"), QStringLiteral("DMORD100.AMNT"));
    f.clearCalls();

    QVERIFY(mbValidateFieldName(*f.controls));
    QCOMPARE(f.controls->text(QStringLiteral("txtFieldName")), QStringLiteral("dmord100.amnt"));
    // Two calls in this order, because the field look-up comes after the table's. The recording
    // sheet asks the host nothing, so the definition's own look-up does not show up here.
    QCOMPARE(f.calls().size(), 2);
    QVERIFY(f.calls().at(0).startsWith(QStringLiteral("get.table.vrc(")));
    QVERIFY(f.calls().at(1).startsWith(QStringLiteral("get.tablefield.info(")));
    // The order matters: the table field flag is cleared before the definition is loaded, and the
    // domain data is applied after the defaults and the old field check. The fields are enabled
    // last, when the new state is complete.
    QCOMPARE(f.sheet->calls,
             (QStringList{QStringLiteral("setCurrentIsTableField 0"),
                          QStringLiteral("mbGetTableFieldData dmord100.amnt"),
                          QStringLiteral("gSetDomainDefaults"), QStringLiteral("mCheckOldField"),
                          QStringLiteral("mSetDomainData"), QStringLiteral("mEnableFields 1")}));
    QCOMPARE(f.controls->value(QStringLiteral("chkLinkLabLenToDispLen")), 1);
    // The name and the element are repeated in captions numbered 1 to 6, and a check of the name
    // has to refresh both sets.
    for (int page = 1; page <= 6; ++page) {
        QCOMPARE(f.controls->text(QStringLiteral("lblFieldNameText(%1)").arg(page)),
                 QStringLiteral("dmord100.amnt"));
        QCOMPARE(f.controls->text(QStringLiteral("lblElementText(%1)").arg(page)), QStringLiteral("2"));
    }
    // The lower-cased form is what gets remembered, so a later comparison is made with the text
    // now in the box.
    QCOMPARE(gsOldFieldName, QStringLiteral("dmord100.amnt"));
    QVERIFY(f.shown().isEmpty());
}

// The remembered name equals the box, so the check accepts without a host call or a callback. It
// still writes the captions, which is how an element changed in the meantime gets through to them.
void TestFieldNameChecks::unchangedNameAsksNothingAndRefreshesTheCaptions()
{
    f.controls->setText(QStringLiteral("txtFieldName"), QStringLiteral("dmord100.amnt"));
    gsOldFieldName = QStringLiteral("dmord100.amnt");
    f.controls->setText(QStringLiteral("txtElement"), QStringLiteral("3"));
    // A wrong caption is planted so that its replacement proves the refresh took place.
    f.controls->setText(QStringLiteral("lblFieldNameText(4)"), QStringLiteral("stale"));
    f.clearCalls();

    QVERIFY(mbValidateFieldName(*f.controls));
    QVERIFY(f.calls().isEmpty());
    QVERIFY(f.sheet->calls.isEmpty());
    QCOMPARE(f.controls->text(QStringLiteral("lblFieldNameText(4)")), QStringLiteral("dmord100.amnt"));
    QCOMPARE(f.controls->text(QStringLiteral("lblElementText(6)")), QStringLiteral("3"));
}

// A name without the table field shape needs no look-up, but the field still has to lose its table
// field state and pass through the old field check and the domain step.
void TestFieldNameChecks::plainNameMakesAPlainField()
{
    // Starts as a table field, so that the false found afterwards must come from the check.
    f.sheet->isTableField = true;
    f.controls->setValue(QStringLiteral("chkNoControl"), 1);
    f.controls->setText(QStringLiteral("txtFieldName"), QStringLiteral("my.field"));
    f.clearCalls();

    QVERIFY(mbValidateFieldName(*f.controls));
    QVERIFY(f.calls().isEmpty());
    QVERIFY(!f.sheet->isTableField);
    // A label-only field gets its controls disabled.
    QCOMPARE(f.sheet->calls,
             (QStringList{QStringLiteral("setCurrentIsTableField 0"), QStringLiteral("mCheckOldField"),
                          QStringLiteral("mSetDomainData"), QStringLiteral("mEnableFields 0")}));
}

// An unknown field is refused with 2.27, and the field is reset to one without a table definition.
// The name is remembered in spite of the refusal, so leaving the box again with the same text
// passes and does not repeat the message.
void TestFieldNameChecks::unknownTableFieldIsReportedOnce()
{
    f.controls->setText(QStringLiteral("txtFieldName"), QStringLiteral("dmord100.xxxx"));

    QVERIFY(!mbValidateFieldName(*f.controls));
    QCOMPARE(f.shown(), QStringList{QStringLiteral("2.27 dmord100.xxxx")});
    // Between clearing the flag and the usual closing steps come the reset of the domain
    // properties and a disabling of the fields; the last callback enables them again.
    QCOMPARE(f.sheet->calls,
             (QStringList{QStringLiteral("setCurrentIsTableField 0"), QStringLiteral("mResetDomainProps"),
                          QStringLiteral("mEnableFields 0"), QStringLiteral("mCheckOldField"),
                          QStringLiteral("mSetDomainData"), QStringLiteral("mEnableFields 1")}));
    QCOMPARE(gsOldFieldName, QStringLiteral("dmord100.xxxx"));

    // Empties the host log and the callback list but not the messages, so the count of one below
    // means that no second box was shown.
    f.clearCalls();
    f.sheet->calls.clear();
    QVERIFY(mbValidateFieldName(*f.controls));
    QCOMPARE(f.shown().size(), 1);
    QVERIFY(f.calls().isEmpty());
    QVERIFY(f.sheet->calls.isEmpty());
}

// The name exists and its definition loads, yet the data type of its domain is refused. This
// verdict can fall only after the sheet has given the record the domain, so the refusal comes with
// the definition already applied.
void TestFieldNameChecks::tableFieldOfARefusedDataType()
{
    QVERIFY2(f.addDomain(QStringLiteral("flags"), 8, QStringLiteral("Flags")), qPrintable(f.reason() + f.host.dictionary.reason()));
    // The new table field is defined on the domain added just above; on the record side the same
    // domain goes by its key with the package in front, "dmflags".
    QVERIFY(f.addTableField(QStringLiteral("ord"), QStringLiteral("100"), QStringLiteral("flgs"), 10,
                            QStringLiteral("flags")));
    // The sheet's load gives the record the table field's domain.
    f.sheet->onGetTableFieldData = [this](const QString &) {
        return f.giveDomain(QStringLiteral("dmflags")) > 0;
    };
    f.controls->setText(QStringLiteral("txtFieldName"), QStringLiteral("dmord100.flgs"));

    QVERIFY(!mbValidateFieldName(*f.controls));
    QCOMPARE(f.shown(), QStringList{QStringLiteral("2.28 Set")});
    // The field is still switched to its definition.
    QVERIFY(f.sheet->calls.contains(QStringLiteral("mSetDomainData")));
}

// A character above ASCII makes the check refuse silently, before any look-up or callback. The
// name is lower-cased and remembered all the same: the capital U+00C9 becomes U+00E9 both in the
// box and in gsOldFieldName.
void TestFieldNameChecks::nameOutsideTheCodePage()
{
    gsOldFieldName = QStringLiteral("dmord100.orno");
    f.controls->setText(QStringLiteral("txtFieldName"), QStringLiteral("CAF\u00c9"));
    f.clearCalls();

    QVERIFY(!mbValidateFieldName(*f.controls));
    QCOMPARE(f.controls->text(QStringLiteral("txtFieldName")), QStringLiteral("caf\u00e9"));
    QVERIFY(f.shown().isEmpty());
    QVERIFY(f.calls().isEmpty());
    QVERIFY(f.sheet->calls.isEmpty());
    QCOMPARE(gsOldFieldName, QStringLiteral("caf\u00e9"));
}

// Eight texts for each of the two name boxes, sixteen rows. The texts are already lower case, so
// the test can expect the box to keep exactly what was set.
void TestFieldNameChecks::nameWithAControlCharacter_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    for (const char *box : {"txtFieldName", "txtFieldNamePict"}) {
        // addRow() formats the box name into the row's tag, which keeps the tags of the two boxes
        // apart.
        QTest::addRow("%s ending in U+0001", box) << box << QStringLiteral("dm.top\u0001");
        QTest::addRow("%s with a tab", box) << box << QStringLiteral("dm\ttop");
        QTest::addRow("%s with DEL", box) << box << QStringLiteral("dm.top\u007f");
        // Beyond printable ASCII, outside the code page's upper half too.
        QTest::addRow("%s with U+200B", box) << box << QStringLiteral("dmord100.orn\u200bo");
        QTest::addRow("%s with U+FFFE", box) << box << QStringLiteral("dm\ufffe");
        QTest::addRow("%s with U+2028", box) << box << QStringLiteral("dm\u2028top");
        QTest::addRow("%s with U+202E", box) << box << QStringLiteral("\u202edm.top");
        QTest::addRow("%s with omega", box) << box << QStringLiteral("dm.\u03c9");
    }
}

// A name set into the box, typed or pasted with a character beyond
// printable ASCII (a zoom may write a control character) fails as the code
// page's upper half does: silently, with no host call.
void TestFieldNameChecks::nameWithAControlCharacter()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    // Both remembered names differ from all the texts, so a check can't take the shortcut for an
    // unchanged name. The row with U+200B has the dot at position 9 like a table field; the empty
    // host log shows that its characters are judged before any look-up.
    gsOldFieldName = QStringLiteral("dmord100.orno");
    gsOldPictFieldName = QStringLiteral("picture.field");
    f.controls->setText(box, text);
    f.clearCalls();

    const bool accepted = box == QLatin1String("txtFieldName") ? mbValidateFieldName(*f.controls)
                                                               : mbValidatePictFieldName(*f.controls);
    QVERIFY(!accepted);
    QCOMPARE(f.controls->text(box), text);
    QVERIFY(f.shown().isEmpty());
    QVERIFY(f.calls().isEmpty());
    QVERIFY(f.sheet->calls.isEmpty());
}

// The picture name is judged the other way round from the field name: an existing table field is
// refused with 2.33. The call counts show how far a look-up got: two when the table is known, one
// when it is not, none for a plain or unchanged name.
void TestFieldNameChecks::pictureName_data()
{
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("hostCalls");

    QTest::newRow("existing table field") << "" << "DMORD100.AMNT" << false
                                          << QStringList{QStringLiteral("2.33 dmord100.amnt")} << 2;
    QTest::newRow("unknown table field") << "" << "dmord100.xxxx" << false
                                         << QStringList{QStringLiteral("2.27 dmord100.xxxx")} << 2;
    QTest::newRow("unknown table") << "" << "dmord999.xxxx" << false
                                   << QStringList{QStringLiteral("2.27 dmord999.xxxx")} << 1;
    QTest::newRow("plain name") << "" << "picture.field" << true << QStringList() << 0;
    // The name equals the remembered one, so it passes without being asked about, although as a
    // new name it would be refused like the first row.
    QTest::newRow("seen last, even as another picture's")
        << "dmord100.amnt" << "dmord100.amnt" << true << QStringList() << 0;
}

// The box and the remembered name both end up in lower case, whether the check accepts or refuses.
void TestFieldNameChecks::pictureName()
{
    QFETCH(QString, oldName);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QStringList, messages);
    QFETCH(int, hostCalls);
    gsOldPictFieldName = oldName;
    f.controls->setText(QStringLiteral("txtFieldNamePict"), typed);
    f.clearCalls();

    QCOMPARE(mbValidatePictFieldName(*f.controls), accepted);
    QCOMPARE(f.shown(), messages);
    QCOMPARE(f.calls().size(), hostCalls);
    QCOMPARE(f.controls->text(QStringLiteral("txtFieldNamePict")), typed.toLower());
    QCOMPARE(gsOldPictFieldName, typed.toLower());
}

// Message 2.37 carries the typed name, the reference table and the shown field's name, joined by
// bars; without a reference table the middle part is empty. The last column counts the search
// look-up alone, which is not made when the text names a table other than the reference or there
// is no reference.
void TestFieldNameChecks::searchField_data()
{
    QTest::addColumn<QString>("refTable");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("searchCalls");

    QTest::newRow("empty") << "dmcom010" << "" << true << QStringList() << 0;
    QTest::newRow("text field of the table") << "dmcom010" << "dmcom010.dsca" << true << QStringList() << 1;
    QTest::newRow("unknown field")
        << "dmcom010" << "dmcom010.xxxx" << false
        << QStringList{QStringLiteral("2.37 dmcom010.xxxx|dmcom010|dmord100.cuno")} << 1;
    QTest::newRow("field of a non-text domain")
        << "dmcom010" << "dmcom010.cnum" << false << QStringList{QStringLiteral("2.38 dmcom010.cnum")} << 1;
    QTest::newRow("another table")
        << "dmcom010" << "dmord100.orno" << false
        << QStringList{QStringLiteral("2.37 dmord100.orno|dmcom010|dmord100.cuno")} << 0;
    QTest::newRow("no reference")
        << "" << "dmcom010.dsca" << false
        << QStringList{QStringLiteral("2.37 dmcom010.dsca||dmord100.cuno")} << 0;
}

// One set-up serves all rows: the host gets an additional field "cnum" on a domain of another data
// type, needed by the row that expects 2.38.
void TestFieldNameChecks::searchField()
{
    QFETCH(QString, refTable);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QStringList, messages);
    QFETCH(int, searchCalls);
    QVERIFY2(f.addDomain(QStringLiteral("cnum"), 2, QStringLiteral("Customer count")),
             qPrintable(f.reason() + f.host.dictionary.reason()));
    QVERIFY(f.addTableField(QStringLiteral("com"), QStringLiteral("010"), QStringLiteral("cnum"), 3,
                            QStringLiteral("cnum")));
    // This name is the third part of the expected 2.37 messages.
    gaFields[FieldCheckFixture::kField].sFieldName = QStringLiteral("dmord100.cuno");
    f.sheet->refTable = refTable;
    f.controls->setText(QStringLiteral("txtSearchDesc"), text);
    f.clearCalls();

    QCOMPARE(mbValidateSearchDesc(*f.controls), accepted);
    QCOMPARE(f.shown(), messages);
    QCOMPARE(f.calls(QStringLiteral("validate.searchdesc")).size(), searchCalls);
    // The look-up's last argument is the field without its table: "dmcom010." takes nine
    // characters, so mid(9) of "dmcom010.dsca" is "dsca". The condition keeps first() from being
    // called on an empty list.
    if (searchCalls)
        QVERIFY(f.calls(QStringLiteral("validate.searchdesc")).first().endsWith(
            QStringLiteral("\"%1\")").arg(text.mid(9))));
}

// The text begins with the reference table but has no dot after its eight characters. The table
// look-up is made once and finds no such table; the check then accepts silently and never reaches
// the search look-up.
void TestFieldNameChecks::searchFieldOfAnUnknownTable()
{
    f.sheet->refTable = QStringLiteral("dmabc123");
    f.controls->setText(QStringLiteral("txtSearchDesc"), QStringLiteral("dmabc123whatever"));
    f.clearCalls();

    QVERIFY(mbValidateSearchDesc(*f.controls));
    QVERIFY(f.shown().isEmpty());
    QCOMPARE(f.calls(QStringLiteral("get.table.vrc")).size(), 1);
    QVERIFY(f.calls(QStringLiteral("validate.searchdesc")).isEmpty());
}

// ---- A look-up the host refused ----------------------------------------------------

// The host refuses a look-up of the name checks (as it answers a dictionary
// another program holds): no answer. The check refuses with no box of its
// own (the call path has shown the host's error), the box keeps the name,
// the field stays what it was, and the name is not noted, so that the next
// check asks again.
void TestFieldNameChecks::refusedLookUpIsNoAnswer_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refused");

    QTest::newRow("field name, the table's VRC")
        << "txtFieldName" << "dmord100.amnt" << "get.table.vrc";
    QTest::newRow("field name, the table field")
        << "txtFieldName" << "dmord100.amnt" << "get.tablefield.info";
    QTest::newRow("picture name, the table's VRC")
        << "txtFieldNamePict" << "dmord100.amnt" << "get.table.vrc";
    QTest::newRow("search field, the table's VRC")
        << "txtSearchDesc" << "dmcom010.dsca" << "get.table.vrc";
    QTest::newRow("search field, its own look-up")
        << "txtSearchDesc" << "dmcom010.dsca" << "validate.searchdesc";
}

void TestFieldNameChecks::refusedLookUpIsNoAnswer()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, refused);

    // Picks the check that belongs to the row's box, so the same expectations can be applied to
    // all three.
    const auto check = [&box](SheetControls &c) {
        if (box == QLatin1String("txtFieldName"))
            return mbValidateFieldName(c);
        if (box == QLatin1String("txtFieldNamePict"))
            return mbValidatePictFieldName(c);
        return mbValidateSearchDesc(c);
    };
    gaFields[FieldCheckFixture::kField].sFieldName = QStringLiteral("dmord100.cuno");
    f.sheet->refTable = QStringLiteral("dmcom010");
    f.sheet->isTableField = true;
    // Both remembered names are set to a value that differs from the typed texts. The checks
    // therefore have to ask the host, and any change to either name shows up below.
    gsOldFieldName = gsOldPictFieldName = QStringLiteral("dmord100.orno");
    f.controls->setText(box, typed);
    f.clearCalls();

    // Has to follow clearCalls() and come directly before the check, as it is that check's look-up
    // which must meet the error.
    f.host.host->injectHostError(kLibExtInt, refused);
    QVERIFY(!check(*f.controls));
    QCOMPARE(f.controls->text(box), typed);
    QCOMPARE(f.calls(refused).size(), 1);
    const QStringList shown = f.shown();
    QCOMPARE(shown.size(), 1);
    // The single message is the call path's own error text, recognised by the refused function's
    // name followed by its opening bracket.
    QVERIFY2(shown.first().contains(refused + QLatin1Char('(')), qPrintable(shown.first()));
    QVERIFY(f.sheet->isTableField);
    // The filter matches each callback with "Domain" in its name, such as gSetDomainDefaults,
    // mResetDomainProps and mSetDomainData, so none of the definition may have been applied or
    // reset.
    QCOMPARE(f.sheet->calls.filter(QStringLiteral("Domain")), QStringList());
    QCOMPARE(f.sheet->calls.filter(QStringLiteral("setCurrentIsTableField 0")), QStringList());
    QCOMPARE(gsOldFieldName, QStringLiteral("dmord100.orno"));
    QCOMPARE(gsOldPictFieldName, QStringLiteral("dmord100.orno"));

    // Asked again, the host answers.
    f.clearCalls();
    // The result is not compared, because it differs by box even with an answer: "dmord100.amnt"
    // is accepted as a field name but refused as a picture name. What counts is that the host is
    // asked again.
    check(*f.controls);
    QCOMPARE(f.calls(refused).size(), 1);
}

// The name is known, but the definition the sheet then reads gets no
// answer: the field stays the table field it was, and nothing of the
// definition is applied.
void TestFieldNameChecks::unansweredDefinitionKeepsTheField()
{
    f.sheet->isTableField = true;
    // Plays a sheet whose load clears the flag and then gets no answer. The false alone would not
    // tell this from a load that failed with an answer; gNoteHostAnswerMissed() marks the
    // difference.
    f.sheet->onGetTableFieldData = [this](const QString &) {
        f.sheet->isTableField = false;
        gNoteHostAnswerMissed();
        return false;
    };
    gsOldFieldName = QStringLiteral("dmord100.orno");
    f.controls->setText(QStringLiteral("txtFieldName"), QStringLiteral("dmord100.amnt"));

    QVERIFY(!mbValidateFieldName(*f.controls));
    // The scripted load left the flag false, so the true found here was put back by the check.
    QVERIFY(f.sheet->isTableField);
    QCOMPARE(f.sheet->calls.filter(QStringLiteral("Domain")), QStringList());
    QVERIFY(!f.sheet->calls.contains(QStringLiteral("mCheckOldField")));
    // The old name is still remembered, so the new one counts as changed and the next check asks
    // for it again.
    QCOMPARE(gsOldFieldName, QStringLiteral("dmord100.orno"));
    QVERIFY(f.shown().isEmpty());
}

// The words type, domain and ref are tried before the forms of a box setting. A quoted text starts
// with its quote, so it can't be mistaken for the "off" or "v" form even if those letters follow.
void TestFieldNameChecks::apply(const QStringList &settings)
{
    for (const QString &setting : settings) {
        // Splits at the first equals sign, so the text itself may contain more of them. For
        // "txtMaxInpLen='4'" the value part is '4' with its quotes, three characters, and mid(1,
        // 1) leaves 4; for '' the length is 0 and the box is emptied.
        const qsizetype eq = setting.indexOf(QLatin1Char('='));
        const QString name = setting.left(eq);
        const QString value = setting.mid(eq + 1);
        if (name == QLatin1String("type"))
            f.chooseFieldType(value);
        else if (name == QLatin1String("domain"))
            QVERIFY(f.giveDomain(value) > 0);
        else if (name == QLatin1String("ref"))
            f.sheet->refTable = value;
        else if (value == QLatin1String("off"))
            f.controls->setEnabled(name, false);
        else if (value.startsWith(QLatin1Char('v')))
            f.controls->setValue(name, value.mid(1).toInt());
        else
            f.controls->setText(name, value.mid(1, value.size() - 2));
    }
}

// Gives each check row one situation with a recognisable outcome, a message number or a rewritten
// box, so that a row tied to the wrong check would show.
void TestFieldNameChecks::eachRowReachesItsCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("messages");
    // A box the check rewrites, and its text afterwards.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("after");

    const QStringList none;
    QTest::newRow("default value")
        << "txtDefaultValue" << QStringList{"optOptionset=v1", "txtDefaultValue=''"} << false
        << QStringList{"2.34"} << "" << "";
    // The format does not suit the date domain given to the record first, hence 3.17.
    QTest::newRow("display format")
        << "txtDisplayFormat" << QStringList{"domain=dmdate", "txtDisplayFormat='#9'"} << false
        << QStringList{"3.17"} << "" << "";
    QTest::newRow("element") << "txtElement" << QStringList{"txtElement='0'"} << false
                             << QStringList{"2.20"} << "" << "";
    QTest::newRow("field name")
        << "txtFieldName" << QStringList{"txtFieldName='DMORD100.XXXX'"} << false
        << QStringList{"2.27 dmord100.xxxx"} << "txtFieldName" << "dmord100.xxxx";
    QTest::newRow("field type") << "cboFieldType" << QStringList{"type=workflow.status"} << false
                                << QStringList{"2.44"} << "" << "";
    QTest::newRow("picture name")
        << "txtFieldNamePict" << QStringList{"txtFieldNamePict='DMORD100.AMNT'"} << false
        << QStringList{"2.33 dmord100.amnt"} << "txtFieldNamePict" << "dmord100.amnt";
    // The two expression rows have no message to compare: the character U+00E9 is refused
    // silently, so the result alone speaks for them.
    QTest::newRow("input/reference expression")
        << "txtInpRefExpr" << QStringList{"txtInpRefExpr='\u00e9'"} << false << none << "" << "";
    QTest::newRow("language/unit expression")
        << "txtLangUnitExpr" << QStringList{"txtLangUnitExpr='\u00e9'"} << false << none << "" << "";
    // A minimum of 9 against a maximum of 4 fails in the length rows. The message tells which
    // maximum was too small: 2.22 for the display length, 2.21 for the input length.
    QTest::newRow("maximum display length")
        << "txtMaxDispLen" << QStringList{"txtMinInpLength='9'", "txtMaxDispLen='4'"} << false
        << QStringList{"2.22"} << "" << "";
    QTest::newRow("maximum input length")
        << "txtMaxInpLen" << QStringList{"txtMinInpLength='9'", "txtMaxInpLen='4'"} << false
        << QStringList{"2.21"} << "" << "";
    // The maximum input length is set to 9 as well, equal to the minimum, so that the display
    // length of 4 is the one limit broken and 2.22 is the message.
    QTest::newRow("minimum input length")
        << "txtMinInpLength" << QStringList{"txtMinInpLength='9'", "txtMaxDispLen='4'", "txtMaxInpLen='9'"}
        << false << QStringList{"2.22"} << "" << "";
    QTest::newRow("search field")
        << "txtSearchDesc" << QStringList{"ref=dmcom010", "txtSearchDesc='dmord100.orno'"} << false
        << QStringList{"2.37 dmord100.orno|dmcom010|dmord100.orno"} << "" << "";
    // The one accepted row. It shows no message, so its effect is read from another control:
    // choosing the URL or text area ends with optStrNormal at 1.
    QTest::newRow("URL or text area") << "optStrUrlArea" << QStringList{"optStrUrlArea=v1"} << true
                                      << none << "optStrNormal" << "1";
}

void TestFieldNameChecks::eachRowReachesItsCheck()
{
    QFETCH(QString, name);
    QFETCH(QStringList, settings);
    QFETCH(bool, accepted);
    QFETCH(QStringList, messages);
    QFETCH(QString, box);
    QFETCH(QString, after);
    apply(settings);
    // A failed QVERIFY inside apply() leaves only apply(), so the test has to ask here whether its
    // set-up went through before it goes on.
    QVERIFY(!QTest::currentTestFailed());

    // The loop runs on after a match, so the count catches a name that is missing from the rows as
    // well as one that is listed twice.
    int found = 0;
    for (const CheckRow &row : gFieldCheckRows()) {
        if (row.name != name)
            continue;
        ++found;
        QCOMPARE(row.check(*f.controls), accepted);
    }
    QCOMPARE(found, 1);
    QCOMPARE(f.shown(), messages);
    // An option button is compared by its value and a text box by its text; an empty box name
    // means that the row has nothing further to compare.
    if (box == QLatin1String("optStrNormal"))
        QCOMPARE(f.controls->value(box), after.toInt());
    else if (!box.isEmpty())
        QCOMPARE(f.controls->text(box), after);
}

QTEST_MAIN(TestFieldNameChecks)
#include "tst_fieldnamechecks.moc"
