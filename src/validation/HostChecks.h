#pragma once

// The checks of the boxes that name something the host keeps rather than
// the design: the field's message code, its zoom target (a session or a
// menu, with the parallel menus that go with a menu), the zoom return
// field, the picture's icon and the parent table of a selection group.
// Each asks the host whether the thing exists, shows the host's message
// when it does not and answers false; the message code and the zoom target
// then show their earlier value again. A zoom target accepted as another
// session than the one accepted last empties the zoom return field.
//
// A look-up the host did not answer (another program holds the dictionary,
// or the call failed) says nothing about the code: the check refuses
// without a message of its own (the call path has told the user why),
// every box keeps what the user typed, and nothing is noted as accepted,
// so that the next check asks again.

#include "model/HostFill.h"

#include <QString>

namespace qme {

class SheetControls;

// What a look-up made of a code: the host knows it, the host answered that
// it does not, or the host gave no answer.
enum class HostExistence { Known, Unknown, NotAnswered };

// Runs lookUp (true: the thing exists) and tells a false that the host
// answered from one made of a missed answer.
template<typename LookUp>
HostExistence gHostExistence(LookUp lookUp)
{
    const HostAnswerWatch answers;
    if (lookUp())
        return HostExistence::Known;
    return answers.allReal() ? HostExistence::Unknown : HostExistence::NotAnswered;
}

// Whether the host knows what the named box holds: "txtMessage" (a message
// of the form's package), "txtFieldZoomTo" (a session or a menu, by the
// chosen zoom type; a session found leaves its main table in the Tag of
// the session-table zoom button) or "txtDomainCode" (the domain of the two
// domain boxes). Any other name: false.
bool mbExistsInHost(SheetControls &controls, const QString &sControlName);
// The same, telling a look-up the host did not answer apart.
HostExistence gExistenceInHost(SheetControls &controls, const QString &sControlName);

// The main table (package, module and number joined) of the session the
// zoom target names, split by the column widths of the sessions' table and
// asked with its VRC; "" when the host does not know the session or the
// session has none.
QString gsMainTableOfSession(const QString &target);

bool mbValidateMessage(SheetControls &controls);
bool mbValidateFieldZoomTo(SheetControls &controls);
bool mbValidateZoomReturnField(SheetControls &controls);
bool mbValidateIcon(SheetControls &controls);
bool mbValidateParentTable(SheetControls &controls);

} // namespace qme
