// Times the start of the whole editor process on the generated design of
// 999 fields, the form 1120m0001 of the demo session, against the simulated
// host on a dictionary file:
//
//   logging on   from the launch of quillmar-editor (mode " ", offscreen) until
//                the log in its temporary folder holds the "Load Time" line;
//                the process is then killed. The program's own "Load Time"
//                figure is printed beside it.
//   logging off  the editor has no sign of a window ready to answer, so this
//                times the launch in mode "i" until the process has ended:
//                the start without a window, the automatic save of the
//                unchanged design (layout, checks, a store that finds nothing
//                changed) and the end of the program.
//
// Each is timed warm (the settings folders left by an earlier untimed run
// of the same kind) and with empty settings (fresh folders every run; with
// logging on the registry file holds only the logging switch). Every run
// gets a fresh temporary folder. The dictionary file is written once by
// bench_saveroad, the tool that stores the generated design.
//
// Run by hand: bench_start [rounds]  (default 7); --short runs one round on
// a stored design of 20 fields, each warm run on the settings the run with
// empty settings just before left, without untimed runs. It exits with 1
// when a run did not reach its end: logging on, a log without the "Load
// Time" line or with the line of an incomplete load; logging off, mode "i"
// not ended with status 0 (a store that failed ends it with 1).
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <vector>

using namespace qme::bench;

namespace {

const QString kEditor = QStringLiteral(QME_EDITOR_EXECUTABLE);
const QString kSection = QStringLiteral("[Software/Vemo/Quillmar Editor]");

QString commandLine(QChar mode)
{
    return QStringLiteral("dm ord 1120m0001 2   2 D01  00      dmcom010 1,%1,Customers,erp,%1,2020")
            .arg(mode);
}

struct RunResult
{
    bool ok = false;
    double milliseconds = 0;
    double loadTime = 0; // the program's own figure, in ms; logging on only
    QString why;
};

class StartBench
{
public:
    bool setUp(qint32 fields, QString *why)
    {
        if (!m_root.isValid()) {
            *why = QStringLiteral("no temporary folder");
            return false;
        }
        m_dictionary = m_root.filePath(QStringLiteral("vemo.sqlite"));
        return writeStoredDesignFile(m_dictionary, why, fields);
    }

    // A folder with fresh settings, temporary and home folders; the registry
    // file holds the logging switch when logging is on.
    QString freshSettings(bool logging)
    {
        const QString folder = m_root.filePath(QStringLiteral("s%1").arg(++m_folders));
        for (const char *sub : {"config/Vemo", "data", "home"})
            QDir(folder).mkpath(QLatin1String(sub));
        if (logging) {
            QFile registry(folder + QStringLiteral("/config/Vemo/registry.ini"));
            if (registry.open(QIODevice::WriteOnly))
                registry.write((kSection + QStringLiteral("\nLOGGING=dword:1\n")).toUtf8());
        }
        return folder;
    }

    RunResult run(const QString &settings, bool logging)
    {
        const QString temp = m_root.filePath(QStringLiteral("t%1").arg(++m_folders));
        QDir().mkpath(temp);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), settings + QStringLiteral("/data"));
        environment.insert(QStringLiteral("HOME"), settings + QStringLiteral("/home"));
        environment.insert(QStringLiteral("TMPDIR"), temp);
        environment.insert(QStringLiteral("VEMO_DICTIONARY"), m_dictionary);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("VEMO_CALL_LOG"));

        RunResult result;
        QProcess editor;
        editor.setProcessEnvironment(environment);
        editor.setWorkingDirectory(temp);
        editor.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        QElapsedTimer timer;
        timer.start();
        editor.start(kEditor, {commandLine(logging ? QLatin1Char(' ') : QLatin1Char('i'))});
        if (!editor.waitForStarted(30000)) {
            result.why = editor.errorString();
            return result;
        }
        if (logging) {
            const QString logPath = temp + QStringLiteral("/QuilmrEd.txt");
            static const QRegularExpression loadTime(QStringLiteral("Load Time: ([0-9.,]+)"));
            QDeadlineTimer deadline(60000);
            while (!deadline.hasExpired() && editor.state() == QProcess::Running) {
                QFile log(logPath);
                if (log.open(QIODevice::ReadOnly)) {
                    const QString text = QString::fromUtf8(log.readAll());
                    const QRegularExpressionMatch match = loadTime.match(text);
                    if (match.hasMatch()) {
                        result.milliseconds = double(timer.nsecsElapsed()) / 1e6;
                        result.loadTime = match.captured(1).replace(QLatin1Char(','), QLatin1Char('.'))
                                                  .toDouble()
                                * 1000.0;
                        result.ok = !text.contains(QStringLiteral("Design not loaded completely"));
                        if (!result.ok)
                            result.why = QStringLiteral("the design was not loaded completely");
                        break;
                    }
                }
                QThread::usleep(500);
            }
            if (!result.ok && result.why.isEmpty())
                result.why = QStringLiteral("no \"Load Time\" line in the log");
            editor.kill();
            editor.waitForFinished(30000);
            return result;
        }
        if (!editor.waitForFinished(60000)) {
            editor.kill();
            editor.waitForFinished();
            result.why = QStringLiteral("the editor did not end in mode \"i\"");
            return result;
        }
        result.milliseconds = double(timer.nsecsElapsed()) / 1e6;
        result.ok = editor.exitStatus() == QProcess::NormalExit && editor.exitCode() == 0;
        if (!result.ok)
            result.why = QStringLiteral("mode \"i\" ended with status %1").arg(editor.exitCode());
        return result;
    }

