/*
 * Keeps a SQLite database made from bundled SQL scripts and reads and writes its rows through
 * cached prepared statements. open() checks an existing file for damage and for its seed version,
 * sets a file of another seed aside, builds a new one where none is left and hands the connection
 * to a Dictionary. Row calls check values against the table's description before tableStatement()
 * supplies the cached statement for that table and kind. A process-wide list of open dictionaries
 * lets exit handlers release statements and close connections in time.
 */
#include "vemosim/Dictionary.h"

#include "vemosim/SqlScript.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtDebug>

// Resources of a static library are registered by name from outside any
// namespace.
static void registerSeedResource()
{
    Q_INIT_RESOURCE(vemosim_seed);
}

namespace qme::sim {

namespace {

const QString kDriver = QStringLiteral("QSQLITE");

// How long a connection waits for another connection's lock before its
// statement fails: Qt's default for SQLite, changed only by tests.
int &busyTimeoutSetting()
{
    // Shared by the whole process and read when a connection is opened, so a new value does not
    // reach connections already open.
    static int milliseconds = 5000;
    return milliseconds;
}

const QString kSeedFolder = QStringLiteral(":/vemosim/seed");
// The key in sim_meta that applySeed writes and readSeedVersion asks for. Under another name,
// existing dictionaries would seem to have no seed version and open() would refuse them.
const QString kSeedVersionKey = QStringLiteral("seed_version");
const QString kFileName = QStringLiteral("vemo.sqlite");
// The findings of the integrity check a refusal names at most.
constexpr int kQuickCheckLines = 3;

struct SeedFile
{
    QString name;
    QString text;
};

// Either error is empty and files and version are set, or error tells why the seed cannot be used
// and the other two are empty.
struct Seed
{
    QList<SeedFile> files;
    QString version;
    QString error;
};

Seed loadSeed()
{
    registerSeedResource();
    Seed seed;
    // Sorted by name, because this is the order the scripts run in and the order they enter the
    // fingerprint: a script that fills a table must sort after the one that creates it.
    const QStringList names
        = QDir(kSeedFolder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        seed.error = QStringLiteral("the bundled seed holds no SQL files");
        return seed;
    }
    QCryptographicHash fingerprint(QCryptographicHash::Sha1);
    for (const QString &name : names) {
        QFile file(kSeedFolder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly)) {
            seed.error = QStringLiteral("cannot read the seed file %1").arg(name);
            seed.files.clear();
            return seed;
        }
        const QByteArray bytes = file.readAll();
        // A zero byte follows each name and each content, so that text cannot move between them
        // unnoticed: without it, file "ab" holding "c" and file "a" holding "bc" would give the
        // same hash. Renaming a script therefore changes the version too, even with the same
        // content.
        fingerprint.addData(name.toUtf8());
        fingerprint.addData(QByteArrayView("\0", 1));
        fingerprint.addData(bytes);
        fingerprint.addData(QByteArrayView("\0", 1));
        seed.files.append({name, QString::fromUtf8(bytes)});
    }
    // The first 16 hex digits, 64 bits of the hash, are enough to tell seeds apart and keep backup
    // file names short.
    seed.version = QString::fromLatin1(fingerprint.result().toHex().left(16));
    return seed;
}

const Seed &bundledSeed()
{
    // Loaded once, on first use, and kept for the life of the process. A load error is kept as
    // well, so later calls meet the same error without another try.
    static const Seed seed = loadSeed();
    return seed;
}

QString newConnectionName()
{
    // Qt finds connections by name across the process, so two open dictionaries must not share
    // one. The counter needs only to give distinct numbers, for which relaxed order is enough; the
    // first name ends in 1.
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("qme_vemosim_dictionary_%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

QString quoted(const QString &name)
{
    // Names come from the catalogue only and never hold a double quote.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

void report(const QString &line)
{
    // The line is built whole and written in one call, then flushed, so that it shows even if the
    // program ends soon after.
    const QByteArray bytes = "Vemo simulator: " + line.toUtf8() + '\n';
    std::fputs(bytes.constData(), stderr);
    std::fflush(stderr);
}

// A connection that removes itself unless it is kept.
class Connection
{
public:
    Connection() : m_name(newConnectionName()) { }
    // Also covers an open() that failed: addDatabase has registered the name by then, and without
    // the drop it would stay in Qt's list.
    ~Connection()
    {
        if (!m_kept)
            drop();
    }
    // A copy would hold the same connection name, and the first of the two to go would remove the
    // connection under the other.
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool open(const QString &path, bool readOnly, QString *reason)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, m_name);
        db.setDatabaseName(path);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutSetting());
        if (readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        // Options take effect when the connection opens, so they must be set before db.open().
        // Read-only mode lets the probes look at a file without SQLite creating it when it is
        // absent.
        db.setConnectOptions(options);
        if (!db.open()) {
            *reason = db.lastError().text();
            return false;
        }
        return true;
    }

    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }
    const QString &name() const { return m_name; }

    // Closes and removes the connection now.
    void drop()
    {
        // May be called when nothing was registered or after an earlier drop; it then does
        // nothing.
        if (QSqlDatabase::contains(m_name)) {
            {
                // The handle lives in a block of its own because removeDatabase must find no
                // QSqlDatabase object still using the connection; otherwise Qt warns that it is in
                // use and its queries stop working.
                QSqlDatabase db = QSqlDatabase::database(m_name, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(m_name);
        }
    }

    // Hands the connection over to its new owner.
    QString keep()
    {
        // From here the destructor leaves the connection alone, and whoever receives the name must
        // close and remove it. Dictionary::close does so.
        m_kept = true;
        return m_name;
    }

private:
    QString m_name;
    bool m_kept = false;
};

bool isTransactionStatement(const QString &statement)
{
    // Looks only at the first word, in upper case, so a "commit" with leading blanks is found,
    // while a CREATE TRIGGER with BEGIN in its body is let through. applySeed runs the scripts in
    // one transaction; a COMMIT inside a script would end it early and leave nothing for a later
    // rollback to undo.
    const QString first
        = statement.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).trimmed().toUpper();
    static const QStringList words
        = {QStringLiteral("BEGIN"),    QStringLiteral("COMMIT"),    QStringLiteral("END"),
           QStringLiteral("ROLLBACK"), QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE")};
    return words.contains(first);
}

QString shortened(const QString &statement)
{
    // Folds line breaks and runs of blanks into single blanks for a one-line message. At most 80
    // characters come back: 80 stay whole, 81 become 77 and three dots.
    QString oneLine = statement.simplified();
    if (oneLine.size() > 80)
        oneLine = oneLine.left(77) + QStringLiteral("...");
    return oneLine;
}

// Checks that every stored table of the catalogue is in db with exactly its
// columns, kinds, defaults and primary key.
bool verifySchema(const QSqlDatabase &db, QString *reason)
{
    // Tables the catalogue does not know, such as the simulator's own, are not looked at and cause
    // no refusal.
    for (const StoredTable &table : storedTables()) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        // The rows of table_info hold position, name, type, not-null flag, default and key
        // position, which are the value indexes read below. For a table that does not exist,
        // SQLite gives no rows and no error.
        if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table.name)))) {
            *reason = QStringLiteral("cannot read the columns of %1: %2")
                          .arg(table.name, query.lastError().text());
            return false;
        }
        qsizetype index = 0;
        while (query.next()) {
            const QString name = query.value(1).toString();
            // Columns are compared by position, so the same columns in another order are refused
            // as well. This test must come before columns.at(index), which needs a valid index.
            if (index >= table.columns.size()) {
                *reason = QStringLiteral("%1 has a column %2 the host does not know")
                              .arg(table.name, name);
                return false;
            }
            const CatalogColumn &column = table.columns.at(index);
            const QString type = query.value(2).toString().toUpper();
            const bool notNull = query.value(3).toInt() == 1;
            const QString defaultValue = query.value(4).toString();
            const int keyPosition = query.value(5).toInt();
            // SQLite numbers key columns from 1 in key order and gives 0 for the others. indexOf
            // counts from 0 and gives -1 for a column outside the key, so adding 1 makes both
            // match: the second key column gives 1 + 1 = 2, a plain column -1 + 1 = 0.
            const int expectedKeyPosition = int(table.key.indexOf(column.name)) + 1;
            const QString expectedType
                = column.isNumber() ? QStringLiteral("INTEGER") : QStringLiteral("TEXT");
            // SQLite reports a default as the SQL text it was declared with, so an empty text
            // default is the two quote characters, not an empty string.
            const QString expectedDefault
                = column.isNumber() ? QStringLiteral("0") : QStringLiteral("''");
            if (name != column.name || type != expectedType || !notNull
                || defaultValue != expectedDefault || keyPosition != expectedKeyPosition) {
                *reason = QStringLiteral("column %1 of %2 is \"%3 %4\" (key position %5), "
                                         "the host expects \"%6 %7 NOT NULL DEFAULT %8\" "
                                         "(key position %9)")
                              .arg(index + 1)
                              .arg(table.name, name, query.value(2).toString())
                              .arg(keyPosition)
                              .arg(column.name, expectedType, expectedDefault)
                              .arg(expectedKeyPosition);
                return false;
            }
            ++index;
        }
        // No rows at all means that the table is missing, which SQLite does not report as an
        // error.
        if (index == 0) {
            *reason = QStringLiteral("there is no table %1").arg(table.name);
            return false;
        }
        if (index < table.columns.size()) {
            *reason = QStringLiteral("%1 lacks the column %2")
                          .arg(table.name, table.columns.at(index).name);
            return false;
        }
    }
    return true;
}

