// The Western code page test of the boxes whose text the host stores as
// single bytes.

#include "validation/Ascii.h"

#include <QtTest>

using namespace qme;

// Qt Test runs codePage() once for each row of codePage_data(), pairing the two by the _data
// suffix.
class TestAscii : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codePage_data();
    void codePage();
};

void TestAscii::codePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ascii");

    QTest::newRow("empty") << QString() << true;
    QTest::newRow("plain") << QStringLiteral("dmord100.amnt > 0") << true;
    QTest::newRow("delete, the last plain character") << QStringLiteral("a\x7f") << true;
    QTest::newRow("e acute") << QStringLiteral("caf\u00e9") << false;
    QTest::newRow("a umlaut") << QStringLiteral("\u00e4") << false;
    QTest::newRow("no-break space, byte 160") << QStringLiteral("a\u00a0b") << false;
    QTest::newRow("y diaeresis, byte 255") << QStringLiteral("\u00ff") << false;
    // The code point U+20AC is far above 255 although its byte is 128, so comparing code points
    // with 128 to 255 would miss it.
    QTest::newRow("euro sign, byte 128") << QStringLiteral("\u20ac 5") << false;
    QTest::newRow("right single quote, byte 146") << QStringLiteral("it\u2019s") << false;
    QTest::newRow("unassigned byte 129 read as its control") << QStringLiteral("\u0081") << false;
    // True here does not mean plain text: a character with no byte in the code page passes as
    // well.
    QTest::newRow("greek omega, not in the code page") << QStringLiteral("\u03a9") << true;
    QTest::newRow("ideograph, not in the code page") << QStringLiteral("\u65e5") << true;
    QTest::newRow("a control below 128") << QStringLiteral("\t") << true;
}

void TestAscii::codePage()
{
    // Name and type must match a column added in codePage_data(), or the fetch fails at run time.
    QFETCH(QString, text);
    QFETCH(bool, ascii);
    QCOMPARE(mbIsAscii(text), ascii);
}

QTEST_MAIN(TestAscii)
#include "tst_ascii.moc"
