// What the property sheet's text boxes let in, by box: the characters any
// box holds, the digit filter with the boxes' lengths, the expression box's
// double quote and the codes' printable ASCII; each rule with values just
// inside and just outside it.

#include "validation/BoxInput.h"

#include <QtTest>

using namespace qme;

class TestBoxInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void couldHold_data();
    void couldHold();
    void digitsOnlyBoxes();
    void codeFilter_data();
    void codeFilter();
    void codeBoxes();
};

void TestBoxInput::couldHold_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holds");

    // Digits only.
    for (const char *box : {"txtLabelHeightSO", "txtMaxDispLen", "txtPictureWidth", "txtDispHeight",
                            "txtGroupCols", "txtElement"}) {
        QTest::addRow("%s empty", box) << box << "" << true;
        QTest::addRow("%s 0", box) << box << "0" << true;
        QTest::addRow("%s 7", box) << box << "7" << true;
        QTest::addRow("%s -1", box) << box << "-1" << false;
        QTest::addRow("%s -999", box) << box << "-999" << false;
        QTest::addRow("%s +1", box) << box << "+1" << false;
        QTest::addRow("%s 1 and a letter", box) << box << "1a" << false;
        QTest::addRow("%s a blank before the digits", box) << box << " 1" << false;
        QTest::addRow("%s a full-width digit", box) << box << QStringLiteral("\uff11") << false;
    }
    // A height the box puts within 1 to 3 when it is left still stands in
    // it: 0 and 5 are let in.
    QTest::newRow("label height 0") << "txtLabelHeightMO" << "0" << true;
    QTest::newRow("label height 5") << "txtLabelHeightMO" << "5" << true;
    // The display height's key rule takes two digits, whatever the box's
    // maximum length (a picture's display height, its own height, is typed
    // into the picture's height box).
    QTest::newRow("display height of two digits") << "txtDispHeight" << "99" << true;
    QTest::newRow("display height 07") << "txtDispHeight" << "07" << true;
    QTest::newRow("display height of three digits") << "txtDispHeight" << "150" << false;
    QTest::newRow("display height 007") << "txtDispHeight" << "007" << false;

    // No more digits than the box's maximum length, where no rule fills the
    // box from a domain, a link or a label.
    for (const char *box : {"txtPictureWidth", "txtPictureHeight", "txtStartPosOfString",
                            "txtElement"}) {
        QTest::addRow("%s 999", box) << box << "999" << true;
        QTest::addRow("%s 007", box) << box << "007" << true;
        QTest::addRow("%s 1000", box) << box << "1000" << false;
        QTest::addRow("%s 0999", box) << box << "0999" << false;
    }
    QTest::newRow("group columns 9") << "txtGroupCols" << "9" << true;
    QTest::newRow("group columns 10") << "txtGroupCols" << "10" << false;
    QTest::newRow("group columns 01") << "txtGroupCols" << "01" << false;
    // The lengths a domain's length or the field's display length fills in
    // (the maximum display and input lengths, the MO label length): as many
    // digits as the host column they come from, four.
    for (const char *box : {"txtMaxDispLen", "txtMaxInpLen", "txtLabelLengthMO"}) {
        QTest::addRow("%s 1000", box) << box << "1000" << true;
        QTest::addRow("%s 9999", box) << box << "9999" << true;
        QTest::addRow("%s 10000", box) << box << "10000" << false;
    }
    // The label lengths and heights a label fills in are no longer than the
    // label's columns, which the boxes' three digits hold.
    for (const char *box : {"txtLabelLengthSO", "txtLabelHeightSO", "txtLabelHeightMO",
                            "txtLabelLenPict", "txtLabelHghtPict"}) {
        QTest::addRow("%s 999", box) << box << "999" << true;
        QTest::addRow("%s 1000", box) << box << "1000" << false;
    }

    // One line: no control character.
    QTest::newRow("message code") << "txtMessage" << "dmord0001" << true;
    QTest::newRow("message code with blanks and signs") << "txtMessage" << "a b-\"'<&>" << true;
    QTest::newRow("message code with U+0001") << "txtMessage" << QStringLiteral("dm\u0001") << false;
    QTest::newRow("message code with U+001F") << "txtMessage" << QStringLiteral("dm\u001f") << false;
    QTest::newRow("message code with U+0020") << "txtMessage" << QStringLiteral("dm\u0020") << true;
    QTest::newRow("message code with DEL") << "txtMessage" << QStringLiteral("dm\u007f") << false;
    QTest::newRow("message code with U+007E") << "txtMessage" << QStringLiteral("dm\u007e") << true;
    QTest::newRow("message code with U+0085") << "txtMessage" << QStringLiteral("dm\u0085") << false;
    QTest::newRow("message code with U+009F") << "txtMessage" << QStringLiteral("dm\u009f") << false;
    QTest::newRow("message code with U+00A0") << "txtMessage" << QStringLiteral("dm\u00a0") << false;
    QTest::newRow("message code with a tab") << "txtMessage" << "a\tb" << false;
    QTest::newRow("message code with a line feed") << "txtMessage" << "a\nb" << false;
    // Codes: printable ASCII, blank to tilde, nothing beyond.
    QTest::newRow("domain code with e acute") << "txtDomainCode" << QStringLiteral("caf\u00e9") << false;
    QTest::newRow("label code with a zero-width joiner") << "txtLabelCode"
                                                         << QStringLiteral("a\u200db") << false;
    QTest::newRow("domain package with U+0100") << "txtDomainPackage" << QStringLiteral("d\u0100")
                                                << false;
    QTest::newRow("picture label code with U+2028") << "txtLabelCodePict"
                                                    << QStringLiteral("a\u2028") << false;
    QTest::newRow("icon with U+FFFE") << "txtIcon" << QStringLiteral("i\ufffe") << false;
    QTest::newRow("search field with U+202E") << "txtSearchDesc" << QStringLiteral("s\u202e")
                                              << false;
    QTest::newRow("zoom return field with U+200B") << "txtZoomReturnField"
                                                   << QStringLiteral("r\u200b") << false;
    QTest::newRow("group label code of ASCII") << "txtGroupLabelCode" << "dm.grp-1_x" << true;
    // Free texts keep every character.
    QTest::newRow("default value with U+202E") << "txtDefaultValue" << QStringLiteral("a\u202eb")
                                               << true;
    QTest::newRow("default value with e acute") << "txtDefaultValue" << QStringLiteral("caf\u00e9")
                                                << true;
    QTest::newRow("display format with U+00A0") << "txtDisplayFormat" << QStringLiteral("9\u00a09")
                                                << true;
    QTest::newRow("zoom target with U+0001") << "txtFieldZoomTo" << QStringLiteral("\u0001") << false;
    QTest::newRow("group label code with U+0001") << "txtGroupLabelCode" << QStringLiteral("g\u0001")
                                                  << false;

    // Several lines: line feeds and tabs, no other control character.
    for (const char *box : {"txtDefaultValue", "txtInpRefExpr"}) {
        QTest::addRow("%s two lines", box) << box << "a\nb" << true;
        QTest::addRow("%s a tab", box) << box << "a\tb" << true;
        QTest::addRow("%s a carriage return", box) << box << "a\rb" << false;
        QTest::addRow("%s U+0001", box) << box << QStringLiteral("a\u0001") << false;
        QTest::addRow("%s U+000B", box) << box << QStringLiteral("a\u000bb") << false;
    }

    // The language or unit expression: no double quote.
    QTest::newRow("unit in single quotes") << "txtLangUnitExpr" << "'kg'" << true;
    QTest::newRow("unit in double quotes") << "txtLangUnitExpr" << "\"kg\"" << false;
    QTest::newRow("a double quote elsewhere") << "txtMessage" << "\"kg\"" << true;

    // The field and picture names: printable ASCII; capitals the check
    // lowers.
    for (const char *box : {"txtFieldName", "txtFieldNamePict"}) {
        QTest::addRow("%s plain", box) << box << "dmord100.orno" << true;
        QTest::addRow("%s capitals", box) << box << "DMORD100.ORNO" << true;
        QTest::addRow("%s ending in U+0001", box) << box << QStringLiteral("dm.top\u0001") << false;
        QTest::addRow("%s with DEL", box) << box << QStringLiteral("dm\u007f") << false;
        QTest::addRow("%s with e acute", box) << box << QStringLiteral("caf\u00e9") << false;
        QTest::addRow("%s with omega", box) << box << QStringLiteral("\u03a9") << false;
        QTest::addRow("%s with U+007E", box) << box << "dm~" << true;
        QTest::addRow("%s with a blank", box) << box << "dm top" << true;
        QTest::addRow("%s with U+200B", box) << box << QStringLiteral("dmord100.orn\u200bo") << false;
        QTest::addRow("%s with U+FFFE", box) << box << QStringLiteral("dm\ufffe") << false;
        QTest::addRow("%s with U+2028", box) << box << QStringLiteral("dm\u2028x") << false;
        QTest::addRow("%s with U+202E", box) << box << QStringLiteral("\u202edm.x") << false;
    }
}

