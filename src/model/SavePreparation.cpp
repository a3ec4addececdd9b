/*
 * Brings the design in memory into the state a store needs. gPrepareSave loads the form commands
 * if they are due, renumbers the omods if they ran out, and then compares groups and fields with
 * their host copies. The change flags raised by the comparison decide whether all omods are
 * renumbered after all, and the command links are fixed last. The steps share gaFields, gaGroups
 * and the global flags, and their order matters because each one uses what the one before it left.
 */
#include "model/SavePreparation.h"

#include "model/Links.h"
#include "model/Log.h"
#include "model/ModelHostServices.h"
#include "model/globals.h"
#include "platform/Platform.h"

#include <QString>

namespace qme {

namespace {

// More than four fifths of the live fields flagged for their kxadv301 or
// kxadv308 row renumber every omod (compared in whole numbers).
constexpr qint32 kRenumberNumerator = 4;
constexpr qint32 kRenumberDenominator = 5;

enum class FieldRow { Row301, Row308 };

// Callers cast their integers to qint64 because a narrower type would convert equally well to this
// overload and to the bool one, and the call would be ambiguous.
QString valueText(qint64 value)
{
    return QString::number(value);
}

QString valueText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The flags are only raised here and never cleared, so a field flagged earlier stays flagged even
// when all its members equal their host copies. With nOmod 20 and a host omod of 10, bChanged and
// bChanged301 are set and the log reads "omod changed from 10 to 20".
template<typename T, typename H>
void compareField(tField &f, const char *name, T member, H host, FieldRow row)
{
    if (member == host)
        return;
    f.bChanged = true;
    if (row == FieldRow::Row301)
        f.bChanged301 = true;
    else
        f.bChanged308 = true;
    gbDesignChanged = true;
    gLogMessage(QStringLiteral("Field '") + f.sFieldName + QStringLiteral("' : ")
                + QLatin1String(name) + QStringLiteral(" changed from ") + valueText(host)
                + QStringLiteral(" to ") + valueText(member));
}

// Groups have a single change flag, so there is no row to choose as there is for fields.
template<typename T, typename H>
void compareGroup(tGroup &g, const char *name, T member, H host)
{
    if (member == host)
        return;
    g.bChanged = true;
    gbDesignChanged = true;
    gLogMessage(QStringLiteral("Group '") + g.sFrameDesc.trimmed() + QStringLiteral("' : ")
                + QLatin1String(name) + QStringLiteral(" changed from ") + valueText(host)
                + QStringLiteral(" to ") + valueText(member));
}

bool loadCommandsWhenNeeded()
{
    if (!gbCommandsNotLoaded)
        return true;
    const bool read = modelHostServices().gLoadSpecificCommands();
    // The busy pointer is taken off whether or not the load succeeded.
    busyPointer().setBusy(false);
    return read;
}

// Every slot 1 to giNrOfFields without an omod, then the rebuild numbers
// the live fields 10, 20, 30 ... in tree order.
void renumberAllOmods()
{
    // Slot 0 is not used for a field. The second bound keeps the loop inside the array should
    // giNrOfFields exceed its size.
    for (qint32 i = 1; i <= giNrOfFields && size_t(i) < gaFields.size(); ++i)
        gaFields[size_t(i)].nOmod = 0;
    // gPrepareSave read the form commands due before it came here, so the
    // rebuild does not stop for them.
    (void)gRebuildPointers();
}

} // namespace

void mLogFieldChanges()
{
    for (qint32 i = 1; i <= giNrOfFields && size_t(i) < gaFields.size(); ++i) {
        tField &f = gaFields[size_t(i)];
        // A field with id 0 is compared here, although gPrepareSave leaves it out when it counts
        // live fields.
        if (f.lFieldId < 0)
            continue;
        compareField(f, "ParentField", qint64(f.lParentField), qint64(f.nHostParentField), FieldRow::Row308);
        compareField(f, "NextField", qint64(f.lNextField), qint64(f.nHostNextField), FieldRow::Row308);
        compareField(f, "ChildField", qint64(f.lChildField), qint64(f.nHostChildField), FieldRow::Row308);
        compareField(f, "GroupId", qint64(f.Grpi), qint64(f.nHostGrpi), FieldRow::Row308);
        compareField(f, "FollowUp", f.bFollowUp, f.bHostFollowUp, FieldRow::Row308);
        compareField(f, "omod", qint64(f.nOmod), qint64(f.nHostOmod), FieldRow::Row301);
        compareField(f, "FieldXPosition", qint64(f.iFieldXPos), qint64(f.nHostFieldXPos), FieldRow::Row301);
        compareField(f, "FieldYPosition", qint64(f.iFieldYPos), qint64(f.nHostFieldYPos), FieldRow::Row301);
        compareField(f, "LabelXPosition", qint64(f.nLabelXPos), qint64(f.nHostLabelXPos), FieldRow::Row308);
        compareField(f, "FieldEndPosition", qint64(f.nFieldEndPos), qint64(f.nHostFieldEndPos), FieldRow::Row308);
        compareField(f, "ColumnId", qint64(f.iColumnId), qint64(f.nHostColumnId), FieldRow::Row308);
    }
}

void mLogGroupChanges()
{
    for (tGroup &g : gaGroups) {
        if (g.Grpi < 0)
            continue;
        compareGroup(g, "New Page/Groups beside eachother", qint64(g.iGroupWidth), qint64(g.nHostGroupWidth));
        compareGroup(g, "GroupId", qint64(g.Grpi), qint64(g.nHostGrpi));
        compareGroup(g, "ParentGroup", qint64(g.lParentGroup), qint64(g.nHostParentGroup));
        compareGroup(g, "NextGroup", qint64(g.lNextGroup), qint64(g.nHostNextGroup));
        compareGroup(g, "ChildGroup", qint64(g.lChildGroup), qint64(g.nHostChildGroup));
        compareGroup(g, "PreviousGroup", qint64(g.lPreviousGroup), qint64(g.nHostPreviousGroup));
        compareGroup(g, "FirstField", qint64(g.lFirstField), qint64(g.nHostFirstField));
        compareGroup(g, "GroupLevel", qint64(g.lGroupLevel), qint64(g.nHostGroupLevel));
        compareGroup(g, "Checkboxes only", g.bCheckBoxesOnly, g.bHostCheckBoxesOnly);
    }
}

bool gPrepareSave()
{
    if (gbPreviewLayout)
        return true;
    // The commands as the host holds them, before any omod is renumbered
    // and before they are made to follow their fields.
    if (!loadCommandsWhenNeeded())
        return false;

    // Done before the comparisons, so that the new omods differ from the host's and are flagged
    // and logged like other changes.
    if (gbOmodOverflow)
        renumberAllOmods();

    mLogGroupChanges();
    mLogFieldChanges();

    // The omods were renumbered above, so the share of changed fields no longer matters. The flag
    // is cleared only here; when the commands cannot be read it stays set for the next attempt.
    if (gbOmodOverflow) {
        gbOmodOverflow = false;
    } else {
        qint32 live = 0;
        qint32 flagged = 0;
        for (qint32 i = 1; i <= giNrOfFields && size_t(i) < gaFields.size(); ++i) {
            const tField &f = gaFields[size_t(i)];
            if (f.lFieldId <= 0)
                continue;
            ++live;
            // A field with changes in both rows counts once.
            if (f.bChanged301 || f.bChanged308)
                ++flagged;
        }
        // With 10 live fields, 8 flagged give 40 > 40, which is false, and 9 give 45 > 40, which
        // renumbers. Without live fields 0 > 0 is false.
        if (flagged * kRenumberDenominator > live * kRenumberNumerator) {
            renumberAllOmods();
            // The comparisons have already run and will not see the new omods, so every live field
            // is flagged by hand for both rows. No log lines are written for this.
            for (qint32 i = 1; i <= giNrOfFields && size_t(i) < gaFields.size(); ++i) {
                tField &f = gaFields[size_t(i)];
                if (f.lFieldId <= 0)
                    continue;
                f.bChanged = true;
                f.bChanged301 = true;
                f.bChanged308 = true;
            }
            // Only groups that have a first field are flagged along with the fields; the others
            // keep the flag the comparison left.
            for (tGroup &g : gaGroups) {
                if (g.Grpi > 0 && g.lFirstField > 0)
                    g.bChanged = true;
            }
        }
    }

    // Comes after the last possible renumbering, so that the commands are matched to the fields in
    // their final state.
    gFixCommandLinks();
    return true;
}

} // namespace qme
