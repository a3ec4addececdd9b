/*
 * Checks a parsed call against a function's signature, gives a handler its arguments by position,
 * and writes the handler's outputs back into the call text. The three steps share the ParsedCall:
 * signatureMismatch must have accepted it before CallArgs wraps it, and buildEcho uses the spans
 * recorded in it to edit the text they were taken from.
 */
#include "vemosim/HostFunction.h"

#include <algorithm>
#include <utility>

#include <QtDebug>

namespace qme::sim {

bool isTextKind(ArgKind kind)
{
    return kind == ArgKind::TextIn || kind == ArgKind::TextOut;
}

bool isOutputKind(ArgKind kind)
{
    return kind == ArgKind::TextOut || kind == ArgKind::NumberOut;
}

CallArgs::CallArgs(QString library, ParsedCall call, QList<ArgKind> signature)
    : m_library(std::move(library)), m_call(std::move(call)), m_signature(std::move(signature))
{
    Q_ASSERT(m_call.arguments.size() == m_signature.size());
}

bool CallArgs::valid(int i) const
{
    // Both lists are checked because the constructor's assertion is gone in builds without
    // assertions; there a bad position gives the accessor's neutral value instead of reading past
    // a list.
    const bool ok = i >= 0 && i < m_call.arguments.size() && i < m_signature.size();
    Q_ASSERT_X(ok, "CallArgs", "argument position out of range");
    return ok;
}

ArgKind CallArgs::kind(int i) const
{
    return valid(i) ? m_signature.at(i) : ArgKind::TextIn;
}

QString CallArgs::text(int i) const
{
    return valid(i) ? m_call.arguments.at(i).text : QString();
}

qint32 CallArgs::number(int i) const
{
    return valid(i) ? m_call.arguments.at(i).number : 0;
}

qsizetype CallArgs::receivedLength(int i) const
{
    return valid(i) ? m_call.arguments.at(i).text.size() : 0;
}

const CallArgument &CallArgs::argument(int i) const
{
    // Static, so that the reference returned for a bad position stays valid after the return.
    static const CallArgument none;
    return valid(i) ? m_call.arguments.at(i) : none;
}

QString signatureMismatch(const ParsedCall &call, const QList<ArgKind> &signature)
{
    // The counts are compared first, since the loop below indexes the arguments by signature
    // position.
    if (call.arguments.size() != signature.size()) {
        return QStringLiteral("wrong argument count: %1 expected, %2 received")
            .arg(signature.size())
            .arg(call.arguments.size());
    }
    for (qsizetype i = 0; i < signature.size(); ++i) {
        const bool literal = call.arguments.at(i).form == CallArgument::Form::Literal;
        if (literal != isTextKind(signature.at(i))) {
            return QStringLiteral("argument %1: %2 expected")
                .arg(i)
                .arg(literal ? QStringLiteral("number") : QStringLiteral("literal"));
        }
    }
    return QString();
}

QString buildEcho(const QString &callText, const ParsedCall &call, const QList<ArgKind> &signature,
                  const HandlerResult &result)
{
    struct Replacement
    {
        // The span of the whole argument in callText; it can be longer than the argument's
        // content, which is why fitting uses text.size() and not length.
        qsizetype start;
        qsizetype length;
        QString text;
    };
    QList<Replacement> replacements;

    const auto outputAt = [&](int position, ArgKind wanted) -> const CallArgument * {
        // An output keyed to an input argument or to the other kind is dropped, so a handler's
        // slip cannot overwrite what the caller sent.
        if (position >= 0 && position < signature.size() && position < call.arguments.size()
            && signature.at(position) == wanted) {
            return &call.arguments.at(position);
        }
        qWarning("Vemo simulator: %s output at argument %d ignored: not a %s output",
                 wanted == ArgKind::TextOut ? "text" : "number", position,
                 wanted == ArgKind::TextOut ? "text" : "number");
        return nullptr;
    };

    for (auto it = result.textOutputs.cbegin(); it != result.textOutputs.cend(); ++it) {
        if (const CallArgument *argument = outputAt(it.key(), ArgKind::TextOut)) {
            replacements.append({argument->start, argument->length,
                                 quoteLiteral(fitToLength(it.value(), argument->text.size()))});
        }
    }
    for (auto it = result.numberOutputs.cbegin(); it != result.numberOutputs.cend(); ++it) {
        if (const CallArgument *argument = outputAt(it.key(), ArgKind::NumberOut))
            replacements.append({argument->start, argument->length, QString::number(it.value())});
    }

    // From the back, so that the spans still ahead keep their positions.
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement &a, const Replacement &b) { return a.start > b.start; });
    // With spans at 10 (length 3) and 20, putting 5 characters at 10 first would move the second
    // span to 22; replacing 20 first leaves 10 where it was.
    QString echo = callText;
    for (const Replacement &r : std::as_const(replacements))
        echo.replace(r.start, r.length, r.text);
    return echo;
}

} // namespace qme::sim
