/*
 * Checks the functions that read and write typed registry values, and the text file in which the
 * fake registry keeps them. Each test builds its own TestPlatform, writes through the gbSaveReg
 * functions or puts raw bytes into the file, and reads back through the glGetRegDword() and
 * gsGetRegString() readers or from the file itself. Setting failWrites on the registry makes
 * writes fail; a box that a failing write shows has to be announced to the prompts double before
 * the call. Reading falls back to the caller's default, while a write reports success as a bool.
 */
#include "PlatformDoubles.h"
#include "model/RegistrySettings.h"
#include "model/globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {
// The program joins key paths with backslashes; the file shows the same path with slashes in its
// section header.
const QString kWindowKey = kRegistryKey + QStringLiteral("\\Window");

// Puts content into the registry file of the platform, as someone else left it.
bool writeRegistryFile(const TestPlatform &platform, const QByteArray &content)
{
    const QString path = platform.registry->filePath();
    QFile file(path);
    // The folder may not exist yet, as the file appears with the first write. A short write counts
    // as a failure too, and the local QFile flushes and closes when the function returns.
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
        && file.write(content) == content.size();
}
}

class TestRegistrySettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsWhenNothingIsStored_data();
    void defaultsWhenNothingIsStored();
    void valueOfTheOtherTypeReadsAsMissing();
    void writeCreatesTheKeyAndRoundTrips();
    void stringIsCutAtNul();
    void emptyStringIsNotTheDefault();
    void failedWriteShowsTheBoxAndReturnsFalse();
    void severalValuesOfOneKeyAreOneWrite_data();
    void severalValuesOfOneKeyAreOneWrite();
    void emptyKeyPathIsRefusedWithoutABox_data();
    void emptyKeyPathIsRefusedWithoutABox();
    void fileFormatIsTypedPerSection();
    void fileSurvivesRoundTripWithBothTypes();
    void damagedLinesAreKeptAndIgnored();
    void damagedHeaderLineKeepsWrittenValuesInTheirKey();
};

// The default is text for both kinds of value; isDword picks the reader, and the expected result
// is the default itself.
void TestRegistrySettings::defaultsWhenNothingIsStored_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isDword");
    QTest::addColumn<QString>("defaultText");

    QTest::newRow("LOGGING") << kRegistryKey << "LOGGING" << true << "0";
    QTest::newRow("SHOWPROP") << kRegistryKey << "SHOWPROP" << true << "0";
    QTest::newRow("SHOWGRPPROP") << kRegistryKey << "SHOWGRPPROP" << true << "0";
    QTest::newRow("Mode") << kRegistryKey << "Mode" << false << "0";
    QTest::newRow("UserLanguage") << kRegistryKey << "UserLanguage" << false << "";
    QTest::newRow("WindowState") << kWindowKey << "WindowState" << false << "0";
    QTest::newRow("WindowHeight") << kWindowKey << "WindowHeight" << false << "7110";
    QTest::newRow("WindowWidth") << kWindowKey << "WindowWidth" << false << "9555";
}

void TestRegistrySettings::defaultsWhenNothingIsStored()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(bool, isDword);
    QFETCH(QString, defaultText);

    // Built anew for each row, so no earlier row can have left a registry file.
    TestPlatform platform;
    if (isDword)
        QCOMPARE(glGetRegDword(key, name, defaultText), defaultText.toInt());
    else
        QCOMPARE(gsGetRegString(key, name, defaultText), defaultText);
    QVERIFY(!QFile::exists(platform.registry->filePath())); // reading writes nothing
}

