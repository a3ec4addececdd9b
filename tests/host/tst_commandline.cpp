/*
 * Feeds literal command lines to the parser and compares what it leaves in the form context and
 * related globals, or the error status it returns. The parsing tests install a lambda as the
 * command line source, call mParseCommandLine and then read the globals; reading the fields
 * without a context, measuring a token and checking the line at start-up are tested by direct
 * calls. The parsed globals are shared by all tests, so cleanup restores them after every data
 * row. Each parse runs while a TestPlatform is alive, whose doubles stand behind the prompts, the
 * registry and the files.
 */
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/CommandLine.h"
#include "host/globals.h"
#include "model/Log.h"
#include "model/RegistrySettings.h"
#include "model/globals.h"

#include <QFile>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// Fields sit at fixed columns, counted from 1: package 1-2, module 4-6, form code 8-16, form
// language 18, lanl 20, user language 22, version 24-27, release 29-30, customer 32-35, main table
// 37-44. The closing blank is column 45, so whatever a row appends starts at column 46 with the
// session type. One blank more or less shifts every later field.
const QString kDemoKey = QStringLiteral("dm ord 1110m0001 2   2 D01  00      dmord100 ");
const QString kDemoLine = kDemoKey + QStringLiteral("1, ,Sales orders,erp, ,2020");

// Clears the globals that the tests compare after a parse. Without it a value left by one row
// could satisfy the next, and modeLetterWithoutContext could not prove that the context stays
// untouched.
void resetParsedState()
{
    gFormContext = tFormContext();
    gsCaller.clear();
    gsToolsVersionArg.clear();
    gsMainTable.clear();
    gsUserLanguage.clear();
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void fields_data();
    void fields();
    void registryLanguage_data();
    void registryLanguage();
    void logLine();
    void developerSwitch();
    void modeLetterWithoutContext_data();
    void modeLetterWithoutContext();
    void refusedValues_data();
    void refusedValues();
    void tokenLength_data();
    void tokenLength();
    void checkCommandLine_data();
    void checkCommandLine();
};

// Qt Test runs this after every data row, also after a failed one, so the source lambda, the
// parsed values and the logging switch never reach the next row.
void TestCommandLine::cleanup()
{
    setCommandLineSource({});
    resetParsedState();
    gbLogging = false;
}

