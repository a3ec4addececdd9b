// The host's answers along the start-up: the editor opens the demo form
// against the simulated host through a host that alters, as the input
// says, what the simulated host answers (return values, host errors,
// echoes and their by-reference results, fetched batches and row counts,
// automation errors). The whole start-up runs (main window, command line,
// form data, table descriptions, texts, enumerations, design load, labels,
// group labels, the tree), then the layout calculation and the design
// checks. Nothing is stored: the start-up must leave the dictionary as it
// was. The program asks to end at most once.
//
// The input is a list of alterations, each
//   call (2 bytes, the number of the host call it applies to, counted from
//   the first call of the run), action (1 byte), argument (1 byte), value
// where the value is a number or a text, as the action needs. An empty
// input is the start-up as the simulated host answers it.

#include "EditorRunFixture.h"
#include "FuzzSupport.h"
#include "PlatformDoubles.h"
#include "StartupGlobals.h"
#include "VemoDictionaryFixture.h"
#include "editor/MainWindow.h"
#include "host/ClassFactory.h"
#include "host/CommandLine.h"
#include "host/Kirv.h"
#include "host/globals.h"
#include "layout/Alignment.h"
#include "layout/DesignChecks.h"
#include "layout/ModelessMessages.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "vemosim/CallText.h"
#include "vemosim/ScriptedProvider.h"
#include "vemosim/SimulatorFactory.h"
#include "vemosim/VemoSimulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMultiHash>
#include <QSet>
#include <QSqlQuery>

#include <memory>

using namespace qme;
using qme::fuzz::FuzzBytes;

namespace {

constexpr const char *kTarget = "startup";

// Host calls are counted over this range; a start-up makes fewer.
constexpr quint32 kCallRange = 128;

enum class Action : quint8 {
    HostError,       // LastError becomes the value
    NumberReturned,  // ReturnValue becomes the value as a number
    TextReturned,    // ReturnValue becomes the text
    NumberArgument,  // echo argument becomes the value as a number
    TextArgument,    // echo argument becomes the text as a literal
    CutArgument,     // echo argument's literal loses its end from the value on
    LongerArgument,  // echo argument's literal gets the text added
    BadCharacter,    // a character that means something goes into the echo argument
    WholeEcho,       // the echo becomes the text
    ExecFails,       // ExecFunction answers an automation error
    ReadFails,       // reading the results answers an automation error
    Count
};

struct Alteration
{
    Action action = Action::HostError;
    quint8 argument = 0;
    qint32 number = 0;
    QString text;
};

// Alters the answers of the simulated host, call by call.
class MutatingHost : public IVemoApplication
{
public:
    MutatingHost(std::shared_ptr<sim::VemoSimulator> inner,
                 const QMultiHash<quint32, Alteration> &alterations)
        : m_inner(std::move(inner)), m_alterations(alterations)
    {
    }

    AutomationStatus LinkState(qint32 state) override { return m_inner->LinkState(state); }
    AutomationStatus LinkFlag(qint32 flag) override { return m_inner->LinkFlag(flag); }
    AutomationStatus Quit() override { return m_inner->Quit(); }

    AutomationStatus LastError(qint32 &error) override
    {
        if (failRead())
            return readFailure();
        error = m_lastError;
        return {};
    }
    AutomationStatus ReturnValue(QString &value) override
    {
        if (failRead())
            return readFailure();
        value = m_returnValue;
        return {};
    }
    AutomationStatus CallEcho(QString &echo) override
    {
        if (failRead())
            return readFailure();
        echo = m_echo;
        return {};
    }

    AutomationStatus ExecFunction(const QString &library, const QString &callText,
                                  qint32 &result) override
    {
        const quint32 call = m_calls++;
        const AutomationStatus executed = m_inner->ExecFunction(library, callText, result);
        if (!executed.ok())
            return executed;
        m_inner->CallEcho(m_echo);
        m_inner->LastError(m_lastError);
        m_inner->ReturnValue(m_returnValue);
        m_readFailures = 0;
        bool execFails = false;
        for (const Alteration &a : m_alterations.values(call % kCallRange)) {
            if (a.action == Action::ExecFails)
                execFails = true;
            else if (a.action == Action::ReadFails)
                m_readFailures = 1 + a.argument % 4;
            else
                alter(a);
        }
        if (execFails)
            return {440, QStringLiteral("Vemo"), QStringLiteral("Automation error")};
        return {};
    }

