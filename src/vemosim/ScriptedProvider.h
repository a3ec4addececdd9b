#pragma once

// A session provider that answers from a script of expected requests: for
// tests, and through VEMO_SESSION_SCRIPT for whole runs of the program.
//
// Expectations are taken in order. A request must match the first one still
// outstanding: the same function (the expectation's call) and each match
// the expectation gives: the session code and the table (compared
// trimmed), the start key beginning with the prefix given, the column list
// exactly as received. The expectation is then used up, its check (if any)
// runs with the request and its answer is given:
//   pick    the row of the request whose columns equal the values given
//           (texts compared trimmed, numbers by value; a number column
//           also matches a text holding the same whole number); exactly
//           one row must match;
//   cancel, result, edits, text, icon: as written.
// An edits or text answer is handed to the host's store while the session
// is open (SessionRequest::store); when that finds the dictionary in use,
// the provider notes what the user is told (told()) and the session stays
// open: the next expectation, which must match the same request, is the
// user's next answer in it (edits again, or cancel).
// An unexpected request (none outstanding, or the first one does not
// match; that one stays outstanding) and a pick matching no row or
// several are failures, and so is an answer the host refuses
// (answerRefused); the call is answered as cancelled. The host writes each
// failure to the standard error output and the call's log entry. What is
// still outstanding when the host quits goes into the Quit's log entry and
// to the standard error output (when the host never quits: when the
// provider goes).
//
// Script file (JSON, UTF-8):
//
//   {"expect": [
//     {"call": "start.vemo.session", "session": "kxadv1140m000",
//      "table": "kxadv140", "startKey": "2dm", "columns": "clab ,leng ,lhgt",
//      "answer": {"pick": {"clab": "dmorno", "leng": 20, "lhgt": 1}}},
//     {"call": "select.icon", "answer": {"icon": "truck"}},
//     ...]}
//
// "call" is required: start.vemo.session, select.icon, read.tech.doc,
// write.tech.doc or ext.edit.script. "session", "table", "startKey" and
// "columns" (texts, all optional) belong to start.vemo.session only.
// "answer" holds exactly one member; without it the answer is cancel:
//   {"pick": {column: text or whole number, ...}}   start.vemo.session
//   {"cancel": true}                                 every call
//   {"result": whole number}                         start.vemo.session
//   {"edits": [{"op": "insert" | "update" | "delete", "table": "kxadv316",
//               "values": {column: text or whole number, ...}}, ...]}
//                                                    start.vemo.session
//   {"text": text or null}  (null: cancel)          write.tech.doc
//   {"icon": text or null}  (null: cancel)          select.icon
// Any other member, kind or answer makes the file malformed; the reason
// names the file, line and column ("script.json:4:9: ...").

#include "vemosim/SessionProvider.h"

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qme::sim {

struct SessionExpectation
{
    QString call;
    std::optional<QString> session;
    std::optional<QString> table;
    std::optional<QString> startKeyPrefix;
    std::optional<QString> columns;
    // A Pick answer's row holds the values a row must match.
    SessionAnswer answer;
    // Runs when the request matches, before the answer is given.
    std::function<void(const SessionRequest &)> check;
    // Where the expectation was written ("script.json:3:5"); empty for one
    // made in code.
    QString origin;

    bool matches(const SessionRequest &request) const;
    QString describe() const;
};

class ScriptedProvider final : public SessionProvider
{
public:
    ScriptedProvider() = default;
    ~ScriptedProvider() override;
    ScriptedProvider(const ScriptedProvider &) = delete;
    ScriptedProvider &operator=(const ScriptedProvider &) = delete;

    // A provider with the expectations of a script (see above); empty, with
    // the reason in *error, when the script is malformed. source names it
    // in reasons and origins.
    static std::shared_ptr<ScriptedProvider> fromJson(const QByteArray &json, const QString &source,
                                                      QString *error = nullptr);
    // The same from a file; an unreadable file is refused too.
    static std::shared_ptr<ScriptedProvider> fromFile(const QString &path,
                                                      QString *error = nullptr);

    void expect(SessionExpectation expectation);

    SessionAnswer answer(const SessionRequest &request) override;
    void answerRefused(const SessionRequest &request, const QString &reason) override;
    QString hostEnds() override;

    // Every failure so far, in order.
    const QStringList &failures() const { return m_failures; }
    const QList<SessionExpectation> &outstanding() const { return m_expectations; }
    // What the user was told in sessions kept open, in order: the in-use
    // answer of each store that found the dictionary in use.
    const QStringList &told() const { return m_told; }
    // The failures and what is outstanding, one per line; empty when the
    // script went as written.
    QString verdict() const;

private:
    QString leftOvers() const;
    // The answer of the next expectation, which must match request.
    SessionAnswer nextAnswer(const SessionRequest &request);

    QList<SessionExpectation> m_expectations;
    QStringList m_failures;
    QStringList m_told;
    bool m_leftOversReported = false;
};

// A short description of request for failure reasons.
QString describeSessionRequest(const SessionRequest &request);

} // namespace qme::sim
