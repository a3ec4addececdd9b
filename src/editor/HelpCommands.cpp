// The Help menu: the page on using the editor, the table of contents and
// the index of the help file, each through the platform's help. Without a
// help file each says so and opens nothing.

#include "editor/MainWindow.h"

#include "model/Messages.h"
#include "platform/Help.h"
#include "platform/Platform.h"

namespace qme {

const QString &frm_QuillmarEditor::helpContentsTopic()
{
    static const QString topic = QStringLiteral("/qme/onlinemanual/to_use_the_quillmar_editor.htm");
    return topic;
}

bool frm_QuillmarEditor::mbHelpFileThere()
{
    if (!gsHelpFile.isEmpty())
        return true;
    glShowMessage(2, 16, 48);
    return false;
}

void frm_QuillmarEditor::mnuHContents_Click()
{
    if (mbHelpFileThere())
        help().showTopic(gsHelpFile, helpContentsTopic());
}

void frm_QuillmarEditor::mnuHSearch_Click()
{
    if (mbHelpFileThere())
        help().showContents(gsHelpFile);
}

void frm_QuillmarEditor::mnuHGlossary_Click()
{
    if (mbHelpFileThere())
        help().showIndex(gsHelpFile);
}

} // namespace qme
