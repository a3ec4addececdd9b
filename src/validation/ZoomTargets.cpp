/*
 * Runs the host sessions behind two boxes of the zoom page: one picks the zoom target, the other a
 * field of the target's main table. The target zoom branches on the name of the chosen zoom type
 * and leaves the main table in gsZoomSessionTable, or empties it. The return-field zoom starts
 * from that table and looks it up from the target box when it is empty. Both handlers note their
 * box's text before the session runs, so that a refusal or an empty choice leaves the earlier text
 * standing.
 */
#include "validation/ZoomTargets.h"

#include "host/TableDescriptions.h"
#include "platform/SheetControls.h"
#include "validation/HostChecks.h"
#include "validation/SheetCallbacks.h"
#include "validation/ZoomSessions.h"
#include "validation/ZoomTypes.h"
#include "validation/globals.h"

namespace qme {

namespace {

const QString kZoomTo = QStringLiteral("txtFieldZoomTo");
const QString kParallelMenus = QStringLiteral("txtZoomToParallelMenus");
const QString kReturnField = QStringLiteral("txtZoomReturnField");
const QString kSessionTableZoom = QStringLiteral("cmdZoomSessionTable");

const QString kSessionType = QStringLiteral("session");
const QString kMenuType = QStringLiteral("menu");

constexpr qint16 kOwnCheck = 2;

// The return field can be chosen only from a session with a main table.
void enableReturnField(SheetControls &c, bool enabled)
{
    c.setEnabled(kReturnField, enabled);
    c.setEnabled(kSessionTableZoom, enabled);
}

void zoomToSession(SheetControls &c, SheetCallbacks &sheet, const QString &previous)
{
    const tZoomSessionRow &row = gZoomSessionRow(ZoomSession::ZoomTargetSession);
    QString record;
    // A refusal returns before anything is written: the box, gsZoomSessionTable and the return
    // field's state stay as they were.
    if (!gbRunZoomSession(sheet, row, record)) {
        c.setFocus(kZoomTo);
        return;
    }
    const tZoomRecord chosen(row, record);
    // The parts come back trimmed, so a record of blanks joins to an empty target, which is how an
    // abandoned choice is told apart.
    const QString target = chosen.text("cpac") + chosen.text("cmod") + chosen.text("cses");
    if (target.isEmpty()) {
        c.setText(kZoomTo, previous);
    } else {
        c.setText(kZoomTo, target);
        // A refused target is put back by its check, which has the focus.
        if (!sheet.mbValidate_OnLostFocus(kZoomTo, kOwnCheck, QString()))
            return;
    }
    // Reached only when the check did not refuse the target, so a refused one never replaces the
    // main table here. With mpac blank there is no table for the return field's session to start
    // at, and its box and button are disabled.
    if (chosen.text("mpac").isEmpty()) {
        gsZoomSessionTable.clear();
        enableReturnField(c, false);
    } else {
        gsZoomSessionTable = chosen.text("mpac") + chosen.text("mmod") + chosen.text("mfln");
        enableReturnField(c, true);
    }
    c.setFocus(kZoomTo);
}

void zoomToMenu(SheetControls &c, SheetCallbacks &sheet, const QString &previous)
{
    const tZoomSessionRow &row = gZoomSessionRow(ZoomSession::ZoomTargetMenu);
    QString record;
    if (!gbRunZoomSession(sheet, row, record)) {
        c.setFocus(kZoomTo);
        return;
    }
    const tZoomRecord chosen(row, record);
    const QString target = chosen.text("cpac") + chosen.text("cmod") + chosen.text("cmen");
    if (target.isEmpty()) {
        c.setText(kZoomTo, previous);
    } else {
        // Written before the target's check runs, so that the check meets the new target together
        // with its own parallel menus and not those of the previous one.
        c.setText(kParallelMenus, chosen.text("parm"));
        c.setText(kZoomTo, target);
        if (!sheet.mbValidate_OnLostFocus(kZoomTo, kOwnCheck, QString()))
            return;
    }
    // A menu has no main table.
    gsZoomSessionTable.clear();
    c.setFocus(kZoomTo);
}

// The main table of the session the zoom target names, when the target can
// name one: a session code longer than its column names no session, and
// the host is not asked.
QString mainTableOfTarget(const QString &target)
{
    const QString sessions = QStringLiteral("kxadv200");
    const QString sessionColumn = QStringLiteral("cses");
    const qint32 sessionStart = glGetFieldStart(sessions, sessionColumn, false);
    // The start counts from 1, so sessionStart - 1 characters of the target come before the
    // session code. Were the start 6, a target of 13 characters would leave 13 - 5 = 8 for the
    // code, and that is compared with the column's length.
    if (target.size() - (sessionStart - 1) > glGetFieldLength(sessions, sessionColumn))
        return QString();
    return gsMainTableOfSession(target);
}

} // namespace

void cmdZoomFieldZoom_Click(SheetControls &controls, SheetCallbacks &sheet)
{
    const QString previous = controls.text(kZoomTo);
    const QString type = gsChosenZoomType(controls);
    if (type == kSessionType)
        zoomToSession(controls, sheet, previous);
    else if (type == kMenuType)
        zoomToMenu(controls, sheet, previous);
    else
        gsZoomSessionTable.clear();
}

void cmdZoomSessionTable_Click(SheetControls &controls, SheetCallbacks &sheet)
{
    const QString target = controls.text(kZoomTo);
    // A table already known is kept; the lookup runs only to fill an empty one, and its result
    // stays in the global for later use.
    if (!target.trimmed().isEmpty() && gsZoomSessionTable.isEmpty())
        gsZoomSessionTable = mainTableOfTarget(target);
    if (gsChosenZoomType(controls) != kSessionType || gsZoomSessionTable.isEmpty())
        return;

    // The start key comes from the target's main table, not from the box.
    const QString previous = controls.text(kReturnField);
    // From here the box is empty, so each way out has to fill it again: with the previous text
    // after a refusal or an empty choice, else with the chosen field.
    controls.setText(kReturnField, QString());

    const tZoomSessionRow &row = gZoomSessionRow(ZoomSession::ReturnField);
    QString record;
    if (!gbRunZoomSession(sheet, row, record)) {
        controls.setText(kReturnField, previous);
        controls.setFocus(kReturnField);
        return;
    }
    QString field = tZoomRecord(row, record).tableFieldText();
    // Tested by its ending, because the "." is in the name even when no field follows it.
    if (field.endsWith(QLatin1Char('.')))
        field.clear();
    controls.setText(kReturnField, field.isEmpty() ? previous : field);
    controls.setFocus(kReturnField);
}

} // namespace qme
