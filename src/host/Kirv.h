#pragma once

// KIRV data access: object sets, queries and batch fetches in the host's
// library object okxsammain, and the update buffer that carries the insert,
// update and delete records of one transaction to the host.
//
// Every host request goes through gbExecFunction. A request the host
// refuses has been reported there (warning 3 with the call text and the
// error); the operation then answers 0, and gbKirvLastCallFailed() tells
// such an answer from a 0 the host gave.
//
// The update buffer is sent as one 4GL literal without doubling
// (execute.kirv.set), so every length in it is counted as the host receives
// the text: its characters less its "" pairs. A record is a header of ten
// characters and its data:
//
//   letter, first length (3 digits), second length (3 digits, "000" when
//   not used), object set (3 digits, "000" for the prefix record)
//
//   "f" prefix record: the form key pairs; first record of a buffer begun by
//       a reset
//   "u" update, values not beginning with the keys: keys, then values
//   "v" update, values beginning with the keys but not with the prefix:
//       lengths of keys and values, data the values
//   "V" the same when they begin with the prefix: all three without it
//   "i" / "I" insert: the values, "I" without the prefix when they begin
//       with it
//   "d" / "D" delete: the keys, "D" without the prefix when they begin with it
//
// Until the prefix is built (the first reset of the run) it is empty, and
// every text begins with it.

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace qme {

// The largest update-buffer literal (quotes included) and the most
// characters of rows one fetch may carry.
inline constexpr qint32 kKirvMaxBatch = 32750;

// A record's header fields hold three digits.
inline constexpr qint32 kKirvMaxHeaderNumber = 999;

// ---- State of this module -------------------------------------------------
// Written only here; the rest of the program reads msKirvLastQuery through
// the fetch message, tests read them all.
inline QString msKirvLastCall; // text of the last open, close, fetch, query close or abort
inline QString msKirvLastQuery; // text of the last query definition
inline QVariant mvKirvResult; // result of the last data-access call the host answered
inline QString msKirvBuffer; // the update buffer: records in the order appended
inline QString msKirvKeyPrefix; // the form key pairs, built at the first reset of the run
inline qint32 mlKirvKeyPrefixLength = 0; // its length in characters; 0 until built

// ---- Object sets and queries ----------------------------------------------

// am_open_object_set("<table>"): the object set handle; 0 when the open or
// the call failed.
qint32 glKirvOpenObjectSet(const QString &table);

// am_close_object_set(<object set>): the host's answer as a number; 0 when
// the call failed.
qint32 glKirvCloseObjectSet(qint32 objectSet);

// am_define_full_query(<object set>,"<columns>","<tables>","<condition>",
// "<order>"): the query handle; 0 or less when the definition failed. The
// text is kept in msKirvLastQuery for the syntax-error message of a fetch.
qint32 glKirvDefineQuery(qint32 objectSet, const QString &columns, const QString &tables,
                         const QString &condition, const QString &order);

// Whether value may stand between the quotes of a value in a query
// condition ("<table>._index<n> = {'<value>',...}"): it holds no quote,
// brace, comma or control character. Values that come from the command
// line or from host answers are checked with this before they go into a
// condition, because such a character would change what the query selects
// instead of being a part of the value.
bool gbIsSafeConditionValue(const QString &value);

// am_query_fetch(<object set>,<query>,<mode>,<maximum>,<fifth>,<buffer>):
// mode 1 fetches the first batch, mode 2 the next one. buffer is the
// caller's 4GL literal of blanks, put into the call text as it is; after a
// call the host answered, it holds the rows exactly as the host wrote them
// (the literal's "" pairs made single once). Returns the number of rows; 0,
// with buffer unchanged, when the call failed. A negative answer shows
// "Query syntax error: " and the last query definition for -302, otherwise
// "Query fetch error: " and the number, and is returned as it is.
qint32 glKirvQueryFetch(qint32 objectSet, qint32 query, qint32 mode, qint32 maxRows, qint32 fifth,
                        QString &buffer);

// am_query_close(<object set>,<query>): the host's answer; 0 when the call failed.
qint32 glKirvQueryClose(qint32 objectSet, qint32 query);

// am_abort_transaction(): the host's answer, 0 when aborted; 0 also when the
// call failed. The buffer is reset whatever the outcome. An abort whose call
// failed is owed: the host may still hold the transaction open with what
// was written in it, until an abort is answered.
qint32 glKirvAbortTransaction();

// Sends the abort that is owed, if one is; true when none is owed
// afterwards. A store calls it before it opens its transaction, so that it
// neither reads nor commits what an earlier store left in the host.
bool gbKirvOwedAbortSent();

// Whether the last host call of this module (object set, query, fetch,
// abort, or a send of the buffer) failed in the call path, as opposed to
// being answered. Appends that send nothing leave it as it was.
bool gbKirvLastCallFailed();

// ---- Update buffer ------------------------------------------------------------

enum class KirvOperation { Prefix, Update, Insert, Delete };

// One record of the update buffer, made from its parts alone: operation,
// the prefix in force (empty before it is built), object set, key text and
// value text (Prefix uses only the prefix, Insert only the values, Delete
// only the keys). Empty when a length or the object set does not fit its
// three digits.
QString gsKirvRecord(KirvOperation operation, const QString &prefix, qint32 objectSet,
                     const QString &keys, const QString &values);

// Builds the prefix when it is not built yet (gsFormKeyPairs) and begins a
// new buffer with the prefix record.
void gResetKirvBuffer();

// Append one record. When the record (header included) would carry the
// buffer literal past kKirvMaxBatch characters, the buffer is sent without
// commit first and a new one begun with gResetKirvBuffer; the result is then
// that of the send. A value text of 1000 characters or more, or a length or
// object set beyond three digits, is refused with the box "Kirv parameter
// too large": nothing is sent or appended, and the result is false.
bool gbKirvUpdate(qint32 objectSet, const QString &keys, const QString &values);
bool gbKirvInsert(qint32 objectSet, const QString &values);
bool gbKirvDelete(qint32 objectSet, const QString &keys);

// Send the buffer without commit (flush) or with commit, then reset it
// whatever the outcome. 0 when the host accepted the buffer, 1 otherwise;
// the host's refusal has been shown.
qint32 glKirvFlush();
qint32 glKirvCommit();

// Puts this module back to its state at program start: no prefix, an empty
// buffer, no last call. For tests; the program never calls it.
void gResetKirvModule();

} // namespace qme
