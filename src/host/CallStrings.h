#pragma once

// Building 4GL call texts and reading the host's echo of a call.

#include <vector>

#include <QString>
#include <QtGlobal>

namespace qme {

// ---- Quoting ----------------------------------------------------------------

// A 4GL string literal: "text" with every " inside doubled.
QString gsQuote4GL(const QString &text);

// The text between quotes as it is, nothing doubled.
QString gsQuoteRaw(const QString &text);

// A literal that is itself quoted once more inside a literal: ""text"" with
// every " of the text written as """".
QString gsQuoteKirv(const QString &text);

// gsQuoteKirv(text) appended to out, without a string of its own.
void gAppendQuotedKirv(QString &out, QStringView text);

// The number of "" pairs in the text, counted from the left without overlap:
// """ counts 1, """" counts 2.
qint32 glCountDoubledQuotes(const QString &text);

// Every "" pair becomes one "; a lone " stays as it is.
QString gsUndoubleQuotes(const QString &text);

// ---- Flag words -------------------------------------------------------------

// Whether bit number bit (0 to 8) is set in value. Negative values and bit
// numbers outside 0 to 8 give false.
bool gbBitIsSet(qint32 value, qint16 bit);

// The flag word of up to nine flags: the sum of 2^i over every set flag i.
// More than nine flags give 0.
qint32 glBitsToMask(const std::vector<bool> &flags);

// ---- By-reference results ---------------------------------------------------

// Reads the by-reference arguments first to last out of the host's echo of a
// call ("name(arg1, arg2, ...)") into gasRefArgText, galRefArgValue and
// gabRefArgIsNumber, which it sizes to last + 1 and clears first; sets
// giRefArgFirst and giRefArgLast. Arguments before first are read only to
// find where the next one starts.
//
// An argument that starts with " is a 4GL literal and ends at the first "
// that is not part of a "" pair; its text is kept as written, pairs still
// doubled. Any other argument ends at the next "," or, without one, at the
// next ")", and reads as the decimal number it starts with (0 without one
// or when it does not fit 32 bits). Blanks after each argument are skipped,
// but not the ones right after "(": there a literal reads as the number 0.
//
// A literal without its closing " shows error 5: when it is to be kept, the
// reading stops and it and all later arguments stay cleared; otherwise its
// opening " is dropped and the reading goes on. An unquoted argument with
// neither "," nor ")" after it shows error 6 and reads as 0; the next
// argument is read from the same place.
//
// Messages go through glShowHostMessage and the arguments are collected
// locally, so a host call made by the message service while a message is
// shown cannot mix its results into this one.
void mParseRefArgs(const QString &echo, qint16 first, qint16 last);

// The number of argument n of the last parse. When n was not read as a
// number, or lies outside giRefArgFirst to giRefArgLast (or below 1), shows
// error 3 with n and returns 0.
qint32 glGetRefArgLong(qint16 n);

// The text of argument n of the last parse. When n was not read as a text,
// or lies outside giRefArgFirst to giRefArgLast (or below 1), shows error 4
// with n and returns an empty text.
QString gsGetRefArgString(qint16 n);

} // namespace qme
