/*
 * Forwards each call of the clipboard interface to a free function and keeps no state of its own.
 */
#include "clipboard/ClipboardXml.h"

#include "clipboard/Export.h"
#include "clipboard/Paste.h"

namespace qme {

bool ClipboardXml::gExportNodeToXml(Node *node, bool bToClipboard)
{
    // The qme:: qualifier picks the free function; without it the name would find this member and
    // recurse without end.
    return qme::gExportNodeToXml(node, bToClipboard);
}

bool ClipboardXml::gbNodeDocument(Node *node, QString &document)
{
    return qme::gbCutDocument(node, document);
}

bool ClipboardXml::gbPutDocumentOnClipboard(const QString &document)
{
    return qme::gbPutDocumentOnClipboard(document);
}

void ClipboardXml::gPasteFromClipboard(Node *node, qint16 iOneLevelDeep)
{
    qme::gPasteFromClipboard(node, iOneLevelDeep);
}

bool ClipboardXml::gbPasteFieldCopies(const QList<Node *> &sources, Node *node)
{
    return qme::gbPasteFieldCopies(sources, node);
}

bool ClipboardXml::gbClipboardHasDefinition()
{
    return qme::gbClipboardHasDefinition();
}

} // namespace qme