void TestRegistrySettings::valueOfTheOtherTypeReadsAsMissing()
{
    TestPlatform platform;
    // The types are swapped against the normal use of these names. A reader that converted between
    // them would give 1 and "5" below instead of the defaults.
    QVERIFY(gbSaveRegString(kRegistryKey, "LOGGING", "1"));
    QVERIFY(gbSaveRegDword(kRegistryKey, "Mode", 5));
    QCOMPARE(glGetRegDword(kRegistryKey, "LOGGING", "0"), 0);
    QCOMPARE(gsGetRegString(kRegistryKey, "Mode", "0"), QString("0"));
    // and each reads as itself with the right reader
    QCOMPARE(gsGetRegString(kRegistryKey, "LOGGING", ""), QString("1"));
    QCOMPARE(glGetRegDword(kRegistryKey, "Mode", "0"), 5);
}

void TestRegistrySettings::writeCreatesTheKeyAndRoundTrips()
{
    TestPlatform platform;
    QVERIFY(gbSaveRegDword(kRegistryKey, "SHOWPROP", 2));
    // A negative number must come back with its sign, although the registry value holds an
    // unsigned 32-bit number.
    QVERIFY(gbSaveRegDword(kRegistryKey, "SHOWGRPPROP", -1));
    QVERIFY(gbSaveRegString(kWindowKey, "WindowLeft", "1200"));
    QCOMPARE(glGetRegDword(kRegistryKey, "SHOWPROP", "0"), 2);
    QCOMPARE(glGetRegDword(kRegistryKey, "SHOWGRPPROP", "0"), -1);
    QCOMPARE(gsGetRegString(kWindowKey, "WindowLeft", "0"), QString("1200"));
    // names and key paths compare without regard to case, as the registry does
    QCOMPARE(glGetRegDword(kRegistryKey.toUpper(), "showprop", "0"), 2);
    // overwriting replaces the value in place
    QVERIFY(gbSaveRegDword(kRegistryKey, "SHOWPROP", 3));
    QCOMPARE(glGetRegDword(kRegistryKey, "SHOWPROP", "0"), 3);
}

void TestRegistrySettings::stringIsCutAtNul()
{
    TestPlatform platform;
    // The NUL is joined on as a QChar because a plain C literal would end there. The default "x"
    // differs from the expected "2", so a fallback to the default would show up.
    QVERIFY(gbSaveRegString(kRegistryKey, "UserLanguage", QString("2") + QChar(0) + "junk"));
    QCOMPARE(gsGetRegString(kRegistryKey, "UserLanguage", "x"), QString("2"));
    QCOMPARE(gsCutAtNul(QString("abc")), QString("abc"));
    // A NUL in first place leaves nothing, so the result is empty.
    QCOMPARE(gsCutAtNul(QString(QChar(0)) + "abc"), QString());
}

void TestRegistrySettings::emptyStringIsNotTheDefault()
{
    TestPlatform platform;
    // The default used below is "0", so an existing empty value can be told from a missing one.
    QVERIFY(gbSaveRegString(kRegistryKey, "Mode", ""));
    QCOMPARE(gsGetRegString(kRegistryKey, "Mode", "0"), QString(""));
}

void TestRegistrySettings::failedWriteShowsTheBoxAndReturnsFalse()
{
    TestPlatform platform;
    // Stored while writes still work. This creates the key and gives the value 1 that must survive
    // the failed write of 7.
    QVERIFY(gbSaveRegDword(kRegistryKey, "SHOWPROP", 1));
    platform.registry->failWrites = true;

    // the key exists: the value cannot be written
    platform.prompts.expectMessage("Could't set Registry Entry", vbExclamation);
    QVERIFY(!gbSaveRegDword(kRegistryKey, "SHOWPROP", 7));
    // a new key cannot be created: the box once, nothing written
    platform.prompts.expectMessage("Could't set Registry Entry", vbExclamation);
    QVERIFY(!gbSaveRegString(kWindowKey, "WindowTop", "10"));
    QVERIFY(platform.prompts.verifyAllShown());
    // One box for each failed write, also where the missing key is what stops it.
    QCOMPARE(platform.prompts.shown().size(), 2);
    QCOMPARE(platform.prompts.shown().at(0).title, kApplicationTitle);

    platform.registry->failWrites = false;
    QCOMPARE(glGetRegDword(kRegistryKey, "SHOWPROP", "0"), 1);
    QCOMPARE(gsGetRegString(kWindowKey, "WindowTop", "none"), QString("none"));
}

