#include "PlatformDoubles.h"
#include "model/Log.h"
#include "model/globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace qme;
using namespace qme::test;

namespace {

QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(f.readAll());
}

// One run of the program as far as the log sees it.
void startRun(bool logging, const QString &firstLine)
{
    gResetLogClock();
    gbLogging = logging;
    gbLogFirstWrite = true;
    gLogMessage(firstLine);
    gbLogFirstWrite = false;
}

} // namespace

class TestLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void offTouchesNothing();
    void firstRunCreatesOnlyTheCurrentLog();
    void fifthRunShiftsEveryGeneration();
    void secondsColumn_data();
    void secondsColumn();
    void secondsColumnInTheLocale_data();
    void secondsColumnInTheLocale();
    void lineFormat();
    void unwritableFolderLosesLinesOnly();
    void plantedNameIsNeverWrittenThrough_data();
    void plantedNameIsNeverWrittenThrough();
    void everyLineIsInTheFileAtOnce();
    void openLogFollowsItsFileNotItsName_data();
    void openLogFollowsItsFileNotItsName();

private:
    std::unique_ptr<TestPlatform> m_platform;
    QString m_log;
};

void TestLog::init()
{
    QLocale::setDefault(QLocale::c());
    m_platform = std::make_unique<TestPlatform>();
    gsTempPath = m_platform->files->tempPath();
    m_log = gsTempPath + QStringLiteral("/QuilmrEd.txt");
}

void TestLog::cleanup()
{
    gbLogging = false;
    gbLogFirstWrite = false;
    m_platform.reset();
}

void TestLog::offTouchesNothing()
{
    QFile old(gsTempPath + "/Quilmr1.txt");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("previous");
    old.close();

    startRun(false, "Quillmar Editor, Version: B2.0.0");
    gLogMessage("anything");
    QVERIFY(!QFile::exists(m_log));
    QCOMPARE(readFile(gsTempPath + "/Quilmr1.txt"), QString("previous"));
    QVERIFY(!QFile::exists(gsTempPath + "/Quilmr2.txt"));
}

void TestLog::firstRunCreatesOnlyTheCurrentLog()
{
    startRun(true, "first");
    gLogMessage("second");
    const QStringList present = QDir(gsTempPath).entryList(QDir::Files);
    QCOMPARE(present, QStringList {"QuilmrEd.txt"});
    QCOMPARE(readFile(m_log).count("\r\n"), 2);
}

void TestLog::fifthRunShiftsEveryGeneration()
{
    for (int run = 1; run <= 5; ++run)
        startRun(true, QStringLiteral("run %1").arg(run));
    QVERIFY(readFile(m_log).endsWith(" - run 5\r\n"));
    QVERIFY(readFile(gsTempPath + "/Quilmr1.txt").endsWith(" - run 4\r\n"));
    QVERIFY(readFile(gsTempPath + "/Quilmr2.txt").endsWith(" - run 3\r\n"));
    QVERIFY(readFile(gsTempPath + "/Quilmr3.txt").endsWith(" - run 2\r\n"));
    // run 1 is gone
    for (const QString &name : QDir(gsTempPath).entryList(QDir::Files))
        QVERIFY2(!readFile(gsTempPath + "/" + name).contains("run 1"), qPrintable(name));
    QCOMPARE(QDir(gsTempPath).entryList(QDir::Files).size(), 4);
}

void TestLog::secondsColumn_data()
{
    QTest::addColumn<quint32>("previous");
    QTest::addColumn<quint32>("current");
    QTest::addColumn<QString>("expected");

    QTest::newRow("same tick") << 500u << 500u << "0.000";
    QTest::newRow("65 s") << 1000u << 66000u << "65.000";
    QTest::newRow("12345.6789 s, rounded") << 0u << 12345679u << "12345.679";
    QTest::newRow("counter wrapped") << 0xFFFFFF00u << 0x00000100u << "0.512";
    QTest::newRow("one millisecond") << 7u << 8u << "0.001";
}

void TestLog::secondsColumn()
{
    QFETCH(quint32, previous);
    QFETCH(quint32, current);
    QFETCH(QString, expected);
    QCOMPARE(gsLogSeconds(previous, current), expected);
}

// The column as the locale writes a number with three decimals, also where
// its digits are not 0 to 9 or its decimal sign is not a point.
void TestLog::secondsColumnInTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
    QTest::newRow("Arabic, its own digits") << QLocale(QLocale::Arabic, QLocale::Egypt);
    QTest::newRow("Bangla, its own digits") << QLocale(QLocale::Bangla, QLocale::Bangladesh);
}

void TestLog::secondsColumnInTheLocale()
{
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    QLocale written = locale;
    written.setNumberOptions(QLocale::OmitGroupSeparator);
    for (const quint32 elapsed : {0u, 1u, 10u, 999u, 1000u, 65250u, 12345679u, 0xFFFFFFFFu}) {
        QCOMPARE(gsLogSeconds(0, elapsed), written.toString(double(elapsed) / 1000.0, 'f', 3));
    }
}

