#pragma once

// The four queries of the design load, one per kind of stored row (groups
// in kxadv315; fields in kxadv301 joined with kxadv308; the fields' texts
// in kxadv302; form commands in kxadv316), and their reading on glObjectSet.
// The load reads the form through them, and the check before a store reads
// the same rows again through them, so that both see the rows alike.

#include "model/StoredRows.h"

#include <functional>

#include <QString>
#include <QtGlobal>

namespace qme {

struct tDesignQuery
{
    QString columns;
    QString tables;
    QString condition;
    QString order;
    // The length of one fetched record (for the texts the most one can take).
    qint32 recordLength = 0;
};

// The query of kind on the form being edited, as the load defines it; for
// the texts with a field sequence above 0, narrowed to that one field's
// row. False, with condition empty, when the form key is refused
// (gbFormKeyCondition) or, for the texts, the table has no record length.
bool gbDesignQuery(StoredQuery kind, tDesignQuery &query, qint32 fieldSequence = 0);

// The condition of the field query: kxadv301.cmba REFERS TO kxadv308 AND
// the form-key condition of kxadv301. Empty when the form key is refused.
QString gsFieldQueryCondition();

// Defines the query of kind on glObjectSet (with the texts' field
// sequence as gbDesignQuery takes it) and gives back its handle, 0 or less
// when the form key was refused or the host defined none; design receives
// the query.
qint32 glDefineDesignQuery(StoredQuery kind, tDesignQuery &design, qint32 fieldSequence = 0);

// Reads the defined query in batches (gbFetchQueryRows, which closes it),
// handing each batch to parse; afterFullBatch runs after a full batch,
// before the next fetch. True when every fetch was answered and every
// batch parsed completely. When print is given it receives the answers of
// a complete read (state Read), or nothing (state NotRead) otherwise.
bool gbReadDesignQuery(qint32 query, const tDesignQuery &design,
                       const std::function<bool(const QString &batch, qint32 rows)> &parse,
                       tRowsPrint *print = nullptr,
                       const std::function<void()> &afterFullBatch = {});

} // namespace qme
