#pragma once

// The check of a pasted document, made in full before paste makes a record:
// its length (no longer than the largest copy the editor can write), its
// check value, its shape (nothing but a well-formed XML declaration before
// the body, nothing after it, one definition holding one item, every item a
// property block followed only by child items), each element of its table
// exactly once, every value one that comes back as written once stored and
// loaded again (Booleans and numbers spelled as the writer spells them,
// numbers of the member's kind that the column can hold, texts no longer
// than the column and, where stored with the design, without blanks around
// them) and one a design of this editor can hold (gbSheetCouldGive: what its
// box lets in or the sheet's rules fill in, a picture's sizes looked at only
// for a picture; a listed value of the host's list or a row's default), group
// numbers 1 to n, omods above 0 and distinct, links that follow the items'
// nesting as a copy writes them, and new numbers that fit 16 bits and their
// columns; and the one box that says why a document is refused.

#include "model/Items.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace qme {

inline const QString kPasteRefusedText
    = QStringLiteral("The clipboard holds no design of the Quillmar Editor; nothing was pasted.");
// A text that begins and ends as a copy but is not the editor's document
// for a reason of its own: the reason, one of the four below, is filled in.
inline const QString kPasteNotADocumentText
    = QStringLiteral("The clipboard's text is no design of the Quillmar Editor: %1. Nothing was "
                     "pasted.");
inline const QString kPasteNotXmlReason = QStringLiteral("it is not well-formed XML");
inline const QString kPasteDocumentTypeReason
    = QStringLiteral("it holds a document type declaration (DOCTYPE)");
inline const QString kPasteNotUtf8Reason
    = QStringLiteral("it holds bytes that are not UTF-8 text");
inline const QString kPasteTooDeepReason
    = QStringLiteral("its items are nested more than %1 levels deep");
// Items nest no deeper than this in a document the paste takes.
inline constexpr int kDeepestPastedItem = 400;
// A copy that holds a value no box of the property sheet lets in for its
// item, or one that would not come back as written: the item, the value and
// its element are filled in.
inline const QString kPasteValueRefusedText = QStringLiteral(
    "The copy's %1 holds \"%2\" as its %3, which the property sheet does not let in; nothing "
    "was pasted.");
// A document the check accepted that needs more field slots than are free
// with the last one kept: the counts of the copy's fields and of the spare
// slots (glSpareFieldSlots) are filled in.
inline const QString kPasteNoRoomText
    = gsFieldSlotsTemplate(QStringLiteral("The copy needs"), QStringLiteral("Nothing was pasted"));

// The same test on a text: its "qme_id" (a decimal number with a leading
// blank or a minus sign) equals the check value of its definition text.
bool gbHasDefinition(const QString &sText);
// The test that enables Paste, cheap whatever the text: false at once for a
// text longer than glLargestCopyLength; otherwise the text must begin as a
// copy begins (blanks, an XML declaration, "<body>", "<header>" and a
// "qme_id" number), end as one ends ("</definition>", "</body>" and
// blanks) and its "qme_id" equal the check value of the definition text,
// counted where it stands without a copy of it. A document type declaration
// after the XML declaration is passed over, and a text that holds the
// replacement character U+FFFD (what a decoder leaves of bytes that are not
// UTF-8) needs no right check value: Paste then refuses it with a box that
// says why.
bool gbLooksLikeCopy(QStringView sText);
// The length of the longest document a copy can write: the largest design
// Save stores (999 fields), each field in a group of its own beside a
// virtual group (1998 groups), every text at the full width of its host
// column with every character of it escaped, every number at its longest,
// and every line indented by 40 levels (the 20 group levels Insert group
// and a drag allow, and as many of fields below them). Multibyte columns
// count at the host's bytes per character. A copy of a real design is far
// shorter; a longer text is no copy of this editor.
qint64 glLargestCopyLength();
// The width of the host column in which a field's or a group's element of
// a copy ends (positions; multibyte columns at the host's bytes per
// character); 0 for an element without one, a Boolean or an unknown name.
qint32 glFieldElementWidth(const QString &sElement);
qint32 glGroupElementWidth(const QString &sElement);

// "group": the highest element of gaGroups in use; "nOmod": the highest
// omod of every slot of gaFields, free ones included. The new numbers of a
// paste lie above them.
qint32 mlGetLastUsed(const QString &sWhat);

// What the check read of a document it accepted, which the paste's reader
// takes instead of searching the text again: the 1-based position of its
// item's start tag, the number of its group items and the value of its
// form key.
struct tCheckedDocument
{
    qint32 mlItemStart = 0;
    qint32 mlGroupItems = 0;
    QString msDocumentKey;
};

// The whole check of a document against the design: false when it is to
// be refused. fieldsNeeded receives the number of field records the paste
// makes; refusal, when given, the text of the box that refuses the
// document: kPasteNotADocumentText with its reason for a text with the
// replacement character, a document type declaration, items nested too
// deep or one that is not well-formed XML, kPasteValueRefusedText filled in
// for a value that would not come back or the sheet does not let in,
// kPasteRefusedText otherwise; checked, when given, what the check read of
// an accepted document.
bool gbPastableDocument(const QString &sText, qint16 iOneLevelDeep, qint32 &fieldsNeeded,
                        QString *refusal = nullptr, tCheckedDocument *checked = nullptr);

} // namespace qme
