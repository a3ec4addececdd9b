#pragma once

// The simulated Vemo host: the automation object the editor drives on
// Linux, where no ERP client is available.
//
// State. Before any call LastError is 0 and ReturnValue and CallEcho are
// empty. After every ExecFunction the host executed, all three describe
// that call, also when it was refused; ExecFunction's result argument then
// receives the same number as LastError.
//
// Calls. A call names one of the known library objects (knownLibraries();
// names match exactly, case included) and carries a call text (see
// CallText.h). It is handled in this order:
//   1. unknown library object                    -> LastError 1
//   2. call text does not parse                  -> LastError 3
//   3. an injected host error or return value due for (library, function)
//      answers instead of anything below
//   4. no function of that name in the library   -> LastError 2
//      (function names match exactly, case included)
//   5. argument count or kinds differ from the signature -> LastError 4
//   6. the handler runs.
// A refused call answers ReturnValue "" and CallEcho = the call text as
// received. When the handler answers a non-zero lastError, CallEcho is the
// call text as received and ReturnValue what the handler gave; otherwise
// CallEcho is built from the handler's outputs (see buildEcho()).
//
// Automation errors. An injected automation error makes the operation fail
// without effect: setters record nothing, Quit does not close the host, and
// ExecFunction executes nothing and leaves LastError, ReturnValue and
// CallEcho as they were. After Quit every operation fails with 440 "The host
// has quit"; uses after Quit do not count towards injections.
//
// Not thread-safe: one simulator serves one thread.

#include "host/IVemoApplication.h"
#include "vemosim/CallLog.h"
#include "vemosim/Dictionary.h"
#include "vemosim/HostErrors.h"
#include "vemosim/HostFunction.h"
#include "vemosim/RecordImage.h"

#include <array>
#include <memory>
#include <optional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace qme::sim {

class CatalogueAnswers;
class KirvService;
class SessionProvider;

// The seven operations of the automation object, for fault injection.
enum class Operation { LinkState, LastError, ReturnValue, CallEcho, LinkFlag, Quit, ExecFunction };

class VemoSimulator final : public IVemoApplication
{
    // Their of() find what the constructor installed.
    friend class CatalogueAnswers;
    friend class KirvService;

public:
    struct Config
    {
        // File each call log entry is appended to; none when empty.
        QString callLogFile;

        // The dictionary the host answers from; none when empty (functions
        // that need it then fail with HostError::Dictionary). The factory
        // opens the one the environment names; tests hand in their own.
        std::shared_ptr<Dictionary> dictionary;

        // Bytes per character of the host's character set, 1 to 4. The
        // simulator gives its dictionary the same value.
        int bytesPerChar = 1;

        // How the host writes the multibyte columns of the record images
        // it answers with.
        ImageMode imageMode = ImageMode::Padded;

        // Who runs the host's sessions (see SessionHost.h); without one
        // every session is answered as cancelled. The host asks it what is
        // still outstanding when it quits, for the Quit's log entry.
        std::shared_ptr<SessionProvider> sessionProvider;

        // callLogFile from the environment variable VEMO_CALL_LOG; the
        // other members keep their defaults.
        static Config fromEnvironment();
    };

    // Configured from the environment, read now, without a dictionary.
    VemoSimulator();
    // A bytesPerChar outside 1 to 4 is replaced by 1 with a warning.
    explicit VemoSimulator(Config config);
    ~VemoSimulator() override;

    VemoSimulator(const VemoSimulator &) = delete;
    VemoSimulator &operator=(const VemoSimulator &) = delete;

    // IVemoApplication
    AutomationStatus LinkState(qint32 state) override;
    AutomationStatus LastError(qint32 &error) override;
    AutomationStatus ReturnValue(QString &value) override;
    AutomationStatus CallEcho(QString &echo) override;
    AutomationStatus LinkFlag(qint32 flag) override;
    AutomationStatus Quit() override;
    AutomationStatus ExecFunction(const QString &library, const QString &callText,
                                  qint32 &result) override;

    static QStringList knownLibraries();

