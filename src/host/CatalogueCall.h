#pragma once

// The rule that every wrapper of the 4GL call catalogue follows, in one
// place: the call text, the run through the single call path with the
// by-reference range, the outputs read back and the result checked.
//
// A wrapper describes its call (library object, function, arguments,
// by-reference range), binds the caller's output variables by argument
// position, and runs it. Only when the host answered without an error and
// the answer is well-formed are the outputs stored, all of them at once:
//  - a text output as the host wrote it, or with every "" pair made one "
//    when it is bound as undoubled;
//  - a number output as its 32-bit value, or narrowed to 16 bits.
// The answer is malformed when the result, read as a number, is not a whole
// number (blanks around it are allowed; an empty answer is the call path's
// 0), or when a 16-bit result or output does not fit 16 bits. Such a call
// counts as failed: nothing is stored and "Unexpected answer of <function>:
// <text>" is logged.

#include "host/CallPath.h"

#include <initializer_list>
#include <vector>

#include <QString>
#include <QtGlobal>

namespace qme {

// One argument of a call text, as it is written into the text.
class CallArg
{
public:
    // A 4GL string literal: in double quotes, each double quote doubled.
    static CallArg text(const QString &value);
    // In double quotes, nothing doubled: a text that is already 4GL.
    static CallArg raw(const QString &value);
    // Decimal digits, "-" in front when negative.
    static CallArg number(qint32 value);
    // An output placeholder: a literal of count blanks.
    static CallArg blanks(qint32 count);
    // An output placeholder as wide as a described column (the registered
    // width, multibyte widths already multiplied by the bytes per character).
    static CallArg column(const QString &table, const QString &column);

    const QString &written() const { return m_written; }

private:
    explicit CallArg(QString written);
    QString m_written;
};

// Short names for the argument forms, as the catalogue's rows write them:
// T text, N number, B placeholder. For the catalogue's own sources.
namespace catalogue_args {
inline CallArg T(const QString &value)
{
    return CallArg::text(value);
}
inline CallArg N(qint32 value)
{
    return CallArg::number(value);
}
inline CallArg B(qint32 count)
{
    return CallArg::blanks(count);
}
inline CallArg B(const QString &table, const QString &column)
{
    return CallArg::column(table, column);
}
} // namespace catalogue_args

// The call text of the family: the function, "(", the arguments separated by
// a bare "," and ")".
QString gsCatalogueCallText(const QString &function, std::initializer_list<CallArg> arguments);

// How a wrapper reads the 4GL result.
enum class CallResultRead {
    Ignored, // not at all
    Text,    // as the return text; an empty answer reads as ""
    Long,    // as a whole 32-bit number
    Short,   // as a whole number that fits 16 bits
};

class CatalogueCall
{
public:
    // A call whose text follows the family rule. first and last give the
    // by-reference range handed to the call path; 0 and 0 when none.
    CatalogueCall(const QString &library, const QString &function,
                  std::initializer_list<CallArg> arguments, qint16 first = 0, qint16 last = 0);

    // A call whose text does not follow the rule (irregular separators).
    static CatalogueCall withCallText(const QString &library, const QString &function,
                                      const QString &callText, qint16 first = 0,
                                      qint16 last = 0);

    // Bind the caller's variables to by-reference argument positions. The
    // variables must outlive run().
    CatalogueCall &readText(qint16 position, QString &target);
    CatalogueCall &readUndoubled(qint16 position, QString &target);
    CatalogueCall &readShort(qint16 position, qint16 &target);
    CatalogueCall &readLong(qint16 position, qint32 &target);

    // Stores the call text in gsLastCall and runs it with gvCallResult.
    // True when the host answered without an error and the answer is
    // well-formed; the bound outputs are then stored. False leaves every
    // bound variable as it was (the call path has reported a host error
    // itself; a malformed answer is logged).
    bool run(CallResultRead read);

    const QString &callText() const { return m_callText; }
    // The result of a successful run read as a number (Long or Short).
    qint32 resultNumber() const { return m_resultNumber; }
    // The result of a successful run read as text.
    const QString &resultText() const { return m_resultText; }

private:
    enum class OutputKind { Text, Undoubled, Short, Long };
    struct Output
    {
        qint16 position = 0;
        OutputKind kind = OutputKind::Text;
        QString *text = nullptr;
        qint16 *shortTarget = nullptr;
        qint32 *longTarget = nullptr;
    };

    CatalogueCall(const QString &library, const QString &function, QString callText,
                  qint16 first, qint16 last);
    bool readResult(CallResultRead read);
    void logUnexpected(const QString &answer) const;

    QString m_library;
    QString m_function;
    QString m_callText;
    qint16 m_first = 0;
    qint16 m_last = 0;
    std::vector<Output> m_outputs;
    qint32 m_resultNumber = 0;
    QString m_resultText;
};

// The box of the direct writes when the host refuses a write: "KIrv error
// occurred : " and the result, OK only, with the application title. For
// kKirvDictionaryInUse, the in-use text (kDictionaryInUseText) with the
// exclamation icon, once a command, and not while a caller answers it
// itself (DictionaryInUseQuiet).
void gShowKirvError(qint32 result);

} // namespace qme
