#pragma once

// What the tests of the window placement on a real X server share: a
// virtual X server of their own, a home for the program's runs whose
// settings hold a placement, and the placement read back from them.
//
// Header only, for the test executables of this folder that start the
// program itself.

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

namespace qme::test {

inline const QString kWindowSection = QStringLiteral("[Software/Vemo/Quillmar Editor/Window]");
inline const QStringList kPlacementNames
    = {QStringLiteral("WindowState"), QStringLiteral("WindowLeft"), QStringLiteral("WindowTop"),
       QStringLiteral("WindowWidth"), QStringLiteral("WindowHeight")};
constexpr int kTwipsPerPixel = 15;

// The placement values of the registry file, by name; empty without them.
inline QMap<QString, QString> storedPlacement(const QString &registryPath)
{
    QMap<QString, QString> values;
    QFile file(registryPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    bool inSection = false;
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line == kWindowSection;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inSection || equals < 0)
            continue;
        QString value = line.mid(equals + 1);
        if (value.startsWith(QLatin1String("sz:")))
            value = value.mid(3);
        values.insert(line.left(equals), value);
    }
    return values;
}

// The rectangle the stored values describe, in pixels.
inline QRect storedRect(const QMap<QString, QString> &values)
{
    return QRect(values.value(QStringLiteral("WindowLeft")).toInt() / kTwipsPerPixel,
                 values.value(QStringLiteral("WindowTop")).toInt() / kTwipsPerPixel,
                 values.value(QStringLiteral("WindowWidth")).toInt() / kTwipsPerPixel,
                 values.value(QStringLiteral("WindowHeight")).toInt() / kTwipsPerPixel);
}

// A rectangle as the failure messages give it: "left,top widthxheight".
inline QString rectText(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// The names of the values Exit writes, sorted as a map's keys are.
inline QStringList sortedPlacementNames()
{
    QStringList names = kPlacementNames;
    names.sort();
    return names;
}

// Starts a virtual X server (Xvfb) of 1280 by 1024 pixels on a free
// display; the display's name (":n"), or empty when it did not start.
inline QString startVirtualServer(QProcess &server)
{
    // The server picks a free display itself and writes its number on the
    // output: it takes the first number whose sockets it can bind, which
    // no other server holds, so that servers started side by side never
    // share one. It is not reset when its last client leaves: a client
    // that connects while the server resets (the next row's, right after
    // the previous row's last client left) is dropped with the old
    // clients, which a busy machine makes likely.
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                          QStringLiteral("-noreset"),
                                          QStringLiteral("-screen"), QStringLiteral("0"),
                                          QStringLiteral("1280x1024x24"),
                                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QDeadlineTimer deadline(10000);
    while (!server.canReadLine() && server.state() != QProcess::NotRunning
           && !deadline.hasExpired())
        server.waitForReadyRead(100);
    const QString number = QString::fromLatin1(server.readLine()).trimmed();
    return number.isEmpty() ? QString() : QLatin1Char(':') + number;
}

// Ends a process the test started: asked first, killed when it does not end.
inline void endProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished();
    }
}

// A home of the program's own for a row of runs: its settings, data and
// temporary folders in a temporary folder, the registry file holding the
// given lines of the window section (none when empty), and the environment
// that starts the program there on an X display.
class PlacementHome
{
public:
    explicit PlacementHome(const QString &storedLines)
    {
        if (!m_root.isValid())
            return;
        for (const char *folder : {"config/Vemo", "data", "tmp", "home"}) {
            if (!QDir(m_root.path()).mkpath(QLatin1String(folder)))
                return;
        }
        if (!storedLines.isEmpty()) {
            QFile file(registry());
            if (!file.open(QIODevice::WriteOnly)
                || file.write((kWindowSection + QLatin1Char('\n') + storedLines).toUtf8()) < 0)
                return;
        }
        m_ready = true;
    }

    // Whether the folders and the registry file were made.
    bool isReady() const { return m_ready; }
    QString path() const { return m_root.path(); }
    QString registry() const { return m_root.filePath(QStringLiteral("config/Vemo/registry.ini")); }

    QProcessEnvironment environment(const QString &display) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           m_root.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           m_root.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("TMPDIR"), m_root.filePath(QStringLiteral("tmp")));
        environment.insert(QStringLiteral("HOME"), m_root.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("VEMO_DICTIONARY"),
                           m_root.filePath(QStringLiteral("vemo.sqlite")));
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return environment;
    }

private:
    QTemporaryDir m_root;
    bool m_ready = false;
};

} // namespace qme::test
