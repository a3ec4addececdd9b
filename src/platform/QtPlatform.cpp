#include "platform/QtPlatform.h"
#include "platform/TitleWidth.h"

#include "platform/IniRegistry.h"
#include "platform/IniSettingsStore.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

#include <time.h>

namespace qme {

namespace {

// Blanks in a row beyond which a box writes their number instead.
constexpr qsizetype kLongestBlankRunShown = 16;

// The text as a box shows it: a long run of blanks, such as the output
// placeholder of a host call (a fetch buffer holds thousands), is written as
// "<n blanks>", since the box would wrap it into a page of empty lines. The
// caller's text, and what is logged of it, stay as they are.
QString boxText(const QString &text)
{
    if (!text.contains(QString(kLongestBlankRunShown + 1, QLatin1Char(' '))))
        return text;
    QString shown;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && text.at(end) == QLatin1Char(' '))
            ++end;
        if (end - i > kLongestBlankRunShown) {
            shown += QStringLiteral("<%1 blanks>").arg(end - i);
            i = end;
        } else if (end > i) {
            shown += text.mid(i, end - i);
            i = end;
        } else {
            shown += text.at(i++);
        }
    }
    return shown;
}

} // namespace

int QtPrompts::messageBox(const QString &text, int style, const QString &title)
{
    QMessageBox box;
    box.setWindowTitle(title.isEmpty() ? kApplicationTitle : title);
    // The text of a box names fields, labels and host answers: it is shown
    // as it stands, never taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(boxText(text));
    switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    struct ButtonSpec { QMessageBox::StandardButton button; int answer; };
    QList<ButtonSpec> buttons;
    switch (style & 0x0F) {
    case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore:
        buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
        break;
    case vbYesNoCancel:
        buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
        break;
    case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: buttons = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const ButtonSpec &b : buttons)
        all |= b.button;
    box.setStandardButtons(all);
    const int defaultIndex = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons.at(defaultIndex).button);
    const int pressed = box.exec();
    for (const ButtonSpec &b : buttons) {
        if (b.button == pressed)
            return b.answer;
    }
    // Closed with Escape or the window's close button.
    for (const ButtonSpec &b : buttons) {
        if (b.answer == vbCancel)
            return vbCancel;
    }
    return buttons.size() == 1 ? buttons.first().answer : vbCancel;
}

