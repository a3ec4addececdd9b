#pragma once

// Copy to the clipboard and the debug view: the export of one node of the
// main tree as an item document, its walk over the subtree, the debug file
// with its stylesheet, and the deletion of the debug files at exit.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qme {

class Node;

// The boxes of the export, shown with the application title and style 48.
inline const QString kCopyFailedText
    = QStringLiteral("The clipboard could not be written; nothing was copied.");
inline const QString kDebugFileFailedText = QStringLiteral("The debug file could not be written: ");

// Exports the node's group or field after rebuilding the links from the
// tree. bToClipboard True puts the clipboard form, with the whole subtree,
// on the clipboard as plain text; False writes the debug form as the next
// numbered debug file "qme<n>.xml" of the temporary folder, with the
// stylesheet at the first one of the run. True when the text is on the
// clipboard (read back) or the file was written; a failed clipboard or file
// shows its box. A null node does nothing; once giDebugXmlCount holds 32767
// the debug view writes nothing more.
bool gExportNodeToXml(Node *oNode, bool bToClipboard);

// The document the clipboard form of gExportNodeToXml puts on the
// clipboard, given to the caller instead: the clipboard keeps what it
// holds. False, with document untouched, for a null node or when the links
// could not be rebuilt (the form commands that were due could not be read;
// their load has said why).
bool gbCopyDocument(Node *oNode, QString &document);
// Puts a document gbCopyDocument made on the clipboard, as plain text in
// place of everything the clipboard held. True when the clipboard holds it
// (read back), which keeps the records the document was written with for
// its paste (clipboard/CopiedRecords.h); false, after kCopyFailedText's
// box, otherwise.
bool gbPutDocumentOnClipboard(const QString &document);

// Appends the group or field element of the slot to the writer's document,
// with its children in the clipboard form.
void mWriteGroupXml(qint32 lGroupIndex, bool bToClipboard);
void mWriteFieldXml(qint32 lFieldIndex, bool bToClipboard);

// The debug file of number n: gsTempPath, "/qme", n and ".xml".
QString gsDebugFilePath(qint32 n);
// Inserts the stylesheet reference on its own line between the writer
// document's declaration and "<body>".
void mInsertStylesheetRef();
// Writes "qme.xsl" into the temporary folder at the first call of a run:
// the flag is raised before the file is opened, so a failed write is not
// tried again. False when it was to be written and could not be.
bool mWriteDebugStylesheet();
// The 292 lines of the stylesheet, without their line ends.
QStringList gDebugStylesheetLines();

// The debug view's part of the clean-up at exit: with gbStylesheetWritten,
// "qme.xsl" and every file of the temporary folder named "qme", decimal
// digits and ".xml" are deleted and the flag lowered.
void gDeleteDebugFiles();

} // namespace qme