// The condition that picks the values of column the host would never
// store: another kind, or a text with trailing blanks.
QString badValueCondition(const CatalogColumn &column)
{
    const QString name = quoted(column.name);
    // SQLite's column types only suggest a kind: 'abc' put into an INTEGER column stays a text. So
    // the kind of each stored value has to be asked for.
    if (column.isNumber())
        return QStringLiteral("typeof(%1) <> 'integer'").arg(name);
    return QStringLiteral("(typeof(%1) <> 'text' OR %1 <> rtrim(%1, ' '))").arg(name);
}

// Checks what the seed stored: every value of its column's kind, no text
// with trailing blanks.
bool verifyContents(const QSqlDatabase &db, QString *reason)
{
    for (const StoredTable &table : storedTables()) {
        // One count per column, so that the message can name the column at fault and how many
        // values are wrong.
        for (const CatalogColumn &column : table.columns) {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            const QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                                    .arg(quoted(table.name), badValueCondition(column));
            // A count always gives one row, even for an empty table, so a missing row is treated
            // as a failed query.
            if (!query.exec(sql) || !query.next()) {
                *reason = QStringLiteral("cannot check %1: %2")
                              .arg(table.name, query.lastError().text());
                return false;
            }
            const qint64 bad = query.value(0).toLongLong();
            if (bad > 0) {
                *reason
                    = QStringLiteral("the seed leaves %1 value(s) in %2.%3 that are not %4")
                          .arg(bad)
                          .arg(table.name, column.name,
                               column.isNumber() ? QStringLiteral("whole numbers")
                                                 : QStringLiteral("texts without trailing blanks"));
                return false;
            }
        }
    }
    return true;
}

