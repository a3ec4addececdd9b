// Start-up of the demo form against the settings files as the program keeps
// them: a first start with no settings writes the copies it fetched in one
// save per file when it is ready, and the next program's start-up reads
// each file once.

#include "EditorRunFixture.h"
#include "platform/IniSettingsStore.h"
#include "platform/Platform.h"

#include <chrono>
#include <thread>

#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestSettingsReads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY2(f.setUp(), qPrintable(f.reason())); }
    void cleanup() { f.tearDown(); }
    void startUpReadsEachFileOnce();

private:
    EditorRunFixture f;
};

void TestSettingsReads::startUpReadsEachFileOnce()
{
    f.platform->registry->setDeferCopies(true);
    f.platform->settings->setDeferCopies(true);
    f.open();
    QCOMPARE(f.ends, QList<int>());
    QCOMPARE(f.platform->registry->fileReads(), 0);
    QCOMPARE(f.platform->registry->fileSaves(), 1);
    QCOMPARE(f.platform->settings->fileSaves(), 1);
    f.window.reset();

    // The next program, on the files the first one left.
    FakeRegistry registry(f.platform->registry->filePath());
    IniSettingsStore settings(f.platform->settings->filePath());
    registry.setDeferCopies(true);
    settings.setDeferCopies(true);
    PlatformServices services = installedPlatform();
    services.registry = &registry;
    services.settings = &settings;
    const PlatformServices first = installPlatform(services);
    // Long enough for the file system's clock to move past the first
    // program's writes, as it has when a program starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));

    resetHostStartupGlobals();
    f.open();
    QCOMPARE(f.ends, QList<int>());
    QCOMPARE(registry.fileReads(), 1);
    QCOMPARE(settings.fileReads(), 1);
    // Nothing new to copy: nothing written.
    QCOMPARE(registry.fileSaves(), 0);
    QCOMPARE(settings.fileSaves(), 0);
    f.window.reset();
    installPlatform(first);
}

QTEST_MAIN(TestSettingsReads)
#include "tst_settingsreads.moc"
