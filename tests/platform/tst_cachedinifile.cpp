// The registry and the settings store keep their file parsed in memory:
// a file nobody changed is read once, a change another program makes is
// seen at the next look however it was made, and copies wait for one save.

#include "platform/IniFile.h"
#include "platform/IniRegistry.h"
#include "platform/IniSettingsStore.h"

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace qme;

namespace {

const QString kKey = QStringLiteral("Software\\Vemo\\Quillmar Editor");
const QString kSection = QStringLiteral("Software/Vemo/Quillmar Editor");

void writeInPlace(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

void writeByRename(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
    QVERIFY(file.commit());
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Long enough for the file system's clock to move on, so that a stamp
// taken now vouches for the file.
void letTheFileSettle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
}

QString modeOf(IniRegistry &registry)
{
    Registry::Handle h = 0;
    if (!registry.openKey(kKey, h))
        return QStringLiteral("<no key>");
    Registry::Value v;
    const bool found = registry.queryValue(h, QStringLiteral("Mode"), v);
    registry.closeKey(h);
    return found ? v.text : QStringLiteral("<no value>");
}

Registry::Value text(const QString &t)
{
    Registry::Value v;
    v.type = Registry::ValueType::String;
    v.text = t;
    return v;
}

} // namespace

class TestCachedIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unchangedFileIsReadOnce();
    void changeByAnotherWriterIsSeen_data();
    void changeByAnotherWriterIsSeen();
    void settingsStoreSeesAnotherWriter();
    void valueIsOnDiskRightAfterItsWrite();
    void copiesWaitForOneSave();
    void waitingCopiesOutliveAnotherWriter();
    void failedWriteLeavesWhatTheFileHolds();
    void failedFlushDropsTheCopies();
    void recentFileIsParsedOnlyWhenItsBytesChange();
};

// A registry over a file whose writes can be made to fail.
class FailingRegistry : public IniRegistry
{
public:
    using IniRegistry::IniRegistry;
    bool fail = false;

protected:
    bool writeFile(const IniFile &file) override
    {
        return fail ? false : IniRegistry::writeFile(file);
    }
};

void TestCachedIniFile::unchangedFileIsReadOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("registry.ini");
    writeInPlace(path, "[" + kSection.toUtf8() + "]\nMode=sz:Hidden\n");
    letTheFileSettle();

    IniRegistry registry(path);
    for (int i = 0; i < 50; ++i)
        QCOMPARE(modeOf(registry), QString("Hidden"));
    QCOMPARE(registry.fileReads(), 1);

    // A missing file is never read.
    IniRegistry none(dir.filePath("none.ini"));
    QCOMPARE(modeOf(none), QString("<no key>"));
    QCOMPARE(none.fileReads(), 0);
}

void TestCachedIniFile::changeByAnotherWriterIsSeen_data()
{
    QTest::addColumn<bool>("settled"); // the first read is well after the file was written
    QTest::addColumn<int>("writer"); // 0 in place, 1 by rename, 2 in place with its time put back
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("expected");

    const QByteArray sameSize = "[" + kSection.toUtf8() + "]\nMode=sz:Shown!\n";
    const QByteArray longer = "[" + kSection.toUtf8() + "]\nMode=sz:Shown again\n";
    QTest::newRow("in place, same size, at once") << false << 0 << sameSize << "Shown!";
    QTest::newRow("in place, same size, later") << true << 0 << sameSize << "Shown!";
    QTest::newRow("by rename, same size, at once") << false << 1 << sameSize << "Shown!";
    QTest::newRow("by rename, same size, later") << true << 1 << sameSize << "Shown!";
    QTest::newRow("in place, same size and time") << true << 2 << sameSize << "Shown!";
    QTest::newRow("in place, longer") << true << 0 << longer << "Shown again";
    QTest::newRow("emptied") << true << 0 << QByteArray() << "<no key>";
}

// The second program's value is read, whatever the two writes have in
// common: their size, their second, even their modification time.
void TestCachedIniFile::changeByAnotherWriterIsSeen()
{
    QFETCH(bool, settled);
    QFETCH(int, writer);
    QFETCH(QByteArray, second);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath("registry.ini");
    writeInPlace(path, "[" + kSection.toUtf8() + "]\nMode=sz:Hidden\n");
    if (settled)
        letTheFileSettle();
    struct stat before
    {
    };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);

    IniRegistry registry(path);
    QCOMPARE(modeOf(registry), QString("Hidden"));
    QCOMPARE(modeOf(registry), QString("Hidden"));
    // A file written a while ago is trusted after one read; one just written
    // is read again at every look until its time is safely past.
    if (settled)
        QCOMPARE(registry.fileReads(), 1);

    if (writer == 1) {
        writeByRename(path, second);
    } else {
        writeInPlace(path, second);
        if (writer == 2) {
            const timespec times[2] = {before.st_atim, before.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        }
    }
    QCOMPARE(modeOf(registry), expected);
}

