#pragma once

// The layout calculation: every field and picture of
// the design gets its label column, control column, end, layout column and
// line, and every group its bCheckBoxesOnly. The grid it works on stays in
// gaAlignment (layout/globals.h) for the preview.

#include <QtGlobal>

namespace qme {

// Fetches missing domains and enumeration constants, rebuilds the links
// from the main tree (the main window's tvwGroups), makes a fresh
// gaAlignment and runs the three passes: row building, column alignment,
// write-back and line counting. While gbPreviewLayout is set it also
// fetches the missing single-occurrence label texts (one get.label each)
// and fills empty data-type texts of domains. False, with nothing laid
// out, when the link rebuild could not read the form commands that were
// due (gRebuildPointers): a command that needs the layout stops.
[[nodiscard]] bool gCalculateAlignment();

// The number of lines field fieldIndex occupies: by control type when it
// has a domain (a picture or a domain package), 0 otherwise; plus its
// single-occurrence label height when it has a label code (less 1 for a
// label beside a control). 0 for an index outside gaFields. Changes nothing.
qint16 giGetFieldHeight(qint32 fieldIndex);

} // namespace qme
