#pragma once

// Host sessions of the simulated host: what the host asks of whoever runs
// them (a person at a dialog, or a script of a test) and what comes back.
//
// The functions start.vemo.session, select.icon, read.tech.doc,
// write.tech.doc and ext.edit.script (see SessionHost.h) gather everything
// a session shows into one SessionRequest, hand it to the host's one
// SessionProvider and apply the SessionAnswer themselves: the provider
// never writes the dictionary nor builds a return record.

#include "vemosim/RecordImage.h"

#include <functional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace qme::sim {

// What a session shows and what it may answer.
enum class SessionKind {
    Pick, // start.vemo.session: a record picker on the table; answers Pick
    FormCommands, // start.vemo.session kxadv3518m000: a form's kxadv316 rows; answers Edits
    Maintenance, // start.vemo.session: a maintenance session; answers Edits
    FormSession, // start.vemo.session: the form's own session, read-only
    IconChoice, // select.icon; answers Icon
    DocumentView, // read.tech.doc, read-only
    DocumentEdit, // write.tech.doc; answers Text
    ScriptView, // ext.edit.script, read-only
};

QString sessionKindName(SessionKind kind);

// One icon of an image group.
struct SessionIcon
{
    QString name;
    // The picture as PNG; empty when the host has none.
    QByteArray picture;
};

// How the host writes the return record of a pick session.
struct RecordFormat
{
    // The columns asked for, as received ("clab ,leng ,lhgt").
    QString columns;
    // The length of the return buffer received; the record is filled with
    // blanks to it.
    int bufferLength = 0;
    int bytesPerChar = 1;
    ImageMode imageMode = ImageMode::Padded;
};

struct SessionAnswer;

// How the host's store of a session's answer went.
struct SessionStore
{
    enum class Outcome {
        Stored, // the edits or the text are in the dictionary
        // Nothing was stored: another program held the dictionary past the
        // host's wait. reason is the one text the user is told; the session
        // stays open with what was typed, for the user to try again.
        InUse,
        // Nothing was stored: the host refused the answer (a row changed
        // since the session showed it, a value that does not fit, ...);
        // reason says why, in the host's own words. The session ends, and
        // the host reports it (SessionProvider::answerRefused).
        Refused,
    };

    Outcome outcome = Outcome::Stored;
    QString reason;
};

struct SessionRequest
{
    // The host function that asks: start.vemo.session, select.icon,
    // read.tech.doc, write.tech.doc or ext.edit.script.
    QString function;
    SessionKind kind = SessionKind::Pick;

    // start.vemo.session: its arguments as received (texts without their
    // trailing blanks, except the start key and the column list, which are
    // exactly as received).
    QString session;
    QString table;
    QString startKey;
    qint32 number = 0;
    QString extra;

    // Pick: the rows the session shows in key order (every stored column):
    // every row of the table, or those holding the start key's values in the
    // key columns the session keeps to (SessionHost.h); and the row the
    // session opens on, -1 when no row is at or after the start key.
    // FormCommands: the kxadv316 rows of the form, in key order.
    QList<QVariantMap> rows;
    int startRow = -1;
    RecordFormat format;

    // FormCommands: the form key of its kxadv316 rows (clan is the design
    // language: the form's lanl when not blank, else the key's clan).
    QVariantMap formKey;

    // DocumentView, DocumentEdit, ScriptView: the text shown, and whether
    // the host holds one (a missing documentation shows empty).
    // FormSession: the form's last dump, textExists false when none.
    QString text;
    bool textExists = false;
    // A line naming what is shown ("Documentation dmord1110m0001 orno").
    QString title;

    // IconChoice: the image group, the name the editor sent (trimmed) and
    // the group's icons in name order.
    QString iconGroup;
    QString iconName;
    QList<SessionIcon> icons;

    // Sessions that answer Edits or Text (FormCommands, Maintenance,
    // DocumentEdit): stores an answer in the dictionary, as the host does
    // once the session has ended, and says how that went. A provider hands
    // each Edits or Text answer to it while the session is still open
    // (its OK or Save): on InUse it tells the user the reason and keeps the
    // session open with what was typed, so that the next OK stores it; on
    // Stored or Refused it ends the session with that answer. An Edits or
    // Text answer the session ends with that was not handed to store is
    // stored by the host then. Empty for every other session.
    std::function<SessionStore(const SessionAnswer &)> store;
};

// A change a session asks the host to make to its dictionary.
struct RowEdit
{
    enum class Op { Insert, Update, Delete };

    Op op = Op::Insert;
    QString table;
    // Insert: the new row. Update: the key columns and the columns that
    // change. Delete: the key columns.
    QVariantMap values;

    bool operator==(const RowEdit &other) const = default;
};

QString rowEditOpName(RowEdit::Op op);

struct SessionAnswer
{
    enum class Kind {
        Cancel, // closed without a choice, or a read-only session closed
        Pick, // row: the chosen row (a scripted pick: the values to match)
        Result, // result: the session's result, nothing else happens
        Edits, // edits: applied in order and committed together
        Text, // text: the documentation as saved (empty deletes it)
        Icon, // icon: the chosen icon name
    };

    Kind kind = Kind::Cancel;
    QVariantMap row;
    qint32 result = 0;
    QList<RowEdit> edits;
    QString text;
    QString icon;
    // Why the provider answered as cancelled when it could not do what was
    // asked (an unexpected request, a pick matching no row): reported on
    // the standard error output and in the call's log entry.
    QString failure;

    static SessionAnswer cancel(const QString &failure = QString())
    {
        SessionAnswer answer;
        answer.failure = failure;
        return answer;
    }
};

QString sessionAnswerKindName(SessionAnswer::Kind kind);

// Whoever runs the host's sessions. A provider belongs to the thread of its
// simulator.
class SessionProvider
{
public:
    virtual ~SessionProvider();

    // Runs the session request describes and returns when it has ended.
    virtual SessionAnswer answer(const SessionRequest &request) = 0;

    // The host could not apply the answer given to request (an edit the
    // dictionary refused, an icon not in the group, an answer that does
    // not fit the session, an answer not handed to SessionRequest::store
    // that found the dictionary in use); nothing of it took effect and the
    // call was answered as cancelled. reason holds no text of the database
    // driver.
    virtual void answerRefused(const SessionRequest &request, const QString &reason);

    // The host quits: what the provider still expected, empty when nothing.
    // The host puts it into the log entry of its Quit.
    virtual QString hostEnds();
};

} // namespace qme::sim
