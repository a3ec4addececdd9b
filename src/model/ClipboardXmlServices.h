#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qme {

class Node;

// What the tree commands ask of the clipboard and XML export: copying a
// node's group or field to the clipboard as the editor's XML document, and
// pasting the clipboard's document at a node of the main tree. The clipboard
// subsystem installs its implementation; the accessor gives null while none
// is installed, and callers skip what they would copy or paste then.
class ClipboardXmlServices
{
public:
    virtual ~ClipboardXmlServices() = default;

    // The XML document of the node's group or field. bToClipboard True puts
    // it, with the whole subtree, on the clipboard as text; False writes it
    // as the next numbered debug file of the temporary folder. True when the
    // text is on the clipboard or the file was written; a failure has shown
    // its box.
    virtual bool gExportNodeToXml(Node *node, bool bToClipboard) = 0;
    // The document the clipboard form of gExportNodeToXml puts on the
    // clipboard, given to the caller instead: the clipboard keeps what it
    // holds. Cut takes it before its delete. False, with document
    // untouched, when none was made (the reason has been told) or when a
    // paste would refuse it (after one box that says why): nothing is cut
    // that its paste would not give back.
    virtual bool gbNodeDocument(Node *node, QString &document) = 0;
    // Puts such a document on the clipboard, in place of everything it
    // held. True when the clipboard holds it; false, after a box that says
    // so, otherwise.
    virtual bool gbPutDocumentOnClipboard(const QString &document) = 0;
    // Pastes the clipboard's document at the node: the links are rebuilt
    // from the tree, the pasted groups and fields get numbers after those in
    // use and their nodes through the tree's paste entries, and the design
    // is marked changed. iOneLevelDeep set pastes a field without its child
    // fields, shown only in the multi-occurrence view and initially hidden.
    // The selection returns to the node.
    virtual void gPasteFromClipboard(Node *node, qint16 iOneLevelDeep) = 0;
    // Pastes a copy of each field node of sources at the node, one level
    // deep, without the clipboard, which keeps what it holds; all or
    // nothing, with one box when nothing is made. True when every copy was
    // made, the node selected for them; false with the design, the tree and
    // its selection as they were: the paste gives them back, once, so the
    // caller takes no snapshot of its own.
    virtual bool gbPasteFieldCopies(const QList<Node *> &sources, Node *node) = 0;
    // The clipboard holds a document of this editor with its right check
    // value, so that Paste can be enabled.
    virtual bool gbClipboardHasDefinition() = 0;
};

// Returns the previous services so that callers can restore them; nullptr
// removes the installed ones.
ClipboardXmlServices *installClipboardXmlServices(ClipboardXmlServices *services);
// The installed services, or null while none are installed.
ClipboardXmlServices *clipboardXmlServices();

} // namespace qme