// Applies the bundled seed to the empty database db in one transaction and
// writes the seed version.
bool applySeed(QSqlDatabase db, const Seed &seed, QString *reason)
{
    // SQLite makes tables inside transactions too, so a rollback undoes the schema as well as the
    // rows. db is a copy of the handle; it works on the same connection as the caller's.
    if (!db.transaction()) {
        *reason = QStringLiteral("cannot begin the seed: %1").arg(db.lastError().text());
        return false;
    }
    // Used for failures after the transaction has begun, so that each of them rolls back before
    // the reason is returned.
    const auto fail = [&](const QString &why) {
        *reason = why;
        db.rollback();
        return false;
    };
    for (const SeedFile &file : seed.files) {
        // A script that cannot be split is refused before any of its statements run; scripts
        // before it may already have run and are rolled back.
        const SqlScriptSplit split = splitSqlScript(file.text);
        if (!split.ok())
            return fail(QStringLiteral("seed file %1: %2").arg(file.name, split.error));
        for (const QString &statement : split.statements) {
            if (isTransactionStatement(statement)) {
                return fail(QStringLiteral("seed file %1 holds a transaction statement: %2")
                                .arg(file.name, shortened(statement)));
            }
            QSqlQuery query(db);
            if (!query.exec(statement)) {
                return fail(QStringLiteral("seed file %1: %2 in: %3")
                                .arg(file.name, query.lastError().text(), shortened(statement)));
            }
        }
    }
    // sim_meta must have been made by the scripts themselves, so this can only come after them. OR
    // REPLACE overrides a seed_version row a script may have written.
    QSqlQuery version(db);
    const bool prepared = version.prepare(
        QStringLiteral("INSERT OR REPLACE INTO sim_meta (key, value) VALUES (?, ?)"));
    if (prepared) {
        version.addBindValue(kSeedVersionKey);
        version.addBindValue(seed.version);
    }
    if (!prepared || !version.exec())
        return fail(
            QStringLiteral("cannot write the seed version: %1").arg(version.lastError().text()));
    QString why;
    // Both checks run before the commit, so a seed that does not match the catalogue leaves
    // nothing behind. The schema goes first because the content check needs the tables and columns
    // to exist.
    if (!verifySchema(db, &why))
        return fail(QStringLiteral("the seed does not make the host's tables: %1").arg(why));
    if (!verifyContents(db, &why))
        return fail(why);
    if (!db.commit())
        return fail(QStringLiteral("cannot commit the seed: %1").arg(db.lastError().text()));
    return true;
}

// The seed version of the existing file at path, read without changing it.
// False, with the reason, when the file is no dictionary of the host, or
// when another connection's lock kept it from being read (*busy).
bool readSeedVersion(const QString &path, QString *version, QString *reason, bool *busy)
{
    Connection probe;
    QString why;
    if (!probe.open(path, true, &why)) {
        *reason = QStringLiteral("cannot open it: %1").arg(why);
        return false;
    }
    // SQLite opens a file without reading it, so a file that is no database, or a locked one,
    // shows up only here. Preparing may already fail, since it reads the schema; that is why both
    // failures share one branch.
    QSqlQuery query(probe.database());
    query.setForwardOnly(true);
    const bool prepared = query.prepare(QStringLiteral("SELECT value FROM sim_meta WHERE key = ?"));
    if (prepared)
        query.addBindValue(kSeedVersionKey);
    if (!prepared || !query.exec()) {
        *busy = SqliteStatement::isBusyError(query.lastError());
        *reason = QStringLiteral("cannot read its seed version: %1").arg(query.lastError().text());
        return false;
    }
    // The query worked but there is no such key: a database with a sim_meta table that was not
    // made by applySeed. *busy stays as the caller set it.
    if (!query.next()) {
        *reason = QStringLiteral("it has no seed version");
        return false;
    }
    *version = query.value(0).toString();
    return true;
}

// Whether SQLite's quick integrity check finds the existing file at path
// damaged, read without changing it; *findings then holds what it found
// (its first few lines). A file that is not SQLite at all is no damaged
// dictionary: reading its seed version refuses it. A file another
// connection keeps locked past the busy timeout cannot be checked: *busy.
bool isDamaged(const QString &path, QString *findings, bool *busy)
{
    Connection probe;
    QString why;
    // A file that cannot be opened is not called damaged; readSeedVersion opens it again and gives
    // the reason.
    if (!probe.open(path, true, &why))
        return false;
    QSqlQuery query(probe.database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA quick_check(%1)").arg(kQuickCheckLines))) {
        // SQLITE_CORRUPT: too damaged for the check to finish.
        if (query.lastError().nativeErrorCode() != QLatin1String("11")) {
            *busy = SqliteStatement::isBusyError(query.lastError());
            return false;
        }
        *findings = query.lastError().text();
        return true;
    }
    QStringList lines;
    // A finding may run over several lines; the reason is one line.
    while (query.next())
        lines.append(query.value(0).toString().simplified());
    // A sound file gives exactly one row, "ok". Anything else is damage, an empty answer included,
    // so a check that says nothing does not let the file through.
    if (lines == QStringList {QStringLiteral("ok")})
        return false;
    *findings = lines.isEmpty() ? QStringLiteral("the check gave no answer")
                                : lines.join(QStringLiteral("; "));
    return true;
}

// The old version as part of a file name: letters, digits, ".", "_" and
// "-" only, at most 32 characters.
QString fileNamePart(const QString &version)
{
    QString part;
    // The version is read from a file and may hold anything, path separators included, so whatever
    // is not plainly allowed becomes "_": "1/a b" turns into "1_a_b". The comparisons cover ASCII
    // only, so accented letters are replaced too. An empty version gives "_".
    for (const QChar c : version.left(32)) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')
            || c == QLatin1Char('_') || c == QLatin1Char('-');
        part.append(plain ? c : QLatin1Char('_'));
    }
    return part.isEmpty() ? QStringLiteral("_") : part;
}

// Renames the stale dictionary at path, and the journal files SQLite may
// keep beside it, to the first free backup name.
bool moveAside(const QString &path, const QString &oldVersion, QString *backup, QString *reason)
{
    // For seed version "abc" the names tried are vemo.sqlite.vabc.bak, then
    // vemo.sqlite.vabc.1.bak, vemo.sqlite.vabc.2.bak and so on, so earlier backups are kept.
    const QString stem = path + QStringLiteral(".v") + fileNamePart(oldVersion);
    // exists() follows symbolic links and is false for one that points nowhere, although the name
    // is taken; isSymLink catches that case.
    QString target = stem + QStringLiteral(".bak");
    for (int n = 1; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = stem + QLatin1Char('.') + QString::number(n) + QStringLiteral(".bak");
    QFile file(path);
    if (!file.rename(target)) {
        *reason = QStringLiteral("cannot rename it to %1: %2").arg(target, file.errorString());
        return false;
    }
    // SQLite finds these files by the database's name plus the suffix. Left behind, they would lie
    // beside the new dictionary and be taken for its own; moved along, they still belong to the
    // backup. A failed move is only reported, since the main file has already been renamed.
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString side = path + QLatin1String(suffix);
        if (QFileInfo::exists(side) && !QFile::rename(side, target + QLatin1String(suffix)))
            report(QStringLiteral("could not move %1 beside %2").arg(side, target));
    }
    *backup = target;
    return true;
}

