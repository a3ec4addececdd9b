/*
 * Builds the text of the design's stored-row queries, has the host define them and reads their
 * rows back. gbDesignQuery fills a tDesignQuery for one kind of row, and glDefineDesignQuery
 * passes it on to glKirvDefineQuery. The same tDesignQuery must then go to gbReadDesignQuery with
 * the handle, because its record length is what the batch fetch works with. A refused form key
 * ends this path before the host is asked.
 */
#include "store/DesignQueries.h"

#include "host/Kirv.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "store/BatchFetch.h"
#include "store/CommandRows.h"
#include "store/FieldRows.h"
#include "store/FormKeyCondition.h"
#include "store/GroupRows.h"
#include "store/TextRows.h"

namespace qme {

namespace {

const QString kQueryGroupTable = QStringLiteral("kxadv315");
const QString kQueryFieldTable = QStringLiteral("kxadv301");
const QString kQueryPlacementTable = QStringLiteral("kxadv308");
const QString kQueryTextTable = QStringLiteral("kxadv302");
const QString kQueryCommandTable = QStringLiteral("kxadv316");

} // namespace

// The form key restricts kxadv301 alone; the REFERS TO join is what ties the kxadv308 rows to it.
QString gsFieldQueryCondition()
{
    QString condition;
    if (!gbFormKeyCondition(kQueryFieldTable, condition))
        return QString();
    return kQueryFieldTable + QStringLiteral(".cmba REFERS TO ") + kQueryPlacementTable
        + QStringLiteral(" AND ") + condition;
}

bool gbDesignQuery(StoredQuery kind, tDesignQuery &query, qint32 fieldSequence)
{
    // A reused query is emptied first, since the texts and commands set no order and would
    // otherwise keep an earlier one.
    query = tDesignQuery();
    switch (kind) {
    case StoredQuery::Groups:
        query.columns = gsGroupQueryColumns();
        query.tables = kQueryGroupTable;
        query.order = kQueryGroupTable + QStringLiteral(".grpi");
        query.recordLength = mGetRecordLength(kQueryGroupTable);
        return gbFormKeyCondition(kQueryGroupTable, query.condition);
    case StoredQuery::Fields:
        query.columns = gsFieldQueryColumns();
        query.tables = kQueryFieldTable + QStringLiteral(", ") + kQueryPlacementTable;
        query.order = kQueryFieldTable + QStringLiteral(".omod");
        // A joined row arrives as one record, so both lengths add up: 120 and 80 give 200, hence
        // batches of 32750 div 200 = 163 rows.
        query.recordLength
            = qMax(mGetRecordLength(kQueryFieldTable) + mGetRecordLength(kQueryPlacementTable), 0);
        query.condition = gsFieldQueryCondition();
        return !query.condition.isEmpty();
    case StoredQuery::Texts:
        query.columns = gsTextQueryColumns();
        query.tables = kQueryTextTable;
        query.recordLength = mGetRecordLength(kQueryTextTable);
        // Without a record length the condition is never built and stays empty. The other kinds
        // ignore fieldSequence.
        return query.recordLength > 0
            && gbFormKeyCondition(kQueryTextTable, query.condition, fieldSequence);
    case StoredQuery::Commands:
        query.columns = gsCommandQueryColumns();
        query.tables = kQueryCommandTable;
        query.recordLength = mGetRecordLength(kQueryCommandTable);
        return gbFormKeyCondition(kQueryCommandTable, query.condition);
    }
    return false;
}

qint32 glDefineDesignQuery(StoredQuery kind, tDesignQuery &design, qint32 fieldSequence)
{
    if (!gbDesignQuery(kind, design, fieldSequence))
        return 0;
    return glKirvDefineQuery(glObjectSet, design.columns, design.tables, design.condition,
                             design.order);
}

bool gbReadDesignQuery(qint32 query, const tDesignQuery &design,
                       const std::function<bool(const QString &batch, qint32 rows)> &parse,
                       tRowsPrint *print, const std::function<void()> &afterFullBatch)
{
    if (print)
        *print = tRowsPrint();
    // Answers gather here first and reach print only after a complete read, so a read that breaks
    // off midway leaves it reset.
    QList<tRowsAnswer> answers;
    const bool complete = gbFetchQueryRows(
        query, design.recordLength,
        [&](const QString &batch, qint32 rows) {
            // The answer shares the batch's text: noting it copies nothing.
            if (print)
                answers.append({rows, batch});
            return parse(batch, rows);
        },
        afterFullBatch);
    if (complete && print) {
        print->state = tRowsPrint::State::Read;
        print->answers = std::move(answers);
    }
    return complete;
}

} // namespace qme