private:
    QTemporaryDir m_root;
    QString m_dictionary;
    int m_folders = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const BenchRun how = benchRun(app.arguments());
    const int rounds = how.rounds(7);
    const qint32 fields = how.size(kDesignFields, 20);

    StartBench bench;
    QString why;
    if (!bench.setUp(fields, &why)) {
        std::fprintf(stderr, "bench_start: %s\n", qPrintable(why));
        return 1;
    }

    // Index: logging on warm, on empty, off warm, off empty.
    const char *const names[] = {
        "logging on, warm: launch to the \"Load Time\" line",
        "logging on, empty settings: launch to the \"Load Time\" line",
        "logging off, warm: launch to the end of mode \"i\"",
        "logging off, empty settings: launch to the end of mode \"i\"",
    };
    const double goals[] = {400, 500, 400, 500};
    std::vector<double> times[4];
    std::vector<double> loadTimes[2];

    // The warm settings: one untimed run of each kind leaves them. A short
    // run takes those its run with empty settings left right before.
    QString warmOn = bench.freshSettings(true);
    QString warmOff = bench.freshSettings(false);
    bool ok = true;
    for (const auto &[settings, logging] : {std::pair {warmOn, true}, std::pair {warmOff, false}}) {
        if (how.isShort)
            break;
        const RunResult first = bench.run(settings, logging);
        if (!first.ok) {
            std::fprintf(stderr, "bench_start: the first run failed: %s\n", qPrintable(first.why));
            ok = false;
        }
    }
    const std::vector<int> kinds = how.isShort ? std::vector<int> {1, 0, 3, 2}
                                               : std::vector<int> {0, 1, 2, 3};
    for (int r = 0; ok && r < rounds; ++r) {
        for (const int kind : kinds) {
            const bool logging = kind < 2;
            const bool warm = kind % 2 == 0;
            QString &warmSettings = logging ? warmOn : warmOff;
            const QString settings = warm ? warmSettings : bench.freshSettings(logging);
            if (!warm && how.isShort)
                warmSettings = settings;
            const RunResult result = bench.run(settings, logging);
            if (!result.ok) {
                std::fprintf(stderr, "bench_start: round %d, %s: %s\n", r + 1, names[kind],
                             qPrintable(result.why));
                ok = false;
                break;
            }
            times[kind].push_back(result.milliseconds);
            if (logging)
                loadTimes[kind].push_back(result.loadTime);
        }
    }
    if (!ok)
        return 1;

    std::printf("bench_start: the editor on the generated %d-field design (form 1120m0001), "
                "offscreen, %d rounds, medians\n",
                fields, rounds);
    for (int kind = 0; kind < 4; ++kind) {
        const double m = median(times[kind]);
        std::printf("  %-62s %8.1f ms  (goal %.0f ms: %s)", names[kind], m, goals[kind],
                    m <= goals[kind] ? "met" : "not met");
        if (kind < 2)
            std::printf("  the program's own Load Time %.1f ms", median(loadTimes[kind]));
        std::printf("\n");
    }
    return 0;
}
