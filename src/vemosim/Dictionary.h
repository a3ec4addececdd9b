#pragma once

// The simulated host's dictionary: an SQLite database with one table per
// host table (see HostCatalog.h), made from the seed bundled with the host,
// and the typed row layer the host's functions read and write it through.
//
// Location. open() takes a file name, or ":memory:" for a private database
// in memory that lives as long as the Dictionary object.
//   - A missing file is made from the seed. It is built under a temporary
//     name beside it and renamed into place once complete, so a failed or
//     interrupted creation leaves no half-made dictionary behind.
//   - An existing file of the simulated host whose seed version (sim_meta
//     'seed_version') is not the bundled seed's is renamed aside to
//     "<file>.v<old version>.bak" (".1.bak", ".2.bak", ... when that is
//     taken), which is reported on the standard error output, and made anew.
//   - Any other file (not SQLite, or SQLite without the host's sim_meta) is
//     never changed: opening fails with the reason.
//   - An existing file that fails SQLite's quick integrity check is damaged:
//     whatever its seed version, it is neither used nor renamed aside, and
//     opening fails with the check's findings.
//   - An existing file that another connection keeps locked past the busy
//     timeout is in use: it is not read or changed, and opening fails
//     saying so.
//
// Seed. The SQL files of the resource folder ":/vemosim/seed" are applied
// in name order in one transaction; the loader then writes the seed
// version. The seed version is a fingerprint of those files, so any change
// to the seed makes existing dictionaries stale without a number to bump.
// Opening checks that the tables match the catalogue column for column
// (names, kinds, primary keys) and, after seeding, that the seed left no
// value of the wrong kind and no text with trailing blanks.
//
// Row layer. Rows are maps of column name to value, or for insert and
// update also values by column position (ColumnValues): texts as QString,
// numbers as an integer QVariant (rows read back hold qint64). Every value
// is checked against the catalogue (see checkColumnValue): an unknown table
// or column is error 7, a value that does not fit its column 6, a value of
// the wrong kind 4. Texts are stored and compared without their trailing
// blanks. SQL text is built only from the catalogue's names; every value is
// a bound parameter. Each table's statements are made once per kind and
// reused (see tableStatement).
//
// Each Dictionary has its own database connection with a unique name, so
// any number of them may live in one process; it is removed with the
// object, or when the program ends (after main returns), whichever comes
// first: a dictionary still held then is closed, an open transaction rolled
// back, and it is used no more. A Dictionary belongs to the thread that
// opened it.

#include "vemosim/HostCatalog.h"
#include "vemosim/HostErrors.h"
#include "vemosim/SqliteStatement.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QSqlDatabase;

namespace qme::sim {

// A row of a stored table by column position: element i holds the value of
// the table's column i, or nothing when the row does not give that column.
using ColumnValues = std::vector<std::optional<QVariant>>;

// What a row operation did.
enum class RowOutcome {
    Done,
    Refused, // a value or name was refused; error says why, nothing changed
    KeyExists, // insert: a row with that key is there already; nothing written
    RowMissing, // update or remove: no row has that key; nothing written
    Failed, // the database failed (error Dictionary); nothing changed
};

struct RowResult
{
    RowOutcome outcome = RowOutcome::Done;
    // The host error of Refused (WrongArguments, ValueTooLong,
    // UnknownTableOrColumn) and Failed (Dictionary); None otherwise, also
    // for KeyExists and RowMissing: the caller decides what those answer.
    qint32 error = HostError::None;
    QString reason;

    bool ok() const { return outcome == RowOutcome::Done; }

    // Refused with that host error, and why.
    static RowResult refused(qint32 error, const QString &reason)
    {
        return {RowOutcome::Refused, error, reason};
    }
};

class Dictionary
{
public:
    // The location that names a private in-memory database.
    static QString memoryLocation() { return QStringLiteral(":memory:"); }

    // Opens or creates the dictionary at location (see above). Empty, with
    // the reason in *reason, when it cannot be opened or created.
    static std::shared_ptr<Dictionary> open(const QString &location, QString *reason = nullptr);

    // Opens the dictionary the environment names: VEMO_DICTIONARY, or when
    // that is unset or empty, defaultLocation().
    static std::shared_ptr<Dictionary> openFromEnvironment(QString *reason = nullptr);

