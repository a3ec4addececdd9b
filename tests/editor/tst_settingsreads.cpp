// Start-up of the demo form against the settings files as the program keeps
// them: a first start with no settings writes the copies it fetched in one
// save per file when it is ready, and the next program's start-up reads
// each file once; Exit writes the window's placement in one save, and
// every line the program did not write stays as it was, however long.

#include "EditorRunFixture.h"
#include "platform/IniFile.h"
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
    void eachCommandWritesEachFileOnce_data();
    void eachCommandWritesEachFileOnce();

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

void TestSettingsReads::eachCommandWritesEachFileOnce_data()
{
    QTest::addColumn<bool>("closeBox"); // Exit by the close box, else by File > Exit
    QTest::newRow("File > Exit") << false;
    QTest::newRow("the close box") << true;
}

void TestSettingsReads::eachCommandWritesEachFileOnce()
{
    QFETCH(bool, closeBox);
    // Lines of a megabyte: a comment, a value of another key, a line that
    // cannot be read, a header.
    const QByteArray x(1 << 20, 'x');
    const QByteArray content = "; " + x + "\r\n[Software/Vemo/Other]\nBig=sz:" + x + "\r\r\n" + x
        + "\n[" + x + "]\nA=sz:1";
    const QString path = f.platform->registry->filePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    f.platform->registry->setDeferCopies(true);
    f.platform->settings->setDeferCopies(true);

    frm_QuillmarEditor &w = f.open();
    QCOMPARE(f.ends, QList<int>());
    QCOMPARE(f.platform->registry->fileSaves(), 1);
    QCOMPARE(f.platform->settings->fileSaves(), 1);

    if (closeBox)
        w.close();
    else
        w.menuItem(QStringLiteral("mnuFExit"))->trigger();
    QCOMPARE(f.ends, QList<int>({0}));
    QCOMPARE(f.platform->registry->fileSaves(), 2);
    QCOMPARE(f.platform->settings->fileSaves(), 1);

    // Every line read stands in the file in its order, the last one with
    // the line end it lacked.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    qsizetype at = 0;
    for (const QByteArray &line : content.split('\n')) {
        at = lines.indexOf(line, at);
        QVERIFY2(at >= 0, line.left(40).constData());
        ++at;
    }
    IniFile written(path);
    QVERIFY(written.load());
    const IniFile::Section *window
        = written.section(QStringLiteral("Software/Vemo/Quillmar Editor/Window"));
    QVERIFY(window);
    QStringList names;
    for (const IniFile::Entry &entry : window->entries())
        names << entry.name();
    QCOMPARE(
        names,
        QStringList({"WindowState", "WindowLeft", "WindowHeight", "WindowTop", "WindowWidth"}));
    QVERIFY(written.value(QStringLiteral("Software/Vemo/Quillmar Editor/Language.2"),
                          QStringLiteral("qmmnu.File")));
}

QTEST_MAIN(TestSettingsReads)
#include "tst_settingsreads.moc"