// Makes a new dictionary at path (which does not exist) from the seed.
bool createFile(const QString &path, const Seed &seed, QString *reason)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder)) {
        *reason = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    // Built under a temporary name in the same folder, so that the final rename stays within one
    // file system and nobody finds a half-filled dictionary at path. QTemporaryFile replaces the
    // XXXXXX with characters that make the name unique.
    QTemporaryFile temporary(folder + QLatin1Char('/') + info.fileName()
                             + QStringLiteral(".XXXXXX.new"));
    // The file must outlive this object, because on success it becomes the dictionary; removal
    // after a failure is done by hand below.
    temporary.setAutoRemove(false);
    if (!temporary.open()) {
        *reason
            = QStringLiteral("cannot create a file in %1: %2").arg(folder, temporary.errorString());
        return false;
    }
    const QString building = temporary.fileName();
    temporary.close();

    bool built = false;
    {
        // The block ends the connection, so SQLite has closed the file before it is renamed or
        // removed; some platforms refuse both while it is open.
        Connection connection;
        QString why;
        if (!connection.open(building, false, &why))
            *reason = QStringLiteral("cannot open %1: %2").arg(building, why);
        else if (!applySeed(connection.database(), seed, &why))
            *reason = why;
        else
            built = true;
    }
    // QFile::rename does not replace an existing file. If another program has put a dictionary at
    // path in the meantime, that one stays and this call fails.
    if (built && !QFile::rename(building, path)) {
        *reason = QStringLiteral("cannot put the new dictionary in place (is there a file now?)");
        built = false;
    }
    if (!built) {
        QFile::remove(building);
        QFile::remove(building + QStringLiteral("-journal"));
    }
    return built;
}

// The dictionaries whose connections are open. Qt keeps its database
// connections in a static object of its own, which goes when the program
// ends; a dictionary that is still alive then (held by an object destroyed
// with the program's static objects) must close before it. This list is
// made once and never destroyed, so that it is there for every dictionary
// whenever that goes.
struct OpenDictionaries
{
    // Guards open and closingAtExit. It is not recursive, so code holding it must not call
    // Dictionary::close, which locks it too.
    QMutex mutex;
    // The pointers own nothing. A dictionary enters in its constructor and leaves in close().
    QSet<Dictionary *> open;
    bool closingAtExit = false;
};

OpenDictionaries &openDictionaries()
{
    // Made with new and not deleted on purpose: a plain static object could be destroyed before
    // the last dictionary that wants to remove itself from it.
    static OpenDictionaries *const dictionaries = new OpenDictionaries;
    return *dictionaries;
}

} // namespace

void Dictionary::closeAllAtExit()
{
    // The set is copied under the lock and closed after it is released, because close() takes the
    // same lock and changes the set.
    OpenDictionaries &dictionaries = openDictionaries();
    QList<Dictionary *> open;
    {
        QMutexLocker lock(&dictionaries.mutex);
        open = dictionaries.open.values();
    }
    for (Dictionary *dictionary : std::as_const(open))
        dictionary->close();
}

// Frees the statements but leaves the dictionaries open and listed, so that closeAllAtExit can
// still close them. Holding the lock throughout is fine here, as clearing statements does not take
// it again.
void Dictionary::releaseStatementsOfAll()
{
    OpenDictionaries &dictionaries = openDictionaries();
    QMutexLocker lock(&dictionaries.mutex);
    for (Dictionary *dictionary : std::as_const(dictionaries.open)) {
        // m_tableStatements holds bare pointers to statements owned by m_statements, so it is
        // emptied first.
        dictionary->m_tableStatements.clear();
        dictionary->m_statements.clear();
        dictionary->m_unprepared.reset();
    }
}

// Takes over a connection that is already open and registered under connectionName; close() ends
// it.
Dictionary::Dictionary(QString location, QString connectionName)
    : m_location(std::move(location)), m_connectionName(std::move(connectionName))
{
    OpenDictionaries &dictionaries = openDictionaries();
    QMutexLocker lock(&dictionaries.mutex);
    dictionaries.open.insert(this);
    // Registered after Qt made its store of connections (the connection of
    // this dictionary is in it), so it runs before that store goes.
    if (!dictionaries.closingAtExit) {
        // Set once per process, so the two exit handlers are registered by the first dictionary
        // only. std::atexit functions and static destructors run in the reverse of the order they
        // were set up in, which is why this waits until a connection exists.
        dictionaries.closingAtExit = true;
        std::atexit(&Dictionary::closeAllAtExit);
        // Qt lets go of its database drivers when the application object
        // goes, which may be before a dictionary still alive is closed; a
        // statement of SQLite's own interface left on the connection then
        // keeps SQLite from closing it. They are released first.
        qAddPostRoutine(&Dictionary::releaseStatementsOfAll);
    }
}

Dictionary::~Dictionary()
{
    // Does nothing when an exit handler has already closed the dictionary.
    close();
}

