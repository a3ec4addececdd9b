/*
 * Gives the session enums fixed lower-case English names and supplies the default behaviour of
 * SessionProvider, so that a concrete provider has to implement only answer.
 */
#include "vemosim/SessionProvider.h"

namespace qme::sim {

QString sessionKindName(SessionKind kind)
{
    // Each enumerator returns from its own case and there is no default label, so a compiler that
    // checks enum switches can point out a newly added kind that has no name here.
    switch (kind) {
    case SessionKind::Pick:
        return QStringLiteral("pick");
    case SessionKind::FormCommands:
        return QStringLiteral("form-command");
    case SessionKind::Maintenance:
        return QStringLiteral("maintenance");
    case SessionKind::FormSession:
        return QStringLiteral("form");
    case SessionKind::IconChoice:
        return QStringLiteral("icon");
    case SessionKind::DocumentView:
        return QStringLiteral("documentation view");
    case SessionKind::DocumentEdit:
        return QStringLiteral("documentation edit");
    case SessionKind::ScriptView:
        return QStringLiteral("script view");
    }
    // Reached only by a value outside the enumerators, for example a cast integer.
    return QStringLiteral("unknown");
}

QString rowEditOpName(RowEdit::Op op)
{
    switch (op) {
    case RowEdit::Op::Insert:
        return QStringLiteral("insert");
    case RowEdit::Op::Update:
        return QStringLiteral("update");
    case RowEdit::Op::Delete:
        return QStringLiteral("delete");
    }
    return QStringLiteral("unknown");
}

QString sessionAnswerKindName(SessionAnswer::Kind kind)
{
    switch (kind) {
    case SessionAnswer::Kind::Cancel:
        return QStringLiteral("cancel");
    case SessionAnswer::Kind::Pick:
        return QStringLiteral("pick");
    case SessionAnswer::Kind::Result:
        return QStringLiteral("result");
    case SessionAnswer::Kind::Edits:
        return QStringLiteral("edits");
    case SessionAnswer::Kind::Text:
        return QStringLiteral("text");
    case SessionAnswer::Kind::Icon:
        return QStringLiteral("icon");
    }
    return QStringLiteral("unknown");
}

SessionProvider::~SessionProvider() = default;

// By default the refusal and its reason are dropped; a provider that must tell its user overrides
// this.
void SessionProvider::answerRefused(const SessionRequest &, const QString &) { }

// The empty string means that nothing was still expected, which suits a provider without a list of
// awaited sessions.
QString SessionProvider::hostEnds()
{
    return {};
}

} // namespace qme::sim
