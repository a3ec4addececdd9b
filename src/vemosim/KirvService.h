#pragma once

// The simulated host's KIRV data-access service: object sets, queries and
// their fetches in the library object okxsammain, and the update buffer of
// execute.kirv.set (okxdllextint), applied inside the host's one write
// transaction.
//
// Functions (answers are return values with LastError 0 unless a host
// error is named):
//   am_open_object_set("<table>")  the lowest free handle from 1 to 999;
//       "0" when all are taken; host error 7 for a table the dictionary
//       does not have.
//   am_close_object_set(h)  "0"; closes the set's queries.
//   am_define_full_query(h,"<columns>","<tables>","<condition>","<order>")
//       the lowest free positive query number of the set, on any open set
//       whatever its table; the texts are read at the first fetch
//       (KirvQuery.h).
//   am_query_fetch(h,q,mode,max,0,"<blanks>")  mode 1 runs the query and
//       delivers from its first row, mode 2 goes on after the last row
//       delivered (0 rows past the end). The answer is the number of rows:
//       at most max and no more than fit into the placeholder. Argument 6
//       comes back with the rows' images one after the other (the
//       simulator's image mode and the dictionary's bytes per character),
//       then blanks to the placeholder's length. -302 for a query the host
//       does not understand, -303 for mode 2 before mode 1; host error 9
//       for a mode other than 1 and 2 or a maximum below 1. The fifth
//       argument is ignored.
//   am_query_close(h,q)  "0".
//   am_abort_transaction()  rolls back the write transaction, "0", also
//       when none is open.
//   execute.kirv.set("<buffer>",<commit>,0)  applies the buffer's records
//       (KirvBuffer.h) to the tables of their object sets in a savepoint of
//       the write transaction, which the first write of any kind opens; a
//       refused buffer leaves nothing and the transaction open. Commit 1
//       then commits, 0 leaves the transaction open; any other flag is
//       refused (101). Answers a KIRV result of HostErrors.h: 0, or 101 to
//       110; a literal of more than 32750 characters is 108. 110: a write
//       or the commit found the dictionary in use by another connection;
//       the whole transaction has been rolled back before the answer (the
//       records of earlier buffers with it), so that the host holds no
//       lock while the editor tells its user, and an abort after it
//       answers "0".
// Every okxsammain function but the open answers host error 8 for a handle
// of no open object set or query. A host without a dictionary answers host
// error 5.
//
// Prefix. The prefix of an "f" record holds for the rest of the open
// transaction: a later buffer without "f" uses it; a transaction without
// one has the empty prefix. Ending the transaction forgets it.
//
// Faults. Beside the simulator's host errors and automation errors, and the
// catalogue's answer overrides (CatalogueAnswers::overrideAnswer: an
// am_define_full_query that answers "0", a direct write that answers a
// result and writes nothing), the injections below. nth counts the coming
// calls of the kind named that reach the service (1 is the very next one;
// a smaller nth counts as 1); each fires once; when two fall due on the
// same call, the one injected first fires and the other on the next call.
//
// Not thread-safe, like the simulator it belongs to.

#include "vemosim/Dictionary.h"
#include "vemosim/HostFunction.h"
#include "vemosim/KirvQuery.h"
#include "vemosim/RecordImage.h"

#include <array>
#include <memory>
#include <optional>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace qme::sim {

class CatalogueAnswers;
class VemoSimulator;

class KirvService
{
public:
    // Registers the service's functions through host's answers, so that
    // their calls can be overridden, and gives back the service, which sim
    // keeps (its constructor installs it): it goes with sim.
    static std::shared_ptr<KirvService> install(VemoSimulator &sim, CatalogueAnswers &host);

    // The service installed in sim; null when there is none.
    static KirvService *of(const VemoSimulator &sim);

    // Rolls back a write transaction that is still open: the host that
    // goes away takes what it did not commit with it.
    ~KirvService();
    KirvService(const KirvService &) = delete;
    KirvService &operator=(const KirvService &) = delete;

