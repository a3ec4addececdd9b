/*
 * Wraps one prepared SQLite statement on a connection borrowed from Qt's driver: bind the values,
 * step with next() or run(), read the columns, then reset for another use. The statement is owned
 * here and finalized on destruction, while the connection is not closed here. A failure is kept as
 * text together with a flag for locks, and locks are also added to a counter shared by the whole
 * process.
 */
#include "vemosim/SqliteStatement.h"

#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

#include <atomic>

namespace qme::sim {

namespace {

// Atomic, so that increments from statements on different threads are not lost.
std::atomic<quint64> &locksMetCount()
{
    static std::atomic<quint64> count {0};
    return count;
}

// Counts a statement that failed on another connection's lock.
bool counted(bool busy)
{
    if (busy)
        ++locksMetCount();
    return busy;
}

} // namespace

sqlite3 *SqliteStatement::handleOf(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The type name is checked before the cast below, which reads the variant's raw storage as a
    // connection pointer and would misread another driver's handle.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

SqliteStatement::SqliteStatement(sqlite3 *connection, const QString &sql)
    : m_connection(connection)
{
    if (!connection) {
        m_error = QStringLiteral("Driver not loaded");
        return;
    }
    const QByteArray text = sql.toUtf8();
    const int result = sqlite3_prepare_v3(connection, text.constData(), int(text.size()),
                                          SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
    if (result != SQLITE_OK) {
        // The message is read from the connection, which keeps only its latest error, so it is
        // fetched before any further SQLite call.
        noteFailure("Unable to execute statement");
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

SqliteStatement::~SqliteStatement()
{
    // Finalizing a null statement does nothing, so a failed preparation needs no special case.
    sqlite3_finalize(m_statement);
}

void SqliteStatement::noteFailure(const char *what)
{
    const QString message
        = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(m_connection)));
    m_error = message.isEmpty() ? QString::fromLatin1(what)
                                : message + QLatin1Char(' ') + QLatin1String(what);
    m_busy = counted(isBusyCode(sqlite3_errcode(m_connection)));
}

bool SqliteStatement::isBusyCode(int code)
{
    // An extended code carries its primary code in the low byte: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff
    // is 5, SQLITE_BUSY.
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool SqliteStatement::isBusyError(const QSqlError &error)
{
    return counted(isBusyCode(error.nativeErrorCode().toInt()));
}

quint64 SqliteStatement::locksMet()
{
    return locksMetCount();
}

void SqliteStatement::bind(int position, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        bindNull(position);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
        bindInt64(position, value.toLongLong());
        break;
    case QMetaType::QString:
        bindText(position, value.toString());
        break;
    default:
        // Only checked values are bound: a text or an integer. Anything
        // else binds as its text, as the driver binds it.
        const QString text = value.toString();
        // SQLite counts parameters from 1 and takes the length in bytes: position 0 binds
        // parameter 1, and 5 UTF-16 units pass as 10. SQLITE_TRANSIENT makes SQLite copy the text,
        // which ends with this block.
        sqlite3_bind_text16(m_statement, position + 1, text.utf16(),
                            int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
        break;
    }
}

void SqliteStatement::bindInt64(int position, qint64 value)
{
    sqlite3_bind_int64(m_statement, position + 1, value);
}

void SqliteStatement::bindText(int position, const QString &text)
{
    // Copied: the text may be a temporary of the caller.
    sqlite3_bind_text16(m_statement, position + 1, text.utf16(),
                        int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

void SqliteStatement::bindNull(int position)
{
    sqlite3_bind_null(m_statement, position + 1);
}

bool SqliteStatement::next()
{
    if (!m_statement)
        return false;
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE) {
        // The specific message comes with the reset.
        sqlite3_reset(m_statement);
        noteFailure("Unable to fetch row");
    }
    return false;
}

bool SqliteStatement::run()
{
    while (next()) {
    }
    // The second test covers an SQL text with nothing to prepare, such as an empty one: SQLite
    // reports no error for it but gives no statement.
    return !failed() && m_statement;
}

qint64 SqliteStatement::changes() const
{
    // The count belongs to the connection, so it must be read before another statement on it
    // changes rows.
    return sqlite3_changes64(m_connection);
}

qint64 SqliteStatement::int64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QString SqliteStatement::text(int column) const
{
    const QStringView text = utf16(column);
    // A NULL reads as an empty text, not as a null QString.
    if (text.isNull())
        return QStringLiteral("");
    return text.toString();
}

QByteArrayView SqliteStatement::utf8(int column) const
{
    // The text is asked for before its size, because the call may convert the value and so change
    // its length in bytes.
    const unsigned char *text = sqlite3_column_text(m_statement, column);
    if (!text)
        return {};
    return {reinterpret_cast<const char *>(text), sqlite3_column_bytes(m_statement, column)};
}

QStringView SqliteStatement::utf16(int column) const
{
    const void *text = sqlite3_column_text16(m_statement, column);
    if (!text)
        return {};
    const int bytes = sqlite3_column_bytes16(m_statement, column);
    return {static_cast<const char16_t *>(text), qsizetype(bytes / int(sizeof(char16_t)))};
}

void SqliteStatement::reset()
{
    if (!m_statement)
        return;
    sqlite3_reset(m_statement);
    // A reset alone keeps the bound values, and a position left unbound in the next use would
    // silently run with the old one.
    sqlite3_clear_bindings(m_statement);
    m_error.clear();
    m_busy = false;
}

} // namespace qme::sim