void TestBoxInput::couldHold()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, holds);
    QCOMPARE(gbBoxCouldHold(box, text), holds);
}

// The list the sheet registers its digit filters from names each box once,
// and each of them takes digits only.
void TestBoxInput::digitsOnlyBoxes()
{
    QSet<QString> seen;
    for (const char *box : gDigitsOnlyBoxes()) {
        const QString name = QString::fromLatin1(box);
        QVERIFY2(!seen.contains(name), box);
        seen.insert(name);
        QVERIFY(gbTakesDigitsOnly(name));
        QVERIFY(!gbBoxCouldHold(name, QStringLiteral("-1")));
    }
    QVERIFY(!gbTakesDigitsOnly(u"txtZoomInd"));
    QVERIFY(!gbTakesDigitsOnly(u"txtMessage"));
}

void TestBoxInput::codeFilter_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("passes");

    // The keys below 32 the boxes edit with.
    QTest::newRow("Backspace") << 8 << true;
    QTest::newRow("Enter") << 13 << true;
    QTest::newRow("Ctrl+V") << 22 << true;
    // Printable ASCII, its two ends and a letter.
    QTest::newRow("blank") << 0x20 << true;
    QTest::newRow("a") << int('a') << true;
    QTest::newRow("tilde") << 0x7e << true;
    // Anything beyond.
    QTest::newRow("DEL") << 0x7f << false;
    QTest::newRow("no-break space") << 0xa0 << false;
    QTest::newRow("e acute") << 0xe9 << false;
    QTest::newRow("zero-width space") << 0x200b << false;
    QTest::newRow("U+202E") << 0x202e << false;
    QTest::newRow("high surrogate") << 0xd83d << false;
    QTest::newRow("U+FFFE") << 0xfffe << false;
}

