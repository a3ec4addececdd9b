// Copies of host texts and of enumerations wait for the end of the command
// that made them and are written in one save; the user's own values are
// written at once and keep their failure box where it was.

#include "PlatformDoubles.h"
#include "model/CommandScope.h"
#include "model/RegistrySettings.h"
#include "model/globals.h"
#include "platform/IniRegistry.h"
#include "platform/IniSettingsStore.h"

#include <optional>

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

const QString kLanguageKey = kRegistryKey + QStringLiteral("\\Language.2");

// A test platform whose registry and settings store let copies wait, as
// the program's do.
struct DeferringPlatform
{
    DeferringPlatform()
    {
        platform.registry->setDeferCopies(true);
        platform.settings->setDeferCopies(true);
        gbCopyFailureShown = false;
    }
    ~DeferringPlatform() { gbCopyFailureShown = false; }

    // What a program started after a crash would read.
    QString readByAnotherProgram(const QString &key, const QString &name) const
    {
        IniRegistry other(platform.registry->filePath());
        Registry::Handle h = 0;
        Registry::Value v;
        if (!other.openKey(key, h) || !other.queryValue(h, name, v))
            return QStringLiteral("<missing>");
        return v.type == Registry::ValueType::Dword ? QString::number(v.dword) : v.text;
    }

    TestPlatform platform;
};

} // namespace

class TestSettingsCopies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void userValueIsOnDiskBeforeTheCommandEnds_data();
    void userValueIsOnDiskBeforeTheCommandEnds();
    void copiesOfACommandAreOneSave();
    void copiesOutsideACommandAreWrittenAtOnce();
    void failuresShowTheirBoxes_data();
    void failuresShowTheirBoxes();
};

void TestSettingsCopies::userValueIsOnDiskBeforeTheCommandEnds_data()
{
    QTest::addColumn<bool>("dword");
    QTest::newRow("DWORD") << true;
    QTest::newRow("string") << false;
}

// The command never ends (the program crashes in it): the value written is
// in the file, the copies made before it too.
void TestSettingsCopies::userValueIsOnDiskBeforeTheCommandEnds()
{
    QFETCH(bool, dword);
    DeferringPlatform p;
    std::optional<CommandScope> command;
    command.emplace();
    QVERIFY(gbSaveRegStringCopy(kLanguageKey, "qmmnu.File", "File", true));
    QCOMPARE(p.readByAnotherProgram(kLanguageKey, "qmmnu.File"), QString("<missing>"));

    if (dword)
        QVERIFY(gbSaveRegDword(kRegistryKey, "SHOWPROP", 2));
    else
        QVERIFY(gbSaveRegString(kRegistryKey, "SHOWPROP", "2"));
    QCOMPARE(p.readByAnotherProgram(kRegistryKey, "SHOWPROP"), QString("2"));
    QCOMPARE(p.readByAnotherProgram(kLanguageKey, "qmmnu.File"), QString("File"));

    const qint64 saves = p.platform.registry->fileSaves();
    command.reset();
    QCOMPARE(p.platform.registry->fileSaves(), saves);
}

