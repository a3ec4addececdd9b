// The Help menu: the page on using the editor, the table of contents and
// the index of the help file, each through the platform's help. Without a
// help file each says so and opens nothing; a page the desktop could not
// show is named in a box with where it is.

#include "editor/MainWindow.h"

#include "model/Log.h"
#include "model/Messages.h"
#include "platform/Help.h"
#include "platform/Platform.h"

namespace qme {

const QString &frm_QuillmarEditor::helpContentsTopic()
{
    static const QString topic = QStringLiteral("/qme/onlinemanual/to_use_the_quillmar_editor.htm");
    return topic;
}

QString frm_QuillmarEditor::gsPageNotShownText(const HelpPage &page)
{
    if (page.outcome == HelpPage::Missing) {
        if (page.path.isEmpty())
            return QStringLiteral("The help has no such page.");
        return QStringLiteral("The help page could not be shown: there is no file\n") + page.path;
    }
    return QStringLiteral("The help page could not be shown: no program of the desktop opened "
                          "it. Open it in a browser; the page is\n")
        + page.path;
}

QString frm_QuillmarEditor::gsFileNotShownText(const QString &path)
{
    return QStringLiteral("The file could not be shown: no program of the desktop opened it. "
                          "The file is\n")
        + path;
}

bool frm_QuillmarEditor::gbPageShown(const HelpPage &page)
{
    if (page.outcome == HelpPage::Shown)
        return true;
    const QString text = gsPageNotShownText(page);
    gLogMessage(text);
    prompts().messageBox(text, vbExclamation | vbOKOnly, kApplicationTitle);
    return false;
}

bool frm_QuillmarEditor::gbShowFile(const QString &path)
{
    // The path is one argument of the viewer, never part of a command line.
    if (files().openWithViewer(path))
        return true;
    const QString text = gsFileNotShownText(path);
    gLogMessage(text);
    prompts().messageBox(text, vbExclamation | vbOKOnly, kApplicationTitle);
    return false;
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
        gbPageShown(help().showTopic(gsHelpFile, helpContentsTopic()));
}

void frm_QuillmarEditor::mnuHSearch_Click()
{
    if (mbHelpFileThere())
        gbPageShown(help().showContents(gsHelpFile));
}

void frm_QuillmarEditor::mnuHGlossary_Click()
{
    if (mbHelpFileThere())
        gbPageShown(help().showIndex(gsHelpFile));
}

} // namespace qme