    // ---- The host's end and the write transaction ---------------------------------

    // For the simulator's Quit: an open write transaction is rolled back.
    void hostQuits();
    // The write transaction ended outside the service (the catalogue's
    // commit() or rollback()): its prefix is forgotten.
    void transactionEnds();
    // The prefix of the open transaction, as received; empty when none.
    QString prefix() const { return m_prefix; }

    // ---- Object sets and queries -------------------------------------------------------

    // The open object set handles, ascending, and the table of one ("" when
    // it is not open).
    QList<qint32> objectSets() const { return m_objectSets.keys(); }
    QString objectSetTable(qint32 handle) const;
    // The open queries of an object set, ascending.
    QList<qint32> queries(qint32 objectSet) const;

    // ---- Fault injection -------------------------------------------------------------------

    // The nth execute.kirv.set answers result and applies nothing of its
    // buffer; the transaction stays, or as the first write becomes, open.
    void injectSetFailure(int nth, qint32 result);
    // The nth execute.kirv.set with commit flag 1 applies its buffer and
    // answers result without committing; the transaction stays open.
    void injectCommitFailure(int nth, qint32 result);
    // The nth am_query_fetch answers rows (a negative number) and writes
    // nothing; the query stays where it was.
    void injectFetchResult(int nth, qint32 rows);
    // The nth am_open_object_set answers "0" and opens nothing.
    void injectOpenRefusal(int nth);
    // The nth am_abort_transaction answers result (not 0) and leaves the
    // transaction open.
    void injectAbortResult(int nth, qint32 result);
    // The nth am_abort_transaction rolls back and answers host error error:
    // the editor counts a refused abort as done. (A host error the
    // simulator injects answers before the service and rolls nothing back.)
    void injectAbortHostError(int nth, qint32 error);
    void clearInjections();

private:
    KirvService(VemoSimulator &sim, std::shared_ptr<Dictionary> dictionary);

    enum class Counted { Set, Commit, Fetch, Open, Abort };
    enum class Fault {
        SetFails,
        CommitFails,
        FetchAnswers,
        OpenRefused,
        AbortAnswers,
        AbortRefused
    };
    struct Injection
    {
        Fault fault;
        Counted counted;
        qint64 due = 0;
        qint32 value = 0;
    };

    struct Query
    {
        QString columns;
        QString tables;
        QString condition;
        QString order;
        // Read at the first fetch.
        bool read = false;
        std::optional<KirvQueryPlan> plan;
        QString failure;
        // Mode 1 ran: the rows' images and the next one to deliver.
        bool started = false;
        KirvImages images;
        qsizetype next = 0;
    };
    struct ObjectSet
    {
        QString table;
        QMap<qint32, Query> queries;
    };

    void inject(Fault fault, Counted counted, int nth, qint32 value);
    // Counts one call of counted; the injection due on it, taken.
    std::optional<Injection> due(Counted counted);
    // Ends the transaction for the service's own calls: forgets the prefix.
    RowResult rollbackWrites(Dictionary &dictionary);

    HandlerResult openObjectSet(Dictionary &dictionary, const CallArgs &args);
    HandlerResult closeObjectSet(const CallArgs &args);
    HandlerResult defineQuery(const CallArgs &args);
    HandlerResult fetch(Dictionary &dictionary, const CallArgs &args);
    HandlerResult closeQuery(const CallArgs &args);
    HandlerResult abortTransaction(Dictionary &dictionary);
    HandlerResult executeSet(Dictionary &dictionary, const CallArgs &args);

    Query *findQuery(qint32 objectSet, qint32 query);

    std::shared_ptr<Dictionary> m_dictionary;
    ImageMode m_imageMode = ImageMode::Padded;

    QMap<qint32, ObjectSet> m_objectSets;
    QString m_prefix;

    std::array<qint64, 5> m_uses {};
    QList<Injection> m_injections;
};

} // namespace qme::sim