void Dictionary::close()
{
    {
        OpenDictionaries &dictionaries = openDictionaries();
        QMutexLocker lock(&dictionaries.mutex);
        // The dictionary's place in the set shows whether it is still open, so a second close()
        // returns here. The lock is released before the rest, which does not need it.
        if (!dictionaries.open.remove(this))
            return;
    }
    // An open transaction is undone, not committed, and the read snapshot ended while the
    // connection and its statements still exist.
    if (m_inTransaction)
        rollback();
    endReadSnapshot();
    // The statements hold the connection; they go before it is closed.
    m_tableStatements.clear();
    m_statements.clear();
    m_unprepared.reset();
    {
        // As in Connection::drop, the handle must be gone before removeDatabase.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString Dictionary::seedVersion()
{
    return bundledSeed().version;
}

QString Dictionary::defaultLocation()
{
    QString folder;
    // With an application name set, Qt's folder for the application's data is used. Without one, a
    // fixed folder below the general data folder is named instead.
    if (!QCoreApplication::applicationName().isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    } else {
        const QString generic
            = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (!generic.isEmpty())
            folder = generic + QStringLiteral("/Vemo/Quillmar Editor");
    }
    // An empty result means that no data folder is known; openFromEnvironment turns it into a
    // reason for the user.
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + kFileName;
}

std::shared_ptr<Dictionary> Dictionary::openFromEnvironment(QString *reason)
{
    // A variable set to nothing counts as not set, and the default place is used.
    QString location = qEnvironmentVariable("VEMO_DICTIONARY");
    if (location.isEmpty())
        location = defaultLocation();
    if (location.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("there is no data folder for the dictionary; "
                                     "name its file in VEMO_DICTIONARY");
        return {};
    }
    return open(location, reason);
}

std::shared_ptr<Dictionary> Dictionary::open(const QString &location, QString *reason)
{
    QString why;
    const auto fail = [&](const QString &text) {
        // reason may be null; the caller then only sees the null pointer.
        if (reason)
            *reason = text;
        return std::shared_ptr<Dictionary>();
    };

    if (location.isEmpty())
        return fail(QStringLiteral("no dictionary named"));
    if (!QSqlDatabase::isDriverAvailable(kDriver))
        return fail(QStringLiteral("the SQLite driver of Qt is not installed"));
    // A seed that cannot be loaded stops every open from here on, even of an existing file,
    // because the file's version could not be compared with it.
    const Seed &seed = bundledSeed();
    if (!seed.error.isEmpty())
        return fail(seed.error);

    if (location == memoryLocation()) {
        // A database in memory lives only as long as its connection, so the connection that was
        // seeded is the very one handed over. It starts empty each time, so the version checks for
        // files do not apply.
        Connection connection;
        if (!connection.open(location, false, &why))
            return fail(QStringLiteral("cannot open a database in memory: %1").arg(why));
        if (!applySeed(connection.database(), seed, &why))
            return fail(why);
        return std::shared_ptr<Dictionary>(new Dictionary(location, connection.keep()));
    }

    const QFileInfo info(location);
    if (info.exists()) {
        // A folder or device at this name is refused before SQLite touches it.
        if (!info.isFile())
            return fail(QStringLiteral("the dictionary %1 is not a file").arg(location));
        // Before anything reads it or moves it aside: a damaged file is
        // neither made anew nor used.
        // A file another program keeps locked is in use, whatever it is:
        // it could not be read within the busy timeout.
        const auto inUse = [&](const QString &what) {
            return fail(QStringLiteral("the dictionary %1 is in use by another program (%2); "
                                       "it was not opened, try again when it is free")
                            .arg(location, what));
        };
        QString findings;
        // Set by either probe when a lock kept it from reading. It has to be tested apart from
        // their results, since isDamaged answers false for a locked file.
        bool busy = false;
        if (isDamaged(location, &findings, &busy)) {
            return fail(QStringLiteral("the dictionary %1 is damaged (%2); it is left as it is")
                            .arg(location, findings));
        }
        // Without this test a file that could not be checked would go on as if it had passed the
        // damage check.
        if (busy)
            return inUse(QStringLiteral("database is locked"));
        QString version;
        if (!readSeedVersion(location, &version, &why, &busy)) {
            // A lock is only a passing state, so it must not be reported as a file that is no
            // dictionary.
            if (busy)
                return inUse(why);
            return fail(QStringLiteral("%1 is not a dictionary of the simulated host (%2); "
                                       "it is left as it is")
                            .arg(location, why));
        }
        // Versions are fingerprints without an order, so any difference counts, also a file made
        // from a newer seed. The old file with its changes is renamed, not converted.
        if (version != seed.version) {
            QString backup;
            if (!moveAside(location, version, &backup, &why)) {
                return fail(QStringLiteral("the dictionary %1 is of an older seed and %2")
                                .arg(location, why));
            }
            // open() goes on to succeed, so reason cannot carry this; the line on stderr is where
            // the user learns about the backup.
            report(QStringLiteral("the dictionary %1 was made from seed version %2, not %3; "
                                  "it is kept as %4 and made anew")
                       .arg(location, version, seed.version, backup));
        }
    }
    // Asked afresh and not taken from info, because the file may just have been moved aside. This
    // one line serves both that case and a first start.
    if (!QFileInfo::exists(location) && !createFile(location, seed, &why))
        return fail(QStringLiteral("cannot create the dictionary %1: %2").arg(location, why));

    // The first connection to an existing file that may write; the two probes above were
    // read-only.
    Connection connection;
    if (!connection.open(location, false, &why))
        return fail(QStringLiteral("cannot open the dictionary %1: %2").arg(location, why));
    // A matching seed version does not prove that the tables are still as the seed made them, so
    // they are compared each time. On a mismatch the connection goes out of scope and is closed,
    // and the file stays.
    if (!verifySchema(connection.database(), &why)) {
        return fail(QStringLiteral("the dictionary %1 does not have the host's tables (%2); "
                                   "it is left as it is")
                        .arg(location, why));
    }
    return std::shared_ptr<Dictionary>(new Dictionary(location, connection.keep()));
}

QSqlDatabase Dictionary::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

SqliteStatement &Dictionary::statement(const QString &sql, bool *prepared) const
{
    // The SQL text itself is the cache key, so values belong in bind marks: texts with values
    // written into them would add an entry for each value. The map holds shared pointers, so a
    // returned reference stays valid when the map grows.
    if (const auto found = m_statements.constFind(sql); found != m_statements.cend()) {
        *prepared = true;
        return **found;
    }
    // Fetched on first use and kept for later statements of this dictionary.
    if (!m_handle)
        m_handle = SqliteStatement::handleOf(database());
    auto query = std::make_shared<SqliteStatement>(m_handle, sql);
    *prepared = query->ok();
    if (!*prepared) {
        // A statement that failed to prepare is not cached, so the same SQL is tried anew next
        // time. m_unprepared keeps it alive so that the caller can read its error, until the next
        // failure replaces it.
        m_unprepared = query;
        return *m_unprepared;
    }
    m_statements.insert(sql, query);
    return *query;
}

bool Dictionary::runStatement(const QString &sql, QString *error, bool *busy) const
{
    bool prepared = false;
    SqliteStatement &query = statement(sql, &prepared);
    // Cleared at once, so that an early return does not leave the caller's old value in place.
    if (busy)
        *busy = false;
    if (!prepared) {
        *error = query.error();
        return false;
    }
    // Held until the method returns, so that error() and busy() are read while the statement is
    // still in use.
    const SqliteStatement::Use use {query};
    if (query.run())
        return true;
    *error = query.error();
    if (busy)
        *busy = query.busy();
    return false;
}

bool Dictionary::setBytesPerChar(int bytesPerChar)
{
    // An invalid value is logged and the old one kept. The setting feeds the width checks of later
    // rows and keys; rows already stored are not checked again.
    if (!isValidBytesPerChar(bytesPerChar)) {
        qWarning("Vemo simulator: bytes per character %d is not between %d and %d; keeping %d",
                 bytesPerChar, kMinBytesPerChar, kMaxBytesPerChar, m_bytesPerChar);
        return false;
    }
    m_bytesPerChar = bytesPerChar;
    return true;
}

namespace {

using StatementUse = SqliteStatement::Use;

// Binds values by position from first on; gives the next position.
int bindFrom(SqliteStatement &query, int first, const QVariantList &values)
{
    // Positions count from 0: two values bound from 0 on take 0 and 1, and 2 comes back for
    // whatever follows.
    for (const QVariant &value : values)
        query.bind(first++, value);
    return first;
}

RowResult unknownTable(const QString &table)
{
    return RowResult::refused(HostError::UnknownTableOrColumn,
                              QStringLiteral("the dictionary has no table %1").arg(table));
}

// A value as it is bound: a null text would be bound as SQL NULL, which
// equals nothing and fits no column, so it becomes the empty text it
// stands for.
QVariant bindable(const QVariant &value)
{
    if (isTextValue(value) && value.toString().isNull())
        return QVariant(QStringLiteral(""));
    return value;
}

// The value for the column at position, checked into (*checked)[position].
RowResult checkValue(const StoredTable &table, qsizetype position, const QVariant &value,
                     int bytesPerChar, ColumnValues *checked)
{
    // checked must already have one entry per column, as checkRow arranges. What is stored is the
    // value checkColumnValue gives back, which need not be the one passed in.
    const CheckedValue result = checkColumnValue(table.columns.at(position), value, bytesPerChar);
    if (!result.ok())
        return RowResult::refused(result.error, result.reason);
    (*checked)[size_t(position)] = bindable(result.value);
    return {};
}

// Whether the checked row gives every key column.
RowResult checkKeyGiven(const StoredTable &table, const ColumnValues &checked)
{
    // An entry without a value means that the column was not given; an empty text or 0 counts as
    // given. bindKey relies on this check.
    for (const qsizetype position : table.keyPositions) {
        if (!checked[size_t(position)]) {
            return RowResult::refused(HostError::WrongArguments,
                                      QStringLiteral("the key column %1 of %2 has no value")
                                          .arg(table.columns.at(position).name, table.name));
        }
    }
    return {};
}

// The checked values of a row given by name: every column known, every
// value fitting, checked in the order of the names.
RowResult checkRow(const StoredTable &table, const QVariantMap &values, int bytesPerChar,
                   ColumnValues *checked)
{
    // Starts with no column given, so that writes can later tell a column left out from one set to
    // an empty value.
    checked->assign(size_t(table.columns.size()), std::nullopt);
    // QVariantMap runs in the order of its keys, so with several bad columns the same one is named
    // each time.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype position = table.position(it.key());
        if (position < 0) {
            return RowResult::refused(
                HostError::UnknownTableOrColumn,
                QStringLiteral("%1 has no column %2").arg(table.name, it.key()));
        }
        if (const RowResult result = checkValue(table, position, it.value(), bytesPerChar, checked);
            !result.ok())
            return result;
    }
    // Comes last, so an unknown column or a bad value is reported before a missing key column.
    return checkKeyGiven(table, *checked);
}

// The checked values of a row given by position, checked in the order of
// the names of their columns as a row given by name is.
RowResult checkRow(const StoredTable &table, const ColumnValues &values, int bytesPerChar,
                   ColumnValues *checked)
{
    // Must come first, as the loop below indexes values by column position without testing the
    // range.
    if (values.size() != size_t(table.columns.size())) {
        return RowResult::refused(HostError::WrongArguments,
                                  QStringLiteral("a row of %1 values for the %2 columns of %3")
                                      .arg(values.size())
                                      .arg(table.columns.size())
                                      .arg(table.name));
    }
    checked->assign(values.size(), std::nullopt);
    // nameOrder lists positions by column name, so the same faulty row gets the same refusal here
    // as in the overload by name.
    for (const qsizetype position : table.nameOrder) {
        const std::optional<QVariant> &value = values[size_t(position)];
        if (!value)
            continue;
        if (const RowResult result = checkValue(table, position, *value, bytesPerChar, checked);
            !result.ok())
            return result;
    }
    return checkKeyGiven(table, *checked);
}

// Checks values (by name or by position) and hands the checked row to
// write.
template<typename Values, typename Write>
RowResult writeChecked(const StoredTable &table, const Values &values, int bytesPerChar,
                       const Write &write)
{
    // The type of values picks the checkRow overload. write runs only for a row that passed, and
    // the row it is given lives only until write returns.
    ColumnValues row;
    const RowResult check = checkRow(table, values, bytesPerChar, &row);
    return check.ok() ? write(row) : check;
}

// The checked values of the leading key columns of table.
RowResult checkKey(const StoredTable &table, const QVariantList &key, int bytesPerChar,
                   QVariantList *checked)
{
    // Fewer values than key columns are allowed, as select looks up by a leading part of the key:
    // of a three-column key one, two or no values pass, four are refused. A caller that needs the
    // whole key must test that itself, as remove does.
    if (key.size() > table.key.size()) {
        return RowResult::refused(HostError::WrongArguments,
                                  QStringLiteral("%1 values for the %2 key columns of %3")
                                      .arg(key.size())
                                      .arg(table.key.size())
                                      .arg(table.name));
    }
    for (qsizetype i = 0; i < key.size(); ++i) {
        const CheckedValue value
            = checkColumnValue(table.columns.at(table.keyPositions.at(i)), key.at(i), bytesPerChar);
        if (!value.ok())
            return RowResult::refused(value.error, value.reason);
        checked->append(bindable(value.value));
    }
    return {};
}

// "a" = ? AND "b" = ? for the first count key columns.
QString keyCondition(const StoredTable &table, qsizetype count)
{
    // A count of 0 gives an empty text, which select's statement answers by leaving out WHERE.
    QStringList parts;
    for (qsizetype i = 0; i < count; ++i)
        parts.append(quoted(table.key.at(i)) + QStringLiteral(" = ?"));
    return parts.join(QStringLiteral(" AND "));
}

// Binds the key of a checked row, in key order, from position first on.
void bindKey(SqliteStatement &query, int first, const StoredTable &table, const ColumnValues &row)
{
    // Reads the optionals without testing them, so the row must have passed checkKeyGiven.
    for (const qsizetype position : table.keyPositions)
        query.bind(first++, *row[size_t(position)]);
}

} // namespace

// Finds a table's statement by a small number, so that the SQL text is built only the first time.
// leadingKeys matters to Select alone; the other kinds use the whole key. The order of the marks
// set here is what the callers bind by, so both must change together.
SqliteStatement &Dictionary::tableStatement(const StoredTable &table, TableStatement kind,
                                            bool *prepared, qsizetype leadingKeys) const
{
    // The table's index sits above bit 16, the kind in bits 8 to 15 and the key count in bits 0 to
    // 7. Index 3 with a kind of value 1 and two keys gives 196608 + 256 + 2 = 196866. Kind and key
    // count must stay below 256, or two statements would share a slot.
    const quint32 slot = (quint32(table.index) << 16) | (quint32(kind) << 8) | quint32(leadingKeys);
    if (SqliteStatement *const found = m_tableStatements.value(slot, nullptr)) {
        *prepared = true;
        return *found;
    }
    const QString name = quoted(table.name);
    const QString condition = keyCondition(table, table.key.size());
    QStringList columns;
    QString sql;
    switch (kind) {
    case TableStatement::Select: {
        QStringList order;
        // Columns are listed in catalogue order, so result column i is table.columns.at(i); select
        // reads them that way.
        for (const CatalogColumn &column : table.columns)
            columns.append(quoted(column.name));
        for (const QString &column : table.key)
            order.append(quoted(column));
        sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), name);
        if (leadingKeys > 0)
            sql += QStringLiteral(" WHERE ") + keyCondition(table, leadingKeys);
        // Sorted by the whole key whatever leading part was given, so the order of rows is fixed
        // and callers may rely on the last row being the highest key.
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        break;
    }
    case TableStatement::Exists:
        sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(name, condition);
        break;
    case TableStatement::Insert: {
        QStringList marks;
        // One mark per column in catalogue order, so insertChecked can bind column i at position
        // i.
        for (const CatalogColumn &column : table.columns) {
            columns.append(quoted(column.name));
            marks.append(QStringLiteral("?"));
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(name, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        break;
    }
    case TableStatement::Update:
        // A null bound for a column keeps its value: no stored value is
        // null (every column is NOT NULL) and no checked value binds as one.
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            // Key columns are left out of SET, as they only pick the row. One statement then
            // serves whichever columns a caller changes. A table with nothing but key columns
            // would get an empty SET; updateChecked asks for Exists in that case.
            if (!table.keyColumn.at(i)) {
                const QString column = quoted(table.columns.at(i).name);
                columns.append(QStringLiteral("%1 = coalesce(?, %1)").arg(column));
            }
        }
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                  .arg(name, columns.join(QStringLiteral(", ")), condition);
        break;
    case TableStatement::Remove:
        sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(name, condition);
        break;
    }
    SqliteStatement &query = statement(sql, prepared);
    // Only prepared statements get a slot: they are owned by m_statements, so the bare pointer
    // stays good, while a failed one sits in m_unprepared and would be replaced.
    if (*prepared)
        m_tableStatements.insert(slot, &query);
    return query;
}