void TestCommandLine::fields_data()
{
    QTest::addColumn<QString>("line");
    // package|module|form|lang|lanl|user|vers|rele|cust|table|type|start|mode|class|desc|caller|tools
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("demo line") << kDemoLine
                               << QStringList {"dm", "ord", "1110m0001", "2", " ", "2", "D01 ",
                                               "00", "    ", "dmord100", "1", "0", " ",
                                               "Vemo.Application", "Sales orders", "erp", "2020"};
    // After the session type, ";3" gives the start argument and ";Vemo.Simulator" after the mode
    // letter gives the class. With a class present the description loses its outer blanks, so "
    // Sales orders " becomes "Sales orders".
    QTest::newRow("semicolon form")
            << kDemoKey + "1;3,r;Vemo.Simulator, Sales orders ,vornakite,r,2020"
            << QStringList {"dm",  "ord", "1110m0001",      "2",            " ",         "2",
                            "D01 ", "00", "    ",           "dmord100",     "1",         "3",
                            "r",   "Vemo.Simulator",        "Sales orders", "vornakite", "2020"};
    // Two rules meet here: without a class the description keeps its blanks, and the mode letter r
    // of the caller part replaces the blank one that stands before the description.
    QTest::newRow("semicolon form, description not trimmed without class")
            << kDemoKey + "5, , Orders ,erp,r,2020"
            << QStringList {"dm", "ord", "1110m0001", "2", " ", "2", "D01 ", "00", "    ",
                            "dmord100", "5", "0", "r", "Vemo.Application", " Orders ", "erp", "2020"};
    // One extra blank puts the seven letters in columns 38-44, so the field reads " dmord10" and
    // the main table ends up empty. The next row has the gap at the other end, "dmord10 ", with
    // the same result. The session type stays at column 46 in both.
    QTest::newRow("main table of 7 characters")
            << QString("dm ord 1110m0001 2   2 D01  00       dmord10 1, ,x")
            << QStringList {"dm", "ord", "1110m0001", "2", " ", "2", "D01 ", "00", "    ", "",
                            "1", "0", " ", "Vemo.Application", "x", "", ""};
    QTest::newRow("main table with a trailing blank")
            << QString("dm ord 1110m0001 2   2 D01  00      dmord10  1, ,x")
            << QStringList {"dm", "ord", "1110m0001", "2", " ", "2", "D01 ", "00", "    ", "",
                            "1", "0", " ", "Vemo.Application", "x", "", ""};
    // The caller part's empty letter still replaces the earlier r. The context holds the mode at a
    // fixed width of one, so the empty letter shows there as a blank.
    QTest::newRow("caller block with an empty mode")
            << kDemoKey + "1,r,Orders,erp,,2020"
            << QStringList {"dm", "ord", "1110m0001", "2", " ", "2", "D01 ", "00", "    ",
                            "dmord100", "1", "0", " ", "Vemo.Application", "Orders", "erp", "2020"};
    // An empty token must still use up its comma; otherwise erp would be taken for the description
    // and the later values would move up one place.
    QTest::newRow("empty description keeps what follows")
            << kDemoKey + "1,r,,erp,r,2020"
            << QStringList {"dm", "ord", "1110m0001", "2", " ", "2", "D01 ", "00", "    ",
                            "dmord100", "1", "0", "r", "Vemo.Application", "", "erp", "2020"};
    QTest::newRow("empty start argument keeps what follows")
            << kDemoKey + "1;,r,Orders,erp,r,2020"
            << QStringList {"dm", "ord", "1110m0001", "2", " ", "2", "D01 ", "00", "    ",
                            "dmord100", "1", "0", "r", "Vemo.Application", "Orders", "erp", "2020"};
    // Only the exact switch is special. With " x" behind it the text is cut by column: "-r" from
    // 1-2, "vta" from 4-6 and "u x" from 8-10, with columns 3 and 7 skipped.
    QTest::newRow("switch followed by more text is a normal line")
            << QString("-rovtapu x")
            << QStringList {"-r", "vta", "u x", " ", " ", "", "    ", "  ", "    ", "", "0", "0",
                            " ", "Vemo.Application", "", "", ""};
    // Columns past the end of the line give blanks in the fixed-width fields but an empty user
    // language and main table. The numbers fall back to 0 and the class to Vemo.Application, and
    // the parse still succeeds.
    QTest::newRow("shorter than the fixed part")
            << QString("dm ord 1110m")
            << QStringList {"dm", "ord", "1110m", " ", " ", "", "    ", "  ", "    ", "", "0",
                            "0", " ", "Vemo.Application", "", "", ""};
    // The X stands in each separator column, 3, 7, 17, 19, 21, 23, 28, 31, 36 and 45, to show that
    // these are passed over without a check.
    QTest::newRow("skipped positions hold anything")
            << QString("dmXordX1110m0001X2X3X2XD01 X00X    Xdmord100X7, ,d")
            << QStringList {"dm", "ord", "1110m0001", "2", "3", "2", "D01 ", "00", "    ",
                            "dmord100", "7", "0", " ", "Vemo.Application", "d", "", ""};
}

void TestCommandLine::fields()
{
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    TestPlatform platform;
    setCommandLineSource([line] { return line; });

    QVERIFY(mParseCommandLine().ok());
    // The order has to match the column list in fields_data, since the lists are compared by
    // index. The two numbers are turned into text so that one comparison covers all values.
    const QStringList actual {gFormContext.sPackage,
                              gFormContext.sModule,
                              gFormContext.sFormCode,
                              gFormContext.sFormLanguage,
                              gFormContext.sFormLanl,
                              gsUserLanguage,
                              gFormContext.sVrcVersion,
                              gFormContext.sVrcRelease,
                              gFormContext.sVrcCustomer,
                              gsMainTable,
                              QString::number(gFormContext.iSessionType),
                              QString::number(gFormContext.iStartArgument),
                              gFormContext.sEditMode,
                              gFormContext.sAutomationClass,
                              gFormContext.sFormDescription,
                              gsCaller,
                              gsToolsVersionArg};
    QCOMPARE(actual, expected);
}

// The line in the test names user language 3. A stored value replaces it only if one letter or
// digit is left after trimming: " 4 " gives 4, while "45", an empty value and a quote leave the 3.
void TestCommandLine::registryLanguage_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one character with blanks") << " 4 " << "4";
    QTest::newRow("two characters") << "45" << "3";
    QTest::newRow("empty") << "" << "3";
    QTest::newRow("not a letter or digit") << "'" << "3";
}

void TestCommandLine::registryLanguage()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    TestPlatform platform;
    QVERIFY(gbSaveRegString(kRegistryKey, "UserLanguage", stored));
    const QString line = "dm ord 1110m0001 2   3 D01  00      dmord100 1, ,x";
    setCommandLineSource([line] { return line; });
    QVERIFY(mParseCommandLine().ok());
    QCOMPARE(gsUserLanguage, expected);
}