    // vemo.sqlite in the program's data folder
    // (QStandardPaths::AppDataLocation). When the program has no name yet
    // (no application object), the folder is "Vemo/Quillmar Editor" in the
    // generic data folder instead of the generic data folder itself. Empty
    // when the system names no data folder.
    static QString defaultLocation();

    // The version the bundled seed gives a dictionary; empty when the seed
    // cannot be read.
    static QString seedVersion();

    ~Dictionary();
    Dictionary(const Dictionary &) = delete;
    Dictionary &operator=(const Dictionary &) = delete;

    // As given to open().
    QString location() const { return m_location; }
    QString connectionName() const { return m_connectionName; }
    // The open connection, for the host's own sim_ tables and for tests.
    QSqlDatabase database() const;

    // Bytes per character of the host (1 to 4, default 1): a multibyte
    // column takes texts of up to width × bytes per character characters.
    // A value outside 1 to 4 is refused with a warning and false.
    int bytesPerChar() const { return m_bytesPerChar; }
    bool setBytesPerChar(int bytesPerChar);

    // The rows of table whose leading key columns equal leadingKey (as many
    // values as key columns given, none for every row), in key order, into
    // *rows (every stored column). More values than key columns is refused
    // (WrongArguments).
    RowResult select(const QString &table, const QVariantList &leadingKey,
                     QList<QVariantMap> *rows) const;

    // Inserts one row. Every key column needs a value; columns not given
    // take their defaults ('' and 0).
    RowResult insert(const QString &table, const QVariantMap &values);

    // Updates the row whose key the key columns of values give (all are
    // needed) with the other columns of values.
    RowResult update(const QString &table, const QVariantMap &values);

    // insert and update with the row given by column position, as many
    // elements as table (one of storedTables()) has columns; the same
    // checks, in the same order, the same answers.
    RowResult insert(const StoredTable &table, const ColumnValues &values);
    RowResult update(const StoredTable &table, const ColumnValues &values);

    // Removes the row with the full key given in key order.
    RowResult remove(const QString &table, const QVariantList &key);