void TestRegistrySettings::severalValuesOfOneKeyAreOneWrite_data()
{
    QTest::addColumn<QByteArray>("before"); // the file before the write; empty: none
    QTest::addColumn<bool>("failWrites");
    QTest::addColumn<QByteArray>("after"); // the file after it

    // A section of another key, put in front to check that writing the window key leaves it byte
    // for byte as it was.
    const QByteArray other = "[Software/Vemo/Quillmar Editor]\nSHOWPROP=dword:1\n";
    QTest::newRow("no file")
        << QByteArray() << false
        << QByteArray("[Software/Vemo/Quillmar Editor/Window]\nWindowState=sz:0\n"
                      "windowleft=sz:1200\nWindowHeight=sz:7110\n");
    // WindowLeft is replaced on its own line and keeps the spelling and line end found there,
    // although the caller writes windowleft. The two missing values follow at the end of the
    // section in the order given, with a plain newline, and the comment line stays.
    QTest::newRow("the key with one of the values and a comment")
        << other + "[Software/Vemo/Quillmar Editor/Window]\r\n; mine\r\nWindowLeft=sz:5\r\n"
        << false
        << other + "[Software/Vemo/Quillmar Editor/Window]\r\n; mine\r\nWindowLeft=sz:1200\r\n"
                   "WindowState=sz:0\nWindowHeight=sz:7110\n";
    // Before and after are the same: a failed write must not touch the file.
    QTest::newRow("writes fail") << other << true << other;
}

// The values go to the file in the order given, in one write; a write that
// fails writes none of them and shows the box once for each.
void TestRegistrySettings::severalValuesOfOneKeyAreOneWrite()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, failWrites);
    QFETCH(QByteArray, after);

    TestPlatform platform;
    // An empty array means that no file is made, which differs from an empty file.
    if (!before.isEmpty())
        QVERIFY(writeRegistryFile(platform, before));
    platform.registry->failWrites = failWrites;
    for (int i = 0; failWrites && i < 3; ++i)
        platform.prompts.expectMessage("Could't set Registry Entry", vbExclamation);
    // The counter is read just before the call, so the later check sees the saves of this call
    // alone: one for three values, or none on failure.
    const qint64 saves = platform.registry->fileSaves();
    QCOMPARE(gbSaveRegStrings(kWindowKey, {{"WindowState", "0"},
                                           {"windowleft", "1200"},
                                           {"WindowHeight", "7110"}}),
             !failWrites);
    QVERIFY(platform.prompts.verifyAllShown());
    QCOMPARE(platform.prompts.shown().size(), failWrites ? 3 : 0);
    QCOMPARE(platform.registry->fileSaves(), saves + (failWrites ? 0 : 1));
    QFile file(platform.registry->filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), after);
    platform.registry->failWrites = false;
    // Asks for WindowLeft where the first row stored windowleft, so the lookup has to ignore case.
    // After a failed write the default comes back.
    QCOMPARE(gsGetRegString(kWindowKey, "WindowLeft", "none"),
             QString(failWrites ? "none" : "1200"));

    // No key path, no key: refused without a box.
    QVERIFY(!gbSaveRegStrings(QString(), {{"WindowState", "0"}}));
    QCOMPARE(platform.prompts.shown().size(), failWrites ? 3 : 0);
}

void TestRegistrySettings::emptyKeyPathIsRefusedWithoutABox_data()
{
    // Selects the function under test: 0 for the DWORD writer, 1 for the string writer, 2 for the
    // copy writer.
    QTest::addColumn<int>("writer");
    QTest::addColumn<bool>("failWrites");

    QTest::newRow("DWORD") << 0 << false;
    QTest::newRow("string") << 1 << false;
    QTest::newRow("copy") << 2 << false;
    QTest::newRow("DWORD while writes fail") << 0 << true;
    QTest::newRow("string while writes fail") << 1 << true;
}