void TestBoxInput::codeFilter()
{
    QFETCH(int, key);
    QFETCH(bool, passes);
    int keyAscii = key;
    gCodeFilter(keyAscii);
    QCOMPARE(keyAscii, passes ? key : 0);
}

// The list the sheet registers its code filters from names each box once,
// each of them a code box that holds an ASCII code and nothing beyond.
void TestBoxInput::codeBoxes()
{
    QSet<QString> seen;
    for (const char *box : gCodeBoxes()) {
        const QString name = QString::fromLatin1(box);
        QVERIFY2(!seen.contains(name), box);
        seen.insert(name);
        QVERIFY(gbIsCodeBox(name));
        QVERIFY(!gbTakesDigitsOnly(name));
        QVERIFY2(gbBoxCouldHold(name, QStringLiteral("dm")), box);
        QVERIFY2(!gbBoxCouldHold(name, QStringLiteral("d\u00e9")), box);
    }
    QVERIFY(seen.contains(QStringLiteral("txtFieldName")));
    QVERIFY(seen.contains(QStringLiteral("txtLabelCode")));
    QVERIFY(!gbIsCodeBox(u"txtDisplayFormat"));
    QVERIFY(!gbIsCodeBox(u"txtLabelSearchString"));
}

QTEST_MAIN(TestBoxInput)
#include "tst_boxinput.moc"