RowResult Dictionary::select(const QString &tableName, const QVariantList &leadingKey,
                             QList<QVariantMap> *rows) const
{
    // While m_inUse is set the call is answered at once, before table, key or database are looked
    // at.
    if (m_inUse)
        return inUseAnswer();
    const StoredTable *table = findStoredTable(tableName);
    if (!table)
        return unknownTable(tableName);
    // An empty key is valid and reads the whole table. The checked values are used from here on,
    // not the caller's.
    QVariantList key;
    const RowResult keyCheck = checkKey(*table, leadingKey, m_bytesPerChar, &key);
    if (!keyCheck.ok())
        return keyCheck;

    bool prepared = false;
    SqliteStatement &query = tableStatement(*table, TableStatement::Select, &prepared, key.size());
    if (!prepared)
        return statementFailed(query);
    const StatementUse use {query};
    bindFrom(query, 0, key);
    // Rows are gathered here first, so *rows stays untouched if reading fails half way.
    QList<QVariantMap> found;
    while (query.next()) {
        QVariantMap row;
        for (qsizetype i = 0; i < table->columns.size(); ++i) {
            const CatalogColumn &column = table->columns.at(i);
            row.insert(column.name,
                       column.isNumber() ? QVariant(query.int64(int(i)))
                                         : QVariant(query.text(int(i))));
        }
        found.append(row);
    }
    // next() gives false both at the end and on an error, so without this test a broken read would
    // pass for a short result.
    if (query.failed())
        return statementFailed(query);
    // rows may be null when only the outcome is wanted.
    if (rows)
        *rows = found;
    return {};
}

