// The key codes the editor's key rules read, by Qt key.

#include "platform/KeyCodes.h"

#include <QtTest>

using namespace qme;

class TestKeyCodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codes_data();
    void codes();
    void digitKeys_data();
    void digitKeys();
};

void TestKeyCodes::codes_data()
{
    // Qt Test checks each streamed value against its column's type, hence the int() around the
    // Qt::Key values; the columns must also agree with the QFETCH lines in codes().
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("withModifiers");
    QTest::addColumn<int>("code");

    QTest::newRow("letter") << int(Qt::Key_B) << false << 66;
    QTest::newRow("digit") << int(Qt::Key_7) << false << 55;
    QTest::newRow("F1") << int(Qt::Key_F1) << false << 112;
    QTest::newRow("F12") << int(Qt::Key_F12) << false << 123;
    // Function keys run from 112 for F1 to 123 for F12 (112 + 11); F13 gets 0, the answer for no
    // code, instead of going on to 124.
    QTest::newRow("F13 has none") << int(Qt::Key_F13) << false << 0;
    QTest::newRow("Backtab is Tab") << int(Qt::Key_Backtab) << false << 9;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << false << 13;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << false << 27;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << false << 34;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << false << 46;
    // Same key as the next row with the flag off: a modifier pressed by itself gives its code only
    // when the caller asks for it.
    QTest::newRow("Shift alone, not asked for") << int(Qt::Key_Shift) << false << 0;
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << true << 16;
    QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << true << 17;
    QTest::newRow("Alt alone") << int(Qt::Key_Alt) << true << 18;
    QTest::newRow("a key without a code") << int(Qt::Key_Percent) << true << 0;
}

void TestKeyCodes::codes()
{
    QFETCH(int, key);
    QFETCH(bool, withModifiers);
    QFETCH(int, code);
    QCOMPARE(giKeyCode(key, withModifiers), code);
}

void TestKeyCodes::digitKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<uint>("scanCode");
    QTest::addColumn<bool>("xcb");
    // The answer is the character code of the digit, so '0' is 48 and stays distinct from 0, which
    // means no digit key.
    QTest::addColumn<int>("digit");

    // Shift+6 on a US and on a German layout, Shift+9 and Shift+0, under X.
    QTest::newRow("^ on the 6 key") << int(Qt::Key_AsciiCircum) << 15u << true << int('6');
    QTest::newRow("& on the 6 key") << int(Qt::Key_Ampersand) << 15u << true << int('6');
    QTest::newRow("( on the 9 key") << int(Qt::Key_ParenLeft) << 18u << true << int('9');
    QTest::newRow(") on the 9 key") << int(Qt::Key_ParenRight) << 18u << true << int('9');
    QTest::newRow("= on the 0 key") << int(Qt::Key_Equal) << 19u << true << int('0');
    // Codes 10 to 18 stand for 1 to 9, so the digit is the code less 9 (15 gives 6), and 19 stands
    // for 0; the 20 in the next row is just past that run.
    QTest::newRow("! on the 1 key") << int(Qt::Key_Exclam) << 10u << true << int('1');
    QTest::newRow("the key beside the 0") << int(Qt::Key_Minus) << 20u << true << 0;
    QTest::newRow("a letter") << int(Qt::Key_Q) << 24u << true << 0;
    // Events without a key code, as tests make them, and other platforms.
    QTest::newRow("a digit without a code") << int(Qt::Key_6) << 0u << true << int('6');
    QTest::newRow("a digit elsewhere") << int(Qt::Key_0) << 0u << false << int('0');
    // Same key and code as the first row with only xcb changed, so the scan code must be ignored
    // and ^ itself is no digit.
    QTest::newRow("a code elsewhere means nothing") << int(Qt::Key_AsciiCircum) << 15u << false << 0;
}

void TestKeyCodes::digitKeys()
{
    QFETCH(int, key);
    QFETCH(uint, scanCode);
    QFETCH(bool, xcb);
    QFETCH(int, digit);
    QCOMPARE(giDigitKeyOf(key, scanCode, xcb), digit);
}

QTEST_MAIN(TestKeyCodes)
#include "tst_keycodes.moc"
