#pragma once

// The item document: the one XML text in which the editor writes a group or
// a field (a picture is a field) with its properties. The clipboard form
// holds the whole subtree of the copied node with document numbers in place
// of the model's group numbers and omods and a check value in its header;
// the debug form holds one item with every number as the model holds it and
// a field's layout results.
//
// Every line ends with CR LF except the last, "</body>"; one TAB per level;
// no attributes, comments or blank lines.

#include "model/Records.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QtGlobal>

#include <optional>
#include <variant>
#include <vector>

namespace qme {

// The multiplier of the check value: the number of UTF-16 code units of the
// unescaped definition text times this, computed in 64 bits. Writer and
// reader share it.
inline constexpr qint64 kCheckValueMultiplier = 7;

// The writer's state, owned by the clipboard library; each export resets it.
struct tXmlWriterState
{
    QString msXmlDocument;
    qint32 mlIndentLevel = 0;
    QString msIndent;
    QString msTab = QStringLiteral("\t");
    QString msCrLf = QStringLiteral("\r\n");
    // Document numbers by stored group number and by stored omod; 0: none
    // given yet. The counters hold the last number given.
    std::vector<qint32> maGroupNumberMap;
    qint32 mlGroupNumberMapCount = 0;
    std::vector<qint32> maOmodMap;
    qint32 mlOmodMapCount = 0;
    // The element of gaGroups of the copied top group, -1 when a field is
    // copied: its parent, previous and next links are written 0.
    qint32 mlTopGroupIndex = -1;
};
tXmlWriterState &xmlWriter();

// The names of the two kinds of item: the elements "field" and "group" of a
// document, and the kinds of slot the model gives them.
inline const QString kFieldItem = QStringLiteral("field");
inline const QString kGroupItem = QStringLiteral("group");

// ---- The property tables ------------------------------------------------------------

// How an element's value is held by its member.
using tFieldMember = std::variant<QString tField::*, qint16 tField::*, qint32 tField::*,
                                  quint8 tField::*, bool tField::*>;
using tGroupMember = std::variant<QString tGroup::*, qint16 tGroup::*, qint32 tGroup::*,
                                  quint8 tGroup::*, bool tGroup::*>;

// An element with its member and, for a value typed into a text box of the
// property sheet, that box: a pasted value must be one the box lets in
// (validation/BoxInput.h). Where a field and a picture have boxes of their
// own for one member, the field's box is named; the two let in the same.
// A value chosen from a list or by option buttons names that list, or the
// options together (validation/SheetChoices.h): a pasted value must be one
// of them or the list's unset value. A length or size that the sheet
// computes is never negative. Some boxes are looked at only for one kind of
// field: a picture's own box (its width and height) only for a picture,
// since every other field holds there what the load reads from the columns
// the picture shares with its maximum display length and its display
// height; the display height's box only for a field that is no picture,
// since a picture's display height is its own height.
enum class tBoxOf { AnyField, PictureOnly, NoPicture };
struct tFieldElement
{
    const char *name;
    tFieldMember member;
    const char *box = nullptr;
    const char *choice = nullptr;
    bool notNegative = false;
    tBoxOf boxOf = tBoxOf::AnyField;
};
struct tGroupElement
{
    const char *name;
    tGroupMember member;
    const char *box = nullptr;
};

// The 72 field elements in document order: 67 in the clipboard form, the
// last 5 (the layout results) in the debug form only.
inline constexpr int kClipboardFieldElements = 67;
inline constexpr int kDebugFieldElements = 72;
const std::vector<tFieldElement> &fieldElements();
// The 19 group elements in document order.
const std::vector<tGroupElement> &groupElements();

// A member's value as the element writer takes it: a QString, a qint16, a
// qint32, a quint8 or a bool in a QVariant.
QVariant gvFieldValue(const tField &field, const tFieldMember &member);
QVariant gvGroupValue(const tGroup &group, const tGroupMember &member);

// Whether the element of a field or a group is one of its numbers that the
// clipboard form writes as a document number (its omod, group number and
// links), which a paste gives new numbers.
bool gbIsDocumentNumber(QStringView name);

// A number as the document writes it: leading blanks, an optional minus
// sign and at most 12 digits; none for any other text.
std::optional<qint64> gnDocumentNumber(QStringView digits);
// Whether text is spelled exactly as the writer writes a number: one blank
// and the digits of 0 or of a positive number without leading zeros, or a
// minus sign and those of a negative one. A value read from any other
// spelling would not be written back as it stood.
bool gbWrittenNumber(QStringView text);
// Whether text is one of the two spellings of a Boolean, "True" and "False".
bool gbWrittenBoolean(QStringView text);

// Whether value, as the reader takes it (a text with its entities turned
// back, a number without the writer's leading blank), is one a design of
// this editor can hold for the element: a value its box lets in or the
// sheet's rules fill in, one its list or options could give or a load
// reads, not negative where it must not be. lControl is the control type
// of the element's field: a box of one kind of field (tBoxOf) is looked at
// only for that kind (kPictureControlType for a picture). Booleans and
// elements that the sheet does not edit pass.
bool gbSheetCouldGive(const tFieldElement &element, const QString &value, qint64 lControl);
bool gbSheetCouldGive(const tGroupElement &element, const QString &value);

// ---- The writer ---------------------------------------------------------------------

QString msOpenTag(const QString &sName);
QString msCloseTag(const QString &sName);
// Raises (true) or lowers (false) the level and rebuilds the indent.
void mSetIndent(bool bIn);
// The element's whole line at the current level: text escaped (empty text
// an empty element), 16-bit, 32-bit and byte numbers with one leading blank
// for 0 and positive values and "-" for negative ones, Booleans "True" and
// "False", an unset value an empty element; any other kind gives no line.
QString msXmlElement(const QString &sName, const QVariant &vValue);
// The form key: package, VRC version, release and customer at their full
// widths, module and form code.
QString msGetFormKey();
// The header block at the current level, with "qme_id" 0.
QString msGetHeaderXml();
// The property lines of a field or group one level deeper than the current
// level; bToClipboard selects the clipboard form (document numbers, 67
// field elements) or the debug form (stored numbers, 72 field elements).
QString mvGetFieldProps(qint32 lFieldIndex, bool bToClipboard);
QString mvGetGroupProps(qint32 lGroupIndex, bool bToClipboard);
// The document number of a stored omod (10, 20, 30, ...) and group number
// (1, 2, 3, ...), given in the order first met; 0 stays 0.
qint32 mlMapOmod(qint32 nOmod);
qint32 mlMapGroup(qint32 nGroup);

// ---- Check value, escaping, reader -------------------------------------------------------

// The check value of sText: the characters of its unescaped definition text
// times the multiplier; -1 when sText holds no definition end tag or the
// product does not fit 32 bits.
qint64 glCheckValue(const QString &sText);
// Puts the check value into the header of the writer's document.
void mSetDocumentId();
// The unescaped value of the first element sName at or after the 1-based
// position lStart of sText (a plain, case-sensitive search over the rest of
// the text). Empty when no end tag of that name follows lStart, and when no
// start tag stands before it.
QString msGetElementValue(qint32 lStart, const QString &sName, const QString &sText);
// "&" first, then "<", ">", "'" and the double quote; and back, "&amp;"
// last, so that unescaping an escaped text gives it back exactly.
void mEscapeXml(QString &sText);
void mUnescapeXml(QString &sText);

// The 1-based position of sFind at or after the 1-based lStart; 0 when it
// does not occur there.
qint32 glFind(const QString &sText, const QString &sFind, qint32 lStart);

} // namespace qme
