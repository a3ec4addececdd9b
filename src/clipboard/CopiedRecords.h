#pragma once

// The records of the items a copy of this run wrote, kept beside its
// document. The item document holds the properties every reader of it
// knows, not every value the host rows of an item store: a field's minimum
// input length, label alignment, option bits and unique id, a group's
// dashboard and rich-view marks, its selection state and parent table. A
// paste of the very document this run put on the clipboard (or made for
// its own copies) takes those values from the records, so that a Cut and a
// paste move an item with all it holds and a copy holds what its original
// holds. A document of another run or program, or one changed since it was
// written, has no records: its items get what the document holds and the
// rest as any new item starts.

#include "model/Records.h"

#include <map>

#include <QString>
#include <QtGlobal>

namespace qme {

struct tCopiedRecords
{
    // The document the records were written with.
    QString msDocument;
    // The records as they stood when written, by the document omod of a
    // field and the document group number of a group.
    std::map<qint32, tField> maFields;
    std::map<qint32, tGroup> maGroups;
};

// The records of the document the writer made last in the clipboard form.
tCopiedRecords &writtenRecords();
// The records of the document this run put on the clipboard last.
tCopiedRecords &keptRecords();

// Starts the written records of a new document: none yet.
void gBeginWrittenRecords();
// Adds the field in slot lFieldIndex under its document omod, and the
// group in element lGroupIndex under its document group number.
void gRecordWrittenField(qint32 lFieldIndex, qint32 lDocumentOmod);
void gRecordWrittenGroup(qint32 lGroupIndex, qint32 lDocumentGroup);
// Ties the written records to the document they were written with.
void gEndWrittenRecords(const QString &document);
// The clipboard took document: its written records are kept, when they
// are those of this document; other records kept before stay, since only
// a paste of their own document uses them.
void gKeepRecordsOf(const QString &document);

// The records of text, when it is exactly the document they were written
// with; null otherwise.
const tCopiedRecords *gpRecordsOfDocument(const tCopiedRecords &records, const QString &text);

// Gives the pasted field in slot lFieldIndex the values of copied that the
// document does not hold. The unique id only where no other live field
// holds it: the field moved takes it with it, a copy beside its original
// has none, as a new field.
void gTakeUndocumentedFieldValues(qint32 lFieldIndex, const tField &copied);
// The same for the pasted group in element lGroupIndex. A group is the
// selection group of its parent table only where no other live group is:
// the group moved stays it, a copy beside its original does not.
void gTakeUndocumentedGroupValues(qint32 lGroupIndex, const tGroup &copied);

} // namespace qme
