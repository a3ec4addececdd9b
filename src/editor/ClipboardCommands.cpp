// The main window's clipboard commands: the Edit menu's enabling of Cut,
// Copy and Paste, the three commands, the debug view, and the paste entries
// through which the clipboard adds the nodes of what it pasted. The work is
// the clipboard library's, reached through its seam.

#include "editor/MainWindow.h"

#include "clipboard/Export.h"
#include "clipboard/globals.h"
#include "model/ClipboardXmlServices.h"
#include "model/CommandScope.h"
#include "model/DesignSnapshot.h"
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
    // The copy is made first, as it stands before the delete, and goes on
    // the clipboard only once the delete is carried out: a delete answered
    // No, or one the host could not answer (its question's text, or the
    // reads before it), leaves the clipboard as the user had it, whatever
    // it held (an image or a page of another program included). A
    // clipboard that does not take the copy (its box says so) gives the
    // delete back: nothing is cut that is not on the clipboard. A copy
    // that a paste would refuse is no copy to cut to: its box says why,
    // and nothing is deleted. Making the copy rebuilds the links, which
    // frees the virtual groups and makes them afresh in free slots (and
    // reads the form commands when they are due): a Cut that deletes
    // nothing gives that back too, so that it leaves the design, and the
    // slots the next new item takes, as it found them.
    const QString key = selected->key();
    const DesignSnapshot before(m_groups);
    const auto giveBack = [this, &before] {
        detachTreeView();
        before.restore();
        attachTreeView();
        mUpdateCommandStates();
    };
    QString document;
    if (!clipboardXml->gbNodeDocument(selected, document)) {
        giveBack();
        return;
    }
    mnuEDelete_Click();
    if (!m_groups.node(key) && clipboardXml->gbPutDocumentOnClipboard(document))
        return;
    giveBack();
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
