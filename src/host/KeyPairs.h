#pragma once

// The key pairs that begin the host rows of a design: the form key, shared
// by every group and field row and by the prefix of the update buffer, and
// the key of a field's documentation row in kxadv150.
//
// A key text is a run of pairs, each the column name as a data-access
// literal (gsQuoteKirv), ", " and the value: a text as a data-access
// literal, a number as bare decimal digits. Pairs are joined by ", ".

#include <QString>
#include <QtGlobal>

namespace qme {

// The form key pairs of gFormContext, in this order: cpac, cmod, cfrm, clan,
// vers, rele, cust. The fixed-width members keep their trailing blanks (a
// shorter value is filled to its width, a value is never cut); the form
// code is written as held. The table name is not used: every design table
// has the same form key. Changes nothing.
QString gsFormKeyPairs(const QString &tableName);

// The key pairs of the documentation row of the field named fieldName in
// the form of gFormContext: cpac, vers, rele, cust, ktex 4, rkey, hdre 2.
// rkey is the module (3 characters), the form code filled with blanks to 9
// characters and fieldName as given. Sets gsRecordValues to the same text.
QString gsTable150Key(const QString &fieldName);

} // namespace qme
