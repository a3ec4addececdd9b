#pragma once

// Context help of the property sheet: the help topics of its input
// controls, the pages of its kinds and tabs, and the decision what F1 or
// the mouse over a watched control shows. The widget filter that feeds it
// (properties/SheetHelpFilter.h) only reports events by control name.

#include "platform/SheetControls.h"

#include <QString>
#include <QtGlobal>

namespace qme {

// The kinds of control that are watched for help: check boxes, text boxes,
// option buttons and the two kinds of combo box.
bool gbIsHelpInputKind(SheetControlKind kind);

// Fills gcolHelpTopics from the table of (page, control) pairs, once per
// run; does nothing either when gbHelpTableFilled is set already.
void gInitHelpTopics();

// The help page of tab 1 to 7 of the field sheet; "" for any other tab.
QString gsGetTabHelpPage(qint16 iTab);

// The page the Help button opens for a sheet kind (the window's Tag); on
// the field sheet the page of iTab. "" for an unknown kind.
QString gsSheetHelpPage(const QString &sKind, qint16 iTab);

// The topic of a control, "page#anchor", after the two substitutions
// (cboDefaultValue and txtDefaultValue use chkDefault's topic,
// txtDomainPackage txtDomainCode's); "" for a control without a topic.
QString gsControlHelpTopic(const QString &sControlName);

// Shows the topic of a control of the window through the platform's help,
// or error 16 when there is no help file; a control without a topic shows
// nothing. The desktop's viewer opens on its own, so the window is only
// named. Always 0.
qint32 glShowControlHelp(const QString &sWindow, const QString &sControlName);

// What the help filter hands to glSubclassWndProc.
enum class SubclassMessage {
    Help,         // F1 pressed while the control has the focus
    MouseEntered, // the mouse entered the control
};
// What happens to the event afterwards.
enum class SubclassAnswer {
    PassOn, // the control gets the event as if nothing had watched it
    UsedUp, // the control never sees it
};

// The handler of the watched controls: F1 on a watched control shows its
// help, enabled or not, and is used up; the mouse entering a watched
// control that is disabled shows its help and goes on to the control.
// Without a help file the mouse path shows error 16 once per run only. An
// event of a control that is not watched goes on untouched.
SubclassAnswer glSubclassWndProc(SheetControls &controls, const QString &sControl,
                                 SubclassMessage uMsg);

} // namespace qme
