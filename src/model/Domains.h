#pragma once

#include <QString>
#include <QtGlobal>

namespace qme {

// Data types of a domain (its lDataType) that the rules single out.
inline constexpr qint16 kDataTypeString = 6;
inline constexpr qint16 kDataTypeEnum = 7;
inline constexpr qint16 kDataTypeText = 10;
inline constexpr qint16 kDataTypeMultiByteString = 11;
// A string whose display length follows the field, not the domain.
inline constexpr qint16 kDataTypeNoMaxDisplay = 12;

// The element of gaDomains whose key equals name without leading and
// trailing blanks (the first of 1 to giNrOfDomains). A name not found is
// added as a bare record (key only, data type 0 = not fetched yet) that the
// domain fetch fills later; the array grows 5 records at a time. Returns 0
// when the list is full and no record can be added.
qint16 giFindOrAddDomain(const QString &name);

// Points field fieldIndex of gaFields at the domain name and returns the
// domain's index. A field that already points at a record whose key equals
// name exactly keeps it; otherwise the domain is found or added as by
// giFindOrAddDomain. The second argument is not read; callers pass an empty
// text. Returns 0 and leaves the field as it was when the field lies outside
// gaFields or no domain record can be given.
qint16 giSetFieldDomain(qint32 fieldIndex, const QString &unused, const QString &name);

} // namespace qme