// The temporary path and the logging flags have to be set before the parse, because the parse
// itself writes the line that is read back. Only the end of the file is compared, which leaves
// open what the log puts before " - ".
void TestCommandLine::logLine()
{
    TestPlatform platform;
    gsTempPath = platform.files->tempPath();
    gbLogging = true;
    gbLogFirstWrite = true;
    gResetLogClock();
    setCommandLineSource([] { return kDemoLine; });
    QVERIFY(mParseCommandLine().ok());
    gbLogFirstWrite = false;
    QFile log(gsTempPath + "/QuilmrEd.txt");
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll())
                    .endsWith(" - Table,userlang,header, configname, tools version: dmord100, "
                              "2,Sales orders,Vemo.Application\r\n"));
}

// The bare switch is not cut by column, or the module would be "vta". The parser asks for the
// automation class instead, offering Vemo.Simulator, and leaves the form fields, the main table
// and the session type unset.
void TestCommandLine::developerSwitch()
{
    TestPlatform platform;
    platform.prompts.expectInput("Automation Class", "");
    setCommandLineSource([] { return QString("-rovtapu"); });
    QVERIFY(mParseCommandLine().ok());
    const ScriptedPrompts::Shown &shown = platform.prompts.shown().first();
    QCOMPARE(shown.title, QString("Vemo Environment"));
    QCOMPARE(shown.preset, QString("Vemo.Simulator"));
    QCOMPARE(gFormContext.sAutomationClass, QString()); // Cancel gives an empty class
    QVERIFY(gFormContext.sModule.isBlank());
    QCOMPARE(gFormContext.sFormCode, QString());
    QCOMPARE(gsMainTable, QString());
    QCOMPARE(gFormContext.iSessionType, qint16(0));
}

// The mode letter as the program reads it before anything is started: the
// same letter the parse leaves in the form context, and nothing of the
// context, the registry or the log is touched on the way.
void TestCommandLine::modeLetterWithoutContext_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("mode");

    QTest::newRow("i in both places") << kDemoKey + "1,i,Sales orders,erp,i,2020" << "i";
    // When a caller part follows the description, its letter counts even if it is blank or empty.
    // The letter before the description is used only if the caller part is absent.
    QTest::newRow("caller part's blank wins") << kDemoKey + "1,i,Sales orders,erp, ,2020" << " ";
    QTest::newRow("caller part's i wins") << kDemoKey + "1, ,Sales orders,erp,i,2020" << "i";
    QTest::newRow("caller part's empty letter") << kDemoKey + "1,i,Orders,erp,,2020" << "";
    QTest::newRow("no caller part") << kDemoKey + "1,i,Sales orders" << "i";
    QTest::newRow("semicolon form") << kDemoKey + "1;3,i;Vemo.Simulator, Orders ,erp,i,2020" << "i";
    QTest::newRow("class after the letter, no caller part")
        << kDemoKey + "1,i;Vemo.Simulator,Orders" << "i";
    // A longer field is cut to its first letter, so "ia" gives i.
    QTest::newRow("only two letters of the caller part's field")
        << kDemoKey + "1, ,Sales orders,erp,ia,2020" << "i";
    QTest::newRow("shorter than the fixed part") << QString("dm ord 1110m") << "";
    QTest::newRow("empty line") << QString() << "";
}

void TestCommandLine::modeLetterWithoutContext()
{
    QFETCH(QString, line);
    QFETCH(QString, mode);

    // Read before any TestPlatform exists, as the call must need neither registry nor log. The two
    // checks after it rely on cleanup having emptied the context and the main table.
    const tCommandLineFields fields = gReadCommandLine(line);
    QCOMPARE(fields.sEditMode, mode);
    QVERIFY(gFormContext.sModule.isBlank());
    QVERIFY(gsMainTable.isEmpty());

    TestPlatform platform;
    setCommandLineSource([line] { return line; });
    mParseCommandLine();
    // gReadCommandLine keeps an empty letter empty, while the context pads it to one blank.
    // Passing the expected letter through the same fixed-width type makes both sides comparable.
    QCOMPARE(gFormContext.sEditMode.text(), FixedText<1>(mode).text());
}

