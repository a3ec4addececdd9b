// The records a copy of this run wrote beside its document, and the values
// a paste of that document takes from them.

#include "clipboard/CopiedRecords.h"

#include "model/Items.h"
#include "model/globals.h"

namespace qme {

tCopiedRecords &writtenRecords()
{
    static tCopiedRecords records;
    return records;
}

tCopiedRecords &keptRecords()
{
    static tCopiedRecords records;
    return records;
}

void gBeginWrittenRecords()
{
    // Clears the document text too, so until gEndWrittenRecords sets the new one, gKeepRecordsOf
    // keeps nothing from a half-written set.
    writtenRecords() = tCopiedRecords();
}

void gRecordWrittenField(qint32 lFieldIndex, qint32 lDocumentOmod)
{
    // Stores a copy of the record, so later edits or removal of the field do not change what a
    // paste takes.
    if (gbIsFieldSlot(lFieldIndex))
        writtenRecords().maFields[lDocumentOmod] = gaFields[size_t(lFieldIndex)];
}

void gRecordWrittenGroup(qint32 lGroupIndex, qint32 lDocumentGroup)
{
    if (gbIsGroupElement(lGroupIndex))
        writtenRecords().maGroups[lDocumentGroup] = gaGroups[size_t(lGroupIndex)];
}

void gEndWrittenRecords(const QString &document)
{
    writtenRecords().msDocument = document;
}

void gKeepRecordsOf(const QString &document)
{
    const tCopiedRecords &written = writtenRecords();
    if (!written.msDocument.isEmpty() && written.msDocument == document)
        keptRecords() = written;
}

const tCopiedRecords *gpRecordsOfDocument(const tCopiedRecords &records, const QString &text)
{
    if (records.msDocument.isEmpty() || records.msDocument != text)
        return nullptr;
    // Points into the caller's records, so the result holds only until those are reset or
    // replaced.
    return &records;
}

void gTakeUndocumentedFieldValues(qint32 lFieldIndex, const tField &copied)
{
    if (!gbIsFieldSlot(lFieldIndex))
        return;
    tField &f = gaFields[size_t(lFieldIndex)];
    f.iMinInpLen = copied.iMinInpLen;
    f.lLabelAlignment = copied.lLabelAlignment;
    f.lOptions = copied.lOptions;
    if (copied.sUuid.isEmpty())
        return;
    // With the copied id still on a live field in slot 3, a paste into slot 7 leaves here and
    // keeps its own sUuid; once slot 3 has an lFieldId of 0, slot 7 takes the id.
    for (qint32 slot = 1; size_t(slot) < gaFields.size(); ++slot) {
        const tField &other = gaFields[size_t(slot)];
        if (slot != lFieldIndex && other.lFieldId > 0 && other.sUuid == copied.sUuid)
            return;
    }
    f.sUuid = copied.sUuid;
}

void gTakeUndocumentedGroupValues(qint32 lGroupIndex, const tGroup &copied)
{
    if (!gbIsGroupElement(lGroupIndex))
        return;
    tGroup &g = gaGroups[size_t(lGroupIndex)];
    g.bButtonGroupOnDashboard = copied.bButtonGroupOnDashboard;
    g.bRichView = copied.bRichView;
    g.sParentTable = copied.sParentTable;
    if (!copied.bSelectionGroup)
        return;
    // The scan starts at 1 and skips the pasted group itself and elements with a negative Grpi,
    // which are unused. One other live selection group of the same parent table is enough to leave
    // the mark as it was.
    for (qint32 index = 1; size_t(index) < gaGroups.size(); ++index) {
        const tGroup &other = gaGroups[size_t(index)];
        if (index != lGroupIndex && other.Grpi >= 0 && other.bSelectionGroup
            && other.sParentTable == copied.sParentTable)
            return;
    }
    g.bSelectionGroup = true;
}

} // namespace qme
