#pragma once

#include <QString>
#include <QtGlobal>

namespace qme {

// The condition of a data-access query on the first index of a design
// table, from the form being edited:
//
//   <table>._index1 = {'<language>','<package>','<version>','<release>',
//                      '<customer>','<module>','<form code>'}
//
// (one line), the fixed-width values with their trailing blanks. With a
// field sequence above 0 the condition names that one field's row: the form
// code's quote is followed by "," and the sequence instead of "}" alone,
// ...,'1110m0001',5}.
//
// The values come from the command line and the host. A value holding a
// quote, a brace, a comma or a control character (gbIsSafeConditionValue,
// host/Kirv.h) would change the query rather than fill it: the condition
// is then refused with a log line, and false is returned with condition
// left empty. Callers define no query then.
bool gbFormKeyCondition(const QString &table, QString &condition, qint32 fieldSequence = 0);

} // namespace qme
