// The main window's clipboard commands: the Edit menu's enabling of Cut,
// Copy and Paste, the three commands, the debug view, and the paste entries
// through which the clipboard adds the nodes of what it pasted. The work is
// the clipboard library's, reached through its seam.

#include "editor/MainWindow.h"

#include "clipboard/Export.h"
#include "clipboard/globals.h"
#include "model/ClipboardXmlServices.h"
#include "model/CommandScope.h"
#include "model/Items.h"
#include "model/globals.h"
#include "platform/NodeTreeView.h"
#include "platform/Platform.h"

#include <QMenu>

namespace qme {

void frm_QuillmarEditor::mnuEdit_Click()
{
    const Node *selected = m_groups.selectedItem();
    const bool item = selected && glKeyIndex(selected->key()) != 0;
    const bool readOnly = editMode(QLatin1Char('r'));
    ClipboardXmlServices *clipboardXml = clipboardXmlServices();
    setMenuItemEnabled(QStringLiteral("mnuECopy"), item);
    setMenuItemEnabled(QStringLiteral("mnuECut"), item && !readOnly);
    setMenuItemEnabled(QStringLiteral("mnuEPaste"),
                       !readOnly && clipboardXml && clipboardXml->gbClipboardHasDefinition());
}

void frm_QuillmarEditor::mnuECopy_Click()
{
    Node *selected = m_groups.selectedItem();
    if (ClipboardXmlServices *clipboardXml = clipboardXmlServices(); selected && clipboardXml)
        clipboardXml->gExportNodeToXml(selected, true);
}

void frm_QuillmarEditor::mnuECut_Click()
{
    Node *selected = m_groups.selectedItem();
    ClipboardXmlServices *clipboardXml = clipboardXmlServices();
    if (!selected || !clipboardXml)
        return;
    // Only what reached the clipboard is deleted; the export has shown its
    // box otherwise. A delete the host could not answer (its question's
    // text, or the reads before it) leaves the node, and the cut then
    // changes nothing: the clipboard gets back what the user had on it. A
    // delete answered No keeps the copy, as Copy would have.
    const QString key = selected->key();
    const QString before = clipboard().text();
    if (!clipboardXml->gExportNodeToXml(selected, true))
        return;
    const HostAnswerWatch answers;
    mnuEDelete_Click();
    if (m_groups.node(key) && !answers.allReal())
        clipboard().setText(before);
}

void frm_QuillmarEditor::mnuEPaste_Click()
{
    Node *selected = m_groups.selectedItem();
    ClipboardXmlServices *clipboardXml = clipboardXmlServices();
    if (!selected || !clipboardXml)
        return;
    clipboardXml->gPasteFromClipboard(selected, 0);
    mUpdateCommandStates();
}

void frm_QuillmarEditor::mShowDebugView()
{
    Node *selected = m_groups.selectedItem();
    ClipboardXmlServices *clipboardXml = clipboardXmlServices();
    if (!selected || !clipboardXml)
        return;
    if (!clipboardXml->gExportNodeToXml(selected, false))
        return;
    gbShowFile(gsDebugFilePath(giDebugXmlCount));
}

void frm_QuillmarEditor::mPasteGroups(qint32 lCurGroupIndex)
{
    // The view takes the pasted nodes in once, as after the fill.
    detachTreeView();
    m_commands.mPasteGroups(lCurGroupIndex);
    attachTreeView();
    focusTree();
}

void frm_QuillmarEditor::mPasteFields(qint32 lCurFieldIndex, bool iOneLevelDeep)
{
    detachTreeView();
    m_commands.mPasteFields(lCurFieldIndex, iOneLevelDeep);
    attachTreeView();
    focusTree();
}

void frm_QuillmarEditor::connectClipboardCommands()
{
    // The Edit menu sets its items each time it opens, from the menu bar or
    // as the tree's pop-up.
    if (QMenu *edit = m_menus.value(QStringLiteral("mnuEdit")))
        connect(edit, &QMenu::aboutToShow, this, [this] { mnuEdit_Click(); });
}

} // namespace qme
