#pragma once

// Paste: an item document of the clipboard made back into records of the
// model with fresh group numbers above the highest group in use and omods
// above every omod of the design; the fields given what the next load
// reads back once a Save stored them (mReadPastedFieldsBack, which also
// fetches the texts of the new groups), then their nodes added by the main
// window at the selected node. A document is checked in full before
// anything is made (clipboard/DocumentCheck.h); one that fails, or that
// needs more field slots than are free, makes nothing; the reader then
// reads the very item the check read.

#include "clipboard/DocumentCheck.h"
#include "layout/DesignChecks.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qme {

class Node;
struct tCopiedRecords;

// A read of the host that the paste's fields are made from was not
// answered whole (for a reason other than the dictionary in use, which the
// in-use answer tells).
inline const QString kPasteNotReadText = QStringLiteral(
    "The definitions of the copy's fields could not be read from the host; nothing was pasted.");
// A paste after which the layout places a field (a pasted one, or one the
// pasted ones push aside) beyond the last column a Save can store: the
// field's name, its column and the last column are filled in.
inline const QString kPasteBeyondColumnsText = QStringLiteral(
    "With the copy pasted, the field \"%1\" would stand at column %2, beyond the last column "
    "(%3) a Save can store; nothing was pasted.");

// A copy with a field the load removes from a design (gbLoadRemovesField),
// which would not come back once stored: the item is filled in.
inline const QString kPasteRemovedByLoadText = QStringLiteral(
    "The copy's %1 is one the editor removes from a design when it loads it, so it would not "
    "come back; nothing was pasted.");
// A copy after which the design holds more fields than a Save stores: the
// count with the copy and the most a Save stores are filled in.
inline const QString kPasteTooManyFieldsText
    = gsFieldLimitTemplate(QStringLiteral("the copy pasted"), QStringLiteral("nothing was pasted"));
// Copies of fields after which the design holds more fields than a Save
// stores: the count with the copies and the most a Save stores are filled
// in.
inline const QString kCopiesTooManyFieldsText
    = gsFieldLimitTemplate(QStringLiteral("the copies added"), QStringLiteral("no copy was added"));
// A copy after which the design checks of a Save find what they do not
// find without it: the finding's text, as the message list shows it, is
// filled in.
inline const QString kPasteDesignCheckText = QStringLiteral(
    "With the copy pasted, the design checks of a Save would find: %1 Nothing was pasted.");

// A Cut whose copy the paste would refuse: the node stays. The paste's
// refusal is filled in.
inline const QString kCutNotPastableText
    = QStringLiteral("Nothing was cut: a paste of the copy would be refused.\n\n%1");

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
    // The field slots the paste made, in the order made.
    QList<qint32> maPastedFields;
    // What the check read of the document pasted last (tCheckedDocument).
    qint32 mlItemStart = 0;
    qint32 mlGroupItems = 0;
    QString msDocumentKey;
    // The clipboard's change count and the host's bytes per character that
    // gbClipboardHasDefinition's last answer was made for (a count of 0
    // keeps no answer).
    quint64 mlCheckedChange = 0;
    qint32 mlCheckedBytesPerChar = 0;
    bool mbCheckedHasDefinition = false;
    // The records this run wrote with the document being pasted
    // (clipboard/CopiedRecords.h); null for any other document and between
    // pastes.
    const tCopiedRecords *mpCopiedRecords = nullptr;
};
tPasteState &pasteState();

// The clipboard's text is a document of this editor with the right check
// value: gbLooksLikeCopy of the clipboard's text. The text is read again
// only when the clipboard changed since the last answer: another program's
// text comes over the window system at every read, which for tens of
// megabytes takes a second, and the Edit menu asks before every Shift or
// Ctrl key.
bool gbClipboardHasDefinition();
// Pastes the clipboard's document at the node (null: nothing happens). The
// document this run put on the clipboard last, as it was written, gives
// its items the values it does not hold from the records it was written
// with (clipboard/CopiedRecords.h): a Cut and a paste move them whole.
// iOneLevelDeep pastes only the top field of a field document, shown only
// in the multi-occurrence view and initially hidden. A refused document
// shows its box and changes nothing but the link rebuild. So does a paste
// whose reads of the host were not answered whole (the in-use answer, once
// a command, or kPasteNotReadText), one with a field the next load would
// remove (kPasteRemovedByLoadText), one after which the design holds more
// fields than a Save stores (kPasteTooManyFieldsText), one whose field has
// a domain the host does not know (kPasteValueRefusedText), one that makes
// a repeating group where the property sheet could not
// (kPasteValueRefusedText), and one after which a Save would meet what it
// does not meet without the copy: a field beyond the last column
// (kPasteBeyondColumnsText) or a finding of the design checks, which the
// Save would ask about (kPasteDesignCheckText).
void gPasteFromClipboard(Node *oNode, qint16 iOneLevelDeep);

// Pastes a copy of each field or picture node of sources at the node, one
// level deep, as gPasteFromClipboard pastes a copy of it (with the values
// its document does not hold), but without the clipboard, which keeps what
// it holds; the node is selected for them. All or nothing: a copy the
// paste refuses (its box says why) takes the copies made before it back,
// and copies after which the design holds more fields than a Save stores,
// or that would take the last free field slot (glSpareFieldSlots), are
// refused before any is made (kCopiesTooManyFieldsText, kPasteNoRoomText).
// True when every copy was made; false, with the design, the tree and its
// selection as they were (given back once, from one snapshot taken before
// the node was selected), otherwise.
bool gbPasteFieldCopies(const QList<Node *> &sources, Node *oNode);

// The document a Cut puts on the clipboard once its delete is carried out
// (gbCopyDocument), made only when the paste's check of documents takes
// it: a Cut deletes nothing its paste would not give back. False, with
// document untouched, when none was made (the reason has been told) or
// when the check refuses it (kCutNotPastableText's box says why).
bool gbCutDocument(Node *oNode, QString &document);

// The paste's steps on pasteState().msPastedXml; the document must have
// passed gbPastableDocument.
void mImportXmlDocument(qint16 iOneLevelDeep);
qint32 mlCountOccurrences(const QString &sText, const QString &sFind);
// Each makes the records of the item whose property block follows lStart
// and of its children and gives the position of the item's end tag; 0 when
// the text does not have the shape they expect.
qint32 mlParseGroupXml(qint32 lStart, const QString &sText);
qint32 mlParseFieldXml(qint32 lStart, const QString &sText, qint16 iOneLevelDeep);
qint32 mlCreatePastedGroup(qint32 lStart, const QString &sText);
qint32 mlCreatePastedField(qint32 lStart, const QString &sText, qint16 iOneLevelDeep);
// Gives the fields in slots the values the next load reads back once a
// Save has stored them: their table-field definitions as the host knows
// them, their rows and texts as the store writes and the load reads them
// (gReadBackFieldRows, gReadBackTextRow), their domains fetched and the
// load's sync with them (the field length from the display length among
// its rules), and the single-occurrence label texts of their codes and the
// texts of new groups fetched afresh. True when every host answer it used
// was a real one; false, at the first read that was not answered whole
// (refused, cut short, or met the dictionary in use), with the model part
// way: the caller gives the design back.
bool mReadPastedFieldsBack(const QList<qint32> &slots);
// A document group number or omod as the design's new number; 0 stays 0.
qint32 mlShiftGroupLink(qint32 v);
qint32 mlShiftOmod(qint32 v);

} // namespace qme