void TestSettingsCopies::copiesOfACommandAreOneSave()
{
    DeferringPlatform p;
    {
        const CommandScope command;
        for (int i = 0; i < 30; ++i) {
            const CommandScope inner; // a store inside a menu command
            QVERIFY(gbSaveRegStringCopy(kLanguageKey, QString("qmrs%1").arg(i),
                                        QString("Text %1").arg(i), true));
            gSaveSettingsCopy("Quillmar Editor", "Enums/Language.2/adv.typf", QString::number(i),
                              QString("constant %1").arg(i));
        }
        QCOMPARE(p.platform.registry->fileSaves(), 0);
        QCOMPARE(p.platform.settings->fileSaves(), 0);
        // Seen at once by this program.
        QCOMPARE(gsGetRegString(kLanguageKey, "qmrs29", "none"), QString("Text 29"));
        QCOMPARE(
            p.platform.settings->value("Quillmar Editor", "Enums/Language.2/adv.typf", "7", "none"),
            QString("constant 7"));
    }
    QCOMPARE(p.platform.registry->fileSaves(), 1);
    QCOMPARE(p.platform.settings->fileSaves(), 1);
    QCOMPARE(p.readByAnotherProgram(kLanguageKey, "qmrs0"), QString("Text 0"));
    QCOMPARE(p.readByAnotherProgram(kLanguageKey, "qmrs29"), QString("Text 29"));
    IniSettingsStore other(p.platform.settings->filePath());
    QCOMPARE(other.allValues("Quillmar Editor", "Enums/Language.2/adv.typf").size(), 30);

    // The next command's copies are the next save.
    {
        const CommandScope command;
        QVERIFY(gbSaveRegStringCopy(kLanguageKey, "qmrs0", "Changed", true));
    }
    QCOMPARE(p.platform.registry->fileSaves(), 2);
    QCOMPARE(p.readByAnotherProgram(kLanguageKey, "qmrs0"), QString("Changed"));
}

void TestSettingsCopies::copiesOutsideACommandAreWrittenAtOnce()
{
    DeferringPlatform p;
    QVERIFY(gbSaveRegStringCopy(kLanguageKey, "qmmnu.File", "File", true));
    QCOMPARE(p.readByAnotherProgram(kLanguageKey, "qmmnu.File"), QString("File"));
    gSaveSettingsCopy("Quillmar Editor", "Enums", "1", "one");
    QCOMPARE(IniSettingsStore(p.platform.settings->filePath())
                 .value("Quillmar Editor", "Enums", "1", "none"),
             QString("one"));
}

void TestSettingsCopies::failuresShowTheirBoxes_data()
{
    QTest::addColumn<bool>("mayShowBox");
    QTest::newRow("attended") << true;
    QTest::newRow("unattended") << false;
}

// The user's value shows its box at its write, inside the command; the
// copies that cannot be written show one box at the command's end, none in
// the unattended modes, and are not read back afterwards.
void TestSettingsCopies::failuresShowTheirBoxes()
{
    QFETCH(bool, mayShowBox);
    DeferringPlatform p;
    {
        const CommandScope command;
        QVERIFY(gbSaveRegStringCopy(kLanguageKey, "qmmnu.File", "File", mayShowBox));
        QVERIFY(gbSaveRegStringCopy(kLanguageKey, "qmmnu.Edit", "Edit", mayShowBox));
        p.platform.registry->failWrites = true;
        p.platform.prompts.expectMessage("Could't set Registry Entry", vbExclamation);
        QVERIFY(!gbSaveRegDword(kRegistryKey, "SHOWPROP", 1));
        QCOMPARE(p.platform.prompts.shown().size(), 1);
        p.platform.prompts.expectMessage("Could't set Registry Entry", vbExclamation);
        QVERIFY(!gbSaveRegString(kRegistryKey + "\\Window", "WindowTop", "10"));
        QCOMPARE(p.platform.prompts.shown().size(), 2);
        if (mayShowBox)
            p.platform.prompts.expectMessage("Could't set Registry Entry", vbExclamation);
    }
    QVERIFY(p.platform.prompts.verifyAllShown());
    QCOMPARE(p.platform.prompts.shown().size(), mayShowBox ? 3 : 2);
    QCOMPARE(gbCopyFailureShown, mayShowBox);
    p.platform.registry->failWrites = false;
    QCOMPARE(gsGetRegString(kLanguageKey, "qmmnu.File", "none"), QString("none"));
    QCOMPARE(glGetRegDword(kRegistryKey, "SHOWPROP", "0"), 0);
}

QTEST_GUILESS_MAIN(TestSettingsCopies)
#include "tst_settingscopies.moc"