void TestLog::lineFormat()
{
    ManualClock &clock = m_platform->clock;
    startRun(true, "Object set opened");
    clock.advance(65000);
    gLogMessage("sixty-five");
    clock.advance(1250);
    gLogMessage(QStringLiteral("record one\r\n  detail a\r\n  detail b"));

    const QStringList lines = readFile(m_log).split("\r\n");
    QCOMPARE(lines.size(), 6); // five physical lines and the empty rest after the last CR LF
    QCOMPARE(lines.at(0), QString("14:03:07 (0.000) - Object set opened"));
    QCOMPARE(lines.at(1), QString("14:04:12 (65.000) - sixty-five"));
    QCOMPARE(lines.at(2), QString("14:04:13 (1.250) - record one"));
    QCOMPARE(lines.at(3), QString("  detail a"));
    QCOMPARE(lines.at(4), QString("  detail b"));

    // the locale's decimal separator, no group separator
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(gsLogSeconds(0, 12345679), QString("12345,679"));
}

void TestLog::unwritableFolderLosesLinesOnly()
{
    gsTempPath = m_platform->root() + QStringLiteral("/does/not/exist");
    startRun(true, "lost");
    gLogMessage("lost too");
    QVERIFY(!QFile::exists(gsTempPath + "/QuilmrEd.txt"));

    // A read-only log when a run starts: its lines are lost, the writer
    // returns normally. (A run writes through the log it opened at its first
    // line, so the permissions count when the log is opened.)
    gsTempPath = m_platform->files->tempPath();
    startRun(true, "kept");
    QFile::setPermissions(m_log, QFile::ReadOwner);
    startRun(true, "dropped");
    gLogMessage("dropped too");
    QFile::setPermissions(m_log, QFile::ReadOwner | QFile::WriteOwner);
    const QString text = readFile(m_log);
    if (::geteuid() != 0) { // root writes through file permissions
        QVERIFY(text.contains("kept"));
        QVERIFY(!text.contains("dropped"));
    }
}

void TestLog::plantedNameIsNeverWrittenThrough_data()
{
    QTest::addColumn<QString>("name");   // the log name someone else planted something at
    QTest::addColumn<QString>("planted"); // "link", "dangling link" or "foreign file"
    QTest::addColumn<bool>("append");    // planted during a run, else before its first line

    QTest::newRow("link at the log, first line of a run") << "QuilmrEd.txt" << "link" << false;
    QTest::newRow("link at the log, later line") << "QuilmrEd.txt" << "link" << true;
    QTest::newRow("dangling link at the log, first line") << "QuilmrEd.txt" << "dangling link" << false;
    QTest::newRow("dangling link at the log, later line") << "QuilmrEd.txt" << "dangling link" << true;
    QTest::newRow("link at generation 1") << "Quilmr1.txt" << "link" << false;
    QTest::newRow("link at generation 2") << "Quilmr2.txt" << "link" << false;
    QTest::newRow("link at generation 3") << "Quilmr3.txt" << "link" << false;
    QTest::newRow("dangling link at generation 3") << "Quilmr3.txt" << "dangling link" << false;
    QTest::newRow("file of another user at the log, first line") << "QuilmrEd.txt" << "foreign file" << false;
    QTest::newRow("file of another user at the log, later line") << "QuilmrEd.txt" << "foreign file" << true;
    QTest::newRow("file of another user at generation 1") << "Quilmr1.txt" << "foreign file" << false;
}

// The temporary folder is shared: whatever someone planted at a log name is
// left exactly as it was, and nothing of it reaches the logs.
void TestLog::plantedNameIsNeverWrittenThrough()
{
    QFETCH(QString, name);
    QFETCH(QString, planted);
    QFETCH(bool, append);

    const uid_t otherUser = 65534;
    if (planted == "foreign file" && ::geteuid() != 0)
        QSKIP("only root can give a file to another user");

    // Three runs before: every generation but the oldest holds a log.
    for (int run = 1; run <= 3; ++run)
        startRun(true, QStringLiteral("run %1").arg(run));
    if (append)
        startRun(true, "run 4");

    const QString path = gsTempPath + "/" + name;
    const QString victim = m_platform->root() + "/victim.txt";
    const QByteArray victimText = "the user's own file\n";
    QFile::remove(path);
    if (planted == "link") {
        QFile v(victim);
        QVERIFY(v.open(QIODevice::WriteOnly));
        v.write(victimText);
        v.close();
    }
    if (planted == "foreign file") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(victimText);
        f.close();
        QCOMPARE(::chown(QFile::encodeName(path).constData(), otherUser, otherUser), 0);
    } else {
        QVERIFY(QFile::link(victim, path));
    }

    if (append)
        gLogMessage("run 4, later line");
    else
        startRun(true, "run 4");

    if (planted == "foreign file") {
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_uid, otherUser);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), victimText);
    } else {
        QCOMPARE(QFileInfo(path).symLinkTarget(), victim);
        if (planted == "dangling link")
            QVERIFY(!QFile::exists(victim));
        else
            QCOMPARE(readFile(victim).toUtf8(), victimText);
    }
    // Nothing of the planted file was copied into a log.
    for (const QString &file : QDir(gsTempPath).entryList(QDir::Files)) {
        if (gsTempPath + "/" + file != path)
            QVERIFY2(!readFile(gsTempPath + "/" + file).contains("the user's own file"),
                     qPrintable(file));
    }
    // The log itself goes on where nothing was planted at it.
    if (name != "QuilmrEd.txt")
        QVERIFY(readFile(m_log).endsWith(" - run 4\r\n"));
}

