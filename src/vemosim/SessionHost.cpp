#include "vemosim/SessionHost.h"

#include "vemosim/CatalogueAnswers.h"
#include "vemosim/Dictionary.h"
#include "vemosim/HostCatalog.h"
#include "vemosim/SessionRecord.h"
#include "vemosim/VemoSimulator.h"

#include <cstdio>
#include <functional>
#include <optional>

namespace qme::sim {

namespace {

const QString kExtInt = QStringLiteral("okxdllextint");
const QString kFormCommandSession = QStringLiteral("kxadv3518m000");
const QString kFormTable = QStringLiteral("kxadv300");
const QString kCommandTable = QStringLiteral("kxadv316");
const QString kSessionTable = QStringLiteral("kxadv200");
const QString kIconTable = QStringLiteral("kxdsk903");
const QString kDocumentTable = QStringLiteral("kxadv150");
const QString kScriptTable = QStringLiteral("kxadv230");

// kxadv150: the technical documentation of a field.
constexpr qint64 kDocumentTextKind = 4;
constexpr qint64 kDocumentHeading = 2;

// The widths of the form-session code: package, module, session code.
constexpr int kPackageWidth = 2;
constexpr int kModuleWidth = 3;
constexpr int kSessionCodeWidth = 8;
constexpr int kFormCodeWidth = 9;
constexpr int kIconWidth = 16;

QString trimmedText(const QVariant &value)
{
    return value.toString().trimmed();
}

HandlerResult answerValue(qint32 value)
{
    HandlerResult result;
    result.returnValue = QString::number(value);
    return result;
}

HandlerResult hostError(qint32 error)
{
    HandlerResult result;
    result.lastError = error;
    return result;
}

// One call of a session function: the simulator it runs in and what it
// reports.
class SessionCall
{
public:
    explicit SessionCall(VemoSimulator &sim) : m_sim(sim) { }

    Dictionary *dictionary() const { return m_sim.dictionary(); }
    const VemoSimulator::Config &config() const { return m_sim.config(); }

    // A reason for the call log only.
    void note(const QString &reason) { m_notes.append(reason); }

    // A failure: the standard error output and the call log.
    void fail(const QString &reason)
    {
        const QByteArray line = "Vemo simulator: session: " + reason.toUtf8() + '\n';
        std::fputs(line.constData(), stderr);
        std::fflush(stderr);
        m_notes.append(reason);
    }

    // What the call's log entry says.
    QString reason() const { return m_notes.join(QStringLiteral("; ")); }

    // A host error with its reason in the call log.
    HandlerResult refuse(qint32 error, const QString &reason)
    {
        note(reason);
        return hostError(error);
    }

    // The session cannot run: -1, the buffer as received.
    HandlerResult cannotRun(const QString &reason)
    {
        note(reason);
        return answerValue(-1);
    }

    SessionAnswer ask(const SessionRequest &request)
    {
        SessionProvider *provider = m_sim.config().sessionProvider.get();
        if (!provider) {
            note(QStringLiteral("no session provider: answered as cancelled"));
            return SessionAnswer::cancel();
        }
        SessionAnswer answer = provider->answer(request);
        if (!answer.failure.isEmpty()) {
            fail(answer.failure);
            return SessionAnswer::cancel(answer.failure);
        }
        return answer;
    }

    // The answer to request cannot be applied: reported, and the caller
    // goes on as if cancelled.
    void answerRefused(const SessionRequest &request, const QString &reason)
    {
        if (SessionProvider *provider = m_sim.config().sessionProvider.get())
            provider->answerRefused(request, reason);
        fail(reason);
    }