RowResult Dictionary::insert(const QString &tableName, const QVariantMap &values)
{
    const StoredTable *table = findStoredTable(tableName);
    if (!table)
        return unknownTable(tableName);
    // Once the row is checked, this and the overload by position share insertChecked.
    return writeChecked(*table, values, m_bytesPerChar,
                        [&](const ColumnValues &row) { return insertChecked(*table, row); });
}

RowResult Dictionary::insert(const StoredTable &table, const ColumnValues &values)
{
    return writeChecked(table, values, m_bytesPerChar,
                        [&](const ColumnValues &row) { return insertChecked(table, row); });
}

RowResult Dictionary::insertChecked(const StoredTable &table, const ColumnValues &row)
{
    // Looked at after the row's checks, so a faulty row is refused for its fault even while the
    // dictionary is in use.
    if (m_inUse)
        return inUseAnswer();
    {
        bool prepared = false;
        // Asks for the key first, so that a duplicate answers KeyExists with HostError::None and
        // not as a failed INSERT. The block ends the use of this statement before the INSERT
        // begins.
        SqliteStatement &exists = tableStatement(table, TableStatement::Exists, &prepared);
        if (!prepared)
            return statementFailed(exists);
        const StatementUse use {exists};
        bindKey(exists, 0, table, row);
        const bool there = exists.next();
        if (exists.failed())
            return statementFailed(exists);
        if (there) {
            return {RowOutcome::KeyExists, HostError::None,
                    QStringLiteral("%1 has a row with that key").arg(table.name)};
        }
    }

    bool prepared = false;
    SqliteStatement &query = tableStatement(table, TableStatement::Insert, &prepared);
    if (!prepared)
        return statementFailed(query);
    const StatementUse use {query};
    // A column not given takes the default of its kind.
    for (size_t i = 0; i < row.size(); ++i) {
        // The INSERT names every column, so SQLite's own defaults never step in. A column left
        // unbound would go in as NULL, which the NOT NULL columns refuse.
        if (row[i])
            query.bind(int(i), *row[i]);
        else if (table.columns.at(qsizetype(i)).isNumber())
            query.bindInt64(int(i), 0);
        else
            query.bindText(int(i), QStringLiteral(""));
    }
    if (!query.run())
        return statementFailed(query);
    return {};
}

