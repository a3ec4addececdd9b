#pragma once

// The whole design model as text, one line per member,
// "<kind> <slot>.<member> = <value>": every member of every live group,
// field, domain and form command, the omod list, the documentation deletes
// that wait for the next store and the number of field slots in use. A
// domain is named by its package and code instead of its slot, and its
// enumeration constants that hold a text follow as members of their own; a
// form command by its sequence number. An index into the domains or the
// form commands is written as what it points to (the load and a command
// may place the same domain or command elsewhere), a text without the
// blanks the host pads it with, a picture size for pictures only (the
// columns it is stored in hold other values of a field), and beside a
// field's element count whether it is an array. Nothing is left out: a
// member a command forgot to give back shows. Each user of the text leaves
// out by name what it must not compare, and says why.

#include <QString>
#include <QStringList>

namespace qme::test {

QString wholeModelText();

// The lines of wholeModelText but the domains (the host's definitions,
// read as the run needed them, not the design), and whether the design
// is changed.
QStringList designRecordLines();

// The member a line of the text names; empty for a line of another kind.
QString recordMember(const QString &line);

// The members the next start does not give back as a run left them: the
// marks of one store's transaction (bStoredToggled, b302ExistsToggled);
// the marks of which reads the run has made (the text row, the
// documentation, the table-field definition and the picker's row a field
// was made from, which only a loaded picker fills); the element count
// (the picker counts a column without elements as 0, the host's
// definition as 1: "array" is compared instead); the zoom's parallel
// menus (the store writes the constant "1" whatever the field holds, and
// no window shows them); and the multi-occurrence label text (the host's,
// asked for when a view shows it).
const QStringList &membersTheLoadDoesNotGiveBack();

// The lines where two lists differ (the first eight), both as they stand
// there, named by before and after; empty when they are the same.
QString recordDifferences(const QStringList &before, const QStringList &after,
                          const QString &beforeName, const QString &afterName);

} // namespace qme::test
