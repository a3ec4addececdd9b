#pragma once

// The simulated host's reader and writer of 4GL call texts.
//
// A call text is
//
//     name "(" [ argument { "," argument } ] ")"
//
// with nothing before the name and nothing after ")" (not even a blank).
//  - The name consists of ASCII letters, digits, "." and "_"; it is kept as
//    written and must not be empty.
//  - An argument is a 4GL literal or a number. A literal is text between two
//    double quotes in which a pair of double quotes stands for one; every
//    other character, including control characters, CR, LF, commas and
//    parentheses, is text. A number is an optional "-" followed by decimal
//    digits, and must fit into 32 bits signed.
//  - Blanks (the space character only) may stand right after "(", right
//    after a separating ",", and right before ")"; nowhere else.
//
// Lengths and positions count UTF-16 code units, as QString does.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qme::sim {

struct CallArgument
{
    enum class Form { Literal, Number };

    Form form = Form::Number;
    // Literal content with every pair of double quotes read as one.
    QString text;
    qint32 number = 0;
    // The argument's span in the call text: for a literal it includes both
    // quotes, for a number the sign and the digits.
    qsizetype start = 0;
    qsizetype length = 0;
};

struct ParsedCall
{
    QString name;
    QList<CallArgument> arguments;
};

struct ParseResult
{
    bool ok = false;
    ParsedCall call;
    // When !ok: what is wrong and where (index into the call text).
    QString error;
    qsizetype errorPosition = 0;
};

ParseResult parseCallText(const QString &callText);

// value written as a 4GL literal: in double quotes, each inner double quote
// doubled.
QString quoteLiteral(const QString &value);

// value cut, or filled with blanks at its end, to exactly length characters.
QString fitToLength(const QString &value, qsizetype length);

} // namespace qme::sim