RowResult Dictionary::update(const QString &tableName, const QVariantMap &values)
{
    const StoredTable *table = findStoredTable(tableName);
    if (!table)
        return unknownTable(tableName);
    // Columns missing from values keep what is stored, unlike in insert, where they get 0 or an
    // empty text.
    return writeChecked(*table, values, m_bytesPerChar,
                        [&](const ColumnValues &row) { return updateChecked(*table, row); });
}

RowResult Dictionary::update(const StoredTable &table, const ColumnValues &values)
{
    return writeChecked(table, values, m_bytesPerChar,
                        [&](const ColumnValues &row) { return updateChecked(table, row); });
}

RowResult Dictionary::updateChecked(const StoredTable &table, const ColumnValues &row)
{
    if (m_inUse)
        return inUseAnswer();
    // True as soon as one column outside the key is given; the loop stops there.
    bool assigns = false;
    for (size_t i = 0; i < row.size() && !assigns; ++i)
        assigns = row[i] && !table.keyColumn.at(qsizetype(i));
    // Nothing to change: only whether the row is there.
    bool prepared = false;
    // With only key columns given there is nothing to set, so Exists answers whether the row is
    // there, and the outcome is RowMissing or success just as for a real update.
    SqliteStatement &query = tableStatement(
        table, assigns ? TableStatement::Update : TableStatement::Exists, &prepared);
    if (!prepared)
        return statementFailed(query);
    const StatementUse use {query};
    // Counts marks, not columns, as the key columns are skipped in SET. In a table of five columns
    // with two in the key, the values take marks 0 to 2 and the key 3 and 4. Columns not given
    // must still take their mark, as NULL, or the ones after them would shift.
    int position = 0;
    if (assigns) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (table.keyColumn.at(qsizetype(i)))
                continue;
            if (row[i])
                query.bind(position++, *row[i]);
            else
                query.bindNull(position++);
        }
    }
    // Exists has only the key marks, so position is still 0 then; for Update it stands just past
    // the SET marks.
    bindKey(query, position, table, row);
    bool found = false;
    if (assigns) {
        if (!query.run())
            return statementFailed(query);
        // SQLite counts a row the WHERE clause met even if its values stay the same, so writing
        // equal values again is not mistaken for a missing row.
        found = query.changes() > 0;
    } else {
        found = query.next();
        if (query.failed())
            return statementFailed(query);
    }
    if (!found) {
        return {RowOutcome::RowMissing, HostError::None,
                QStringLiteral("%1 has no row with that key").arg(table.name)};
    }
    return {};
}

RowResult Dictionary::remove(const QString &tableName, const QVariantList &key)
{
    if (m_inUse)
        return inUseAnswer();
    const StoredTable *table = findStoredTable(tableName);
    if (!table)
        return unknownTable(tableName);
    // The whole key is required, since the DELETE has a mark for every key column. A shorter key
    // is thus refused and does not remove a group of rows.
    if (key.size() != table->key.size()) {
        return RowResult::refused(HostError::WrongArguments,
                                  QStringLiteral("%1 values for the %2 key columns of %3")
                                      .arg(key.size())
                                      .arg(table->key.size())
                                      .arg(table->name));
    }
    QVariantList checked;
    const RowResult check = checkKey(*table, key, m_bytesPerChar, &checked);
    if (!check.ok())
        return check;

    bool prepared = false;
    SqliteStatement &query = tableStatement(*table, TableStatement::Remove, &prepared);
    if (!prepared)
        return statementFailed(query);
    const StatementUse use {query};
    bindFrom(query, 0, checked);
    if (!query.run())
        return statementFailed(query);
    // A DELETE that meets no row succeeds in SQLite, so the count of changes is what tells a
    // missing row.
    if (query.changes() <= 0) {
        return {RowOutcome::RowMissing, HostError::None,
                QStringLiteral("%1 has no row with that key").arg(table->name)};
    }
    return {};
}

void Dictionary::setBusyTimeout(int milliseconds)
{
    // Negative values become 0, which means not waiting for a lock at all. Only connections opened
    // afterwards use the new value.
    busyTimeoutSetting() = qMax(0, milliseconds);
}

int Dictionary::busyTimeout()
{
    return busyTimeoutSetting();
}

RowResult Dictionary::eachRow(const QString &sql, const QVariantList &values,
                              const std::function<void(const SqliteStatement &)> &row) const
{
    // Nothing is called back when the dictionary is in use or the SQL cannot be prepared.
    if (m_inUse)
        return inUseAnswer();
    bool prepared = false;
    SqliteStatement &query = statement(sql, &prepared);
    if (!prepared)
        return statementFailed(query);
    const StatementUse use {query};
    bindFrom(query, 0, values);
    // row gets the live statement, set to the current row, and must read what it needs before it
    // returns. It must not run the same SQL text through this dictionary, since statement() would
    // hand it this very object in the middle of its run.
    while (query.next())
        row(query);
    // Rows passed to the callback before an error are not taken back, so a caller that collects
    // them should drop them when this fails.
    if (query.failed())
        return statementFailed(query);
    return {};
}

} // namespace qme::sim
