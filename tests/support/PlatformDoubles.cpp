/*
 * Replaces prompts, registry, settings, help, files and the other platform services, so tests run
 * without a user and keep their files in a temporary folder. TestPlatform owns one full set,
 * installs it as a whole and puts the previous set back when it goes; MemorySettings swaps just
 * the settings entry of whatever set is installed. Prompts are matched against a queue of
 * expectations in strict order, and a mismatch is reported but still answered, so the code under
 * test runs on. The settings in memory are nested lists searched from the front, which keeps
 * applications, sections and keys in the order they were first written.
 */
#include "PlatformDoubles.h"

#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>
#include <QtTest>

#include <algorithm>
#include <iterator>

namespace qme::test {

ScriptedPrompts::~ScriptedPrompts()
{
    // A test that forgets to check still fails for leftover prompts. A replaced report must be
    // callable until this point, since it may run from here.
    verifyAllShown();
}

void ScriptedPrompts::fail(const QString &why)
{
    // Reporting returns to the caller by default, so each caller still has to supply an answer.
    // The location given to QTest is this line and not the test's, so the text has to identify the
    // prompt.
    if (report)
        report(why);
    else
        QTest::qFail(qPrintable(why), __FILE__, __LINE__);
}

void ScriptedPrompts::expectMessage(const QString &textFragment, int style, int answer)
{
    m_expected.append({false, textFragment, style, answer, QString()});
}

void ScriptedPrompts::expectInput(const QString &promptFragment, const QString &answer)
{
    // Style and answer are fillers here; inputBox compares the fragment alone and returns the
    // text.
    m_expected.append({true, promptFragment, 0, vbOK, answer});
}

int ScriptedPrompts::messageBox(const QString &text, int style, const QString &title)
{
    // Recorded before anything is judged, so shown() also lists boxes that turn out to be
    // unexpected.
    m_shown.append({false, text, style, title, QString()});
    if (whileShown)
        whileShown(m_shown.last());
    // Leniency applies only once the queue is empty. While an expectation is waiting, the next box
    // is checked against it as strictly as ever.
    if (lenient && m_expected.isEmpty()) {
        if (answerFor)
            return answerFor(m_shown.last());
        // The low three bits of the style hold the button set; icon and default-button flags lie
        // above them. Style 36 is vbYesNo (4) plus a question icon (32), and 36 & 7 gives 4, so
        // the answer is vbYes.
        switch (style & 7) {
        case vbAbortRetryIgnore:
            return vbAbort;
        case vbYesNoCancel:
        case vbYesNo:
            return vbYes;
        case vbRetryCancel:
            return vbCancel;
        default:
            return vbOK;
        }
    }
    // A waiting input box counts as a mismatch too. It stays in the queue, so it can still be met
    // later or be reported as never shown.
    if (m_expected.isEmpty() || m_expected.first().input) {
        fail(QStringLiteral("unexpected message box: \"%1\" (style %2)")
                                        .arg(text)
                                        .arg(style));
        return vbCancel;
    }
    // Taken off the queue before the comparison, so a wrong text or style costs one expectation
    // and later boxes still line up with theirs. The scripted answer is returned even after a
    // mismatch.
    const Expected e = m_expected.takeFirst();
    // The style must be equal in full, icon bits included, while the text need only contain the
    // fragment; an empty fragment matches every text.
    if (!text.contains(e.fragment) || style != e.style) {
        fail(QStringLiteral("message box \"%1\" (style %2) where \"%3\" "
                                               "(style %4) was expected")
                                        .arg(text)
                                        .arg(style)
                                        .arg(e.fragment)
                                        .arg(e.style));
    }
    return e.answer;
}

QString ScriptedPrompts::inputBox(const QString &prompt, const QString &title,
                                  const QString &preset)
{
    m_shown.append({true, prompt, 0, title, preset});
    if (whileShown)
        whileShown(m_shown.last());
    // The condition covers both the presence of answerFor and its result: only a vbCancel from it
    // yields a null string, and any other answer returns the preset.
    if (lenient && m_expected.isEmpty())
        return answerFor && answerFor(m_shown.last()) == vbCancel ? QString() : preset;
    if (m_expected.isEmpty() || !m_expected.first().input) {
        fail(QStringLiteral("unexpected input box: \"%1\"").arg(prompt));
        return QString();
    }
    const Expected e = m_expected.takeFirst();
    if (!prompt.contains(e.fragment)) {
        fail(QStringLiteral("input box \"%1\" where \"%2\" was expected")
                                        .arg(prompt, e.fragment));
    }
    return e.text;
}

bool ScriptedPrompts::verifyAllShown()
{
    if (m_expected.isEmpty())
        return true;
    QStringList left;
    for (const Expected &e : std::as_const(m_expected))
        left.append(e.fragment);
    // Cleared before reporting, so the destructor does not report the same prompts again after an
    // explicit check.
    m_expected.clear();
    fail(QStringLiteral("expected prompts never shown: ") + left.join(", "));
    return false;
}

bool FakeRegistry::writeFile(const IniFile &file)
{
    // Refuses before the base class is reached, so the file on disk keeps its earlier content.
    if (failWrites)
        return false;
    return IniRegistry::writeFile(file);
}

HelpPage RecordingHelp::showTopic(const QString &helpFile, const QString &topic)
{
    calls.append(QStringLiteral("topic %1 %2").arg(helpFile, topic));
    return {outcome, helpFile + QLatin1Char('|') + topic};
}

HelpPage RecordingHelp::showContents(const QString &helpFile)
{
    calls.append(QStringLiteral("contents %1").arg(helpFile));
    return {outcome, helpFile + QStringLiteral("|contents")};
}

HelpPage RecordingHelp::showIndex(const QString &helpFile)
{
    calls.append(QStringLiteral("index %1").arg(helpFile));
    return {outcome, helpFile + QStringLiteral("|index")};
}

TempFiles::TempFiles(const QString &root)
    : temp(root + QStringLiteral("/tmp")),
      install(root + QStringLiteral("/install")),
      system(root + QStringLiteral("/system"))
{
    // Creates missing parents as well, so root itself need not exist yet.
    QDir().mkpath(temp);
    QDir().mkpath(install);
    QDir().mkpath(system);
}

bool TempFiles::exists(const QString &path)
{
    return QFile::exists(path);
}

bool TempFiles::remove(const QString &path)
{
    return QFile::remove(path);
}

bool TempFiles::openWithViewer(const QString &path)
{
    // Recorded even when the call then answers false, so a test can tell a failed attempt from
    // none.
    opened.append(path);
    return !noViewer && QFile::exists(path);
}

MemorySettings::MemorySettings()
{
    // Works on a copy of the installed set and changes one pointer, which leaves the other
    // services as they are.
    PlatformServices services = installedPlatform();
    m_previous = services.settings;
    services.settings = this;
    installPlatform(services);
}

MemorySettings::~MemorySettings()
{
    // The set is fetched afresh instead of being kept from construction, so other services
    // replaced in the meantime are not undone.
    PlatformServices services = installedPlatform();
    services.settings = m_previous;
    installPlatform(services);
}

QString MemorySettings::value(const QString &application, const QString &section,
                              const QString &key, const QString &defaultValue)
{
    // A key stored with an empty value returns that empty value; the default is for keys that are
    // absent. Names are compared case-sensitively.
    for (const auto &[k, v] : allValues(application, section)) {
        if (k == key)
            return v;
    }
    return defaultValue;
}

QList<QPair<QString, QString>> MemorySettings::allValues(const QString &application,
                                                         const QString &section)
{
    for (const auto &[name, sections] : std::as_const(m_applications)) {
        if (name != application)
            continue;
        for (const auto &[sectionName, values] : sections) {
            if (sectionName == section)
                return values;
        }
    }
    return {};
}

bool MemorySettings::setValue(const QString &application, const QString &section,
                              const QString &key, const QString &value)
{
    auto app = std::find_if(m_applications.begin(), m_applications.end(),
                            [&](const auto &a) { return a.first == application; });
    if (app == m_applications.end()) {
        m_applications.append({application, {}});
        // Appending can move the list's storage and invalidate iterators, so the new entry is
        // located again from the end. The same holds for the section below.
        app = std::prev(m_applications.end());
    }
    auto &sections = app->second;
    auto sec = std::find_if(sections.begin(), sections.end(),
                            [&](const auto &s) { return s.first == section; });
    if (sec == sections.end()) {
        sections.append({section, {}});
        sec = std::prev(sections.end());
    }
    for (auto &pair : sec->second) {
        if (pair.first == key) {
            // Overwritten in place, so a key keeps its first position: writing a, b and then a
            // again still lists a before b.
            pair.second = value;
            return true;
        }
    }
    sec->second.append({key, value});
    return true;
}

QStringList MemorySettings::sections(const QString &application) const
{
    QStringList names;
    for (const auto &[name, sections] : m_applications) {
        if (name != application)
            continue;
        for (const auto &section : sections)
            names.append(section.first);
    }
    return names;
}

namespace {

// Where the doubles' folder is made: in memory (/dev/shm) where the machine
// has room there, else in the temporary folder. The registry and settings
// files are written whole, synced and renamed at every value the program
// sets, hundreds of times in a test of many runs: on a disk busy with other
// work each sync waits, and those waits, not the test's own work, took
// such tests near their time limit.
QString platformFolderTemplate()
{
    // An empty application name would leave the folder name starting with a dash, hence the
    // fallback.
    const QString name = QCoreApplication::applicationName().isEmpty()
        ? QStringLiteral("qt_temp")
        : QCoreApplication::applicationName();
    const QString memory = QStringLiteral("/dev/shm");
    const QFileInfo folder(memory);
    const QStorageInfo storage(memory);
    // 256 shifted left by 20 bits is 268,435,456 bytes, or 256 MiB. With less room than that, or
    // without a writable /dev/shm, the temporary folder is used.
    constexpr qint64 kRoomNeeded = qint64(256) << 20;
    const bool inMemory = folder.isDir() && folder.isWritable() && storage.isValid()
        && storage.bytesAvailable() >= kRoomNeeded;
    // QTemporaryDir replaces the six X's with random characters, so test programs running side by
    // side get separate folders.
    return (inMemory ? memory : QDir::tempPath()) + QLatin1Char('/') + name
        + QStringLiteral("-XXXXXX");
}

} // namespace

TestPlatform::TestPlatform() : m_dir(platformFolderTemplate())
{
    // Set before the stores are made, so code that looks up these folders from here on is led into
    // the temporary one. The paths below "/config" and "/tmp" match those given to the stores and
    // to TempFiles.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/data")));
    qputenv("TMPDIR", QFile::encodeName(m_dir.path() + QStringLiteral("/tmp")));
    registry = std::make_unique<FakeRegistry>(m_dir.path() + QStringLiteral("/config/Vemo/registry.ini"));
    settings = std::make_unique<IniSettingsStore>(m_dir.path() + QStringLiteral("/config/Vemo/settings.ini"));
    files = std::make_unique<TempFiles>(m_dir.path());
    // The entries are matched by position, so their order must follow the fields of
    // PlatformServices. The set holds plain pointers; this object keeps ownership of the doubles.
    m_previous = installPlatform({&prompts, registry.get(), settings.get(), &help, &clipboard,
                                  files.get(), &busy, &clock});
}

TestPlatform::~TestPlatform()
{
    // Runs before the members are destroyed, so the installed set no longer points at these
    // doubles when they go. The prompts' own check for leftovers comes after this.
    installPlatform(m_previous);
}

} // namespace qme::test