// No key path, no key: the write answers False, shows no box and writes
// nothing, whether the registry could be written or not; a key path again
// writes and fails as before.
void TestRegistrySettings::emptyKeyPathIsRefusedWithoutABox()
{
    QFETCH(int, writer);
    QFETCH(bool, failWrites);

    TestPlatform platform;
    platform.registry->failWrites = failWrites;
    // Gives the three writers one signature, so the same checks run for each of them with an empty
    // and with a real key path.
    const auto write = [writer](const QString &keyPath) {
        switch (writer) {
        case 0:
            return gbSaveRegDword(keyPath, "SHOWPROP", 1);
        case 1:
            return gbSaveRegString(keyPath, "Mode", "Hidden");
        default:
            return gbSaveRegStringCopy(keyPath, "qmrs0001", "text", true);
        }
    };
    // A global flag, cleared first so that the check below speaks of this call, and cleared again
    // at the end so that nothing carries over to a later test.
    gbCopyFailureShown = false;

    QVERIFY(!write(QString()));
    QCOMPARE(platform.prompts.shown().size(), 0);
    // No file at all, so not even an empty section was written.
    QVERIFY(!QFile::exists(platform.registry->filePath()));
    QVERIFY(!gbCopyFailureShown);

    // The same writer with a real key path. It shows that the box does appear in this setup, so
    // its absence above comes from the empty path.
    if (failWrites)
        platform.prompts.expectMessage("Could't set Registry Entry", vbExclamation);
    QCOMPARE(write(kRegistryKey), !failWrites);
    QVERIFY(platform.prompts.verifyAllShown());
    gbCopyFailureShown = false;
}

