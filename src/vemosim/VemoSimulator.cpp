/*
 * Plays the automation host: each operation is counted, may be failed on purpose, and otherwise
 * works on the state of one simulator. ExecFunction() parses a call text, runs the registered
 * handler and keeps the outcome, which LastError(), ReturnValue() and CallEcho() then read back.
 * Two kinds of failure stay apart: an automation status says the operation itself failed, while a
 * host error is the result of an operation that succeeded. Setters, function calls and Quit() are
 * written to the call log, the three reads are not. After a successful Quit() further operations
 * fail.
 */
#include "vemosim/VemoSimulator.h"

#include "vemosim/KirvService.h"

#include "vemosim/CallText.h"
#include "vemosim/CatalogueAnswers.h"
#include "vemosim/SessionHost.h"

#include <utility>

#include <QtDebug>

namespace qme::sim {

namespace {

const QString kExtInt = QStringLiteral("okxdllextint");

AutomationStatus automationFailure(qint32 number, const QString &description)
{
    return {number, automationSource(), description};
}

} // namespace

VemoSimulator::Config VemoSimulator::Config::fromEnvironment()
{
    Config config;
    config.callLogFile = qEnvironmentVariable("VEMO_CALL_LOG");
    return config;
}

VemoSimulator::VemoSimulator() : VemoSimulator(Config::fromEnvironment()) { }

VemoSimulator::VemoSimulator(Config config) : m_config(std::move(config))
{
    if (!isValidBytesPerChar(m_config.bytesPerChar)) {
        qWarning("Vemo simulator: bytes per character %d is not between %d and %d; using 1",
                 m_config.bytesPerChar, kMinBytesPerChar, kMaxBytesPerChar);
        m_config.bytesPerChar = 1;
    }
    // Comes after the range check, so the dictionary gets the corrected width.
    if (m_config.dictionary)
        m_config.dictionary->setBytesPerChar(m_config.bytesPerChar);
    registerBuiltIns();
    m_catalogue = CatalogueAnswers::install(*this);
    // Takes the catalogue installed on the line before, so the two cannot change places.
    m_kirv = KirvService::install(*this, *m_catalogue);
    // After the catalogue: sessions register through its answers.
    registerSessionFunctions(*this);
}

VemoSimulator::~VemoSimulator() = default;

QStringList VemoSimulator::knownLibraries()
{
    return {kExtInt, QStringLiteral("okxdlllabels"), QStringLiteral("okxdlltiv"),
            QStringLiteral("okxscm.dll.comm"), QStringLiteral("okxsammain")};
}

QString VemoSimulator::functionKey(const QString &library, const QString &name)
{
    // Neither part can hold a LF: library names are fixed, function names
    // parse from letters, digits, "." and "_".
    return library + QLatin1Char('\n') + name;
}

void VemoSimulator::registerBuiltIns()
{
    registerFunction(kExtInt, QStringLiteral("called.from.Vornakite"), {ArgKind::TextIn},
                     [this](const CallArgs &args) {
                         // Argument 0 is there to read, because execute() matches the call against
                         // the signature before it runs a handler.
                         m_toolsVersion = args.text(0);
                         return HandlerResult();
                     });
}

bool VemoSimulator::registerFunction(const QString &library, const QString &name,
                                     QList<ArgKind> signature, Handler handler)
{
    if (!knownLibraries().contains(library)) {
        qWarning("Vemo simulator: cannot register %s in unknown library object %s",
                 qPrintable(name), qPrintable(library));
        return false;
    }
    if (!handler) {
        qWarning("Vemo simulator: cannot register %s without a handler", qPrintable(name));
        return false;
    }
    m_functions.insert(functionKey(library, name), {std::move(signature), std::move(handler)});
    return true;
}

bool VemoSimulator::hasFunction(const QString &library, const QString &name) const
{
    return m_functions.contains(functionKey(library, name));
}

void VemoSimulator::injectHostError(const QString &library, const QString &function, int nth,
                                    qint32 error)
{
    const QString key = functionKey(library, function);
    // The due count starts from the uses so far: after 3 calls of the function, nth 2 falls due at
    // its 5th. An nth below 1 counts as 1, the next call.
    m_hostInjections.append({key, m_functionUses.value(key) + qMax(nth, 1), false, error, {}});
}

void VemoSimulator::injectReturnValue(const QString &library, const QString &function, int nth,
                                      const QString &value)
{
    const QString key = functionKey(library, function);
    // Marked as returning a value, so the call succeeds with it and the handler does not run.
    m_hostInjections.append({key, m_functionUses.value(key) + qMax(nth, 1), true, 0, value});
}

void VemoSimulator::injectLastingHostError(int nth, qint32 error)
{
    // Counts ExecFunction operations whatever function they name, unlike the injections above.
    // After 4 of them, nth 1 makes the 5th and those after it fail, until clearInjections().
    m_lastingFrom = m_operationUses[size_t(Operation::ExecFunction)] + qMax(nth, 1);
    m_lastingError = error;
}

void VemoSimulator::injectAutomationError(Operation op, int nth, qint32 number,
                                          const QString &description)
{
    m_automationInjections.append(
        {op, m_operationUses[size_t(op)] + qMax(nth, 1), automationFailure(number, description)});
}

void VemoSimulator::clearInjections()
{
    m_hostInjections.clear();
    m_automationInjections.clear();
    // Zero switches the lasting error off, and its code is then not looked at. The use counters
    // keep running, so a later injection still counts from the moment it is made.
    m_lastingFrom = 0;
}

AutomationStatus VemoSimulator::beginOperation(Operation op)
{
    // Checked before counting, so operations on a closed host neither raise the counters nor use
    // up an injection.
    if (m_quit)
        return automationFailure(AutomationError::Automation, hostQuitText());
    const qint64 use = ++m_operationUses[size_t(op)];
    for (qsizetype i = 0; i < m_automationInjections.size(); ++i) {
        const AutomationInjection &injection = m_automationInjections.at(i);
        // Due or overdue, not just due: if two injections for one operation both fall due at use
        // 5, the one added first fires at 5 and the other at 6.
        if (injection.op == op && injection.due <= use)
            return m_automationInjections.takeAt(i).status;
    }
    return {};
}

// The value is stored only when the operation succeeds, but the attempt is logged either way, with
// the value asked for.
AutomationStatus VemoSimulator::setter(CallLogEntry::Kind kind, Operation op, qint32 value,
                                       std::optional<qint32> &target)
{
    const AutomationStatus status = beginOperation(op);
    if (status.ok())
        target = value;
    CallLogEntry entry;
    entry.kind = kind;
    entry.automationError = status.number;
    entry.value = value;
    entry.reason = status.description;
    record(std::move(entry));
    return status;
}

AutomationStatus VemoSimulator::LinkState(qint32 state)
{
    return setter(CallLogEntry::Kind::LinkState, Operation::LinkState, state, m_linkState);
}

AutomationStatus VemoSimulator::LinkFlag(qint32 flag)
{
    return setter(CallLogEntry::Kind::LinkFlag, Operation::LinkFlag, flag, m_linkFlag);
}

// Reads the outcome of the last executed call. Like the two reads below, it counts as an
// operation, so an injection can fail it, and it then leaves the caller's variable untouched.
AutomationStatus VemoSimulator::LastError(qint32 &error)
{
    const AutomationStatus status = beginOperation(Operation::LastError);
    if (status.ok())
        error = m_lastError;
    return status;
}

AutomationStatus VemoSimulator::ReturnValue(QString &value)
{
    const AutomationStatus status = beginOperation(Operation::ReturnValue);
    if (status.ok())
        value = m_returnValue;
    return status;
}

AutomationStatus VemoSimulator::CallEcho(QString &echo)
{
    const AutomationStatus status = beginOperation(Operation::CallEcho);
    if (status.ok())
        echo = m_callEcho;
    return status;
}

AutomationStatus VemoSimulator::Quit()
{
    const AutomationStatus status = beginOperation(Operation::Quit);
    CallLogEntry entry;
    entry.kind = CallLogEntry::Kind::Quit;
    entry.automationError = status.number;
    entry.reason = status.description;
    // On a successful Quit the log entry's reason is what the session provider answers when told
    // that the host ends.
    if (status.ok() && m_config.sessionProvider)
        entry.reason = m_config.sessionProvider->hostEnds();
    record(std::move(entry));
    // Set after recording: the entry of the Quit that closed the host is an
    // ordinary one.
    if (status.ok()) {
        m_quit = true;
        // A transaction the editor left open ends with the host.
        m_kirv->hostQuits();
        if (m_config.dictionary)
            m_config.dictionary->endReadSnapshot();
    }
    return status;
}

AutomationStatus VemoSimulator::ExecFunction(const QString &library, const QString &callText,
                                             qint32 &result)
{
    CallLogEntry entry;
    entry.kind = CallLogEntry::Kind::ExecFunction;
    entry.library = library;
    entry.callText = callText;

    const AutomationStatus status = beginOperation(Operation::ExecFunction);
    // A failed operation leaves result and the kept outcome of the previous call as they were, so
    // the reads still give the older answer.
    if (!status.ok()) {
        entry.automationError = status.number;
        entry.reason = status.description;
        record(std::move(entry));
        return status;
    }

    // The calls of one command of the editor read one state of the
    // dictionary: the snapshot lasts until the event loop runs again.
    if (m_config.dictionary)
        m_config.dictionary->beginReadSnapshot();
    Answer answer = execute(library, callText);
    // The members are copied before the same strings are moved into the log entry below; the other
    // way round they would be left without their text.
    m_lastError = answer.lastError;
    m_returnValue = answer.returnValue;
    m_callEcho = answer.echo;
    result = answer.lastError;

    entry.echo = std::move(answer.echo);
    entry.lastError = answer.lastError;
    entry.returnValue = std::move(answer.returnValue);
    entry.reason = std::move(answer.reason);
    record(std::move(entry));
    // Still a success when the host refused the call: that error is in result and in LastError().
    return status;
}

// Tests in a fixed order: library, call text, injections, registration, signature, and last the
// handler. The first that objects decides the answer, so an injected error also reaches a function
// that is not registered or is called with wrong arguments.
VemoSimulator::Answer VemoSimulator::execute(const QString &library, const QString &callText)
{
    // A refusal echoes the call text as it came and returns no value.
    const auto refuse = [&](qint32 error, const QString &reason) {
        return Answer {error, QString(), callText, reason};
    };

    if (!knownLibraries().contains(library))
        return refuse(HostError::UnknownLibrary, QStringLiteral("unknown library object"));

    ParseResult parsed = parseCallText(callText);
    if (!parsed.ok) {
        return refuse(HostError::MalformedCall,
                      QStringLiteral("malformed call text: %1 at %2")
                          .arg(parsed.error)
                          .arg(parsed.errorPosition));
    }

    const QString key = functionKey(library, parsed.call.name);
    // Counted only once the text has parsed, because the name is needed. A malformed call thus
    // raises the ExecFunction count, which a lasting error goes by, but no function's own count.
    const qint64 use = ++m_functionUses[key];
    // Comes before the single injections, so these are not used up while a lasting error holds.
    // The functions' counts still rise, and an injection that fell due meanwhile fires on the
    // first matching call after the lasting error is gone.
    if (m_lastingFrom > 0 && m_operationUses[size_t(Operation::ExecFunction)] >= m_lastingFrom)
        return refuse(m_lastingError, QStringLiteral("injected lasting host error"));
    for (qsizetype i = 0; i < m_hostInjections.size(); ++i) {
        if (m_hostInjections.at(i).key != key || m_hostInjections.at(i).due > use)
            continue;
        const HostInjection injection = m_hostInjections.takeAt(i);
        if (injection.returnsValue)
            return Answer {HostError::None, injection.value, callText,
                           QStringLiteral("injected return value")};
        return refuse(injection.error, QStringLiteral("injected host error"));
    }

    const auto function = m_functions.constFind(key);
    if (function == m_functions.cend())
        return refuse(HostError::UnknownFunction, QStringLiteral("unknown function"));

    const QString mismatch = signatureMismatch(parsed.call, function->signature);
    if (!mismatch.isEmpty())
        return refuse(HostError::WrongArguments, mismatch);

    // The handler may register functions and so change m_functions: work on
    // copies.
    const Handler handler = function->handler;
    const QList<ArgKind> signature = function->signature;
    const HandlerResult result = handler(CallArgs(library, parsed.call, signature));
    // A handler that fails may still give a return value, but its call is echoed unchanged; an
    // echo is built from the result only on success.
    if (result.lastError != HostError::None)
        return Answer {result.lastError, result.returnValue, callText, result.reason};
    return Answer {HostError::None, result.returnValue,
                   buildEcho(callText, parsed.call, signature, result), result.reason};
}

void VemoSimulator::record(CallLogEntry entry)
{
    if (!m_config.callLogFile.isEmpty()) {
        QString error;
        // The append stands first in the condition, so it is tried for each entry even after a
        // failure; the flag only silences the warning.
        if (!appendCallLogLine(m_config.callLogFile, entry, &error) && !m_callLogFileFailed) {
            // Once per simulator: a missing folder would otherwise warn on
            // every call.
            m_callLogFileFailed = true;
            qWarning("Vemo simulator: cannot write the call log %s: %s",
                     qPrintable(m_config.callLogFile), qPrintable(error));
        }
    }
    // Kept in memory whether or not the file could be written. The entry is moved, so this must
    // follow the append that reads it.
    m_callLog.append(std::move(entry));
}

} // namespace qme::sim
