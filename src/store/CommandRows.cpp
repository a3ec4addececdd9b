/*
 * Keeps gaSpecificCommands in step with the rows of kxadv316. Fetched rows are parsed into
 * elements from index 1 on, each holding its current link and a host copy of what the row said. A
 * reload matches those host copies to put commands back on their nodes, after which the fields'
 * lCommandIndex has to be set again, since it points into the list. The store pass walks the same
 * list and deletes or updates rows according to lLinkId, bStored and bChanged.
 */
#include "store/CommandRows.h"

#include "host/CallStrings.h"
#include "host/Kirv.h"
#include "host/globals.h"
#include "model/Items.h"
#include "model/Links.h"
#include "model/Log.h"
#include "model/globals.h"
#include "store/BatchFetch.h"
#include "store/RowValues.h"

#include <QStringList>

namespace qme {

namespace {

const QString kCommandTable = QStringLiteral("kxadv316");

const QString kSession = QStringLiteral("session");
const QString kGroup = QStringLiteral("group");
const QString kField = QStringLiteral("field");

// The name of the link type with value btyp; empty when the list has no
// such entry.
QString commandTypeName(qint64 btyp)
{
    // btyp is itself the index into gaCommandTypes, so its range is tested first; the empty name
    // matches none of the three kept types.
    if (btyp < 0 || btyp >= qint64(gaCommandTypes.size()))
        return QString();
    return gaCommandTypes[size_t(btyp)].sName;
}

QString filledTo(const QString &text, qsizetype width)
{
    if (text.size() >= width)
        return text;
    return text + QString(width - text.size(), QLatin1Char(' '));
}

void logOutcome(const tSpecificCommand &c, const QString &outcome)
{
    gLogMessage(QStringLiteral("********** Specific Command ") + c.sSpecificCommand
                + QLatin1Char(' ') + outcome);
}

// The slot of the live field the host holds with omod: one whose host
// copy of the omod it is and that was not made in its slot since; 0 when
// there is none.
qint32 hostFieldSlot(qint32 omod)
{
    // Slots start at 1, which leaves 0 free to mean that no field matched.
    for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
        const tField &f = gaFields[size_t(slot)];
        if (f.lFieldId == slot && f.bStored && !f.bNewInSlot && f.nHostOmod == omod)
            return slot;
    }
    return 0;
}

// Whether the group element index is in use and holds the group the host
// holds with its number; the form's element always does.
bool isHostGroup(qint32 index)
{
    if (index == 0)
        return !gaGroups.empty();
    if (index < 0 || size_t(index) >= gaGroups.size())
        return false;
    const tGroup &g = gaGroups[size_t(index)];
    // A group's Grpi counts from 1 and the index from 0, so element 2 must hold Grpi 3.
    return g.Grpi == index + 1 && g.bStored && !g.bNewInSlot;
}

void makeSessionCommand(tSpecificCommand &c)
{
    // lHostLinkId and nHostCommandType stay untouched, so a later reload can still recognise the
    // row by them.
    c.Grpi = 0;
    c.lFieldId = 0;
    c.lLinkId = 0;
    c.nCommandType = quint8(glGetEnumValue(gaCommandTypes, kSession));
}

} // namespace

QString gsCommandQueryColumns()
{
    const QStringList names { QStringLiteral("btyp"), QStringLiteral("sern"),
                              QStringLiteral("mscf"), QStringLiteral("sequ") };
    QStringList columns;
    for (const QString &name : names)
        columns.append(kCommandTable + QLatin1Char('.') + name);
    return columns.join(QStringLiteral(", "));
}