    quint32 calls() const { return m_calls; }

private:
    bool failRead()
    {
        if (m_readFailures == 0)
            return false;
        --m_readFailures;
        return true;
    }
    static AutomationStatus readFailure()
    {
        return {-2147417848, QStringLiteral("Vemo"), QStringLiteral("The object is gone")};
    }

    void alter(const Alteration &a)
    {
        switch (a.action) {
        case Action::HostError:
            m_lastError = a.number;
            return;
        case Action::NumberReturned:
            m_returnValue = QString::number(a.number);
            return;
        case Action::TextReturned:
            m_returnValue = a.text;
            return;
        case Action::WholeEcho:
            m_echo = a.text;
            return;
        default:
            break;
        }
        const sim::ParseResult parsed = sim::parseCallText(m_echo);
        if (!parsed.ok || parsed.call.arguments.isEmpty())
            return;
        const sim::CallArgument &arg
            = parsed.call.arguments.at(a.argument % parsed.call.arguments.size());
        QString replacement;
        switch (a.action) {
        case Action::NumberArgument:
            replacement = QString::number(a.number);
            break;
        case Action::TextArgument:
            replacement = sim::quoteLiteral(a.text);
            break;
        case Action::CutArgument:
            replacement = sim::quoteLiteral(arg.text.left(qMax(0, a.number) % (arg.text.size() + 1)));
            break;
        case Action::LongerArgument:
            replacement = sim::quoteLiteral(arg.text + a.text);
            break;
        case Action::BadCharacter: {
            static const QChar kMeaningful[] = {u'"', QChar(0x0001), u',', u')', u'(', u' ',
                                                QChar(0), u'\r', u'\n', u'-'};
            const QChar c = kMeaningful[quint32(a.number) % (sizeof kMeaningful / sizeof kMeaningful[0])];
            QString span = m_echo.mid(arg.start, arg.length);
            span.insert(qsizetype(quint32(a.number) / 16 % quint32(span.size() + 1)), c);
            replacement = span;
            break;
        }
        default:
            return;
        }
        m_echo.replace(arg.start, arg.length, replacement);
    }

    std::shared_ptr<sim::VemoSimulator> m_inner;
    QMultiHash<quint32, Alteration> m_alterations;
    quint32 m_calls = 0;
    QString m_echo;
    qint32 m_lastError = 0;
    QString m_returnValue;
    int m_readFailures = 0;
};

QMultiHash<quint32, Alteration> readAlterations(FuzzBytes &in)
{
    QMultiHash<quint32, Alteration> alterations;
    while (!in.empty()) {
        const quint32 call = in.word() % kCallRange;
        Alteration a;
        a.action = Action(in.byte() % quint8(Action::Count));
        a.argument = in.byte();
        switch (a.action) {
        case Action::TextReturned:
        case Action::TextArgument:
        case Action::LongerArgument:
        case Action::WholeEcho:
            a.text = in.text(200);
            break;
        default:
            a.number = in.edgyNumber();
            break;
        }
        alterations.insert(call, a);
    }
    return alterations;
}

// The design checks report here instead of the message list window.
class IgnoredFindings : public ModelessMessages
{
public:
    bool gbShowModelessMessage(const QString &, const QString &, const QString &, const QString &,
                               const QString &) override
    {
        return true;
    }
};

// The registry in memory: the start-up reads it often and caches the host's
// texts in it, and the file registry would read and replace its file each
// time (the file itself is the settings target's to fuzz). Key paths and
// value names compare without regard to case; a key exists when it or a
// key below it was created.
class MemoryRegistry : public Registry
{
public:
    bool createKey(const QString &keyPath, Handle &handle) override
    {
        const QString key = normalized(keyPath);
        handle = 0;
        if (key.isEmpty())
            return false;
        m_keys.insert(key);
        handle = m_next++;
        m_open.insert(handle, key);
        return true;
    }
    bool openKey(const QString &keyPath, Handle &handle) override
    {
        const QString key = normalized(keyPath);
        handle = 0;
        if (key.isEmpty())
            return false;
        bool exists = m_keys.contains(key);
        for (auto it = m_keys.cbegin(); !exists && it != m_keys.cend(); ++it)
            exists = it->startsWith(key + u'\\');
        if (!exists)
            return false;
        handle = m_next++;
        m_open.insert(handle, key);
        return true;
    }
    bool closeKey(Handle handle) override { return m_open.remove(handle) > 0; }
    bool queryValue(Handle handle, const QString &name, Value &value) override
    {
        const auto key = m_open.constFind(handle);
        if (key == m_open.constEnd())
            return false;
        const auto found = m_values.constFind(*key + u'|' + name.toCaseFolded());
        if (found == m_values.constEnd())
            return false;
        value = *found;
        return true;
    }
    bool setValue(Handle handle, const QString &name, const Value &value) override
    {
        const auto key = m_open.constFind(handle);
        if (key == m_open.constEnd() || value.type == ValueType::None)
            return false;
        m_values.insert(*key + u'|' + name.toCaseFolded(), value);
        return true;
    }

private:
    static QString normalized(const QString &keyPath)
    {
        return keyPath.split(u'\\', Qt::SkipEmptyParts).join(u'\\').toCaseFolded();
    }

