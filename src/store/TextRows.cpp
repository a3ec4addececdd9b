#include "store/TextRows.h"

#include "host/CallStrings.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/Items.h"
#include "model/Log.h"
#include "model/globals.h"
#include "platform/Platform.h"
#include "store/BatchFetch.h"
#include "store/DesignQueries.h"
#include "store/RowValues.h"
#include "store/globals.h"

#include <QStringList>

namespace qme {

namespace {

const QString kTextTable = QStringLiteral("kxadv302");

// A field's own row of kxadv302 holds these where the editor has no member.
constexpr qint32 kMguiConstant = 1;
constexpr qint32 kMcurConstant = 2;

bool isLoadableSlot(qint64 sequ)
{
    return sequ >= 1 && sequ <= giNrOfFields && sequ < qint64(gaFields.size());
}

// Gives f the texts the load reads from its text row, or from none
// (exists false): the expression, the default value of a field that has
// one (bDefault) and the synchronised-field flag.
void takeTextRow(tField &f, bool exists, const QString &prop, const QString &inpc,
                 const QString &defa)
{
    if (!exists) {
        f.sInpRefExpr = kNoTextRowExpression;
        f.sDefaultValue.clear();
        return;
    }
    f.bSyncField = gbHostBoolean(prop);
    f.sInpRefExpr = inpc;
    if (f.bDefault)
        f.sDefaultValue = defa;
}

// The columns of the field's kxadv302 row, each handed to row as the store
// writes it (tPairsRow, tImageRow).
template <typename Row>
void writeTextRow(const tField &f, Row &row)
{
    row.number(QStringLiteral("sequ"), f.lFieldId);
    row.number(QStringLiteral("conv"), 0);
    row.number(QStringLiteral("adju"), 0);
    row.text(QStringLiteral("ille"), QString());
    row.text(QStringLiteral("lega"), QString());
    row.number(QStringLiteral("divf"), 0);
    row.number(QStringLiteral("rndm"), 0);
    row.text(QStringLiteral("rang"), QString());
    row.text(QStringLiteral("ranm"), QString());
    row.text(QStringLiteral("itfo"), QString());
    row.text(QStringLiteral("inpc"), f.sInpRefExpr);
    row.text(QStringLiteral("defa"), f.sDefaultValue);
    row.text(QStringLiteral("cnow"), QString());
    row.boolean(QStringLiteral("za_prop"), f.bSyncField);
    row.number(QStringLiteral("zb_mgui"), kMguiConstant);
    row.number(QStringLiteral("zc_mcur"), kMcurConstant);
}

} // namespace

QString gsTextQueryColumns()
{
    return QStringLiteral("kxadv302.cpac, kxadv302.sequ, kxadv302.za_prop,kxadv302.inpc,"
                          "kxadv302.defa");
}

bool gLoadTable302(qint32 fieldSequence)
{
    gLogMessage(QStringLiteral("----- Loading Table 302 -----"));
    busyPointer().setBusy(true);

    tDesignQuery design;
    const qint32 query = glDefineDesignQuery(StoredQuery::Texts, design, fieldSequence);
    bool complete = false;
    if (query > 0) {
        qint32 sequence = fieldSequence;
        const qint32 recordLength = design.recordLength;
        // A refused fetch (it answers 0 as well) or an error count: the
        // rows of that batch are unknown, and nothing is marked. The rows
        // of the whole form are what is stored from now on.
        complete = gbReadDesignQuery(
            query, design,
            [&sequence, recordLength](const QString &batch, qint32 rows) {
                return gParse302Records(batch, rows, recordLength, sequence);
            },
            fieldSequence == 0 ? &storedRowsOf(gaStoredRows, StoredQuery::Texts) : nullptr);
    }

    busyPointer().setBusy(false);
    gLogMessage(QStringLiteral("----- Table 302 Loaded -----"));
    return complete;
}

bool gParse302Records(const QString &batch, qint32 rowCount, qint32 recordLength,
                      qint32 &fieldSequence)
{
    Q_UNUSED(recordLength)
    if (fieldSequence == 0) {
        for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot)
            gaFields[size_t(slot)].b302Loaded = true;
    }

    const qsizetype received = gReceivedLength(batch);
    qint32 position = 1;
    qint32 read = 0;
    for (; read < rowCount; ++read) {
        if (position > received)
            break;
        const QString row = batch.mid(position - 1);
        qint32 next = 0;
        const qint64 sequ
            = glImageNumber(gsColumnByName(kTextTable, QStringLiteral("sequ"), row, next));
        const QString cpac = gsColumnByName(kTextTable, QStringLiteral("cpac"), row, next);
        const QString prop = gsColumnByName(kTextTable, QStringLiteral("za_prop"), row, next);
        const QString inpc = gsColumnByName(kTextTable, QStringLiteral("inpc"), row, next);
        qint32 afterDefa = 0;
        const QString defa = gsColumnByName(kTextTable, QStringLiteral("defa"), row, afterDefa);
        // The next row begins after this row's defa terminator.
        position += qMax(afterDefa, 2) - 1;

        if (!isLoadableSlot(sequ)) {
            gLogMessage(QStringLiteral("Table 302 row with sequ ") + QString::number(sequ)
                        + QStringLiteral(" passed over"));
            continue;
        }
        fieldSequence = qint32(sequ);
        tField &f = gaFields[size_t(sequ)];
        f.b302Loaded = true;
        f.b302Exists = !cpac.isEmpty();
        takeTextRow(f, f.b302Exists, prop, inpc, defa);
        gLogMessage(QStringLiteral("Table 302 for field ") + f.sFieldName
                    + QStringLiteral(" Loaded"));
    }
    return gbRowCountMatches(kTextTable, rowCount, read);
}

QString msBuild302Values(qint16 fieldIndex)
{
    return gsFieldRowValues(kTextTable, fieldIndex, writeTextRow<tPairsRow>);
}

void gTakeNoTextRow(tField &f)
{
    f.sInpRefExpr = kNoTextRowExpression;
    f.sDefaultValue.clear();
    f.bSyncField = false;
}

bool gbTextRowNeeded(qint16 fieldIndex)
{
    if (fieldIndex < 1 || size_t(fieldIndex) >= gaFields.size())
        return false;
    const tField &f = gaFields[size_t(fieldIndex)];
    // The load reads the rows there are: a field without one keeps the
    // texts of a new field.
    tField none;
    gTakeNoTextRow(none);
    return f.sInpRefExpr != none.sInpRefExpr || f.sDefaultValue != none.sDefaultValue
        || f.bSyncField != none.bSyncField;
}

void gReadBackTextRow(qint16 fieldIndex, bool written)
{
    if (fieldIndex < 1 || size_t(fieldIndex) >= gaFields.size())
        return;
    tField &f = gaFields[size_t(fieldIndex)];
    tImageRow row;
    writeTextRow(f, row);
    // The load starts from a new field's texts and reads the row there is.
    gTakeNoTextRow(f);
    if (written)
        takeTextRow(f, true, row.texts.value(QStringLiteral("za_prop")),
                    row.texts.value(QStringLiteral("inpc")), row.texts.value(QStringLiteral("defa")));
}

} // namespace qme
