#pragma once

namespace qme {

class NodeTree;

// What the lower subsystems ask of the table-field picker while it is
// loaded: its tree of gaTableFields rows, keyed "t_" and the row, and its
// Close button (clears gbTableFieldsVisible and hides the picker),
// double-click (lists the columns of the table a childless reference row
// refers to under that row), Add button (inserts the selected row as a
// field) and whether its list is complete. The picker installs itself
// while it exists; callers skip what they would ask of a picker that is
// not there.
class TableFieldPickerServices
{
public:
    virtual ~TableFieldPickerServices() = default;

    virtual NodeTree &tvwFields() = 0;
    virtual void cmdCancel_Click() = 0;
    virtual void tvwFields_DblClick() = 0;
    virtual void cmdApply_Click() = 0;
    // True when the last fill of the list of fields was complete; false
    // when it missed a host answer (the list is then filled again at the
    // picker's next load), so that nothing is built from it.
    virtual bool listComplete() const = 0;
    // The label texts that rows borrowed from the form's fields when the
    // list was filled, made to follow the form as it stands now: a row
    // takes the label of the form's field that carries its code, and one
    // whose field is gone has its text asked of the host again, so that
    // fields made from the list do not depend on when it was filled.
    virtual void followFormLabels() { }
};

// Returns the previous picker so that callers can restore it.
TableFieldPickerServices *installTableFieldPickerServices(TableFieldPickerServices *picker);
// The loaded picker, or null while none is loaded.
TableFieldPickerServices *tableFieldPickerServices();

} // namespace qme
