#pragma once

// The whole design the model holds, as lines of text to compare: every
// member of every live group, field and form command by name, the omod
// list and the design's own flags. Left out is what records which reads
// the run has made, not the design: the flags of one store's transaction,
// whether the text row or the documentation was read, whether the
// table-field definition was compared, the row of the table-field picker
// a field was made from (only a loaded picker fills it) and the
// multi-occurrence label text (the host's, asked for when a view shows
// it). Left out too are the zoom's parallel menus: the field row always
// carries "1" for them, whatever the record holds, and no window shows
// them. A field's domain is compared by its key, a picture size for
// pictures only, and the number of a table column's elements by whether
// there are several.

#include <QStringList>

namespace qme::test {

QStringList designRecordLines();

// The lines where two lists differ (the first eight), both as they stand
// there, named by before and after; empty when they are the same.
QString recordDifferences(const QStringList &before, const QStringList &after,
                          const QString &beforeName, const QString &afterName);

} // namespace qme::test