    // Refuses an answer whose kind the session cannot take; true when it
    // is one of allowed.
    bool admits(const SessionRequest &request, const SessionAnswer &answer,
                std::initializer_list<SessionAnswer::Kind> allowed)
    {
        for (const SessionAnswer::Kind kind : allowed) {
            if (answer.kind == kind)
                return true;
        }
        answerRefused(request,
                      QStringLiteral("%1 answered with %2, which a %3 session cannot take")
                          .arg(request.function, sessionAnswerKindName(answer.kind),
                               sessionKindName(request.kind)));
        return false;
    }

private:
    VemoSimulator &m_sim;
    QStringList m_notes;
};

// The key of table taken from values, in key order; empty with *reason
// when a key column has no value.
QVariantList keyFrom(const StoredTable &table, const QVariantMap &values, QString *reason)
{
    QVariantList key;
    for (const QString &column : table.key) {
        const auto it = values.constFind(column);
        if (it == values.cend()) {
            *reason
                = QStringLiteral("the key column %1 of %2 has no value").arg(column, table.name);
            return {};
        }
        key.append(*it);
    }
    return key;
}

// Makes one edit; a refusal or failure says which edit it was.
RowResult applyEdit(Dictionary &dictionary, const RowEdit &edit)
{
    const QString what = QStringLiteral("%1 of %2").arg(rowEditOpName(edit.op), edit.table);
    const StoredTable *table = findStoredTable(edit.table);
    if (!table) {
        return RowResult::refused(HostError::UnknownTableOrColumn,
                                  QStringLiteral("%1: the dictionary has no such table").arg(what));
    }
    RowResult result;
    switch (edit.op) {
    case RowEdit::Op::Insert:
        result = dictionary.insert(edit.table, edit.values);
        break;
    case RowEdit::Op::Update:
        result = dictionary.update(edit.table, edit.values);
        break;
    case RowEdit::Op::Delete: {
        QString reason;
        const QVariantList key = keyFrom(*table, edit.values, &reason);
        if (!reason.isEmpty())
            return RowResult::refused(HostError::WrongArguments,
                                      QStringLiteral("%1: %2").arg(what, reason));
        result = dictionary.remove(edit.table, key);
        break;
    }
    }
    if (result.ok())
        return {};
    // KeyExists and RowMissing are the session's to answer: a refusal here.
    if (result.outcome != RowOutcome::Failed)
        result.outcome = RowOutcome::Refused;
    result.reason = QStringLiteral("%1: %2").arg(what, result.reason);
    return result;
}

// The rows of one table that a session showed, as read when it opened:
// every row of that table within the session's reach. Its edits of that
// table are made over these rows.
struct ShownRows
{
    QString table;
    QList<QVariantMap> rows;
};

// The key of a row as the dictionary keeps it (texts without trailing
// blanks, numbers as qint64), in key order; empty when a key column has no
// value or one its column does not take.
QVariantList keptKey(const StoredTable &table, const QVariantMap &values, int bytesPerChar)
{
    QVariantList key;
    for (const QString &name : table.key) {
        const CatalogColumn *column = table.column(name);
        const auto it = values.constFind(name);
        if (!column || it == values.cend())
            return {};
        const CheckedValue checked = checkColumnValue(*column, *it, bytesPerChar);
        if (!checked.ok())
            return {};
        key.append(checked.value);
    }
    return key;
}

// Done when the stored row that edit changes, deletes or makes is still as
// the session showed it: the same row where it showed one, none where it
// showed none. Refused, saying so, when another program has changed it since
// (while the session was open, or while this write waited for the lock).
// Run inside the write transaction, so that nothing changes it after.
RowResult checkShownRow(Dictionary &dictionary, const RowEdit &edit, const ShownRows &shown)
{
    const StoredTable *table = findStoredTable(edit.table);
    if (!table || edit.table != shown.table)
        return {};
    const QVariantList key = keptKey(*table, edit.values, dictionary.bytesPerChar());
    // The write itself refuses a key it cannot take.
    if (key.isEmpty())
        return {};
    const QVariantMap *before = nullptr;
    for (const QVariantMap &row : shown.rows) {
        if (keptKey(*table, row, dictionary.bytesPerChar()) == key) {
            before = &row;
            break;
        }
    }
    QList<QVariantMap> now;
    const RowResult read = dictionary.select(table->name, key, &now);
    if (!read.ok())
        return read;
    const QString what = QStringLiteral("%1 of %2").arg(rowEditOpName(edit.op), edit.table);
    if (before && (now.isEmpty() || now.constFirst() != *before)) {
        return RowResult::refused(
            HostError::None,
            QStringLiteral("%1: the row was %2 by another program since the session showed it")
                .arg(what, now.isEmpty() ? QStringLiteral("deleted") : QStringLiteral("changed")));
    }
    if (!before && !now.isEmpty()) {
        return RowResult::refused(
            HostError::None,
            QStringLiteral("%1: another program has made a row with that key since the session "
                           "opened")
                .arg(what));
    }
    return {};
}

// Applies edits in one transaction of their own and commits them; what
// was refused or failed, and then none took effect. Where the session
// showed rows of a table, each edit of that table is checked, once the
// transaction holds the write lock, against the row it showed
// (checkShownRow): an edit made over a row that has changed since is
// refused with the rest. The transaction begins as every write of the host
// does, waiting the busy time for another program's lock; a lock still held
// then, at any statement or at the commit, is Failed with
// HostError::DictionaryBusy, and the host holds no lock of it any more.
RowResult applyEdits(Dictionary &dictionary, const QList<RowEdit> &edits,
                     const std::optional<ShownRows> &shown = std::nullopt)
{
    if (edits.isEmpty())
        return {};
    // A session commits what it changed when it ends. The editor's open
    // write transaction holds changes it has not committed yet; committing
    // the session's changes would commit those too, so none are made.
    if (dictionary.inTransaction()) {
        return RowResult::refused(
            HostError::WrongArguments,
            QStringLiteral("the host's write transaction is open; the session's changes "
                           "cannot be committed before it ends"));
    }
    const RowResult written = dictionary.write([&] {
        // Every row is looked at before the first edit is made: an edit
        // is made over the rows as the session showed them, not over those
        // the edits before it have written.
        for (const RowEdit &edit : edits) {
            const RowResult unchanged
                = shown ? checkShownRow(dictionary, edit, *shown) : RowResult();
            if (!unchanged.ok())
                return unchanged;
        }
        for (const RowEdit &edit : edits) {
            const RowResult made = applyEdit(dictionary, edit);
            if (!made.ok())
                return made;
        }
        return RowResult();
    });
    if (!written.ok()) {
        if (dictionary.inTransaction())
            dictionary.rollback();
        return written;
    }
    const RowResult committed = dictionary.commit();
    if (!committed.ok() && dictionary.inTransaction())
        dictionary.rollback();
    return committed;
}

// What a store of a session's edits tells the session: in use for another
// program's lock, the host's own reason for a refusal, and for a failure of
// the dictionary itself a plain text, the database's words going to the
// call log only.
SessionStore sessionStoreOf(SessionCall &call, const RowResult &result, const QString &failed)
{
    if (result.ok())
        return {};
    if (result.outcome == RowOutcome::Failed) {
        call.note(failed + result.reason);
        if (result.error == HostError::DictionaryBusy)
            return {SessionStore::Outcome::InUse, dictionaryInUseText()};
        return {SessionStore::Outcome::Refused, failed + dictionaryWriteFailedText()};
    }
    return {SessionStore::Outcome::Refused, failed + result.reason};
}

// Gives request the host's store of its answers (SessionRequest::store),
// asks the provider and stores an answer it ended with but did not hand to
// the store. store makes one answer's edits, or nothing when the answer
// has none. Reports a refusal, and an answer that was not handed over and
// found the dictionary in use; the provider told the user of an in-use
// store it was handed.
SessionAnswer askAndStore(SessionCall &call, SessionRequest &request,
                          std::initializer_list<SessionAnswer::Kind> allowed,
                          const std::function<SessionStore(const SessionAnswer &)> &store)
{
    // How the last answer handed to the store went.
    std::optional<SessionStore> last;
    request.store = [&](const SessionAnswer &answer) {
        last = store(answer);
        return *last;
    };
    SessionAnswer answer = call.ask(request);
    request.store = nullptr;
    if (!call.admits(request, answer, allowed))
        return SessionAnswer::cancel();
    // A session ended with edits or a text the store did not take: they are
    // stored now (a provider that stores nothing itself).
    const bool stores
        = answer.kind == SessionAnswer::Kind::Edits || answer.kind == SessionAnswer::Kind::Text;
    if (stores && (!last || last->outcome == SessionStore::Outcome::InUse)) {
        last = store(answer);
        if (last->outcome == SessionStore::Outcome::InUse)
            call.answerRefused(request, last->reason);
    }
    if (last && last->outcome == SessionStore::Outcome::Refused)
        call.answerRefused(request, last->reason);
    return answer;
}

// Edits of the form-command session: rows of kxadv316 of that form only;
// the form key is filled in where an edit leaves it out.
QString admitFormCommandEdits(const QVariantMap &formKey, QList<RowEdit> *edits)
{
    for (RowEdit &edit : *edits) {
        if (edit.table != kCommandTable) {
            return QStringLiteral("the form-command session may change only %1, not %2")
                .arg(kCommandTable, edit.table);
        }
        for (auto it = formKey.cbegin(); it != formKey.cend(); ++it) {
            const auto given = edit.values.constFind(it.key());
            if (given == edit.values.cend()) {
                edit.values.insert(it.key(), it.value());
            } else if (trimmedText(*given) != trimmedText(it.value())) {
                return QStringLiteral("%1 of %2 names %3 \"%4\", not the session's form's \"%5\"")
                    .arg(rowEditOpName(edit.op), edit.table, it.key(), given->toString(),
                         it.value().toString());
            }
        }
    }
    return {};
}

// Whether code names a kxadv200 session as a form's own session code
// (package 2, module 3, session code up to 8): *found, with its parts. A
// look-up that failed (the dictionary in use) is no answer: its failure.
RowResult namesFormSession(const Dictionary &dictionary, const QString &code, QString *package,
                           QString *module, QString *sessionCode, bool *found)
{
    *found = false;
    const QString trimmed = withoutTrailingBlanks(code);
    if (trimmed.size() <= kPackageWidth + kModuleWidth
        || trimmed.size() > kPackageWidth + kModuleWidth + kSessionCodeWidth)
        return {};
    *package = trimmed.left(kPackageWidth).trimmed();
    *module = trimmed.mid(kPackageWidth, kModuleWidth).trimmed();
    *sessionCode = trimmed.mid(kPackageWidth + kModuleWidth).trimmed();
    QList<QVariantMap> rows;
    const RowResult read
        = dictionary.select(kSessionTable, {*package, *module, *sessionCode}, &rows);
    *found = read.ok() && !rows.isEmpty();
    return read;
}

SessionRequest sessionRequest(const CallArgs &args, SessionKind kind)
{
    SessionRequest request;
    request.function = args.function();
    request.kind = kind;
    request.session = args.text(0).trimmed();
    request.table = args.text(1).trimmed();
    request.startKey = args.text(2);
    request.number = args.number(3);
    request.format.columns = args.text(4);
    request.format.bufferLength = int(args.receivedLength(5));
    request.extra = args.text(6);
    return request;
}

HandlerResult runPick(SessionCall &call, SessionRequest request, const QStringList &keptColumns)
{
    Dictionary &dictionary = *call.dictionary();
    if (!findImageLayout(request.table))
        return call.cannotRun(QStringLiteral("%1 has no record layout").arg(request.table));
    const ReturnRecord columns = checkReturnColumns(request.table, request.format.columns);
    if (!columns.ok())
        return call.refuse(columns.error, columns.reason);
    request.format.bytesPerChar = dictionary.bytesPerChar();
    request.format.imageMode = call.config().imageMode;
    const StartKey key = readStartKey(request.table, request.startKey, request.format.bytesPerChar);
    if (!key.ok())
        return call.refuse(HostError::WrongArguments, key.reason);
    // Only the rows with the start key's values in the leading key columns
    // the session keeps to (those the key holds), selected as the host's
    // look-ups select them.
    QVariantList kept;
    for (qsizetype i = 0; i < qMin(keptColumns.size(), key.values.size()); ++i) {
        if (key.values.at(i).column != keptColumns.at(i))
            break;
        kept.append(key.values.at(i).value);
    }
    const RowResult read = dictionary.select(request.table, kept, &request.rows);
    if (!read.ok())
        return call.refuse(read.error, read.reason);
    request.startRow = startRowOf(request.rows, key.values);

    const SessionAnswer answer = call.ask(request);
    if (!call.admits(
            request, answer,
            {SessionAnswer::Kind::Cancel, SessionAnswer::Kind::Pick, SessionAnswer::Kind::Result}))
        return answerValue(0);
    if (answer.kind == SessionAnswer::Kind::Result)
        return answerValue(answer.result);
    if (answer.kind == SessionAnswer::Kind::Cancel
        || splitColumnList(request.format.columns).isEmpty())
        return answerValue(0);

    const ReturnRecord record = formatReturnRecord(request.table, answer.row, request.format);
    if (!record.ok()) {
        call.answerRefused(request, QStringLiteral("the chosen row: ") + record.reason);
        return answerValue(0);
    }
    HandlerResult result = answerValue(0);
    result.textOutputs.insert(5, record.record);
    return result;
}

HandlerResult runEditing(SessionCall &call, SessionRequest request)
{
    Dictionary &dictionary = *call.dictionary();
    request.format.bytesPerChar = dictionary.bytesPerChar();
    request.format.imageMode = call.config().imageMode;
    if (request.kind == SessionKind::FormCommands) {
        const StartKey key = readStartKey(kFormTable, request.startKey, dictionary.bytesPerChar());
        if (!key.ok())
            return call.refuse(HostError::WrongArguments, key.reason);
        const StoredTable *forms = findStoredTable(kFormTable);
        QList<QVariantMap> found;
        if (key.values.size() == forms->key.size()) {
            QVariantList formKey;
            for (const ColumnValue &value : key.values)
                formKey.append(value.value);
            const RowResult read = dictionary.select(kFormTable, formKey, &found);
            if (!read.ok())
                return call.refuse(read.error, read.reason);
        }
        if (found.isEmpty())
            return call.cannotRun(
                QStringLiteral("the start key names no form of %1").arg(kFormTable));
        const QVariantMap form = found.constFirst();
        const QString lanl = trimmedText(form.value(QStringLiteral("lanl")));
        request.formKey
            = {{QStringLiteral("clan"), lanl.isEmpty() ? form.value(QStringLiteral("clan")) : lanl},
               {QStringLiteral("cpac"), form.value(QStringLiteral("cpac"))},
               {QStringLiteral("vers"), form.value(QStringLiteral("vers"))},
               {QStringLiteral("rele"), form.value(QStringLiteral("rele"))},
               {QStringLiteral("cust"), form.value(QStringLiteral("cust"))},
               {QStringLiteral("cmod"), form.value(QStringLiteral("cmod"))},
               {QStringLiteral("cfrm"), form.value(QStringLiteral("cfrm"))}};
        const StoredTable *commands = findStoredTable(kCommandTable);
        QVariantList leading;
        for (int i = 0; i < int(request.formKey.size()); ++i)
            leading.append(request.formKey.value(commands->key.at(i)));
        const RowResult read = dictionary.select(kCommandTable, leading, &request.rows);
        if (!read.ok())
            return call.refuse(read.error, read.reason);
    }

    // The rows shown, as read when the session opened: its edits are made
    // over them, however often the user presses OK.
    const std::optional<ShownRows> shown = request.kind == SessionKind::FormCommands
        ? std::optional<ShownRows>(ShownRows {kCommandTable, request.rows})
        : std::nullopt;
    const QVariantMap formKey = request.formKey;
    const bool formCommands = request.kind == SessionKind::FormCommands;
    const SessionAnswer answer = askAndStore(
        call, request,
        {SessionAnswer::Kind::Cancel, SessionAnswer::Kind::Edits, SessionAnswer::Kind::Result},
        [&](const SessionAnswer &given) {
            const QString failed = QStringLiteral("the session's changes were not made: ");
            QList<RowEdit> edits = given.edits;
            if (formCommands) {
                const QString refused = admitFormCommandEdits(formKey, &edits);
                if (!refused.isEmpty())
                    return SessionStore {SessionStore::Outcome::Refused, failed + refused};
            }
            return sessionStoreOf(call, applyEdits(dictionary, edits, shown), failed);
        });
    if (answer.kind == SessionAnswer::Kind::Result)
        return answerValue(answer.result);
    return answerValue(0);
}

HandlerResult runFormSession(SessionCall &call, SessionRequest request, const QString &package,
                             const QString &module, const QString &sessionCode)
{
    request.text = catalogueLastFormDump(*call.dictionary(), package, module, sessionCode);
    request.textExists = !request.text.isEmpty();
    request.title = QStringLiteral("%1%2%3").arg(package, module, sessionCode);
    const SessionAnswer answer = call.ask(request);
    if (!call.admits(request, answer, {SessionAnswer::Kind::Cancel, SessionAnswer::Kind::Result}))
        return answerValue(0);
    return answerValue(answer.kind == SessionAnswer::Kind::Result ? answer.result : 0);
}

HandlerResult startVemoSession(SessionCall &call, const CallArgs &args)
{
    if (!call.dictionary())
        return call.refuse(HostError::Dictionary, QStringLiteral("the host has no dictionary"));
    const QString code = args.text(0).trimmed();
    const QString table = args.text(1).trimmed();

    if (const HostSession *session = findHostSession(code)) {
        if (!findStoredTable(table))
            return call.cannotRun(QStringLiteral("the dictionary has no table \"%1\"").arg(table));
        const SessionRequest request = sessionRequest(args, session->kind);
        return session->kind == SessionKind::Pick ? runPick(call, request, session->keptColumns)
                                                  : runEditing(call, request);
    }
    if (table.isEmpty()) {
        QString package;
        QString module;
        QString sessionCode;
        bool found = false;
        const RowResult read = namesFormSession(*call.dictionary(), code, &package, &module,
                                                &sessionCode, &found);
        if (!read.ok())
            return call.refuse(read.error, read.reason);
        if (found)
            return runFormSession(call, sessionRequest(args, SessionKind::FormSession), package,
                                  module, sessionCode);
    }
    return call.cannotRun(QStringLiteral("no session \"%1\" on table \"%2\"").arg(code, table));
}

HandlerResult selectIcon(SessionCall &call, const CallArgs &args)
{
    if (!call.dictionary())
        return call.refuse(HostError::Dictionary, QStringLiteral("the host has no dictionary"));
    SessionRequest request;
    request.function = args.function();
    request.kind = SessionKind::IconChoice;
    request.iconGroup = args.text(0).trimmed();
    request.iconName = args.text(1).trimmed();
    QList<QVariantMap> rows;
    const RowResult read = call.dictionary()->select(kIconTable, {request.iconGroup}, &rows);
    if (!read.ok())
        return call.refuse(read.error, read.reason);
    for (const QVariantMap &row : std::as_const(rows)) {
        const QString name = row.value(QStringLiteral("icon")).toString();
        request.icons.append(
            {name, catalogueIconPicture(*call.dictionary(), request.iconGroup, name)});
    }

    const SessionAnswer answer = call.ask(request);
    if (!call.admits(request, answer, {SessionAnswer::Kind::Cancel, SessionAnswer::Kind::Icon})
        || answer.kind == SessionAnswer::Kind::Cancel)
        return answerValue(1);
    const QString chosen = answer.icon.trimmed();
    for (const SessionIcon &icon : std::as_const(request.icons)) {
        if (icon.name.trimmed() == chosen) {
            HandlerResult result = answerValue(0);
            result.textOutputs.insert(1, icon.name.leftJustified(kIconWidth, QLatin1Char(' ')));
            return result;
        }
    }
    call.answerRefused(
        request,
        QStringLiteral("the image group \"%1\" has no icon \"%2\"").arg(request.iconGroup, chosen));
    return answerValue(1);
}

HandlerResult techDoc(SessionCall &call, const CallArgs &args, bool editing)
{
    Dictionary *dictionary = call.dictionary();
    if (!dictionary)
        return call.refuse(HostError::Dictionary, QStringLiteral("the host has no dictionary"));
    const QString package = args.text(1).trimmed();
    const QString module = args.text(2).trimmed();
    const QString formCode = args.text(3).trimmed();
    const QString version = args.text(4).trimmed();
    const QString release = args.text(5).trimmed();
    const QString customer = args.text(6).trimmed();
    const QString field = args.text(7).trimmed();
    if (module.size() > kModuleWidth)
        return call.refuse(
            HostError::ValueTooLong,
            QStringLiteral("the module \"%1\" is longer than %2").arg(module).arg(kModuleWidth));
    if (formCode.size() > kFormCodeWidth)
        return call.refuse(HostError::ValueTooLong,
                           QStringLiteral("the form code \"%1\" is longer than %2")
                               .arg(formCode)
                               .arg(kFormCodeWidth));
    const QString rkey = catalogueTechDocKey(module, formCode, field);
    const QVariantList key {package,           version, release,         customer,
                            kDocumentTextKind, rkey,    kDocumentHeading};
    QList<QVariantMap> rows;
    const RowResult read = dictionary->select(kDocumentTable, key, &rows);
    if (!read.ok())
        return call.refuse(read.error, read.reason);

    SessionRequest request;
    request.function = args.function();
    request.kind = editing ? SessionKind::DocumentEdit : SessionKind::DocumentView;
    request.textExists = !rows.isEmpty();
    request.text = request.textExists ? rows.constFirst().value(QStringLiteral("text")).toString()
                                      : QString();
    request.title = QStringLiteral("%1%2%3 %4 (%5 %6 %7)")
                        .arg(package, module, formCode, field, version, release, customer);

    if (!editing) {
        const SessionAnswer answer = call.ask(request);
        call.admits(request, answer, {SessionAnswer::Kind::Cancel});
        return answerValue(0);
    }

    QVariantMap values;
    const StoredTable *table = findStoredTable(kDocumentTable);
    for (qsizetype i = 0; i < key.size(); ++i)
        values.insert(table->key.at(i), key.at(i));
    // The text as shown when the session opened: a saved text is made over
    // it, however often the user presses Save.
    const bool existed = request.textExists;
    askAndStore(call, request, {SessionAnswer::Kind::Cancel, SessionAnswer::Kind::Text},
                [&](const SessionAnswer &given) {
                    QList<RowEdit> edits;
                    QVariantMap row = values;
                    if (given.text.isEmpty()) {
                        if (existed)
                            edits.append({RowEdit::Op::Delete, kDocumentTable, row});
                    } else {
                        row.insert(QStringLiteral("text"), given.text);
                        edits.append({existed ? RowEdit::Op::Update : RowEdit::Op::Insert,
                                      kDocumentTable, row});
                    }
                    return sessionStoreOf(
                        call, applyEdits(*dictionary, edits, ShownRows {kDocumentTable, rows}),
                        QStringLiteral("the documentation was not saved: "));
                });
    return answerValue(0);
}

HandlerResult editScript(SessionCall &call, const CallArgs &args)
{
    if (!call.dictionary())
        return call.refuse(HostError::Dictionary, QStringLiteral("the host has no dictionary"));
    const QString package = args.text(0).trimmed();
    const QString module = args.text(1).trimmed();
    const QString script = args.text(2).trimmed();
    QList<QVariantMap> rows;
    const RowResult read
        = call.dictionary()->select(kScriptTable, {package, module, script}, &rows);
    if (!read.ok())
        return call.refuse(read.error, read.reason);
    if (rows.isEmpty())
        return answerValue(1);

    SessionRequest request;
    request.function = args.function();
    request.kind = SessionKind::ScriptView;
    request.text = rows.constFirst().value(QStringLiteral("text")).toString();
    request.textExists = true;
    request.title = QStringLiteral("%1%2%3").arg(package, module, script);
    const SessionAnswer answer = call.ask(request);
    call.admits(request, answer, {SessionAnswer::Kind::Cancel});
    return answerValue(0);
}

} // namespace

// The label zoom (kxadv1140m000) and the message zoom (kxadv4551m000) keep
// to the start key's language and package (clan, cpac): the editor looks the
// code they return up in the form's language and package, which it writes
// into their start key.
const QList<HostSession> &hostSessions()
{
    static const QStringList languageAndPackage {QStringLiteral("clan"), QStringLiteral("cpac")};
    static const QList<HostSession> sessions {
        {QStringLiteral("kxadv3500m000"), SessionKind::Pick, {}},
        {QStringLiteral("kxadv4529m000"), SessionKind::Pick, {}},
        {QStringLiteral("kxadv1140m000"), SessionKind::Pick, languageAndPackage},
        {QStringLiteral("kxadv4500m000"), SessionKind::Pick, {}},
        {QStringLiteral("kxadv4551m000"), SessionKind::Pick, languageAndPackage},
        {QStringLiteral("kxadv4520m000"), SessionKind::Pick, {}},
        {QStringLiteral("kxadv4522m000"), SessionKind::Pick, {}},
        {QStringLiteral("kxadv2500m000"), SessionKind::Pick, {}},
        {QStringLiteral("kxadv3560m000"), SessionKind::Pick, {}},
        {kFormCommandSession, SessionKind::FormCommands, {}},
        {QStringLiteral("kxadv2530m000"), SessionKind::Maintenance, {}},
        {QStringLiteral("kxadv3110s000"), SessionKind::Maintenance, {}},
        {QStringLiteral("kxadv2100s000"), SessionKind::Maintenance, {}},
        {QStringLiteral("kxadv3100s000"), SessionKind::Maintenance, {}},
        {QStringLiteral("kxadv2101s000"), SessionKind::Maintenance, {}}};
    return sessions;
}

const HostSession *findHostSession(const QString &session)
{
    const QString code = session.trimmed();
    for (const HostSession &known : hostSessions()) {
        if (known.code == code)
            return &known;
    }
    return nullptr;
}

void registerSessionFunctions(VemoSimulator &sim)
{
    using K = ArgKind;
    // The simulator owns its functions, so it outlives every handler.
    VemoSimulator *host = &sim;
    const auto handler = [host](auto run) -> Handler {
        return [host, run](const CallArgs &args) {
            SessionCall call(*host);
            HandlerResult result = run(call, args);
            result.reason = call.reason();
            return result;
        };
    };
    // Through the catalogue's answers when the host has them, so that a
    // test can override a session's answer like any other.
    CatalogueAnswers *answers = CatalogueAnswers::of(sim);
    const auto add = [&](const QString &name, QList<ArgKind> signature, Handler run) {
        if (answers)
            answers->registerAnswer(kExtInt, name, std::move(signature), std::move(run));
        else
            sim.registerFunction(kExtInt, name, std::move(signature), std::move(run));
    };
    add(QStringLiteral("start.vemo.session"),
        {K::TextIn, K::TextIn, K::TextIn, K::NumberIn, K::TextIn, K::TextOut, K::TextIn},
        handler(startVemoSession));
    add(QStringLiteral("select.icon"), {K::TextIn, K::TextOut}, handler(selectIcon));
    const QList<ArgKind> document(8, K::TextIn);
    add(QStringLiteral("read.tech.doc"), document,
        handler(
            [](SessionCall &call, const CallArgs &args) { return techDoc(call, args, false); }));
    add(QStringLiteral("write.tech.doc"), document,
        handler([](SessionCall &call, const CallArgs &args) { return techDoc(call, args, true); }));
    add(QStringLiteral("ext.edit.script"), {K::TextIn, K::TextIn, K::TextIn}, handler(editScript));
}

} // namespace qme::sim