void TestCommandLine::refusedValues_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("description");
    // The session type is held in 16 bits, so 40000 exceeds the maximum of 32767. The next row
    // goes below the minimum of -32768 with the start argument.
    QTest::newRow("session type too large") << kDemoKey + "40000, ,x" << 6 << "Overflow";
    QTest::newRow("start argument too small") << kDemoKey + "1;-40000,r,x" << 6 << "Overflow";
    const QString invalid = "Invalid character in the form key of the command line";
    QTest::newRow("quote in the form code")
            << QString("dm ord 1110m'001 2   2 D01  00      dmord100 1, ,x") << 5 << invalid;
    QTest::newRow("brace in the package")
            << QString("d} ord 1110m0001 2   2 D01  00      dmord100 1, ,x") << 5 << invalid;
    QTest::newRow("comma in the customer")
            << QString("dm ord 1110m0001 2   2 D01  00  ,   dmord100 1, ,x") << 5 << invalid;
    QTest::newRow("backslash in the main table")
            << QString("dm ord 1110m0001 2   2 D01  00      dmo\\d100 1, ,x") << 5 << invalid;
    QTest::newRow("form language not a letter")
            << QString("dm ord 1110m0001 '   2 D01  00      dmord100 1, ,x") << 5 << invalid;
    QTest::newRow("tab in the module")
            << QString("dm o\td 1110m0001 2   2 D01  00      dmord100 1, ,x") << 5 << invalid;
    // The design tables' query condition refuses every control character.
    QTest::newRow("delete character in the version")
            << QString("dm ord 1110m0001 2   2 D01\x7f 00      dmord100 1, ,x") << 5 << invalid;
    // Joined from pieces because in one literal the hex escape would swallow the digits 001 that
    // follow, and a lone byte 0x85 is not valid UTF-8 for QString to decode.
    QTest::newRow("C1 control in the form code")
            << (QString("dm ord 1110m") + QChar(0x85) + QString("001 2   2 D01  00      dmord100 1, ,x"))
            << 5 << invalid;
}

void TestCommandLine::refusedValues()
{
    QFETCH(QString, line);
    QFETCH(int, error);
    QFETCH(QString, description);
    TestPlatform platform;
    setCommandLineSource([line] { return line; });
    const AutomationStatus status = mParseCommandLine();
    QCOMPARE(status.number, error);
    QCOMPARE(status.description, description);
}

// The start counts from 1, and the length runs up to the delimiter: in "abc,def;g" from 5 the
// semicolon is at 8, giving 3. Without a delimiter the result is one less than the rest, so "abcd"
// gives 3, yet blank or empty text gives 0.
void TestCommandLine::tokenLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<int>("length");
    QTest::newRow("delimiter found") << "abc,def" << 1 << "," << 3;
    QTest::newRow("delimiter at start") << ",def" << 1 << "," << 0;
    QTest::newRow("no delimiter: one less than the rest") << "abcd" << 1 << "," << 3;
    QTest::newRow("from a later start") << "abc,def;g" << 5 << ";" << 3;
    QTest::newRow("all blanks") << "   " << 1 << "," << 0;
    QTest::newRow("empty") << "" << 1 << "," << 0;
}

void TestCommandLine::tokenLength()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QString, delimiter);
    QFETCH(int, length);
    QCOMPARE(mlTokenLength(text, start, delimiter), length);
}

// A line needs at least 9 characters to pass. The switch, with 8, is the exception, and with a
// blank behind it has 9 anyway.
void TestCommandLine::checkCommandLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("passes");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("abc") << "abc" << false;
    QTest::newRow("7 characters") << "abcdefg" << false;
    QTest::newRow("8 characters") << "abcdefgh" << false;
    QTest::newRow("switch") << "-rovtapu" << true;
    QTest::newRow("switch and a blank") << "-rovtapu " << true;
    QTest::newRow("9 characters") << "abcdefghi" << true;
    QTest::newRow("demo line") << kDemoLine << true;
}

// A refused line must show its message, then unload the main window and end with code 1, in that
// order. An accepted line must leave the window alone.
void TestCommandLine::checkCommandLine()
{
    QFETCH(QString, line);
    QFETCH(bool, passes);
    TestPlatform platform;
    RecordingMainWindow mainWindow;
    if (!passes) {
        platform.prompts.expectMessage(
                "This application must be started from within the Ulvex Quillmar Editor", 0);
    }
    QCOMPARE(gbCheckCommandLine(line), passes);
    QCOMPARE(mainWindow.calls, passes ? QStringList() : QStringList({"unload", "end 1"}));
    if (!passes)
        QCOMPARE(platform.prompts.shown().first().title, kApplicationTitle);
}

// Runs on a QCoreApplication without a GUI, which suffices because prompts and main window are
// doubles. The moc include below is needed since the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