void TestRegistrySettings::fileFormatIsTypedPerSection()
{
    TestPlatform platform;
    // The order of these writes sets the order of the lines: a new value goes to the end of its
    // section and a new section to the end of the file.
    QVERIFY(gbSaveRegDword(kRegistryKey, "LOGGING", 1));
    QVERIFY(gbSaveRegString(kRegistryKey, "Mode", "Hidden"));
    QVERIFY(gbSaveRegString(kWindowKey, "WindowState", "2"));
    QFile file(platform.registry->filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Compared as a whole, so this fixes the file format: slashes in the header, the type before
    // the colon, the DWORD in decimal and a plain newline after each line.
    QCOMPARE(text, QString("[Software/Vemo/Quillmar Editor]\n"
                           "LOGGING=dword:1\n"
                           "Mode=sz:Hidden\n"
                           "[Software/Vemo/Quillmar Editor/Window]\n"
                           "WindowState=sz:2\n"));
}

void TestRegistrySettings::fileSurvivesRoundTripWithBothTypes()
{
    TestPlatform platform;
    // Holds the characters that carry meaning in the file, namely the equals sign, backslash,
    // brackets, semicolon and line breaks, plus a tab and a non-ASCII letter. Unless they are
    // escaped on writing, the value would end early or read as another line.
    const QString odd = QStringLiteral("a=b \\ [x] ; line1\r\nline2\ttab ü");
    const QString langKey = kRegistryKey + QStringLiteral("\\Language.2");
    QVERIFY(gbSaveRegString(langKey, "qmrs0001", odd));
    // The outer blanks would be lost if the reader trimmed the line or the value.
    QVERIFY(gbSaveRegString(langKey, "name with blanks", "  padded  "));
    // As a qint32 this is -1; the registry value below shows the same bits as 4294967295.
    QVERIFY(gbSaveRegDword(langKey, "big", qint32(0xFFFFFFFF)));

    // A second registry over the same file sees exactly the same values.
    FakeRegistry other(platform.registry->filePath());
    Registry::Handle h = 0;
    QVERIFY(other.openKey(langKey, h));
    Registry::Value v;
    QVERIFY(other.queryValue(h, "qmrs0001", v));
    QCOMPARE(v.type, Registry::ValueType::String);
    QCOMPARE(v.text, odd);
    QVERIFY(other.queryValue(h, "name with blanks", v));
    QCOMPARE(v.text, QString("  padded  "));
    QVERIFY(other.queryValue(h, "big", v));
    QCOMPARE(v.type, Registry::ValueType::Dword);
    QCOMPARE(v.dword, quint32(0xFFFFFFFF));
    QVERIFY(other.closeKey(h));
    QVERIFY(!other.queryValue(h, "big", v)); // closed handle
}

void TestRegistrySettings::damagedLinesAreKeptAndIgnored()
{
    TestPlatform platform;
    // Every line but the header and SHOWPROP is damaged in its own way: text outside a section, a
    // DWORD that is no number, a line without an equals sign and a backslash sequence that the
    // reader does not accept.
    QVERIFY(writeRegistryFile(platform, "garbage before any section\n"
                                        "[Software/Vemo/Quillmar Editor]\n"
                                        "LOGGING=dword:notanumber\n"
                                        "this line has no equals sign\n"
                                        "SHOWPROP=dword:1\n"
                                        "Mode=sz:bad\\escape\n"));
    // Only names the path here. It is opened after the write below, so that it reads the new
    // content.
    QFile file(platform.registry->filePath());

    QCOMPARE(glGetRegDword(kRegistryKey, "LOGGING", "0"), 0);
    // This line stands after two damaged ones, so a bad line must not end the reading of its
    // section.
    QCOMPARE(glGetRegDword(kRegistryKey, "SHOWPROP", "0"), 1);
    QCOMPARE(gsGetRegString(kRegistryKey, "Mode", "0"), QString("0"));

    // Writing keeps what could not be read.
    QVERIFY(gbSaveRegDword(kRegistryKey, "SHOWGRPPROP", 2));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.contains("garbage before any section"));
    QVERIFY(text.contains("this line has no equals sign"));
    QVERIFY(text.contains("Mode=sz:bad\\escape"));
    QVERIFY(text.contains("SHOWGRPPROP=dword:2"));
}

// A header line damaged by a stray CR before its line end: what reads as a
// value of the window key before the program writes its placement still
// reads so afterwards, and the placement values written read back.
void TestRegistrySettings::damagedHeaderLineKeepsWrittenValuesInTheirKey()
{
    TestPlatform platform;
    QVERIFY(writeRegistryFile(platform, "[Software/Vemo/Quillmar Editor/Window]\r\n"
                                        "WindowHeight=sz:7000\r\n"
                                        "[Software/Vemo/Quillmar Editor/Other]\r\r\n"
                                        "WindowWidth=sz:9000\r\n"));

    const QStringList names {"WindowHeight", "WindowWidth"};
    // The test does not settle whether the damaged line still counts as a header: WindowWidth may
    // read as 9000 or as missing, as long as the writes do not change which.
    QStringList before;
    for (const QString &name : names)
        before << gsGetRegString(kWindowKey, name, "missing");

    // The second write works on the file as the first one left it, so a line put in the wrong
    // place by the first would show in the checks below.
    QVERIFY(gbSaveRegString(kWindowKey, "WindowTop", "10"));
    QVERIFY(gbSaveRegString(kWindowKey, "WindowLeft", "20"));

    QStringList after;
    for (const QString &name : names)
        after << gsGetRegString(kWindowKey, name, "missing");
    QCOMPARE(after, before);
    QCOMPARE(gsGetRegString(kWindowKey, "WindowTop", "missing"), QString("10"));
    QCOMPARE(gsGetRegString(kWindowKey, "WindowLeft", "missing"), QString("20"));
}

// Runs without a GUI application object; the message boxes are met by the prompts double. The moc
// include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestRegistrySettings)
#include "tst_registrysettings.moc"
