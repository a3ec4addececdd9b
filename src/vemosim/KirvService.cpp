/*
 * Answers the host calls for object sets, queries and record buffers, and keeps what lasts between
 * them. A caller opens an object set for a table, defines queries in it, fetches with mode 1 and
 * then mode 2, and closes them again. Records go through executeSet into the dictionary's
 * transaction, which stays open over several buffers until a commit flag or an abort ends it; the
 * key prefix lives as long as that transaction. Injected faults are counted per kind of call and
 * replace or precede the real work when they fall due.
 */
#include "vemosim/KirvService.h"

#include "vemosim/CatalogueAnswers.h"
#include "vemosim/CatalogueAnswersSupport.h"
#include "vemosim/KirvBuffer.h"
#include "vemosim/VemoSimulator.h"

#include <limits>

namespace qme::sim {

using namespace answers;

namespace {

const QString kSamMain = QStringLiteral("okxsammain");

// The two commit flags that executeSet accepts; another value is refused as malformed.
constexpr qint32 kCommit = 1;
constexpr qint32 kNoCommit = 0;

HandlerResult answering(qint64 number, const QString &reason)
{
    HandlerResult result = returning(number);
    result.reason = reason;
    return result;
}

HandlerResult unknownHandle(const QString &what)
{
    return hostError(HostError::UnknownHandle, QStringLiteral("no open %1").arg(what));
}

// The lowest number from 1 not taken in map, or 0 when all up to last are.
template<typename T> qint32 lowestFree(const QMap<qint32, T> &map, qint32 last)
{
    // The keys of a QMap are sorted, so the walk stops at the first gap: with 1, 2 and 4 taken the
    // result is 3. A closed number is therefore given out again.
    qint32 number = 1;
    for (auto it = map.keyBegin(); it != map.keyEnd() && *it == number; ++it)
        ++number;
    return number <= last ? number : 0;
}

} // namespace

std::shared_ptr<KirvService> KirvService::install(VemoSimulator &sim, CatalogueAnswers &host)
{
    // Each handler below captures a copy of this shared pointer, so the service lives at least as
    // long as a registered handler does.
    const std::shared_ptr<KirvService> service(new KirvService(sim, sim.config().dictionary));
    constexpr ArgKind TI = ArgKind::TextIn;
    constexpr ArgKind NI = ArgKind::NumberIn;
    constexpr ArgKind TO = ArgKind::TextOut;
    constexpr ArgKind NO = ArgKind::NumberOut;

    // The list of argument kinds fixes the positions, counted from 0, by which the methods read
    // their arguments.
    host.registerLookup(kSamMain, QStringLiteral("am_open_object_set"), {TI},
                        [service](Dictionary &dictionary, const CallArgs &args) {
                            return service->openObjectSet(dictionary, args);
                        });
    host.registerLookup(
        kSamMain, QStringLiteral("am_close_object_set"), {NI},
        [service](Dictionary &, const CallArgs &args) { return service->closeObjectSet(args); });
    host.registerLookup(
        kSamMain, QStringLiteral("am_define_full_query"), {NI, TI, TI, TI, TI},
        [service](Dictionary &, const CallArgs &args) { return service->defineQuery(args); });
    host.registerLookup(kSamMain, QStringLiteral("am_query_fetch"), {NI, NI, NI, NI, NI, TO},
                        [service](Dictionary &dictionary, const CallArgs &args) {
                            return service->fetch(dictionary, args);
                        });
    host.registerLookup(
        kSamMain, QStringLiteral("am_query_close"), {NI, NI},
        [service](Dictionary &, const CallArgs &args) { return service->closeQuery(args); });
    host.registerLookup(kSamMain, QStringLiteral("am_abort_transaction"), {},
                        [service](Dictionary &dictionary, const CallArgs &) {
                            return service->abortTransaction(dictionary);
                        });
    host.registerLookup(kExtInt, QStringLiteral("execute.kirv.set"), {TI, NI, NO},
                        [service](Dictionary &dictionary, const CallArgs &args) {
                            return service->executeSet(dictionary, args);
                        });
    return service;
}

KirvService *KirvService::of(const VemoSimulator &sim)
{
    // The pointer does not own the service and is null when the simulator has none.
    return sim.m_kirv.get();
}

KirvService::KirvService(VemoSimulator &sim, std::shared_ptr<Dictionary> dictionary)
    : m_dictionary(std::move(dictionary)), m_imageMode(sim.config().imageMode)
{
}

KirvService::~KirvService()
{
    // The dictionary is shared and may outlive the service; without this, records that were not
    // committed would stay in its open transaction. A destructor has nobody to report a failed
    // rollback to.
    if (m_dictionary && m_dictionary->inTransaction())
        m_dictionary->rollback();
}

// ---- The host's end and the write transaction -------------------------------------

void KirvService::hostQuits()
{
    // Uncommitted records are lost when the host ends. Object sets and queries are not touched
    // here.
    if (m_dictionary)
        rollbackWrites(*m_dictionary);
}

void KirvService::transactionEnds()
{
    // Drops the prefix without touching the dictionary: it ends no transaction itself.
    m_prefix.clear();
}

RowResult KirvService::rollbackWrites(Dictionary &dictionary)
{
    // Cleared first, so the prefix is gone even when no transaction is open, which counts as done,
    // or when the rollback fails.
    m_prefix.clear();
    if (!dictionary.inTransaction())
        return {};
    return dictionary.rollback();
}

// ---- Object sets and queries ---------------------------------------------------------

QString KirvService::objectSetTable(qint32 handle) const
{
    // An unknown handle yields a default object set and so an empty name.
    return m_objectSets.value(handle).table;
}

QList<qint32> KirvService::queries(qint32 objectSet) const
{
    return m_objectSets.value(objectSet).queries.keys();
}

KirvService::Query *KirvService::findQuery(qint32 objectSet, qint32 query)
{
    const auto set = m_objectSets.find(objectSet);
    if (set == m_objectSets.end())
        return nullptr;
    const auto found = set->queries.find(query);
    // Points into the map itself, so that fetch can change the stored query. The pointer is good
    // until the query or its object set is removed.
    return found == set->queries.end() ? nullptr : &*found;
}

HandlerResult KirvService::openObjectSet(Dictionary &, const CallArgs &args)
{
    // Asked before the arguments are checked, so a call with an unknown table counts as a use too.
    if (due(Counted::Open))
        return answering(0, QStringLiteral("injected refusal to open"));
    const QString table = args.text(0);
    if (!findStoredTable(table)) {
        return hostError(HostError::UnknownTableOrColumn,
                         QStringLiteral("the dictionary has no table %1").arg(table));
    }
    // The limit comes from the record header, which has three digits for the object set: with 1 to
    // 999 open the next call gets 0.
    const qint32 handle = lowestFree(m_objectSets, kKirvMaxObjectSet);
    if (handle == 0)
        return answering(0, QStringLiteral("all %1 object sets are open").arg(kKirvMaxObjectSet));
    m_objectSets.insert(handle, ObjectSet {table, {}});
    return returning(handle);
}

HandlerResult KirvService::closeObjectSet(const CallArgs &args)
{
    // The queries are stored inside the object set and disappear with it.
    if (m_objectSets.remove(args.number(0)) == 0)
        return unknownHandle(QStringLiteral("object set %1").arg(args.number(0)));
    return returning(0);
}

HandlerResult KirvService::defineQuery(const CallArgs &args)
{
    const auto set = m_objectSets.find(args.number(0));
    if (set == m_objectSets.end())
        return unknownHandle(QStringLiteral("object set %1").arg(args.number(0)));
    // Numbers are counted per object set, so two sets can each have a query 1; a query is
    // identified by both numbers.
    const qint32 number = lowestFree(set->queries, std::numeric_limits<qint32>::max());
    // The texts are stored unread. A query that cannot be understood still gets a number here, and
    // its first valid fetch reports the problem.
    Query query;
    query.columns = args.text(1);
    query.tables = args.text(2);
    query.condition = args.text(3);
    query.order = args.text(4);
    set->queries.insert(number, query);
    return returning(number);
}

HandlerResult KirvService::closeQuery(const CallArgs &args)
{
    const auto set = m_objectSets.find(args.number(0));
    if (set == m_objectSets.end() || set->queries.remove(args.number(1)) == 0) {
        return unknownHandle(
            QStringLiteral("query %1 of object set %2").arg(args.number(1)).arg(args.number(0)));
    }
    return returning(0);
}

HandlerResult KirvService::fetch(Dictionary &dictionary, const CallArgs &args)
{
    // An injected result leaves the query as it is: no row is delivered and the position does not
    // move.
    if (const std::optional<Injection> injection = due(Counted::Fetch))
        return answering(injection->value, QStringLiteral("injected fetch result"));

    Query *query = findQuery(args.number(0), args.number(1));
    if (!query) {
        return unknownHandle(
            QStringLiteral("query %1 of object set %2").arg(args.number(1)).arg(args.number(0)));
    }
    const qint32 mode = args.number(2);
    const qint32 maxRows = args.number(3);
    if ((mode != 1 && mode != 2) || maxRows < 1) {
        return hostError(HostError::BadFetchRequest,
                         QStringLiteral("mode %1 with maximum %2").arg(mode).arg(maxRows));
    }

    // The texts are read once, at the first fetch with a valid mode and maximum. Plan or failure
    // is kept, so later fetches get the same answer without reading again.
    if (!query->read) {
        query->read = true;
        const KirvQueryRead read
            = readKirvQuery(query->columns, query->tables, query->condition, query->order);
        if (read.ok)
            query->plan = read.plan;
        else
            query->failure = read.reason;
    }
    if (!query->plan)
        return answering(kKirvQueryNotUnderstood, query->failure);

    // Mode 1 runs the statement and keeps the images of all rows, then goes on to deliver the
    // first of them. Mode 2 continues in those images, so it does not see records written since.
    // If the statement fails, the images and position of an earlier mode 1 remain.
    if (mode == 1) {
        KirvImages images;
        const RowResult ran
            = kirvImages(dictionary, *query->plan, dictionary.bytesPerChar(), m_imageMode, &images);
        if (!ran.ok())
            return hostError(ran);
        query->images = std::move(images);
        query->next = 0;
        query->started = true;
    } else if (!query->started) {
        return answering(kKirvQueryNotStarted, QStringLiteral("mode 2 before mode 1"));
    }

    // The rows go into the placeholder whole, as many as fit.
    const qsizetype room = args.receivedLength(5);
    const KirvImages &images = query->images;
    // A row begins where the one before it ends. With ends 10, 20, 30, next 1 and room 25, from is
    // 10; the rows ending at 20 and 30 need 10 and 20 characters, so both go out and count is 2.
    // With room 15 only the first fits, and the other waits for the next fetch.
    const qsizetype from = query->next == 0 ? 0 : images.ends.at(query->next - 1);
    qsizetype to = from;
    qint32 count = 0;
    while (count < maxRows && query->next < images.ends.size()
           && images.ends.at(query->next) - from <= room) {
        to = images.ends.at(query->next);
        ++query->next;
        ++count;
    }
    QString delivered;
    delivered.reserve(room);
    delivered.append(QStringView(images.text).sliced(from, to - from));
    // The rows are filled up with blanks to exactly the received length. The loop above let no
    // more than room characters through, so the count of blanks is not negative.
    delivered.append(QString(room - delivered.size(), QLatin1Char(' ')));
    HandlerResult result = returning(count);
    result.textOutputs.insert(5, delivered);
    return result;
}

// ---- The write transaction --------------------------------------------------------------

HandlerResult KirvService::abortTransaction(Dictionary &dictionary)
{
    if (const std::optional<Injection> injection = due(Counted::Abort)) {
        // The two abort faults differ in what happens to the records: this one answers without a
        // rollback and leaves transaction and prefix in place, the other rolls back and then
        // reports a host error.
        if (injection->fault == Fault::AbortAnswers)
            return answering(injection->value, QStringLiteral("injected abort result"));
        rollbackWrites(dictionary);
        return hostError(injection->value, QStringLiteral("injected host error, rolled back"));
    }
    const RowResult rolledBack = rollbackWrites(dictionary);
    if (!rolledBack.ok())
        return hostError(rolledBack);
    return returning(0);
}

HandlerResult KirvService::executeSet(Dictionary &dictionary, const CallArgs &args)
{
    const qint32 commitFlag = args.number(1);
    // Both faults are taken before any work. Commit uses are counted just for calls with the
    // commit flag, and an injected commit failure is used up even if the records of this call are
    // refused.
    const std::optional<Injection> setFailure = due(Counted::Set);
    const std::optional<Injection> commitFailure
        = commitFlag == kCommit ? due(Counted::Commit) : std::nullopt;

    // A transaction that ended took its prefix with it.
    if (!dictionary.inTransaction())
        m_prefix.clear();

    // The KIRV result and its reason leave the write callback through these variables, because its
    // RowResult has no place for a KIRV code.
    qint32 result = KirvResult::Done;
    QString reason;
    // A working copy: m_prefix is replaced only after the whole buffer has been written, so a
    // refused buffer leaves the earlier prefix in force.
    QString prefix = m_prefix;
    const RowResult written = dictionary.write([&]() -> RowResult {
        const auto refuse = [&](qint32 kirvResult, const QString &why) {
            result = kirvResult;
            reason = why;
            return RowResult {RowOutcome::Refused, HostError::None, why};
        };
        // Raised inside write(), so an injected failure takes the same way out as a real refusal.
        if (setFailure)
            return refuse(setFailure->value, QStringLiteral("injected failure"));
        // Measures the argument as the literal received, not the text read from it: 32750
        // characters pass, 32751 do not.
        if (args.argument(0).length > kKirvMaxBufferLiteral) {
            return refuse(
                KirvResult::BufferTooLong,
                QStringLiteral("a buffer literal of %1 characters").arg(args.argument(0).length));
        }
        if (commitFlag != kCommit && commitFlag != kNoCommit)
            return refuse(KirvResult::Malformed, QStringLiteral("commit flag %1").arg(commitFlag));

        // The whole buffer is read before its first record is applied, so a malformed record at
        // the end keeps the ones before it from being written too.
        const KirvBufferRead read = readKirvBuffer(args.text(0), prefix);
        if (!read.ok())
            return refuse(read.result, read.reason);
        for (const KirvRecord &record : read.records) {
            // Each record names its own object set, so one buffer can write to several tables.
            const auto set = m_objectSets.constFind(record.objectSet);
            if (set == m_objectSets.cend()) {
                return refuse(KirvResult::ObjectSetClosed,
                              QStringLiteral("record at %1: object set %2 is not open")
                                  .arg(record.position)
                                  .arg(record.objectSet));
            }
            const KirvApplied applied = applyKirvRecord(dictionary, set->table, record);
            if (applied.result == KirvResult::DictionaryInUse) {
                // Not a refusal: the write transaction has to go (write()).
                return RowResult {RowOutcome::Failed, HostError::DictionaryBusy, applied.reason};
            }
            if (!applied.ok()) {
                return refuse(applied.result,
                              QStringLiteral("record at %1 (%2): %3")
                                  .arg(record.position)
                                  .arg(set->table, applied.reason));
            }
        }
        // Reached only when every record has been applied; an "f" record at the end thus sets the
        // prefix for the next buffer.
        prefix = read.prefix;
        return {};
    });
    // The dictionary was in use: the transaction has been rolled back, with
    // the records of earlier buffers, and its prefix goes with it.
    const auto inUse = [this](const RowResult &failed) {
        m_prefix.clear();
        return answering(KirvResult::DictionaryInUse, failed.reason);
    };
    if (!written.ok()) {
        // Has to come before the look at result: a busy dictionary leaves the callback without
        // setting it, and result would still say Done.
        if (written.error == HostError::DictionaryBusy)
            return inUse(written);
        // The transaction or its savepoint could not be opened or closed.
        if (result == KirvResult::Done) {
            result = KirvResult::DatabaseError;
            reason = written.reason;
        }
        return answering(result, reason);
    }
    m_prefix = prefix;

    if (commitFlag == kCommit) {
        // Answers before the commit is tried, so the records and the prefix stay with the open
        // transaction and a later commit or abort decides about them.
        if (commitFailure)
            return answering(commitFailure->value, QStringLiteral("injected commit failure"));
        const RowResult committed = dictionary.commit();
        if (!committed.ok()) {
            if (committed.error == HostError::DictionaryBusy)
                return inUse(committed);
            return answering(KirvResult::DatabaseError, committed.reason);
        }
        // The next transaction starts without a prefix. Without the commit flag this is skipped,
        // and the next buffer continues with the same one.
        m_prefix.clear();
    }
    return returning(KirvResult::Done);
}

// ---- Fault injection ----------------------------------------------------------------------

void KirvService::inject(Fault fault, Counted counted, int nth, qint32 value)
{
    // Counted from now: with 3 uses so far and nth 2 the fault is due at use 5, the second call
    // from here. An nth below 1 means the next call.
    m_injections.append({fault, counted, m_uses[size_t(counted)] + qMax(nth, 1), value});
}

std::optional<KirvService::Injection> KirvService::due(Counted counted)
{
    // Every call counts, whether or not a fault is waiting, since inject adds to this number.
    const qint64 use = ++m_uses[size_t(counted)];
    for (qsizetype i = 0; i < m_injections.size(); ++i) {
        // Due means at or before this use. Of two faults due at use 5 the earlier injected one is
        // taken then and the other at use 6; each is removed when taken and strikes once.
        if (m_injections.at(i).counted == counted && m_injections.at(i).due <= use)
            return m_injections.takeAt(i);
    }
    return std::nullopt;
}

void KirvService::injectSetFailure(int nth, qint32 result)
{
    inject(Fault::SetFails, Counted::Set, nth, result);
}

void KirvService::injectCommitFailure(int nth, qint32 result)
{
    inject(Fault::CommitFails, Counted::Commit, nth, result);
}

void KirvService::injectFetchResult(int nth, qint32 rows)
{
    inject(Fault::FetchAnswers, Counted::Fetch, nth, rows);
}

void KirvService::injectOpenRefusal(int nth)
{
    // The value is not used: openObjectSet answers an injected refusal with 0 itself.
    inject(Fault::OpenRefused, Counted::Open, nth, 0);
}

void KirvService::injectAbortResult(int nth, qint32 result)
{
    inject(Fault::AbortAnswers, Counted::Abort, nth, result);
}

void KirvService::injectAbortHostError(int nth, qint32 error)
{
    // Shares its count with injectAbortResult, so both kinds wait for the same sequence of abort
    // calls.
    inject(Fault::AbortRefused, Counted::Abort, nth, error);
}

void KirvService::clearInjections()
{
    // The use counters keep running; inject reckons from their current value, so later faults are
    // still placed correctly.
    m_injections.clear();
}

} // namespace qme::sim