bool mParseSpecificCommandRecords(qint32 &commandIndex, const QString &batch, qint32 rowCount,
                                  qint32 recordLength)
{
    // With a rowCount of 5 and 3 records received, 3 are read; a negative rowCount reads none. The
    // comparison at the end reports both cases as false.
    const qint32 rows = qBound(0, rowCount, glReceivedRecords(batch, recordLength));
    for (qint32 i = 0; i < rows; ++i) {
        const QString record = batch.mid(qsizetype(i) * recordLength, recordLength);
        gLogMessage(QStringLiteral("Specific Command buffer = ") + record);
        qint32 next = 0;
        // The columns are read in the order gsCommandQueryColumns names them, with the same next
        // handed from call to call; keep both orders alike when changing either.
        const qint64 btyp
            = glImageNumber(gsColumnByName(kCommandTable, QStringLiteral("btyp"), record, next));
        gLogMessage(QStringLiteral("Specific Command btyp = ") + QString::number(btyp));
        const QString type = commandTypeName(btyp);
        gLogMessage(QStringLiteral("Specific Command keyp = ") + type);
        // A row passed over does not advance commandIndex, so the kept commands have no gaps, yet
        // it still counts as received.
        if (type != kSession && type != kGroup && type != kField) {
            if (type.isEmpty())
                gLogMessage(QStringLiteral("Specific Command of unknown type ")
                            + QString::number(btyp) + QStringLiteral(" passed over"));
            continue;
        }

        const qint64 sern
            = glImageNumber(gsColumnByName(kCommandTable, QStringLiteral("sern"), record, next));
        const QString text = gsColumnByName(kCommandTable, QStringLiteral("mscf"), record, next);
        const qint64 sequ
            = glImageNumber(gsColumnByName(kCommandTable, QStringLiteral("sequ"), record, next));

        if (commandIndex < 1)
            commandIndex = 1;
        if (gaSpecificCommands.size() <= size_t(commandIndex))
            gaSpecificCommands.resize(size_t(commandIndex) + 1);
        // The reference is taken after the resize, which may move the elements.
        tSpecificCommand &c = gaSpecificCommands[size_t(commandIndex)];
        c = tSpecificCommand();
        c.nCommandType = quint8(btyp);
        c.nSequenceNumber = giFitInt16(sern, QStringLiteral("kxadv316.sern"));
        c.sSpecificCommand = text;
        c.lLinkId = giFitInt16(sequ, QStringLiteral("kxadv316.sequ"));
        c.bStored = true;
        c.bChanged = false;
        // A command's Grpi is the index into gaGroups, one below the host's number: a sequ of 3
        // gives 2. Other types get 0, which is also the form's element, so only the type tells
        // them apart.
        c.Grpi = type == kGroup ? qint16(c.lLinkId - 1) : qint16(0);
        c.lFieldId = type == kField ? qint16(gvFieldIndexByOmod(c.lLinkId)) : qint16(0);
        // These copies keep what the row said when lLinkId and nCommandType change later.
        c.lHostLinkId = c.lLinkId;
        c.nHostCommandType = c.nCommandType;
        ++commandIndex;
        gLogMessage(QStringLiteral("Specific Command ") + text + QStringLiteral(" Loaded"));
    }
    return gbRowCountMatches(kCommandTable, rowCount, rows);
}

void mPlaceReloadedCommands(const std::vector<tSpecificCommand> &previous)
{
    for (size_t i = 1; i < gaSpecificCommands.size(); ++i) {
        tSpecificCommand &c = gaSpecificCommands[i];
        if (c.nSpecificCommandId < 0)
            continue;
        // The match uses the host copies, because the current link may have been edited since. A
        // row whose btyp or sequ differs from before finds no match, even with the same sern.
        const tSpecificCommand *kept = nullptr;
        for (size_t p = 1; p < previous.size() && !kept; ++p) {
            const tSpecificCommand &before = previous[p];
            if (before.nSpecificCommandId >= 0 && before.nSequenceNumber == c.nSequenceNumber
                && before.lHostLinkId == c.lHostLinkId
                && before.nHostCommandType == c.nHostCommandType)
                kept = &before;
        }
        if (kept) {
            // kept->lLinkId may be -1, so a mark for deletion is carried over as well.
            c.Grpi = kept->Grpi;
            c.lFieldId = kept->lFieldId;
            c.lLinkId = kept->lLinkId;
            c.nCommandType = kept->nCommandType;
            continue;
        }
        const QString type = commandTypeName(c.nHostCommandType);
        if (type == kField) {
            // lLinkId still holds the row's sequ here. The field index the parser found is
            // replaced, because in the edited design that number may belong to another field.
            c.lFieldId = qint16(hostFieldSlot(c.lLinkId));
            if (c.lFieldId == 0)
                makeSessionCommand(c);
        } else if (type == kGroup) {
            // A sequ of 3 asks for element 2; when that is a host group, the Grpi set by the
            // parser already points to it.
            if (!isHostGroup(c.lLinkId - 1))
                makeSessionCommand(c);
        }
    }
}