    // Registers, or replaces, the function name of library. False, with a
    // warning, when the library is not a known one or the handler is empty.
    bool registerFunction(const QString &library, const QString &name, QList<ArgKind> signature,
                          Handler handler);
    bool hasFunction(const QString &library, const QString &name) const;

    // Fault injection. nth counts the coming uses: 1 is the very next one
    // (a smaller nth counts as 1). Host injections count the calls whose
    // text parses and names function in library, whether or not such a
    // function is registered; automation injections count every use of the
    // operation. Each injection fires once; when two fall due on the same
    // use, the one injected first fires and the other on the next use.
    //
    // The nth call of (library, function) answers LastError error without
    // executing: ReturnValue "", CallEcho the call text.
    void injectHostError(const QString &library, const QString &function, int nth = 1,
                         qint32 error = HostError::Injected);
    // The nth call of (library, function) answers LastError 0 and
    // ReturnValue value without executing; CallEcho is the call text.
    void injectReturnValue(const QString &library, const QString &function, int nth,
                           const QString &value);
    // From the nth coming call on, every call of any function answers
    // LastError error without executing, until clearInjections: another
    // program that holds the dictionary until the editor has answered.
    void injectLastingHostError(int nth, qint32 error);
    // The nth use of op fails with that automation error.
    void injectAutomationError(Operation op, int nth = 1,
                               qint32 number = AutomationError::Automation,
                               const QString &description = automationErrorText());
    void clearInjections();

    const QList<CallLogEntry> &callLog() const { return m_callLog; }
    void clearCallLog() { m_callLog.clear(); }
    const Config &config() const { return m_config; }
    // Null when the simulator has none.
    Dictionary *dictionary() const { return m_config.dictionary.get(); }

    // Values the editor set; empty before the first successful set.
    std::optional<qint32> linkState() const { return m_linkState; }
    std::optional<qint32> linkFlag() const { return m_linkFlag; }
    bool hasQuit() const { return m_quit; }
    // The tools version the editor reported with called.from.Vornakite;
    // empty until then.
    QString toolsVersion() const { return m_toolsVersion; }

private:
    struct Function
    {
        QList<ArgKind> signature;
        Handler handler;
    };
    struct HostInjection
    {
        QString key;
        qint64 due = 0;
        bool returnsValue = false;
        qint32 error = 0;
        QString value;
    };
    struct AutomationInjection
    {
        Operation op;
        qint64 due = 0;
        AutomationStatus status;
    };
    struct Answer
    {
        qint32 lastError = 0;
        QString returnValue;
        QString echo;
        QString reason;
    };

    static QString functionKey(const QString &library, const QString &name);
    void registerBuiltIns();

    // The status op fails with now (after Quit, or an injection due), or an
    // ok status. Counts the use unless the host has quit.
    AutomationStatus beginOperation(Operation op);
    AutomationStatus setter(CallLogEntry::Kind kind, Operation op, qint32 value,
                            std::optional<qint32> &target);
    Answer execute(const QString &library, const QString &callText);
    void record(CallLogEntry entry);

    Config m_config;
    bool m_callLogFileFailed = false;

    QHash<QString, Function> m_functions;
    bool m_quit = false;
    qint32 m_lastError = 0;
    QString m_returnValue;
    QString m_callEcho;
    std::optional<qint32> m_linkState;
    std::optional<qint32> m_linkFlag;
    QString m_toolsVersion;

    std::array<qint64, 7> m_operationUses {};
    QHash<QString, qint64> m_functionUses;
    QList<HostInjection> m_hostInjections;
    // The call from which on every call fails (a count of ExecFunction's
    // uses), and with which error; 0: none.
    qint64 m_lastingFrom = 0;
    qint32 m_lastingError = 0;
    QList<AutomationInjection> m_automationInjections;

    QList<CallLogEntry> m_callLog;

    // The catalogue's answers and the KIRV service the constructor
    // installed. The simulator owns them, so they go with it and nothing
    // outside it has to know which simulators are alive: a simulator the
    // program still holds when its static objects are destroyed ends as
    // cleanly as any other.
    std::shared_ptr<CatalogueAnswers> m_catalogue;
    std::shared_ptr<KirvService> m_kirv;
};

} // namespace qme::sim
