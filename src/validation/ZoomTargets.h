#pragma once

// The two zooms of the field sheet's zoom page: the zoom target, whose
// session depends on the chosen zoom type (a session or a menu), and the
// zoom return field, a field of the target session's main table. They run
// the sessions of validation/ZoomSessions.h and keep gsZoomSessionTable,
// the target session's main table, for the return field's start key and
// check.

namespace qme {

class SheetControls;
class SheetCallbacks;

// The zoom target: by the chosen zoom type's name a session (its main
// table enables the return field) or a menu (with its parallel menus);
// any other type runs no session and forgets the target's main table.
void cmdZoomFieldZoom_Click(SheetControls &controls, SheetCallbacks &sheet);

// The return field: only for a session target whose main table is known
// (found first when it is not); the session starts at that table.
void cmdZoomSessionTable_Click(SheetControls &controls, SheetCallbacks &sheet);

} // namespace qme
