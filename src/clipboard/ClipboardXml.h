#pragma once

// The clipboard library's side of the seam through which the tree commands
// copy, paste and show the debug view.

#include "model/ClipboardXmlServices.h"

namespace qme {

class ClipboardXml : public ClipboardXmlServices
{
public:
    bool gExportNodeToXml(Node *node, bool bToClipboard) override;
    bool gbNodeDocument(Node *node, QString &document) override;
    bool gbPutDocumentOnClipboard(const QString &document) override;
    void gPasteFromClipboard(Node *node, qint16 iOneLevelDeep) override;
    bool gbPasteFieldCopies(const QList<Node *> &sources, Node *node) override;
    bool gbClipboardHasDefinition() override;
};

} // namespace qme
