#pragma once

// Paste: an item document of the clipboard made back into records of the
// model with fresh group numbers above the highest group in use and omods
// above every omod of the design, their nodes added by the main window at
// the selected node, then their domains, constants and group label texts
// fetched.
//
// A document is checked in full before anything is made: its length (no
// longer than the largest copy the editor can write), its check value, its
// shape (nothing but a well-formed XML declaration before the body, nothing
// after it, one definition holding one item, every item a property block
// followed only by child items), each element of its table exactly once,
// every value within the host column it is stored in (texts no longer than
// the column, numbers of the member's kind that the column can hold) and,
// for a value typed into a box of the property sheet, one that box lets in
// (its characters, digits only where it takes digits only), group
// numbers 1 to n, omods above 0 and distinct, links that follow the items'
// nesting as a copy writes them, and new numbers that fit 16 bits and their
// columns. A document that fails, or that needs more field slots than are
// free, makes nothing; the reader then reads the very item the check read.

#include <QString>
#include <QtGlobal>

namespace qme {

class Node;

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
// item: the item, the value and its element are filled in.
inline const QString kPasteValueRefusedText = QStringLiteral(
    "The copy's %1 holds \"%2\" as its %3, which the property sheet does not let in; nothing "
    "was pasted.");
// A document the check accepted that needs more field slots than are free:
// the counts of the copy's fields and of the free slots are filled in.
inline const QString kPasteNoRoomText
    = QStringLiteral("The copy needs %1 free field slots; the design has %2. Nothing was pasted.");

// The paste's state, owned by the clipboard library.
struct tPasteState
{
    QString msPastedXml;
    bool mbSamePackage = false;
    bool mbSameForm = false;
    qint32 mlLastGroupIndex = 0;
    qint32 mlMaxOmod = 0;
    QString msFirstPastedKind;
    qint32 mlFirstPastedIndex = 0;
    // Of the document gbPastableDocument accepted last: the 1-based position
    // of its item's start tag, the number of its group items and the value
    // of its form key, which the reader takes instead of searching the text.
    qint32 mlItemStart = 0;
    qint32 mlGroupItems = 0;
    QString msDocumentKey;
    // The clipboard's change count and the host's bytes per character that
    // gbClipboardHasDefinition's last answer was made for (a count of 0
    // keeps no answer).
    quint64 mlCheckedChange = 0;
    qint32 mlCheckedBytesPerChar = 0;
    bool mbCheckedHasDefinition = false;
};
tPasteState &pasteState();

// The clipboard's text is a document of this editor with the right check
// value: gbLooksLikeCopy of the clipboard's text. The text is read again
// only when the clipboard changed since the last answer: another program's
// text comes over the window system at every read, which for tens of
// megabytes takes a second, and the Edit menu asks before every Shift or
// Ctrl key.
bool gbClipboardHasDefinition();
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

// Pastes the clipboard's document at the node (null: nothing happens).
// iOneLevelDeep pastes only the top field of a field document, shown only
// in the multi-occurrence view and initially hidden. A refused document
// shows its box and changes nothing but the link rebuild.
void gPasteFromClipboard(Node *oNode, qint16 iOneLevelDeep);

// The whole check of a document against the design: false when it is to
// be refused. fieldsNeeded receives the number of field records the paste
// makes; refusal, when given, the text of the box that refuses the
// document: kPasteNotADocumentText with its reason for a text with the
// replacement character, a document type declaration, items nested too
// deep or one that is not well-formed XML, kPasteValueRefusedText filled in
// for a value the sheet does not let in, kPasteRefusedText otherwise.
bool gbPastableDocument(const QString &sText, qint16 iOneLevelDeep, qint32 &fieldsNeeded,
                        QString *refusal = nullptr);
// The free field slots of gaFields.
qint32 glFreeFieldSlots();

// The Part's steps on pasteState().msPastedXml; the document must have
// passed gbPastableDocument.
void mImportXmlDocument(qint16 iOneLevelDeep);
// "group": the highest element of gaGroups in use; "nOmod": the highest
// omod of every slot of gaFields, free ones included.
qint32 mlGetLastUsed(const QString &sWhat);
qint32 mlCountOccurrences(const QString &sText, const QString &sFind);
// Each makes the records of the item whose property block follows lStart
// and of its children and gives the position of the item's end tag; 0 when
// the text does not have the shape they expect.
qint32 mlParseGroupXml(qint32 lStart, const QString &sText);
qint32 mlParseFieldXml(qint32 lStart, const QString &sText, qint16 iOneLevelDeep);
qint32 mlCreatePastedGroup(qint32 lStart, const QString &sText);
qint32 mlCreatePastedField(qint32 lStart, const QString &sText, qint16 iOneLevelDeep);
// A document group number or omod as the design's new number; 0 stays 0.
qint32 mlShiftGroupLink(qint32 v);
qint32 mlShiftOmod(qint32 v);

} // namespace qme
