#pragma once

// A statement run through SQLite's own C interface on the connection that
// Qt's SQLite driver opened for a dictionary (the driver's handle), for the
// statements the host runs thousands of times in a load or a store: Qt's
// value binding names every position as a placeholder text and looks it up
// in a hash per value, which cost more than SQLite's own work.
//
// Values bind and read as Qt's SQLite driver binds and reads them: an
// integer as a 64-bit integer, a text as UTF-16, an invalid QVariant as
// NULL, anything else as its text; a failure is described as the driver
// describes it (SQLite's message, then what failed), so that an answer
// naming a fault reads the same whichever way the statement ran.
//
// A statement is prepared once and kept (SQLITE_PREPARE_PERSISTENT); every
// use binds all its values, steps it and resets it when the use ends
// (Use), so no finished read keeps the database busy. All statements of a
// connection must be finalized (destroyed) before Qt closes it.

#include <memory>

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

class QSqlDatabase;
class QSqlError;

namespace qme::sim {

class SqliteStatement
{
public:
    // The SQLite connection behind db; null when db is not open through
    // Qt's SQLite driver.
    static sqlite3 *handleOf(const QSqlDatabase &db);
    // Whether an SQLite result code (primary or extended) is SQLITE_BUSY or
    // SQLITE_LOCKED: another connection's lock, not a fault of the database.
    static bool isBusyCode(int code);
    // The same for a statement Qt's SQLite driver ran: whether its error is
    // another connection's lock. Asked once per failed statement, it counts
    // such a lock in locksMet().
    static bool isBusyError(const QSqlError &error);
    // How many statements of the host, on any of its connections, have
    // failed on another connection's lock since the program started: each
    // waited the busy timeout for the lock first (or failed at once where
    // waiting could not help). A command that waits for a lock once adds
    // one, whatever the clock says.
    static quint64 locksMet();

    // Prepares sql on connection; ok() tells whether it could be, error()
    // why not.
    SqliteStatement(sqlite3 *connection, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool ok() const { return m_statement != nullptr; }
    // Why the last step of this statement, or its preparation, failed.
    const QString &error() const { return m_error; }

    // Binds value at position (0 for the first ?).
    void bind(int position, const QVariant &value);
    void bindInt64(int position, qint64 value);
    void bindText(int position, const QString &text);
    void bindNull(int position);

    // Runs the statement up to its next row: true for a row, false at the
    // end or on a failure (failed() then tells, error() why).
    bool next();
    bool failed() const { return !m_error.isEmpty(); }
    // Whether the last failure was another connection's lock: the database
    // was busy (SQLITE_BUSY, also after the busy timeout) or a table locked
    // (SQLITE_LOCKED).
    bool busy() const { return m_busy; }
    // Steps through to the end; false on a failure.
    bool run();
    // Rows the last insert, update or delete changed.
    qint64 changes() const;

    // A column of the row next() stopped at, as Qt's driver reads it: an
    // integer as qint64, a text as QString.
    qint64 int64(int column) const;
    QString text(int column) const;
    // The same text without a copy, valid until the statement moves on or
    // the column is read in the other form: as SQLite keeps it (UTF-8), or
    // as text() reads it (UTF-16). A NULL reads as the empty text.
    QByteArrayView utf8(int column) const;
    QStringView utf16(int column) const;

    // Resets the statement and clears its bindings and error for the next
    // use.
    void reset();

    // Resets the statement when a use ends.
    struct Use
    {
        SqliteStatement &statement;
        ~Use() { statement.reset(); }
    };

private:
    void noteFailure(const char *what);

    sqlite3 *m_connection = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QString m_error;
    bool m_busy = false;
};

} // namespace qme::sim
