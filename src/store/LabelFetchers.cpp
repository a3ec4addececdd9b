/*
 * Fills in the label texts and table-field definitions that picker rows, groups and fields still
 * lack, by asking the host for them in batches. Each fetcher describes its work in a tBatchFetch
 * (index range, selection, request record, send call, parser) and hands it to gRunBatchFetch. The
 * parsers go through walkAnswers, which pairs answer records with elements purely by their order,
 * so the selection used for the requests and the one used for the answers must agree. Results go
 * straight into gaTableFields, gaGroups and gaFields, and a stored text or a raised looked-up flag
 * takes the element out of later selections.
 */
#include "store/LabelFetchers.h"

#include "host/CallStrings.h"
#include "host/FormData.h"
#include "host/Catalogue.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/Domains.h"
#include "model/Items.h"
#include "model/Links.h"
#include "model/Log.h"
#include "model/MainWindowServices.h"
#include "model/TableFieldPickerServices.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "store/BatchFetch.h"
#include "store/RowValues.h"

#include <functional>

#include <QSet>
#include <QStringList>

namespace qme {

namespace {

// These names select the column layout used to size a request, to cut an answer into records and
// to find a column in a record, so one fetch has to use the same set throughout.
const QString kLabelSet = QStringLiteral("labelset");
const QString kGroupLabelSet = QStringLiteral("grouplabelset");
const QString kTableFieldSet = QStringLiteral("tabelveldset");

const QString kWorkflowPackage = QStringLiteral("kx");
const QString kBaseLanguage = QStringLiteral("2");

// What a picker row asks for: length 20, height 1.
constexpr qint32 kPickerLabelLength = 20;
constexpr qint32 kPickerLabelHeight = 1;

// The multi-occurrence label length that stands for the field's length.
constexpr qint32 kLabelLengthOfField = 999;
// The option of get.label.set that answers a label in the size asked for
// only, else with an empty text.
constexpr qint16 kExactSizeOnly = 0;
// The control of a picture field.
constexpr qint32 kControlPicture = 4;
// Room added to a label in a language other than the base language.
constexpr qint32 kOtherLanguageRoom = 10;

// A field name: table code (8), ".", column; the request carries the
// column from this character on, in at most this many characters.
constexpr qsizetype kTableCodeLength = 8;
constexpr qsizetype kColumnStart = 9;
constexpr qsizetype kColumnLength = 8;

// Taking the widths from the set's description keeps the requests in step with the layout by which
// the answers are cut.
qint32 width(const QString &set, const char *column)
{
    return glGetFieldLength(set, QLatin1String(column));
}

// Without this test labelRequest would cut an overlong code to the column width and ask for a
// different label.
bool labelCodeFits(const QString &code, const QString &set)
{
    return code.size() <= width(set, "clab");
}

// Both conditions must hold for the workflow package: a workflow element with code ab12 and an
// ordinary element with code kx12 both get the form's package.
QString labelPackage(bool workflow, const QString &labelCode)
{
    if (workflow && labelCode.left(2).trimmed() == kWorkflowPackage)
        return kWorkflowPackage;
    return gFormContext.sPackage.text();
}

// A number as zero-filled digits of the column's width; values beyond the
// width are sent as the largest that fits, so no record shifts.
QString digits(qint32 value, qint32 columnWidth)
{
    // For a width of 3 this becomes 1000, so 20 is sent as 020, 1200 as 999 and a negative value
    // as 000. The power is kept in 64 bits because a column of ten digits would overflow 32.
    qint64 largest = 1;
    for (qint32 i = 0; i < columnWidth; ++i)
        largest *= 10;
    const qint64 fitted = qBound(qint64(0), qint64(value), largest - 1);
    return QStringLiteral("%1").arg(fitted, columnWidth, 10, QLatin1Char('0'));
}

// The request record of a label: package, code, length, height and room
// for the text and its terminator.
QString labelRequest(const QString &package, const QString &code, qint32 length, qint32 height)
{
    // The last argument of leftJustified cuts as well as pads, so each text column has exactly its
    // width and the next one starts where the layout expects it.
    return package.leftJustified(width(kLabelSet, "cpac"), u' ', true)
        + code.leftJustified(width(kLabelSet, "clab"), u' ', true)
        + digits(length, width(kLabelSet, "leng")) + digits(height, width(kLabelSet, "lhgt"))
        + QString(width(kLabelSet, "desc") + 1, u' ');
}

// Logs, once per fetch, the label codes a fetch cannot ask for.
void logLeftOut(const QString &what, const QStringList &codes)
{
    if (!codes.isEmpty())
        gLogMessage(what + QStringLiteral(" too long to be asked for: ")
                    + codes.join(QStringLiteral(", ")));
}

// Reads count answer records of a label-like set: for each selected element
// from firstIndex the record cut at the running position goes to read,
// which returns the position after the record's last column; the running
// position moves on by that less 1. Stops at the end of what the answer
// received. Sets *last, when given, to the last index read; true when count
// records were read, false (logged under what) when the answer held fewer.
bool walkAnswers(const QString &what, const QString &batch, qint32 count, qint32 recordLength,
                 qint32 firstIndex, qint32 lastIndex, const std::function<bool(qint32)> &selected,
                 const std::function<qint32(qint32, const QString &)> &read, qint32 *last = nullptr)
{
    // The walk is bounded by the length reported as received, not by the size of the batch string.
    const qsizetype received = gReceivedLength(batch);
    // Positions count from 1, hence the position - 1 in the call to mid below.
    qint32 position = 1;
    qint32 done = 0;
    // Starting one below firstIndex makes a caller's loop up to the last index read run zero times
    // when no record was read.
    qint32 lastRead = firstIndex - 1;
    // The limit on done keeps the walk inside this batch; without it, records would be looked for
    // on behalf of elements that were not part of the request. Each index is tested before its own
    // record is stored, so a store that ends an element's selection does not disturb the pairing.
    for (qint32 index = firstIndex; index <= lastIndex && done < count; ++index) {
        if (!selected(index))
            continue;
        // An element whose record would start beyond the received text is left untouched and
        // therefore stays selected for a later fetch.
        if (position > received)
            break;
        const QString record = batch.mid(position - 1, recordLength);
        const qint32 after = read(index, record);
        // The position returned by read is relative to the record and also counts from 1: a record
        // whose last column ends at character 40 returns 41, and the walk moves on by 40. The
        // lower bound of 2 makes it advance by at least 1 even when read returns 0.
        position += qMax(after, 2) - 1;
        ++done;
        lastRead = index;
    }
    if (last)
        *last = lastRead;
    return gbRowCountMatches(what, count, done);
}

// An element without a node key gives a null pointer, as does the tree when it has no such node,
// so callers test the result before using it.
Node *nodeOf(NodeTree &tree, const QString &key)
{
    return key.isEmpty() ? nullptr : tree.node(key);
}

// The last picker row and the last field slot, never past their arrays.
qint32 lastTableFieldRow()
{
    // For an empty array this gives -1, so the loops that start at 1 do not run.
    return qMin<qint32>(giNrOfTableFields, qint32(gaTableFields.size()) - 1);
}

qint32 lastFieldSlot()
{
    return qMin<qint32>(giNrOfFields, qint32(gaFields.size()) - 1);
}

bool isWorkflowField(const tField &f)
{
    return gbIsWorkflowFieldType(f.lFieldType);
}

// ---- Table-field labels -------------------------------------------------------

bool tableFieldLabelWanted(const tTableField &row)
{
    // The empty text is the only sign that a label is missing, so a row answered with an empty
    // text is asked for again by a later fetch.
    return !row.sLabelCode.isEmpty() && row.sLabelDescSO.isEmpty()
        && !(row.sRefTable.isEmpty() && row.bCombined);
}

// Used both as the selection of the fetch and by the parser. A row refused in only one of the two
// would shift all following answers to the wrong rows.
bool tableFieldLabelSelected(qint32 index)
{
    const tTableField &row = gaTableFields[size_t(index)];
    return tableFieldLabelWanted(row) && labelCodeFits(row.sLabelCode, kLabelSet);
}

// The texts are stored whether or not a picker is installed; only the node captions depend on it.
bool mParseTableFieldLabels(const QString &batch, qint32 count, qint32 recordLength,
                            qint32 firstIndex)
{
    TableFieldPickerServices *picker = tableFieldPickerServices();
    return walkAnswers(
        QStringLiteral("get.label.set"), batch, count, recordLength, firstIndex,
        lastTableFieldRow(), tableFieldLabelSelected, [&](qint32 index, const QString &record) {
            tTableField &row = gaTableFields[size_t(index)];
            // Each gsColumnByName call overwrites next, and the value left by the last call tells
            // walkAnswers where the following record starts. The column that ends the record,
            // desc, must therefore be read last.
            qint32 next = 0;
            const qint64 length
                = glImageNumber(gsColumnByName(kLabelSet, QStringLiteral("leng"), record, next));
            const qint64 height
                = glImageNumber(gsColumnByName(kLabelSet, QStringLiteral("lhgt"), record, next));
            const QString text = gsColumnByName(kLabelSet, QStringLiteral("desc"), record, next);
            row.sLabelDescSO = text;
            // Without a text the length and height in the answer are ignored, and the row gets the
            // size of an absent label.
            if (text.isEmpty()) {
                row.iLabelLengthSO = 0;
                row.iLabelHeightSO = 1;
            } else {
                row.iLabelLengthSO = giFitInt16(length, QStringLiteral("label length"));
                row.iLabelHeightSO = giFitInt16(height, QStringLiteral("label height"));
            }
            // Appending does not repeat a label: a row with a stored text is no longer selected,
            // and an empty text adds nothing.
            if (picker) {
                if (Node *node = nodeOf(picker->tvwFields(), row.sNodeKey))
                    node->setText(node->text() + text.trimmed());
            }
            return next;
        });
}

// ---- Group labels -----------------------------------------------------------------

bool groupLabelWanted(const tGroup &g)
{
    // The tab text alone decides; a group that lacks only its frame text is not asked for, since
    // both texts arrive in one record.
    return !g.sLabelCode.isEmpty() && g.sTabDesc.isEmpty();
}

bool groupLabelSelected(qint32 index)
{
    const tGroup &g = gaGroups[size_t(index)];
    return groupLabelWanted(g) && labelCodeFits(g.sLabelCode, kGroupLabelSet);
}

// Works in two passes: the answers are stored first, then the node captions are renewed for the
// stretch of groups the walk covered, including groups in between that were not selected
// themselves.
bool mParseGroupLabels(const QString &batch, qint32 count, qint32 recordLength, qint32 firstIndex)
{
    const qint32 upper = qint32(gaGroups.size()) - 1;
    qint32 last = 0;
    const bool complete = walkAnswers(
        QStringLiteral("get.group.labels.set"), batch, count, recordLength, firstIndex, upper,
        groupLabelSelected,
        [](qint32 index, const QString &record) {
            tGroup &g = gaGroups[size_t(index)];
            // As with the other label parsers, the last column read sets the start of the next
            // record, so fdsc has to follow tdsc.
            qint32 next = 0;
            g.sTabDesc = gsColumnByName(kGroupLabelSet, QStringLiteral("tdsc"), record, next);
            g.sFrameDesc = gsColumnByName(kGroupLabelSet, QStringLiteral("fdsc"), record, next);
            return next;
        },
        &last);

    MainWindowServices *window = installedMainWindowServices();
    if (!window)
        return complete;
    NodeTree &tree = window->tvwGroups();
    // When no record was read, last is firstIndex - 1 and no caption is touched. The lower bound
    // of 1 keeps the root in element 0 out.
    for (qint32 index = qMax(firstIndex, 1); index <= last; ++index) {
        const tGroup &g = gaGroups[size_t(index)];
        // A Grpi of -1 marks a free slot in gaGroups, which has no group to describe.
        if (g.sNodeKey.isEmpty() || g.Grpi == -1 || g.bVirtualGroup)
            continue;
        if (Node *node = nodeOf(tree, g.sNodeKey))
            node->setText(window->msGroupProps(qint16(index)));
    }
    return complete;
}

// ---- Field labels -------------------------------------------------------------------

bool fieldLabelWanted(const tField &f, bool singleOccurrence)
{
    // A label length of 0 means the field has no label of that kind, which is how
    // gSettleLinkedMoLabels stops a label it dropped from being asked for again.
    if (f.sLabelCode.isEmpty())
        return false;
    return singleOccurrence ? f.sLabelDescSO.isEmpty() && f.iLabelLengthSO > 0
                            : f.sLabelDescMO.isEmpty() && f.iLabelLengthMO > 0;
}

bool fieldLabelSelected(qint32 index, bool singleOccurrence)
{
    const tField &f = gaFields[size_t(index)];
    return fieldLabelWanted(f, singleOccurrence) && labelCodeFits(f.sLabelCode, kLabelSet);
}

// Example for a multi-occurrence label: length 999 with a field length of 12 gives 12, a
// label-less parent in a grid with a display length of 8 makes it 20, and a form language other
// than "2" makes it 30. A single-occurrence length of 15 only gets the language room and becomes
// 25.
qint32 requestedLabelLength(const tField &f, bool singleOccurrence)
{
    qint32 length = singleOccurrence ? f.iLabelLengthSO : f.iLabelLengthMO;
    if (!singleOccurrence) {
        // The height decides whether a short label is widened: with a field length of 25, a label
        // length of 10 becomes 25 at height 1 but stays 10 at height 2, where the text can take
        // more lines.
        if (length == kLabelLengthOfField || (length < f.iFieldLength && f.iLabelHeightMO < 2))
            length = f.iFieldLength;
        if (f.lParentField > 0) {
            // lParentField is not an index into gaFields and has to be resolved first; a result of
            // 0 or less, or one beyond the array, adds nothing.
            const qint32 parent = gvFieldIndexByOmod(f.lParentField);
            if (parent > 0 && size_t(parent) < gaFields.size()) {
                const tField &p = gaFields[size_t(parent)];
                if (p.sLabelCode.isEmpty() && p.bInGrid)
                    length += p.iMaxDispLen;
            }
        }
    }
    if (gFormContext.sFormLanguage.text() != kBaseLanguage)
        length += kOtherLanguageRoom;
    return length;
}

// The length and height in the answer are deliberately not read, so the field keeps its own label
// size, which may differ from the size asked for.
bool mParseFieldLabels(const QString &batch, qint32 count, qint32 recordLength, qint32 firstIndex,
                       bool singleOccurrence)
{
    return walkAnswers(
        QStringLiteral("get.label.set"), batch, count, recordLength, firstIndex, lastFieldSlot(),
        [singleOccurrence](qint32 index) { return fieldLabelSelected(index, singleOccurrence); },
        [singleOccurrence](qint32 index, const QString &record) {
            tField &f = gaFields[size_t(index)];
            qint32 next = 0;
            const QString text = gsColumnByName(kLabelSet, QStringLiteral("desc"), record, next);
            if (singleOccurrence)
                f.sLabelDescSO = text;
            else
                f.sLabelDescMO = text;
            return next;
        });
}

// ---- Table-field definitions ------------------------------------------------------

bool fieldNameFits(const QString &name)
{
    // With eight characters for the column, abcde123.quantity fits and abcde123.quantity1 does
    // not. A name too short to have a column part yields an empty text here and fits.
    return name.mid(kColumnStart).size() <= kColumnLength;
}

// Does not test the length of the name; gFetchTableFieldInfo marks the fields with overlong names
// as looked up before the batches start, and that takes them out here.
bool tableFieldInfoSelected(qint32 index)
{
    const tField &f = gaFields[size_t(index)];
    return !f.bTableFieldChecked && f.lFieldId > 0;
}

// All columns are read before anything is decided, so next stands at the end of the record even
// for a field that turns out not to be a table field.
bool mParseTableFieldInfo(const QString &batch, qint32 count, qint32 recordLength,
                          qint32 firstIndex)
{
    return walkAnswers(
        QStringLiteral("get.tablefield.set"), batch, count, recordLength, firstIndex,
        lastFieldSlot(), tableFieldInfoSelected, [](qint32 index, const QString &record) {
            tField &f = gaFields[size_t(index)];
            qint32 next = 0;
            const QString package
                = gsColumnByName(kTableFieldSet, QStringLiteral("pacd"), record, next);
            const QString domain
                = gsColumnByName(kTableFieldSet, QStringLiteral("cdom"), record, next);
            const QString mandatory
                = gsColumnByName(kTableFieldSet, QStringLiteral("mand"), record, next);
            const QString reference
                = gsColumnByName(kTableFieldSet, QStringLiteral("pcrf"), record, next);
            const QString elements
                = gsColumnByName(kTableFieldSet, QStringLiteral("nrel"), record, next);
            // Read whatever the answer holds: the record ends with it.
            const QString initial
                = gsColumnByName(kTableFieldSet, QStringLiteral("iniv"), record, next);
            // Set for every answered field, known to the host or not, so that a field which is no
            // table field is not asked for again.
            f.bTableFieldChecked = true;
            // An empty package is the host's sign that the table has no such field; the domain and
            // other table members then keep what they held.
            if (package.isEmpty()) {
                f.bIsTableField = false;
                return next;
            }
            f.bIsTableField = true;
            f.sDomainPackage = package;
            f.sDomainCode = domain;
            f.bTableMandatory = gbHostBoolean(mandatory);
            // Only the presence of a reference is kept, not what it refers to.
            f.bTableRef = !reference.isEmpty();
            f.nTableNrOfElements = giFitInt16(glImageNumber(elements),
                                              QStringLiteral("elements of ") + f.sFieldName);
            f.sTableDefault = initial;
            // The domain is looked up by package and code joined, so both members must have been
            // set before this.
            f.nDomainIndex = giFindOrAddDomain(f.sDomainPackage + f.sDomainCode);
            return next;
        });
}

// Text without a NUL is returned whole, and text that begins with one becomes empty.
QString cutAtNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

// An invalid result from the host call is reported as a failed send, on which gRunBatchFetch is
// told false.
bool sendLabelSet(qint16 option, QString &batch)
{
    return gvGetLabelSet(option, batch).isValid();
}

} // namespace

void gFetchTableFieldLabels(qint16 option)
{
    // This pass only collects codes for the log; the same rows are refused again by
    // tableFieldLabelSelected when the batches are built.
    const qint32 last = lastTableFieldRow();
    QStringList leftOut;
    for (qint32 i = 1; i <= last; ++i) {
        const tTableField &row = gaTableFields[size_t(i)];
        if (tableFieldLabelWanted(row) && !labelCodeFits(row.sLabelCode, kLabelSet))
            leftOut << row.sLabelCode;
    }
    logLeftOut(QStringLiteral("Label codes of table fields"), leftOut);

    tBatchFetch fetch;
    fetch.firstIndex = 1;
    fetch.lastIndex = last;
    fetch.recordLength = mGetRecordLength(kLabelSet);
    fetch.selected = tableFieldLabelSelected;
    fetch.request = [](qint32 index) {
        const tTableField &row = gaTableFields[size_t(index)];
        return labelRequest(labelPackage(row.bWorkflowField, row.sLabelCode), row.sLabelCode,
                            kPickerLabelLength, kPickerLabelHeight);
    };
    fetch.send = [option](QString &batch) { return sendLabelSet(option, batch); };
    fetch.parse = mParseTableFieldLabels;
    gRunBatchFetch(fetch);
}

void gFetchGroupLabels()
{
    const qint32 upper = qint32(gaGroups.size()) - 1;
    QStringList leftOut;
    // Starts at 1 because element 0 holds the root group, which is the form itself.
    for (qint32 i = 1; i <= upper; ++i) {
        const tGroup &g = gaGroups[size_t(i)];
        if (groupLabelWanted(g) && !labelCodeFits(g.sLabelCode, kGroupLabelSet))
            leftOut << g.sLabelCode;
    }
    logLeftOut(QStringLiteral("Label codes of groups"), leftOut);

    tBatchFetch fetch;
    fetch.firstIndex = 1;
    fetch.lastIndex = upper;
    fetch.recordLength = mGetRecordLength(kGroupLabelSet);
    fetch.selected = groupLabelSelected;
    fetch.request = [](qint32 index) {
        const tGroup &g = gaGroups[size_t(index)];
        // The trailing blanks make room for the tab and frame texts, each with one extra
        // character: a tdsc width of 30 gives 62 blanks.
        return gFormContext.sPackage.text().leftJustified(width(kGroupLabelSet, "cpac"), u' ', true)
            + g.sLabelCode.leftJustified(width(kGroupLabelSet, "clab"), u' ', true)
            + QString(2 * width(kGroupLabelSet, "tdsc") + 2, u' ');
    };
    fetch.send = [](QString &batch) {
        if (!gbGetGroupLabelsSet(batch))
            return false;
        // Has to happen before the parser runs, because the columns are cut by position and a
        // doubled quote would shift everything after it.
        batch = gsUndoubleQuotes(batch);
        return true;
    };
    fetch.parse = mParseGroupLabels;
    gRunBatchFetch(fetch);
}

// The same singleOccurrence value goes into the selection, the request and the parser; mixing the
// two kinds would pair answers with the wrong fields or store them in the wrong member.
void gFetchFieldLabels(qint16 option, bool singleOccurrence)
{
    const qint32 last = lastFieldSlot();
    QStringList leftOut;
    for (qint32 i = 1; i <= last; ++i) {
        const tField &f = gaFields[size_t(i)];
        if (fieldLabelWanted(f, singleOccurrence) && !labelCodeFits(f.sLabelCode, kLabelSet))
            leftOut << f.sLabelCode;
    }
    logLeftOut(QStringLiteral("Label codes of fields"), leftOut);

    tBatchFetch fetch;
    fetch.firstIndex = 1;
    fetch.lastIndex = last;
    fetch.recordLength = mGetRecordLength(kLabelSet);
    fetch.selected
        = [singleOccurrence](qint32 index) { return fieldLabelSelected(index, singleOccurrence); };
    fetch.request = [singleOccurrence](qint32 index) {
        const tField &f = gaFields[size_t(index)];
        return labelRequest(labelPackage(isWorkflowField(f), f.sLabelCode), f.sLabelCode,
                            requestedLabelLength(f, singleOccurrence),
                            singleOccurrence ? f.iLabelHeightSO : f.iLabelHeightMO);
    };
    fetch.send = [option](QString &batch) { return sendLabelSet(option, batch); };
    fetch.parse
        = [singleOccurrence](const QString &batch, qint32 count, qint32 length, qint32 first) {
              return mParseFieldLabels(batch, count, length, first, singleOccurrence);
          };
    gRunBatchFetch(fetch);
}

QList<qint32> gSettleLinkedMoLabels(const QList<qint32> &slots)
{
    QList<qint32> changed;
    if (slots.isEmpty() || gbMainTableUnavailable())
        return changed;
    const qint32 last = lastFieldSlot();
    // A set, so a slot listed twice in slots is asked for once.
    QSet<qint32> asked;
    for (const qint32 slot : slots) {
        if (slot < 1 || slot > last)
            continue;
        const tField &f = gaFields[size_t(slot)];
        // Only labels that are still linked to the field length and take one line qualify; a label
        // with a size of its own is left alone.
        if (f.lFieldId != -1 && f.lControl != kControlPicture
            && f.iLabelLengthMO == kLabelLengthOfField && f.iLabelHeightMO < 2
            && !f.sLabelCode.trimmed().isEmpty() && !f.sDomainPackage.isEmpty()
            && labelCodeFits(f.sLabelCode, kLabelSet))
            asked.insert(slot);
    }
    if (asked.isEmpty())
        return changed;

    // The answers are gathered first and applied once every batch was
    // walked, so that what the walk selects does not change under it.
    QSet<qint32> lacking;
    tBatchFetch fetch;
    fetch.firstIndex = 1;
    fetch.lastIndex = last;
    fetch.recordLength = mGetRecordLength(kLabelSet);
    // Selection rests on the fixed set rather than on the state of the fields. The lambdas refer
    // to local variables, which is sound because gRunBatchFetch finishes before this function
    // returns.
    fetch.selected = [&asked](qint32 index) { return asked.contains(index); };
    fetch.request = [](qint32 index) {
        const tField &f = gaFields[size_t(index)];
        return labelRequest(gFormContext.sPackage.text(), f.sLabelCode, f.iFieldLength, 1);
    };
    fetch.send = [](QString &batch) { return sendLabelSet(kExactSizeOnly, batch); };
    fetch.parse = [&](const QString &batch, qint32 count, qint32 length, qint32 first) {
        return walkAnswers(
            QStringLiteral("get.label.set"), batch, count, length, first, last, fetch.selected,
            [&lacking](qint32 index, const QString &record) {
                qint32 next = 0;
                const QString text
                    = gsColumnByName(kLabelSet, QStringLiteral("desc"), record, next);
                // Only an answered record can put a slot here, so fields of a failed or shortened
                // batch are not mistaken for fields without a label.
                if (text.trimmed().isEmpty())
                    lacking.insert(index);
                return next;
            });
    };
    gRunBatchFetch(fetch);

    // Going through slots instead of the set returns the changed slots in the caller's order.
    for (const qint32 slot : slots) {
        if (!lacking.contains(slot))
            continue;
        // Removing the slot keeps a duplicate in slots from being changed and reported twice.
        lacking.remove(slot);
        tField &f = gaFields[size_t(slot)];
        f.iLabelLengthMO = 0;
        f.iLabelHeightMO = 1;
        f.sLabelDescMO.clear();
        f.bChanged308 = true;
        f.bChanged = true;
        changed << slot;
    }
    return changed;
}

bool gFetchTableFieldInfo()
{
    const qint32 last = lastFieldSlot();
    QStringList leftOut;
    // Must run before the batches: it settles the fields whose names cannot be sent, which
    // tableFieldInfoSelected would otherwise still select.
    for (qint32 i = 1; i <= last; ++i) {
        tField &f = gaFields[size_t(i)];
        if (tableFieldInfoSelected(i) && !fieldNameFits(f.sFieldName)) {
            // No table has a column this long: looked up, and no table field.
            f.bTableFieldChecked = true;
            f.bIsTableField = false;
            leftOut << f.sFieldName;
        }
    }
    logLeftOut(QStringLiteral("Field names"), leftOut);

    const tFormContext &context = gFormContext;
    // Cut once here and shared by every batch, since all fields are looked up against the same
    // main table.
    const QString package = cutAtNul(context.sMainTablePackage.text());
    const QString module = cutAtNul(context.sMainTableModule.text());
    const QString number = cutAtNul(context.sMainTableNumber.text());

    tBatchFetch fetch;
    fetch.firstIndex = 1;
    fetch.lastIndex = last;
    fetch.recordLength = mGetRecordLength(kTableFieldSet);
    fetch.selected = tableFieldInfoSelected;
    fetch.request = [](qint32 index) {
        const QString &name = gaFields[size_t(index)].sFieldName;
        // Leaves out the dot between table code and column: abcde123.name is sent as abcde123name.
        return name.left(kTableCodeLength) + name.mid(kColumnStart);
    };
    fetch.send = [&](QString &batch) {
        if (!gbGetTableFieldSet(package, module, number, batch))
            return false;
        batch = gsUndoubleQuotes(batch);
        return true;
    };
    fetch.parse = mParseTableFieldInfo;
    return gRunBatchFetch(fetch);
}

void gForgetTableFieldDefinition(qint32 slot)
{
    if (slot < 1 || size_t(slot) >= gaFields.size())
        return;
    tField &f = gaFields[size_t(slot)];
    // A default-constructed field supplies the values, so the reset follows the initial state
    // declared in tField.
    const tField none;
    // Clearing this flag is what makes tableFieldInfoSelected pick the field again, provided its
    // lFieldId is above 0. The domain members are not reset and keep their values until an answer
    // replaces them.
    f.bTableFieldChecked = none.bTableFieldChecked;
    f.bIsTableField = none.bIsTableField;
    f.bTableMandatory = none.bTableMandatory;
    f.bTableRef = none.bTableRef;
    f.sTableDefault = none.sTableDefault;
    f.nTableNrOfElements = none.nTableNrOfElements;
}

} // namespace qme
