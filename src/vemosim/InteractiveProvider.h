#pragma once

// The session provider of the program: each session is a modal Qt Widgets
// dialog, and the call returns when the dialog is closed.
//
//   Pick          "sessionPicker": the session's rows in key order with
//                 every column, the start row selected, a filter box over
//                 all columns ignoring case, which has the focus; Up, Down,
//                 Page Up and Page Down in it move the selection
//                 (PickerLogic). OK, a double click or Enter picks the
//                 selected row; Cancel or closing is no choice.
//   FormCommands  "sessionCommands": the form's kxadv316 rows, editable; Add
//                 makes a row with the next sern, Remove drops the selected
//                 one (SessionCommandList). OK answers the edits, Cancel
//                 changes nothing.
//   Maintenance   "sessionMaintenance": a box naming the session, its table
//                 and start key.
//   FormSession   "sessionFormView": the session code and the view asked
//                 (n 1 single-occurrence, else multi-), then the fields of
//                 the form's last runtime form with their groups, columns
//                 and lines in tree order ("formViewFields"), or the line
//                 "no runtime form" when there is none; Close ends it.
//   DocumentView  "sessionDocument": the documentation, read-only.
//   DocumentEdit  "sessionDocument": the documentation in an editor; Save
//                 answers its text, Cancel keeps it.
//
// OK of the form commands and Save of the documentation hand the answer to
// the host's store (SessionRequest::store) before the window closes; when
// the dictionary is in use, a warning box "sessionInUse" says so and the
// window stays open with what was typed, for another OK.
//   ScriptView    "sessionScript": the script, read-only.
//   IconChoice    "sessionIcons": the group's icons with their pictures, the
//                 icon sent selected; OK or a double click picks.
//
// The dialogs are children of the active window and show the normal
// pointer while they are open. Sessions need a QApplication: without one
// every session fails and is answered as cancelled.

#include "vemosim/SessionProvider.h"

namespace qme::sim {

class InteractiveProvider final : public SessionProvider
{
public:
    SessionAnswer answer(const SessionRequest &request) override;
    // Shows the reason in a warning box.
    void answerRefused(const SessionRequest &request, const QString &reason) override;
};

} // namespace qme::sim