QString QtPrompts::inputBox(const QString &prompt, const QString &title, const QString &preset)
{
    QInputDialog box;
    box.setWindowTitle(title.isEmpty() ? kApplicationTitle : title);
    box.setInputMode(QInputDialog::TextInput);
    box.setLabelText(prompt);
    // The dialog has no text format of its own: its prompt is its one label.
    for (QLabel *label : box.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    box.setTextValue(preset);
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

QString QtHelp::pageFolder(const QString &helpFile)
{
    const QFileInfo info(helpFile);
    QString base = info.fileName();
    if (base.endsWith(QLatin1String(".chm"), Qt::CaseInsensitive))
        base.chop(4);
    return QDir(info.path()).filePath(base);
}

HelpPage QtHelp::openPage(const QString &path, const QUrl &url)
{
    HelpPage page;
    page.path = path;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        page.outcome = HelpPage::Missing;
    else if (QDesktopServices::openUrl(url))
        page.outcome = HelpPage::Shown;
    else
        page.outcome = HelpPage::NotTaken;
    return page;
}

QString QtHelp::topicPage(const QString &helpFile, const QString &topic)
{
    // A topic is a page name inside the help file, often written from the
    // file's root ("/folder/page.htm"), optionally followed by "#" and an
    // anchor; no part of it may leave the help's own folder.
    QString relative = topic.section(QLatin1Char('#'), 0, 0);
    while (relative.startsWith(QLatin1Char('/')) || relative.startsWith(QLatin1Char('\\')))
        relative.remove(0, 1);
    const QString folder = pageFolder(helpFile);
    const QString page = QDir::cleanPath(QDir(folder).filePath(relative));
    if (relative.isEmpty() || !page.startsWith(QDir::cleanPath(folder) + QLatin1Char('/')))
        return QString();
    return page;
}

QUrl QtHelp::topicUrl(const QString &helpFile, const QString &topic)
{
    const QString page = topicPage(helpFile, topic);
    if (page.isEmpty())
        return QUrl();
    QUrl url = QUrl::fromLocalFile(page);
    const qsizetype hash = topic.indexOf(QLatin1Char('#'));
    if (hash >= 0 && hash + 1 < topic.size())
        url.setFragment(topic.mid(hash + 1));
    return url;
}

HelpPage QtHelp::showTopic(const QString &helpFile, const QString &topic)
{
    // The page must exist; the anchor is the viewer's affair.
    return openPage(topicPage(helpFile, topic), topicUrl(helpFile, topic));
}

QString QtHelp::contentsPage(const QString &helpFile)
{
    return QDir(pageFolder(helpFile)).filePath(QStringLiteral("contents.html"));
}

QString QtHelp::indexPage(const QString &helpFile)
{
    return QDir(pageFolder(helpFile)).filePath(QStringLiteral("index.html"));
}

HelpPage QtHelp::showContents(const QString &helpFile)
{
    const QString page = contentsPage(helpFile);
    return openPage(page, QUrl::fromLocalFile(page));
}

HelpPage QtHelp::showIndex(const QString &helpFile)
{
    const QString page = indexPage(helpFile);
    return openPage(page, QUrl::fromLocalFile(page));
}

QString QtClipboard::text()
{
    return QGuiApplication::clipboard()->text();
}

quint64 QtClipboard::changeCount()
{
    if (!m_following) {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return 0;
        // The desktop tells when another program takes the clipboard, and
        // Qt when this one sets it: the count moves at each.
        m_following = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
                                       QGuiApplication::clipboard(), [this] { ++m_changes; });
        m_changes = 1;
    }
    return m_changes;
}

QtClipboard::~QtClipboard()
{
    QObject::disconnect(m_following);
}

bool QtClipboard::setText(const QString &text)
{
    QClipboard *board = QGuiApplication::clipboard();
    board->setText(text);
    // Read back: a clipboard that another program holds, or that refused
    // the text, does not give it back.
    return board->text() == text;
}

QString QtFiles::tempPath()
{
    QString path = QDir::tempPath();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString QtFiles::installPath()
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    return dir.absolutePath();
}

QString QtFiles::systemPath()
{
    return QStringLiteral("/usr/lib");
}

bool QtFiles::exists(const QString &path)
{
    return QFileInfo::exists(path);
}

bool QtFiles::remove(const QString &path)
{
    return QFile::remove(path);
}

bool QtFiles::openWithViewer(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void QtBusyPointer::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

quint32 SystemClock::tickCount()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const quint64 ms = quint64(ts.tv_sec) * 1000u + quint64(ts.tv_nsec) / 1000000u;
    return quint32(ms); // wraps like the system's 32-bit tick counter
}

QDateTime SystemClock::now()
{
    // The local time asks the C library for the zone, which looks at the
    // zone file each time; the log asks for the time of every line. Zone
    // changes fall on whole seconds, so the offset is looked up once per
    // second and the time within it kept at that offset.
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    if (second != m_offsetSecond) {
        m_offsetSecond = second;
        m_offset = QDateTime::fromMSecsSinceEpoch(second * 1000).offsetFromUtc();
    }
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, m_offset);
}

QString defaultConfigDir()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(base).filePath(QStringLiteral("Vemo"));
}

void installQtPlatform(const QString &configDir)
{
    const QString dir = configDir.isEmpty() ? defaultConfigDir() : configDir;
    static QtPrompts prompts;
    static IniRegistry registry(QDir(dir).filePath(QStringLiteral("registry.ini")));
    static IniSettingsStore settings(QDir(dir).filePath(QStringLiteral("settings.ini")));
    // Copies of host texts and of enumerations wait for the end of the
    // command that fetched them and are written in one save.
    registry.setDeferCopies(true);
    settings.setDeferCopies(true);
    static QtHelp help;
    static QtClipboard clipboard;
    static QtFiles files;
    static QtBusyPointer busy;
    static SystemClock clock;
    installPlatform({&prompts, &registry, &settings, &help, &clipboard, &files, &busy, &clock});
    // The boxes, the editor's dialogs and the host's show their whole title.
    gInstallDialogTitleWidths();
}

} // namespace qme
