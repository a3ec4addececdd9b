// The two preview commands of the File menu: the layout is computed for the
// preview (with the label texts it fetches for it) and the preview's plan
// built, then the editor is locked and a new preview window shows the
// single- or multi-occurrence view.

#include "editor/MainWindow.h"

#include "host/CallPath.h"
#include "host/globals.h"
#include "layout/Alignment.h"
#include "model/CommandScope.h"
#include "model/HostFill.h"
#include "model/Messages.h"
#include "model/SavePreparation.h"
#include "model/VisitedElements.h"
#include "model/globals.h"
#include "platform/Platform.h"
#include "preview/PreviewDialog.h"
#include "preview/globals.h"

namespace qme {

namespace {

// A read of the texts the preview shows was not answered whole (for a
// reason other than the dictionary in use, which the in-use answer tells).
const QString kPreviewNotReadText = QStringLiteral(
    "The texts of the preview could not be read from the host; no preview was opened.");

// Whether one of the form's top-level groups, walked from its first
// sub-group along the next-group links, is a virtual group: fields stand
// directly under the form beside its groups.
bool mbTopLevelHasVirtualGroup()
{
    if (gaGroups.empty())
        return false;
    VisitedElements visited(QStringLiteral("group"));
    for (qint32 number = gaGroups.front().lChildGroup; number > 0;) {
        const qint32 index = number - 1;
        if (size_t(index) >= gaGroups.size() || !visited.enter(index))
            return false;
        const tGroup &group = gaGroups[size_t(index)];
        if (group.bVirtualGroup)
            return true;
        number = group.lNextGroup;
    }
    return false;
}

} // namespace

void frm_QuillmarEditor::mnuOPreview_Click()
{
    mRunPreviewCommand(true);
}

void frm_QuillmarEditor::mnuOPreviewMO_Click()
{
    mRunPreviewCommand(false);
}

void frm_QuillmarEditor::mRunPreviewCommand(bool bSingleOcc)
{
    const CommandScope command;
    busyPointer().setBusy(true);
    gbPreviewLayout = true;
    gbPreviewSingleOcc = bSingleOcc;
    glShowMessage(4, 7, -1);
    // The preview shows the host's texts (the labels, the domains' texts,
    // the multi-occurrence headings): one that was not answered whole would
    // show a blank or another width, so no preview is opened then.
    const HostAnswerWatch reads;
    const DictionaryInUseWatch inUse;
    const auto notOpened = [] {
        gbPreviewLayout = false;
        glShowMessage(4, 1, -1);
        busyPointer().setBusy(false);
    };
    // Form commands that were due and could not be read leave the links
    // as they were: no preview is laid out from them (the load said why).
    if (!gCalculateAlignment()) {
        gbPreviewLayout = false;
        busyPointer().setBusy(false);
        return;
    }
    PreviewPlan plan;
    if (reads.allReal())
        plan = gBuildPreviewPlan();
    if (!reads.allReal()) {
        notOpened();
        if (inUse.met() || gbDictionaryInUseInCommand())
            gTellDictionaryInUse(kDictionaryInUseReadText);
        else
            prompts().messageBox(kPreviewNotReadText, vbExclamation | vbOKOnly,
                                 kApplicationTitle);
        return;
    }
    // Loose fields beside the form's groups are not shown when the groups
    // are tab pages: the user is told once, and the preview opens all the
    // same.
    if (bSingleOcc && !gaGroups.empty() && gaGroups.front().bNewPage
        && mbTopLevelHasVirtualGroup())
        glShowMessage(2, 32, 48);
    mShowPreview(std::move(plan));
    gbPreviewLayout = false;
}

} // namespace qme