void mLinkSpecificCommandsToFields()
{
    for (tField &f : gaFields) {
        f.lCommandIndex = -1;
        for (size_t c = 0; c < gaSpecificCommands.size(); ++c) {
            const tSpecificCommand &command = gaSpecificCommands[c];
            // A command marked for deletion is no field's any more.
            if (command.nSpecificCommandId >= 0 && command.lLinkId != -1
                && command.lFieldId == f.lFieldId) {
                // Stopping at the first match makes the lowest index win when several commands
                // share a field.
                f.lCommandIndex = qint32(c);
                break;
            }
        }
    }
}

QString msSpecificCommandKey(qint32 commandIndex)
{
    // Cleared before the index test, so a bad index cannot leave an earlier record's values
    // behind.
    gsRecordValues.clear();
    if (commandIndex < 0 || size_t(commandIndex) >= gaSpecificCommands.size())
        return QString();
    const tSpecificCommand &c = gaSpecificCommands[size_t(commandIndex)];
    const tFormContext &context = gFormContext;
    // The first six parts are filled with blanks to fixed widths, a two-character sVrcVersion
    // becoming four; sFormCode goes in as it is.
    const QStringList key {
        gsTextPair(QStringLiteral("clan"), filledTo(context.sDesignLanguage.text(), 1)),
        gsTextPair(QStringLiteral("cpac"), filledTo(context.sPackage.text(), 2)),
        gsTextPair(QStringLiteral("vers"), filledTo(context.sVrcVersion.text(), 4)),
        gsTextPair(QStringLiteral("rele"), filledTo(context.sVrcRelease.text(), 2)),
        gsTextPair(QStringLiteral("cust"), filledTo(context.sVrcCustomer.text(), 4)),
        gsTextPair(QStringLiteral("cmod"), filledTo(context.sModule.text(), 3)),
        gsTextPair(QStringLiteral("cfrm"), context.sFormCode),
        gsNumberPair(QStringLiteral("sern"), c.nSequenceNumber),
    };
    gsRecordValues = gsNumberPair(QStringLiteral("btyp"), c.nCommandType) + QStringLiteral(", ")
        + gsNumberPair(QStringLiteral("sequ"), c.lLinkId);
    return key.join(QStringLiteral(", "));
}

bool mbStoreSpecificCommands(qint32 objectSet)
{
    gLogMessage(QStringLiteral("----- Storing Specific Command Definitions -----"));
    for (size_t i = 1; i < gaSpecificCommands.size(); ++i) {
        tSpecificCommand &c = gaSpecificCommands[i];
        c.bStoredToggled = false;
        const QString key = msSpecificCommandKey(qint32(i));
        // Copied at once, because gsRecordValues is shared and the next key built overwrites it.
        const QString values = gsRecordValues;
        // The deletion mark is tested before bChanged; otherwise a changed command marked for
        // deletion would be updated with a sequ of -1. One that is not stored has no row to delete
        // and is skipped.
        if (c.lLinkId == -1) {
            if (!c.bStored)
                continue;
            if (!gbKirvDelete(objectSet, key))
                return false;
            c.bStored = false;
            c.bStoredToggled = true;
            if (c.bChanged)
                logOutcome(c, QStringLiteral("Deleted"));
        } else if (c.bChanged) {
            gLogMessage(QStringLiteral("********** Specific Command ") + c.sSpecificCommand
                        + QLatin1Char(':'));
            gLogMessage(QStringLiteral("\tCommandId: ") + QString::number(c.nSequenceNumber));
            if (!gbKirvUpdate(objectSet, key, values))
                return false;
            // Tested before bStored is set, so bStoredToggled marks only a record whose stored
            // state this update changed.
            if (!c.bStored)
                c.bStoredToggled = true;
            c.bStored = true;
            logOutcome(c, QStringLiteral("Updated"));
        }
    }
    gLogMessage(QStringLiteral("----- Specific Command Definitions Stored -----"));
    return true;
}

} // namespace qme