void TestCachedIniFile::settingsStoreSeesAnotherWriter()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    IniSettingsStore store(path);
    QVERIFY(store.setValue("App", "Enums", "1", "one"));
    letTheFileSettle();
    QCOMPARE(store.value("App", "Enums", "1", "none"), QString("one"));
    QCOMPARE(store.value("App", "Enums", "1", "none"), QString("one"));
    const qint64 reads = store.fileReads();
    QVERIFY(reads <= 1);

    IniSettingsStore other(path);
    QVERIFY(other.setValue("App", "Enums", "1", "two"));
    QCOMPARE(store.value("App", "Enums", "1", "none"), QString("two"));
    QCOMPARE(store.allValues("App", "Enums"), (QList<QPair<QString, QString>> {{"1", "two"}}));
    QVERIFY(store.fileReads() > reads);
}

// A value of the user's is in the file as soon as its write returns, also
// while copies wait: a crash right after it loses nothing but the copies.
void TestCachedIniFile::valueIsOnDiskRightAfterItsWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("registry.ini");
    IniRegistry registry(path);
    registry.setDeferCopies(true);
    QVERIFY(registry.setCopyValue(kKey + "\\Language.2", "qmmnu.File", text("File")));
    QVERIFY(!QFile::exists(path));

    Registry::Handle h = 0;
    QVERIFY(registry.createKey(kKey + "\\Window", h));
    QVERIFY(registry.setValue(h, "WindowTop", text("120")));
    registry.closeKey(h);

    IniRegistry afterCrash(path);
    QVERIFY(afterCrash.openKey(kKey + "\\Window", h));
    Registry::Value v;
    QVERIFY(afterCrash.queryValue(h, "WindowTop", v));
    QCOMPARE(v.text, QString("120"));
    // The copy went with it, and nothing waits any more.
    QVERIFY(fileBytes(path).contains("qmmnu.File=sz:File"));
    const qint64 saves = registry.fileSaves();
    QVERIFY(registry.flushCopies().isEmpty());
    QCOMPARE(registry.fileSaves(), saves);
}

void TestCachedIniFile::copiesWaitForOneSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("registry.ini");
    IniRegistry registry(path);
    registry.setDeferCopies(true);
    for (int i = 0; i < 40; ++i) {
        QVERIFY(registry.setCopyValue(kKey + (i % 2 ? "\\Language.2" : "\\Language.0"),
                                      QString("code%1").arg(i), text(QString("text %1").arg(i))));
    }
    QCOMPARE(registry.fileSaves(), 0);
    QVERIFY(!QFile::exists(path));

    // Readers of this program see them while they wait.
    Registry::Handle h = 0;
    QVERIFY(registry.openKey(kKey + "\\Language.2", h));
    Registry::Value v;
    QVERIFY(registry.queryValue(h, "code7", v));
    QCOMPARE(v.text, QString("text 7"));
    registry.closeKey(h);

    QVERIFY(registry.flushCopies().isEmpty());
    QCOMPARE(registry.fileSaves(), 1);
    IniRegistry other(path);
    QVERIFY(other.openKey(kKey + "\\Language.0", h));
    QVERIFY(other.queryValue(h, "code38", v));
    QCOMPARE(v.text, QString("text 38"));
    QVERIFY(registry.flushCopies().isEmpty());
    QCOMPARE(registry.fileSaves(), 1);

    // Without deferring, each copy is a save of its own.
    IniRegistry direct(dir.filePath("direct.ini"));
    QVERIFY(direct.setCopyValue(kKey, "a", text("1")));
    QVERIFY(direct.setCopyValue(kKey, "b", text("2")));
    QCOMPARE(direct.fileSaves(), 3); // the key, then each value

    IniSettingsStore store(dir.filePath("settings.ini"));
    store.setDeferCopies(true);
    for (int i = 0; i < 10; ++i)
        QVERIFY(store.setCopyValue("App", "Enums", QString::number(i), "x"));
    QCOMPARE(store.allValues("App", "Enums").size(), 10);
    QCOMPARE(store.fileSaves(), 0);
    QVERIFY(store.flushCopies());
    QCOMPARE(store.fileSaves(), 1);
    QCOMPARE(IniSettingsStore(dir.filePath("settings.ini")).allValues("App", "Enums").size(), 10);
}

// Another program writes while copies wait: its value is read, the copies
// stay, and the save writes both.
void TestCachedIniFile::waitingCopiesOutliveAnotherWriter()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("registry.ini");
    IniRegistry registry(path);
    registry.setDeferCopies(true);
    QVERIFY(registry.setCopyValue(kKey + "\\Language.2", "qmmnu.File", text("File")));

    IniRegistry other(path);
    Registry::Handle h = 0;
    QVERIFY(other.createKey(kKey, h));
    QVERIFY(other.setValue(h, "Mode", text("Hidden")));
    other.closeKey(h);

    QCOMPARE(modeOf(registry), QString("Hidden"));
    QVERIFY(registry.openKey(kKey + "\\Language.2", h));
    Registry::Value v;
    QVERIFY(registry.queryValue(h, "qmmnu.File", v));
    registry.closeKey(h);

    QVERIFY(registry.flushCopies().isEmpty());
    const QByteArray bytes = fileBytes(path);
    QVERIFY(bytes.contains("Mode=sz:Hidden"));
    QVERIFY(bytes.contains("qmmnu.File=sz:File"));
}