    QSet<QString> m_keys;
    QHash<Handle, QString> m_open;
    QHash<QString, Value> m_values;
    Handle m_next = 1;
};

struct Process
{
    fuzz::FuzzPlatform platform;
    test::HostServices services;
    std::shared_ptr<sim::Dictionary> dictionary;
};

// What a run keeps of the platform: a fresh registry and settings store
// (the texts and enumerations the host gave are cached there), installed
// while the run lasts.
struct RunPlatform
{
    RunPlatform()
    {
        PlatformServices services = installedPlatform();
        services.registry = &registry;
        m_previous = installPlatform(services);
    }
    ~RunPlatform() { installPlatform(m_previous); }

    MemoryRegistry registry;
    test::MemorySettings settings;

private:
    PlatformServices m_previous;
};

Process *process = nullptr;

qint64 dictionaryChanges()
{
    QSqlQuery query(process->dictionary->database());
    if (!query.exec(QStringLiteral("SELECT total_changes()")) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

// What a run may leave in the temporary folder (the log, when a run turned
// it on).
void clearTemporaryFiles()
{
    QDir temp(process->platform.doubles.files->tempPath());
    for (const QString &name : temp.entryList(QDir::Files))
        temp.remove(name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUpProcess();
    process = new Process;
    process->services.install();
    // One dictionary for every run, made by the host's own factory from the
    // environment (a private one in memory): the start-up only reads it.
    const std::shared_ptr<sim::VemoSimulator> first = sim::createVemoSimulator();
    if (!first)
        fuzz::invariantBroken(kTarget, QStringLiteral("the simulated host does not start"));
    process->dictionary = first->config().dictionary;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzBytes in(data, size);
    const QMultiHash<quint32, Alteration> alterations = readAlterations(in);

    test::resetStartupGlobals();
    gResetKirvModule();
    clearTemporaryFiles();
    RunPlatform runPlatform;
    const qint64 changesBefore = dictionaryChanges();

    std::shared_ptr<MutatingHost> host;
    test::registerHostClasses([&](QString *) -> std::shared_ptr<IVemoApplication> {
        sim::VemoSimulator::Config config;
        config.dictionary = process->dictionary;
        config.sessionProvider = std::make_shared<sim::ScriptedProvider>();
        host = std::make_shared<MutatingHost>(std::make_shared<sim::VemoSimulator>(config),
                                              alterations);
        return host;
    });
    const QString line = test::demoLine(QStringLiteral(" "));
    setCommandLineSource([line] { return line; });

    QList<int> ends;
    {
        auto window = std::make_unique<frm_QuillmarEditor>([&ends](int code) { ends << code; });
        installMainWindowServices(window.get());
        window->Form_Load();
        // The program ends at once when asked: whoever asks returns right
        // away, so nothing asks a second time.
        QME_FUZZ_CHECK(kTarget, ends.size() <= 1,
                       QStringLiteral("the start-up asked %1 times to end the program")
                           .arg(ends.size()));
        if (!window->programEnded()) {
            // Form commands the start could not read stop the layout, and
            // the checks below run on the links as the start left them.
            (void)gCalculateAlignment();
            IgnoredFindings findings;
            ModelessMessages *previous = installModelessMessages(&findings);
            mbValidateDesign(window->tvwGroups().node(QStringLiteral("g_0")));
            installModelessMessages(previous);
        }
        installMainWindowServices(nullptr);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QME_FUZZ_CHECK(kTarget, dictionaryChanges() == changesBefore,
                   QStringLiteral("the start-up changed the dictionary (%1 changes)")
                       .arg(dictionaryChanges() - changesBefore));
    test::unregisterHostClasses();
    goVemoApplication.reset();
    host.reset();
    setCommandLineSource({});
    return 0;
}
