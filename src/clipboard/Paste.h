#pragma once

// Paste: an item document of the clipboard made back into records of the
// model with fresh group numbers above the highest group in use and omods
// above every omod of the design, their nodes added by the main window at
// the selected node, then their domains, constants and group label texts
// fetched.
//
// A document is checked in full before anything is made: its check value,
// its shape (one definition holding one item, every item a property block
// followed only by child items), each element of its table exactly once,
// numbers that convert to their member's kind, group numbers 1 to n, omods
// above 0 and distinct, and new numbers that fit 16 bits. A document that
// fails, or that needs more field slots than are free, makes nothing.

#include <QString>
#include <QtGlobal>

namespace qme {

class Node;

inline const QString kPasteRefusedText
    = QStringLiteral("The clipboard holds no design of the Quillmar Editor; nothing was pasted.");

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
};
tPasteState &pasteState();

// The clipboard's text is a document of this editor with the right check
// value.
bool gbClipboardHasDefinition();
// The same test on a text: its "qme_id" (a decimal number with a leading
// blank or a minus sign) equals the check value of its definition text.
bool gbHasDefinition(const QString &sText);

// Pastes the clipboard's document at the node (null: nothing happens).
// iOneLevelDeep pastes only the top field of a field document, shown only
// in the multi-occurrence view and initially hidden. A refused document
// shows its box and changes nothing but the link rebuild.
void gPasteFromClipboard(Node *oNode, qint16 iOneLevelDeep);

// The whole check of a document against the design: false when it is to
// be refused. fieldsNeeded receives the number of field records the paste
// makes.
bool gbPastableDocument(const QString &sText, qint16 iOneLevelDeep, qint32 &fieldsNeeded);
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
