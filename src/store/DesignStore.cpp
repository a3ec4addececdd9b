#include "store/DesignStore.h"

#include "host/CallPath.h"
#include "host/Catalogue.h"
#include "host/KeyPairs.h"
#include "host/Kirv.h"
#include "host/globals.h"
#include "model/CommandScope.h"
#include "model/Log.h"
#include "model/Messages.h"
#include "model/globals.h"
#include "store/CommandRows.h"
#include "store/FieldRows.h"
#include "store/GroupRows.h"
#include "store/RowValues.h"
#include "store/StoredRowsCheck.h"
#include "store/TextRows.h"
#include "store/globals.h"

#include <QList>
#include <QStringList>

namespace qme {

namespace {

const QString kGroupTable = QStringLiteral("kxadv315");
const QString kFieldTable = QStringLiteral("kxadv301");
const QString kTextTable = QStringLiteral("kxadv302");
const QString kPlacementTable = QStringLiteral("kxadv308");
const QString kCommandTable = QStringLiteral("kxadv316");
const QString kDocumentationTable = QStringLiteral("kxadv150");

constexpr qint32 kStoreMessage = 10;
constexpr qint32 kReadyMessage = 1;

QString groupKey(qint32 index)
{
    return gsFormKeyPairs(kGroupTable) + QStringLiteral(", ")
        + gsNumberPair(QStringLiteral("grpi"), index + 1);
}

QString fieldKey(const QString &table, qint32 slot)
{
    return gsFormKeyPairs(table) + QStringLiteral(", ") + gsNumberPair(QStringLiteral("sequ"), slot);
}

void logGroupOutcome(const tGroup &g, const QString &outcome)
{
    gLogMessage(QStringLiteral("********** Group ") + g.sLabelCode + QLatin1Char(' ') + outcome);
}

void logFieldOutcome(const tField &f, const QString &outcome)
{
    gLogMessage(QStringLiteral("********** Field ") + f.sFieldName + QLatin1Char(' ') + outcome);
}

// The kxadv302 row of slot written as an insert or an update: through the
// buffer, or on a host of more than one byte per character with a text to
// carry, directly after a flush that keeps the order of the rows.
bool write302(qint32 textSet, qint32 slot, bool insert)
{
    tField &f = gaFields[size_t(slot)];
    const QString values = msBuild302Values(qint16(slot));
    if (glBytesPerChar > 1 && (!f.sInpRefExpr.isEmpty() || !f.sDefaultValue.isEmpty())) {
        if (glKirvFlush() != 0)
            return false;
        const tFormContext &c = gFormContext;
        const auto direct = insert ? &gbInsertKxadv302 : &gbUpdateKxadv302;
        return direct(c.sDesignLanguage.text(), c.sPackage.text(), c.sModule.text(), c.sFormCode,
                      c.sVrcVersion.text(), c.sVrcRelease.text(), c.sVrcCustomer.text(),
                      f.lFieldId, f.bSyncField, f.sInpRefExpr, f.sDefaultValue);
    }
    if (insert)
        return gbKirvInsert(textSet, values);
    return gbKirvUpdate(textSet, fieldKey(kTextTable, slot), values);
}

// The insert of a kxadv302 row. A slot whose row this store brings into
// being is marked, so that the roll-back after an abort can tell that the
// row is gone again.
bool insert302(qint32 textSet, qint32 slot)
{
    if (!write302(textSet, slot, true))
        return false;
    tField &f = gaFields[size_t(slot)];
    if (!f.b302Exists) {
        f.b302Exists = true;
        f.b302ExistsToggled = true;
    }
    return true;
}

void clearStoredToggled()
{
    for (tGroup &g : gaGroups)
        g.bStoredToggled = false;
    for (tField &f : gaFields) {
        f.bStoredToggled = false;
        f.b302ExistsToggled = false;
    }
    for (tSpecificCommand &c : gaSpecificCommands)
        c.bStoredToggled = false;
}

void refreshHostCopies()
{
    for (tGroup &g : gaGroups) {
        if (g.bChanged && g.bStored) {
            g.nHostGroupWidth = g.iGroupWidth;
            g.nHostGrpi = g.Grpi;
            g.nHostFirstField = g.lFirstField;
            g.nHostChildGroup = g.lChildGroup;
            g.nHostNextGroup = g.lNextGroup;
            g.nHostPreviousGroup = g.lPreviousGroup;
            g.nHostParentGroup = g.lParentGroup;
            g.nHostGroupLevel = g.lGroupLevel;
            g.bHostCheckBoxesOnly = g.bCheckBoxesOnly;
        }
        // The host holds every group in use now as it stands.
        g.bNewInSlot = false;
        g.bChanged = false;
    }
    for (qint32 i = 1; i <= giNrOfFields && size_t(i) < gaFields.size(); ++i) {
        tField &f = gaFields[size_t(i)];
        if (f.bChanged && f.bStored) {
            f.nHostGrpi = f.Grpi;
            f.nHostChildField = f.lChildField;
            f.nHostNextField = f.lNextField;
            f.nHostParentField = f.lParentField;
            f.bHostFollowUp = f.bFollowUp;
            f.nHostOmod = f.nOmod;
            f.nHostFieldXPos = f.iFieldXPos;
            f.nHostFieldYPos = f.iFieldYPos;
            f.nHostLabelXPos = f.nLabelXPos;
            f.nHostFieldEndPos = f.nFieldEndPos;
            f.nHostColumnId = f.iColumnId;
        }
        f.bNewInSlot = false;
        f.bChanged = false;
        f.bChanged301 = false;
        f.bChanged302 = false;
        f.bChanged308 = false;
        f.bRemove302 = false;
    }
    for (size_t i = 1; i < gaSpecificCommands.size(); ++i) {
        tSpecificCommand &c = gaSpecificCommands[i];
        if (c.bChanged && c.bStored) {
            c.lHostLinkId = c.lLinkId;
            c.nHostCommandType = c.nCommandType;
        }
        c.bChanged = false;
    }
}

// Whether a live field (slots 1 to giNrOfFields) bears the trimmed name.
bool mbFieldNameInUse(const QString &name)
{
    for (qint32 i = 1; i <= giNrOfFields && size_t(i) < gaFields.size(); ++i) {
        const tField &f = gaFields[size_t(i)];
        if (f.lFieldId != -1 && f.sFieldName.trimmed() == name)
            return true;
    }
    return false;
}

void closeSets(const QList<qint32> &sets)
{
    for (qint32 set : sets)
        glKirvCloseObjectSet(set);
}

// Whether the passes may send a record or write a row: a changed group,
// field or form command, a deleted one whose rows are stored, or a
// documentation delete. Never false where a pass writes.
bool storeWritesRows()
{
    for (const tGroup &g : gaGroups) {
        if (g.bChanged || (g.Grpi == -1 && g.bStored))
            return true;
    }
    for (qint32 i = 1; i <= giNrOfFields && size_t(i) < gaFields.size(); ++i) {
        const tField &f = gaFields[size_t(i)];
        if (f.bChanged || (f.lFieldId == -1 && f.bStored))
            return true;
    }
    for (size_t i = 1; i < gaSpecificCommands.size(); ++i) {
        const tSpecificCommand &c = gaSpecificCommands[i];
        if (c.bChanged || (c.lLinkId == -1 && c.bStored))
            return true;
    }
    return !gsPendingDocuDeletes.isEmpty() && !gbReadOnlyMode();
}

// The stored rows cannot be compared: nothing is stored.
bool storedRowsUnreadable()
{
    gbStoredRowsUnreadable = true;
    gLogMessage(kStoredRowsUnreadableLog);
    glShowMessage(kMsgStatus, kReadyMessage, -1, QString(), QString(), QString());
    return false;
}

} // namespace

QString gsStorePercentage(qint32 i, qint32 count)
{
    if (count <= 0)
        return QStringLiteral("0%");
    const qint64 percent = (qint64(200) * i + count) / (qint64(2) * count);
    return QString::number(percent) + QLatin1Char('%');
}

bool mbStoreGroupDefinitions(qint32 groupSet)
{
    gLogMessage(QStringLiteral("----- Storing Group Definitions -----"));
    for (size_t i = 0; i < gaGroups.size(); ++i) {
        tGroup &g = gaGroups[i];
        g.bStoredToggled = false;
        if (g.Grpi == -1) {
            if (!g.bStored)
                continue;
            if (!gbKirvDelete(groupSet, groupKey(qint32(i))))
                return false;
            g.bStored = false;
            g.bStoredToggled = true;
            if (g.bChanged)
                logGroupOutcome(g, QStringLiteral("Deleted"));
            continue;
        }
        if (!g.bChanged)
            continue;
        gLogMessage(QStringLiteral("********** Group ") + g.sLabelCode + QLatin1Char(':'));
        gLogMessage(QStringLiteral("\tGroupId: ") + QString::number(g.Grpi));
        mBuildGroupValues(qint16(i));
        const QString values = gsRecordValues;
        QString outcome;
        if (g.bStored) {
            if (!gbKirvUpdate(groupSet, groupKey(qint32(i)), values))
                return false;
            outcome = QStringLiteral("Updated");
        } else {
            if (!gbKirvInsert(groupSet, values))
                return false;
            g.bStoredToggled = true;
            outcome = QStringLiteral("Inserted");
        }
        g.bStored = true;
        logGroupOutcome(g, outcome);
    }
    gLogMessage(QStringLiteral("----- Group Definitions Stored -----"));
    return true;
}

bool mbStoreFieldDefinitions(qint32 fieldSet, qint32 textSet, qint32 placementSet)
{
    gLogMessage(QStringLiteral("----- Storing Field Definitions -----"));
    const qint32 count = giNrOfFields;
    // The status line changes only when the percentage does: each line costs
    // the host a message fetch, and a large form has ten times more slots
    // than there are percentages to show.
    QString shownPercentage;
    for (qint32 i = 1; i <= count && size_t(i) < gaFields.size(); ++i) {
        tField &f = gaFields[size_t(i)];
        if (!f.sNodeKey.isEmpty()) {
            f.bStoredToggled = false;
            f.b302ExistsToggled = false;
            if (f.lFieldId != -1 && f.bChanged) {
                gLogMessage(QStringLiteral("********** Field ") + f.sFieldName + QLatin1Char(':'));
                gLogMessage(QStringLiteral("\tFieldId: ") + QString::number(f.lFieldId));
                gLogMessage(QStringLiteral("\tOmod: ") + QString::number(f.nOmod));
                if (f.bChanged301)
                    gLogMessage(QStringLiteral("\tChanged for Table ") + kFieldTable);
                if (f.bRemove302)
                    gLogMessage(QStringLiteral("\tRemove existing (when exists) ") + kTextTable);
                if (f.bChanged302)
                    gLogMessage(QStringLiteral("\tChanged for Table ") + kTextTable);
                if (f.bChanged308)
                    gLogMessage(QStringLiteral("\tChanged for Table ") + kPlacementTable);
                QString outcome;
                if (f.bStored) {
                    if (f.bChanged301
                        && !gbKirvUpdate(fieldSet, fieldKey(kFieldTable, i), msBuild301Values(qint16(i))))
                        return false;
                    if (f.bRemove302 && !gbKirvDelete(textSet, fieldKey(kTextTable, i)))
                        return false;
                    if (f.bChanged302) {
                        if (!f.b302Exists) {
                            if (f.b302Loaded && !insert302(textSet, i))
                                return false;
                        } else if (!write302(textSet, i, false)) {
                            return false;
                        }
                    }
                    if (f.bChanged308
                        && !gbKirvUpdate(placementSet, fieldKey(kPlacementTable, i),
                                         msBuild308Values(qint16(i))))
                        return false;
                    outcome = QStringLiteral("Updated");
                } else {
                    if (f.bChanged301 && !gbKirvInsert(fieldSet, msBuild301Values(qint16(i))))
                        return false;
                    if (f.bChanged302 && !insert302(textSet, i))
                        return false;
                    if (f.bChanged308 && !gbKirvInsert(placementSet, msBuild308Values(qint16(i))))
                        return false;
                    f.bStoredToggled = true;
                    outcome = QStringLiteral("Inserted");
                }
                f.bStored = true;
                logFieldOutcome(f, outcome);
            } else if (f.lFieldId == -1 && f.bStored) {
                if (!gbKirvDelete(fieldSet, fieldKey(kFieldTable, i)))
                    return false;
                // A slot given to a new field may still hold the text row
                // of the field stored in it before (bRemove302): the row
                // goes with the slot's other rows.
                if ((f.bRemove302 || !(f.b302Loaded && !f.b302Exists))
                    && !gbKirvDelete(textSet, fieldKey(kTextTable, i)))
                    return false;
                if (!gbKirvDelete(placementSet, fieldKey(kPlacementTable, i)))
                    return false;
                f.bStoredToggled = true;
                f.bStored = false;
                if (f.bChanged)
                    logFieldOutcome(f, QStringLiteral("Deleted"));
            }
        }
        const QString percentage = gsStorePercentage(i, count);
        if (percentage != shownPercentage) {
            glShowMessage(kMsgStatus, kStoreMessage, -1, percentage, QString(), QString());
            shownPercentage = percentage;
        }
    }
    gLogMessage(QStringLiteral("----- Field Definitions Stored -----"));
    return true;
}

bool mbStoreDocuDeletes(qint32 documentationSet, QStringList &deleted)
{
    deleted.clear();
    for (const QString &name : std::as_const(gsPendingDocuDeletes)) {
        // A field pasted back or inserted again keeps the documentation.
        if (mbFieldNameInUse(name) || !gbFormFieldTechDocExists(name))
            continue;
        if (!gbKirvDelete(documentationSet, gsTable150Key(name)))
            return false;
        deleted.append(name);
    }
    return true;
}

bool gbStoreDesignDefinitions()
{
    const CommandScope command;
    gbDesignStoredElsewhere = false;
    gbStoredRowsUnreadable = false;
    gbStoredRowsNotReadBack = false;
    // Rows the load did not bring would be deleted, and the links of the
    // others rewritten, by a store of what was loaded.
    if (gbDesignIncomplete) {
        gLogMessage(QStringLiteral("Design not loaded completely; nothing stored"));
        return false;
    }
    glShowMessage(kMsgStatus, kStoreMessage, -1, QString(), QString(), QString());
    clearStoredToggled();

    // Only changed rows are written, keyed by their slots: written over a
    // design another editor stored since this run read it, they would mix
    // the two designs. So the stored rows are read again before anything is
    // sent, and nothing is sent unless they are as this run left them.
    const bool writes = storeWritesRows();
    if (writes) {
        // The check reads inside the store's own write transaction, which
        // the first send opens (an empty buffer: the prefix alone): the
        // host takes the write lock there, waiting for another editor that
        // holds it, and from then on no one else commits until this store
        // has committed or aborted. A transaction an earlier store could
        // not abort is ended first: its rows are not the stored design.
        gResetKirvBuffer();
        if (!gbKirvOwedAbortSent() || glKirvFlush() != 0) {
            glShowMessage(kMsgStatus, kReadyMessage, -1, QString(), QString(), QString());
            return false;
        }
        const StoredRowsCheck check = gCheckStoredRows();
        if (check != StoredRowsCheck::Same) {
            // Nothing was written: the transaction ends empty.
            glKirvAbortTransaction();
            if (check == StoredRowsCheck::Differs) {
                gbDesignStoredElsewhere = true;
                gLogMessage(kStoredElsewhereLog);
                glShowMessage(kMsgStatus, kReadyMessage, -1, QString(), QString(), QString());
                return false;
            }
            // A read that found the dictionary in use says nothing about
            // the stored rows: the caller tells the user to try again.
            if (gbDictionaryInUseInCommand()) {
                glShowMessage(kMsgStatus, kReadyMessage, -1, QString(), QString(), QString());
                return false;
            }
            return storedRowsUnreadable();
        }
    }

    QList<qint32> opened;
    // Opens an object set; a handle of 0 or less fails the store.
    const auto open = [&opened](const QString &table, qint32 &set) {
        set = glKirvOpenObjectSet(table);
        if (set <= 0)
            return false;
        opened.append(set);
        return true;
    };

    qint32 groupSet = 0;
    if (!open(kGroupTable, groupSet)) {
        closeSets(opened);
        return false;
    }
    gResetKirvBuffer();
    if (!mbStoreGroupDefinitions(groupSet)) {
        closeSets(opened);
        return false;
    }

    qint32 fieldSet = 0;
    qint32 textSet = 0;
    qint32 placementSet = 0;
    if (!open(kFieldTable, fieldSet) || !open(kTextTable, textSet)
        || !open(kPlacementTable, placementSet)
        || !mbStoreFieldDefinitions(fieldSet, textSet, placementSet)) {
        closeSets(opened);
        return false;
    }

    qint32 commandSet = 0;
    if (!open(kCommandTable, commandSet) || !mbStoreSpecificCommands(commandSet)) {
        closeSets(opened);
        return false;
    }

    // The documentation of deleted fields goes in the same transaction as
    // their rows; a read-only editor leaves it, and does not even ask.
    QStringList docuDeleted;
    if (!gsPendingDocuDeletes.isEmpty() && !gbReadOnlyMode()) {
        qint32 documentationSet = 0;
        if (!open(kDocumentationTable, documentationSet)
            || !mbStoreDocuDeletes(documentationSet, docuDeleted)) {
            closeSets(opened);
            return false;
        }
    }

    // What is stored now is this run's own: the next check compares with
    // it. The rows are read back inside the transaction, before its commit,
    // so that no other editor's commit can come between. A read-back that
    // is not answered whole commits nothing: the rows would be stored while
    // what the next check compares with is not known. The caller aborts
    // the transaction as after any failed store, and a later Save stores
    // the same change again. When the commit fails, what was noted before
    // stands again.
    bool committed = false;
    if (writes) {
        const tStoredRows noted = gaStoredRows;
        if (glKirvFlush() == 0) {
            if (gRereadStoredRows()) {
                committed = glKirvCommit() == 0;
            } else {
                gbStoredRowsNotReadBack = true;
                gLogMessage(kStoredRowsNotReadBackLog);
            }
        }
        if (!committed)
            gaStoredRows = noted;
    } else {
        committed = glKirvCommit() == 0;
    }
    if (committed) {
        refreshHostCopies();
        for (qsizetype i = 0; i < docuDeleted.size(); ++i)
            gLogMessage(QStringLiteral("Record from table 150 deleted"));
        gsPendingDocuDeletes.clear();
        gLogMessage(QStringLiteral("Design Definitions Stored"));
        glStoredFormVersion = glFormVersion;
    } else {
        gLogMessage(QStringLiteral("Design Definitions Not Stored. Transaction Aborted"));
    }
    closeSets(opened);
    glShowMessage(kMsgStatus, kReadyMessage, -1, QString(), QString(), QString());
    return committed;
}

void gRollBackStoredFlags()
{
    for (tGroup &g : gaGroups) {
        if (g.bStoredToggled)
            g.bStored = !g.bStored;
        g.bStoredToggled = false;
    }
    for (qint32 i = 1; i <= giNrOfFields && size_t(i) < gaFields.size(); ++i) {
        tField &f = gaFields[size_t(i)];
        if (f.bStoredToggled)
            f.bStored = !f.bStored;
        f.bStoredToggled = false;
        // The abort took the row this store had written away again.
        if (f.b302ExistsToggled)
            f.b302Exists = false;
        f.b302ExistsToggled = false;
    }
    for (size_t i = 1; i < gaSpecificCommands.size(); ++i) {
        tSpecificCommand &c = gaSpecificCommands[i];
        if (c.bStoredToggled)
            c.bStored = !c.bStored;
        c.bStoredToggled = false;
    }
}

} // namespace qme