// A value that could not be written is not read back from memory.
void TestCachedIniFile::failedWriteLeavesWhatTheFileHolds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("registry.ini");
    FailingRegistry registry(path);
    Registry::Handle h = 0;
    QVERIFY(registry.createKey(kKey, h));
    QVERIFY(registry.setValue(h, "Mode", text("Hidden")));
    registry.fail = true;
    QVERIFY(!registry.setValue(h, "Mode", text("Shown")));
    QVERIFY(!registry.setValue(h, "Other", text("x")));
    registry.closeKey(h);
    QCOMPARE(modeOf(registry), QString("Hidden"));
    QVERIFY(registry.openKey(kKey, h));
    Registry::Value v;
    QVERIFY(!registry.queryValue(h, "Other", v));
}

void TestCachedIniFile::failedFlushDropsTheCopies()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("registry.ini");
    FailingRegistry registry(path);
    registry.setDeferCopies(true);
    QVERIFY(registry.setCopyValue(kKey + "\\Language.2", "qmmnu.File", text("File")));
    QVERIFY(registry.setCopyValue(kKey + "\\Language.2", "qmmnu.Edit", text("Edit")));
    registry.fail = true;
    QCOMPARE(registry.flushCopies(),
             QStringList({kKey + "\\Language.2\\qmmnu.File", kKey + "\\Language.2\\qmmnu.Edit"}));
    Registry::Handle h = 0;
    QVERIFY(!registry.openKey(kKey + "\\Language.2", h));
    registry.fail = false;
    QVERIFY(registry.flushCopies().isEmpty());
    QVERIFY(!QFile::exists(path));
}

// Set a file's times an hour ahead: its stamp never vouches for it, so it is
// read at every look however long the test takes.
static void keepRecent(const QString &path)
{
    timespec ahead {};
    clock_gettime(CLOCK_REALTIME, &ahead);
    ahead.tv_sec += 3600;
    const timespec times[2] = {ahead, ahead};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// A file whose times are too recent to vouch for it is read at every look,
// but parsed again only when its bytes changed: another writer's change of
// the same size and times is still seen, and copies that could not be
// written do not stay in the content.
void TestCachedIniFile::recentFileIsParsedOnlyWhenItsBytesChange()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("registry.ini");
    writeInPlace(path, "[" + kSection.toUtf8() + "]\nMode=sz:Hidden\n");
    keepRecent(path);
    FailingRegistry registry(path);
    QCOMPARE(modeOf(registry), QString("Hidden"));
    const qint64 reads = registry.fileReads();
    const qint64 parses = registry.fileParses();
    for (int i = 0; i < 50; ++i)
        QCOMPARE(modeOf(registry), QString("Hidden"));
    QVERIFY(registry.fileReads() > reads + 50);
    QCOMPARE(registry.fileParses(), parses);

    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    writeInPlace(path, "[" + kSection.toUtf8() + "]\nMode=sz:Shown!\n");
    const timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    QCOMPARE(modeOf(registry), QString("Shown!"));
    QCOMPARE(registry.fileParses(), parses + 1);

    // Our own save: the file written is read again while its times are
    // recent, but never parsed again, its bytes being those written.
    const qint64 beforeSave = registry.fileParses();
    Registry::Handle h = 0;
    QVERIFY(registry.createKey(kKey, h));
    QVERIFY(registry.setValue(h, "Mode", text("Hidden")));
    registry.closeKey(h);
    keepRecent(path);
    const qint64 readsAfterSave = registry.fileReads();
    QCOMPARE(modeOf(registry), QString("Hidden"));
    QCOMPARE(modeOf(registry), QString("Hidden"));
    QVERIFY(registry.fileReads() > readsAfterSave);
    QCOMPARE(registry.fileParses(), beforeSave);

    // A flush that fails drops its copies from the content, also while the
    // file's bytes stay the same.
    registry.setDeferCopies(true);
    QVERIFY(registry.setCopyValue(kKey, "Mode", text("Copied")));
    QCOMPARE(modeOf(registry), QString("Copied"));
    registry.fail = true;
    QCOMPARE(registry.flushCopies(), QStringList({kKey + "\\Mode"}));
    QCOMPARE(modeOf(registry), QString("Hidden"));
    QVERIFY(fileBytes(path).contains("Mode=sz:Hidden"));
}

QTEST_GUILESS_MAIN(TestCachedIniFile)
#include "tst_cachedinifile.moc"
