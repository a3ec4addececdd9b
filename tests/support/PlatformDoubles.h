#pragma once

// Test doubles of the platform services and a fixture that installs them.

#include "platform/IniRegistry.h"
#include "platform/IniSettingsStore.h"
#include "platform/Platform.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace qme::test {

// Answers message and input boxes from a script. Every prompt must be
// expected: one that is not, or an expected one that never came, fails the
// running test.
class ScriptedPrompts : public Prompts
{
public:
    struct Shown
    {
        bool input = false;
        QString text;
        int style = 0;
        QString title;
        QString preset;
    };

    ~ScriptedPrompts() override;

    // The next message box must contain textFragment and have exactly style;
    // it is answered with answer.
    void expectMessage(const QString &textFragment, int style, int answer = vbOK);
    // The next input box must contain promptFragment; it is answered with text.
    void expectInput(const QString &promptFragment, const QString &answer);

    int messageBox(const QString &text, int style, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &preset) override;

    // Fails the running test when expected prompts are left over; clears them.
    bool verifyAllShown();

    const QList<Shown> &shown() const { return m_shown; }

    // Runs while each box is open, before it is answered: what the test
    // checks while someone would be reading the box.
    std::function<void(const Shown &)> whileShown;

    // Where a broken expectation is reported; by default it fails the
    // running test. Tests of this double replace it to watch the reports.
    std::function<void(const QString &)> report;

    // Lenient: a box that no expectation waits for is recorded and answered
    // by answerFor, or else by the style's first button (OK, Abort, Yes),
    // Cancel where it asks Retry or Cancel; an input box by its preset. For runs that collect every box
    // and judge the list afterwards.
    bool lenient = false;
    std::function<int(const Shown &)> answerFor;
    void clearShown() { m_shown.clear(); }

private:
    void fail(const QString &why);

    struct Expected
    {
        bool input = false;
        QString fragment;
        int style = 0;
        int answer = vbOK;
        QString text;
    };

    QList<Expected> m_expected;
    QList<Shown> m_shown;
};

// The INI registry over a file in a temporary folder; writes can be made to fail.
class FakeRegistry : public IniRegistry
{
public:
    explicit FakeRegistry(const QString &filePath) : IniRegistry(filePath) { }
    bool failWrites = false;

protected:
    bool writeFile(const IniFile &file) override;
};

// Answers every page with outcome, naming the page "<file>|<topic>",
// "<file>|contents" or "<file>|index".
class RecordingHelp : public Help
{
public:
    HelpPage showTopic(const QString &helpFile, const QString &topic) override;
    HelpPage showContents(const QString &helpFile) override;
    HelpPage showIndex(const QString &helpFile) override;

    QStringList calls; // "topic <file> <topic>", "contents <file>", "index <file>"
    HelpPage::Outcome outcome = HelpPage::Shown;
};

// With failing set, a text put on it does not arrive and the content stays.
class StringClipboard : public Clipboard
{
public:
    QString text() override
    {
        ++reads;
        return content;
    }
    quint64 changeCount() override { return changes; }
    bool setText(const QString &text) override
    {
        ++writes;
        if (failing)
            return false;
        content = text;
        return true;
    }

    QString content;
    bool failing = false;
    // Every write asked for, taken or not: on the desktop each one replaces
    // all the clipboard held, in every format.
    int writes = 0;
    // Left at 0, changes are not followed; a test that sets it moves it
    // itself when it changes content.
    quint64 changes = 0;
    int reads = 0;
};

// Folders inside a temporary folder; records what it was asked to open.
class TempFiles : public Files
{
public:
    explicit TempFiles(const QString &root);

    QString tempPath() override { return temp; }
    QString installPath() override { return install; }
    QString systemPath() override { return system; }
    bool exists(const QString &path) override;
    bool remove(const QString &path) override;
    bool openWithViewer(const QString &path) override;

    QString temp, install, system;
    QStringList opened;
    // Set: no program of the desktop takes a file to show.
    bool noViewer = false;
};

class FakeBusyPointer : public BusyPointer
{
public:
    void setBusy(bool busy) override
    {
        m_busy = busy;
        changes.append(busy);
    }
    bool isBusy() const override { return m_busy; }

    QList<bool> changes;

private:
    bool m_busy = false;
};

// A clock that moves only when told to.
class ManualClock : public Clock
{
public:
    quint32 tickCount() override { return ticks; }
    QDateTime now() override { return time; }

    void advance(quint32 ms)
    {
        ticks += ms;
        time = time.addMSecs(ms);
    }

    quint32 ticks = 1000;
    QDateTime time = QDateTime(QDate(2026, 3, 14), QTime(14, 3, 7));
};

// The settings store in memory. Each section keeps its keys in the order
// they were first written. Installed in place of the platform's store while
// it lives (make it after the TestPlatform it stands in).
class MemorySettings : public SettingsStore
{
public:
    MemorySettings();
    ~MemorySettings() override;
    MemorySettings(const MemorySettings &) = delete;
    MemorySettings &operator=(const MemorySettings &) = delete;

    QString value(const QString &application, const QString &section, const QString &key,
                  const QString &defaultValue) override;
    QList<QPair<QString, QString>> allValues(const QString &application,
                                             const QString &section) override;
    bool setValue(const QString &application, const QString &section, const QString &key,
                  const QString &value) override;

    // The sections of an application, in the order they were first written.
    QStringList sections(const QString &application) const;

private:
    using Section = QList<QPair<QString, QString>>;
    QList<QPair<QString, QList<QPair<QString, Section>>>> m_applications;
    SettingsStore *m_previous = nullptr;
};

// Installs a full set of doubles for the lifetime of the object, all files
// inside one temporary folder (in memory where the machine has room there),
// and points XDG_CONFIG_HOME, XDG_DATA_HOME
// and TMPDIR there so that nothing touches the real home folder. Restores
// the previous services when it goes.
class TestPlatform
{
public:
    TestPlatform();
    ~TestPlatform();

    QString root() const { return m_dir.path(); }

    ScriptedPrompts prompts;
    std::unique_ptr<FakeRegistry> registry;
    std::unique_ptr<IniSettingsStore> settings;
    RecordingHelp help;
    StringClipboard clipboard;
    std::unique_ptr<TempFiles> files;
    FakeBusyPointer busy;
    ManualClock clock;

private:
    QTemporaryDir m_dir;
    PlatformServices m_previous;
};

} // namespace qme::test