    // One transaction at a time. A Dictionary destroyed inside a transaction
    // rolls it back. begin() ends a read snapshot that is open and takes the
    // write lock as the transaction begins, waiting up to the busy timeout
    // for another connection that holds it (a reader of a snapshot could
    // not wait for a writer): what the write is made over has to be read
    // inside the transaction, where no other connection can commit.
    RowResult begin();
    RowResult commit();
    RowResult rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Read snapshots of a dictionary file (a private database in memory has
    // no other connection to be isolated from, and takes none). The host
    // opens one before it executes a call (VemoSimulator::ExecFunction);
    // every read until its end sees the file as it stood at the first of
    // them. It ends when the thread's event loop next runs, that is when
    // the editor's command that made the calls has returned to it, or a box
    // of the command waits for someone in a loop of its own (no reader
    // keeps the file while someone waits): the end is a call queued on the
    // application object, which the editor's prompts also run before they
    // show a box, so that it has ended before the box is there; at
    // endReadSnapshot() (the host's Quit); or at begin(), before the write
    // transaction. While a snapshot has read, another connection's commit
    // waits (SQLite's rollback journal: the reader's shared lock), up to
    // the connection's busy timeout (Qt's default of 5 s); a read waits the
    // same way for a commit under way or an exclusive lock.
    void beginReadSnapshot();
    void endReadSnapshot();
    bool inReadSnapshot() const { return m_readSnapshot; }

    // One write of the host: the first write opens the transaction (begin)
    // when none is open, and it stays open after the write until commit()
    // or rollback() ends it. change runs in a savepoint of its own: when it
    // gives anything but Done, whatever it wrote is undone and the writes
    // before it stay. Gives what change gave, or Failed when the
    // transaction or the savepoint cannot be opened (then change does not
    // run).
    // When the transaction's begin, a statement of change, its savepoint or
    // the commit finds the dictionary in use (another connection holds a
    // lock it needs past the busy timeout), the whole transaction is rolled
    // back: the answer is Failed with HostError::DictionaryBusy, and this
    // connection holds no lock of it any more. commit() does the same for a
    // commit that finds the dictionary in use.
    RowResult write(const std::function<RowResult()> &change);

    // A write of the host's own, outside the editor's store transaction:
    // write(change), then commit() before it returns, so that nothing it
    // reports done is left to a later end of a snapshot. Refused
    // (WrongArguments) while a write transaction is open, whose changes it
    // would commit; rolled back when the write or the commit fails.
    RowResult writeCommitted(const std::function<RowResult()> &change);

    // The dictionary in use. Once a statement found another connection's
    // lock in its way past the busy timeout, every read and write answers
    // HostError::DictionaryBusy at once until the thread's event loop runs
    // again (the end of the editor's command, or a box that waits for
    // someone): the command waits for the lock once, not once per call it
    // makes. Without an event loop there is no such mark. noteInUse() is
    // for the host's own statements that do not run through the
    // dictionary's row layer.
    bool foundInUse() const { return m_inUse; }
    void noteInUse() const;

    // How long every connection opened from now on waits for another
    // connection's lock before its statement fails: 5000 ms unless a test
    // shortens it.
    static void setBusyTimeout(int milliseconds);
    static int busyTimeout();

    // The rows of a read-only statement the host built from the catalogue's
    // names (the KIRV queries), values bound in order, handed to row one by
    // one on the statement as it stands at that row (its columns read as
    // SqliteStatement reads them, valid until row returns). The statement
    // is prepared once per text and kept. Failed when it cannot be prepared
    // or a step fails; the rows before the failure have been handed on.
    RowResult eachRow(const QString &sql, const QVariantList &values,
                      const std::function<void(const SqliteStatement &)> &row) const;

private:
    Dictionary(QString location, QString connectionName);

    // Rolls back an open transaction and removes the connection, once.
    void close();
    // Closes every dictionary still open when the program ends.
    static void closeAllAtExit();
    static void releaseStatementsOfAll();

    // A prepared statement per SQL text, reused by the row operations: a
    // store of a large design runs the same few statements thousands of
    // times, and preparing is most of their cost. They run through SQLite's
    // own interface on this dictionary's connection (SqliteStatement.h).
    // *prepared tells whether the text could be prepared; the statement
    // given back then carries the error.
    SqliteStatement &statement(const QString &sql, bool *prepared) const;
    // Runs sql (no values, no rows) through statement(); false with the
    // reason in *error when it fails, and in *busy whether another
    // connection's lock made it fail.
    bool runStatement(const QString &sql, QString *error, bool *busy = nullptr) const;
    // Rolls back the open transaction because another connection's lock
    // stopped it, and marks the dictionary in use.
    void abandonTransaction();
    // The answer of every row operation while the dictionary is marked in
    // use; the failure of a statement, which marks it in use when another
    // connection's lock made it fail.
    RowResult inUseAnswer() const;
    RowResult statementFailed(const SqliteStatement &query) const;

    // The statements the row operations run on a stored table, one of each
    // kind per table (a select per number of leading key values), each
    // made and prepared on its first use. Every update sets every column
    // that is no key column, keeping the stored value of those not given,
    // and every insert names every column, the defaults bound for those not
    // given: so a row needs no statement of its own for the columns it has.
    enum class TableStatement : quint8 { Select, Exists, Insert, Update, Remove };
    SqliteStatement &tableStatement(const StoredTable &table, TableStatement kind, bool *prepared,
                                    qsizetype leadingKeys = 0) const;

    RowResult insertChecked(const StoredTable &table, const ColumnValues &row);
    RowResult updateChecked(const StoredTable &table, const ColumnValues &row);

    QString m_location;
    QString m_connectionName;
    mutable QHash<QString, std::shared_ptr<SqliteStatement>> m_statements;
    mutable std::shared_ptr<SqliteStatement> m_unprepared;
    mutable QHash<quint32, SqliteStatement *> m_tableStatements;
    // The SQLite connection behind the Qt connection, found at first use.
    mutable sqlite3 *m_handle = nullptr;
    int m_bytesPerChar = 1;
    bool m_inTransaction = false;
    bool m_readSnapshot = false;
    // Counts the snapshots, so that the end posted for one leaves a later
    // one alone; the token tells the posted end whether this object lives.
    quint64 m_snapshotNumber = 0;
    // Found in use during this command (see foundInUse), and the number of
    // that mark, so that the end posted for one leaves a later one alone.
    mutable bool m_inUse = false;
    mutable quint64 m_inUseNumber = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace qme::sim