// The log stays open for the run, yet nothing waits in memory: each line is
// in the file as soon as it was logged (a crash loses at most the line being
// written), and a new run closes the old log, shifts it whole into the next
// generation and writes its own lines to a fresh one.
void TestLog::everyLineIsInTheFileAtOnce()
{
    ManualClock &clock = m_platform->clock;
    QStringList expected[2]; // the lines of the current and of the previous run
    for (int run = 1; run <= 3; ++run) {
        startRun(true, QStringLiteral("run %1 starts").arg(run));
        expected[1] = expected[0];
        expected[0] = QStringList {QStringLiteral("run %1 starts").arg(run)};
        for (int line = 1; line <= 40; ++line) {
            clock.advance(7);
            const QString text = QStringLiteral("run %1, line %2").arg(run).arg(line);
            gLogMessage(text);
            expected[0] << text;
            const QStringList lines = readFile(m_log).split("\r\n");
            QCOMPARE(lines.size(), expected[0].size() + 1);
            QCOMPARE(lines.last(), QString());
            for (qsizetype i = 0; i < expected[0].size(); ++i)
                QVERIFY2(lines.at(i).endsWith(" - " + expected[0].at(i)), qPrintable(lines.at(i)));
            QVERIFY(lines.at(lines.size() - 2).contains(" (0.007) - "));
        }
        const QString previous = readFile(gsTempPath + "/Quilmr1.txt");
        if (run == 1) {
            QCOMPARE(previous, QString("<missing>"));
        } else {
            const QStringList lines = previous.split("\r\n");
            QCOMPARE(lines.size(), expected[1].size() + 1);
            for (qsizetype i = 0; i < expected[1].size(); ++i)
                QVERIFY2(lines.at(i).endsWith(" - " + expected[1].at(i)), qPrintable(lines.at(i)));
        }
    }
}

void TestLog::openLogFollowsItsFileNotItsName_data()
{
    QTest::addColumn<QString>("planted"); // what is put at the log's name once it was moved away
    QTest::newRow("nothing") << "nothing";
    QTest::newRow("link to a file of the user") << "link";
    QTest::newRow("dangling link") << "dangling link";
    QTest::newRow("file of the user") << "own file";
}

// Once a run's log is open, its lines go to that file, whatever later
// stands at its name: a link put there is never followed, and a file put
// there is neither written nor emptied. A new run starts at the name again.
void TestLog::openLogFollowsItsFileNotItsName()
{
    QFETCH(QString, planted);
    const QString moved = gsTempPath + "/moved.txt";
    const QString victim = m_platform->root() + "/victim.txt";
    const QByteArray victimText = "the user's own file\n";

    startRun(true, "first line");
    QVERIFY(QFile::rename(m_log, moved));
    if (planted == "link" || planted == "own file") {
        QFile v(planted == "link" ? victim : m_log);
        QVERIFY(v.open(QIODevice::WriteOnly));
        v.write(victimText);
    }
    if (planted == "link" || planted == "dangling link")
        QVERIFY(QFile::link(victim, m_log));

    gLogMessage("second line");
    gLogMessage("third line");

    const QStringList lines = readFile(moved).split("\r\n");
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.at(0).endsWith(" - first line"));
    QVERIFY(lines.at(1).endsWith(" - second line"));
    QVERIFY(lines.at(2).endsWith(" - third line"));
    if (planted == "nothing")
        QVERIFY(!QFileInfo::exists(m_log));
    if (planted == "link" || planted == "dangling link")
        QCOMPARE(QFileInfo(m_log).symLinkTarget(), victim);
    if (planted == "dangling link")
        QVERIFY(!QFile::exists(victim));
    if (planted == "link")
        QCOMPARE(readFile(victim).toUtf8(), victimText);
    if (planted == "own file")
        QCOMPARE(readFile(m_log).toUtf8(), victimText);

    // The next run opens the log by its name again, with the same care.
    startRun(true, "next run");
    if (planted == "nothing" || planted == "own file") {
        QVERIFY(readFile(m_log).endsWith(" - next run\r\n"));
        QCOMPARE(readFile(m_log).count("\r\n"), 1);
    } else {
        QCOMPARE(QFileInfo(m_log).symLinkTarget(), victim);
        QVERIFY(!readFile(moved).contains("next run"));
    }
    if (planted == "link")
        QCOMPARE(readFile(victim).toUtf8(), victimText);
}

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
