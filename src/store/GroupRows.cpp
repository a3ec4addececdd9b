/*
 * Reads fetched kxadv315 rows into gaGroups and builds the value pairs that store one group again.
 * Unlike a field, which sits in the slot of its own number, group n sits at index n - 1, so the
 * root group 1 is at index 0. Reading also sets glStoredFormVersion, from the root's za_revi and
 * from negative group levels; the field parser relies on it, so the groups have to be read before
 * the fields. The value pairs are left in gsRecordValues for the caller.
 */
#include "store/GroupRows.h"

#include "host/globals.h"
#include "model/Log.h"
#include "model/globals.h"
#include "store/BatchFetch.h"
#include "store/RowValues.h"
#include "store/globals.h"

#include <limits>

#include <QHash>

namespace qme {

namespace {

const QString kGroupTable = QStringLiteral("kxadv315");

// The tab-page columns exist from this session script TIV on.
constexpr qint32 kTabPageTiv = 1075;

// The bits of za_misc.
constexpr qint32 kMiscCheckOnGroupBox = 1;
// Like the other bits, this one is both tested by the parser and added by mBuildGroupValues, so
// changing its value would give rows already stored another meaning.
constexpr qint32 kMiscRichView = 2;
constexpr qint32 kMiscNewPageMO = 4;
constexpr qint32 kMiscButtonGroupOnDashboard = 8;

// The query, the parser and the value builder share this test, so a column is asked for, read and
// written under the same condition.
bool tabPageColumns()
{
    return glSessionTiv >= kTabPageTiv;
}

QString what(const QString &column, qint64 grpi)
{
    return kGroupTable + QLatin1Char('.') + column + QStringLiteral(" of group ")
        + QString::number(grpi);
}

} // namespace

QStringList gGroupQueryColumnNames()
{
    QStringList names {
        QStringLiteral("grpi"),    QStringLiteral("repe"),    QStringLiteral("levl"),
        QStringLiteral("labl"),    QStringLiteral("fram"),    QStringLiteral("inso"),
        QStringLiteral("inmo"),    QStringLiteral("pare"),    QStringLiteral("prev"),
        QStringLiteral("next"),    QStringLiteral("chld"),    QStringLiteral("fld1"),
        QStringLiteral("algr"),    QStringLiteral("virt"),    QStringLiteral("wdth"),
        QStringLiteral("za_revi"), QStringLiteral("za_cbox"), QStringLiteral("za_newp"),
        QStringLiteral("za_besi"), QStringLiteral("za_misc"),
    };
    // Being last, the two optional columns leave the positions of the others in the query
    // unchanged.
    if (tabPageColumns())
        names << QStringLiteral("zb_tabp") << QStringLiteral("zb_selg");
    return names;
}

QString gsGroupQueryColumns()
{
    QStringList qualified;
    for (const QString &name : gGroupQueryColumnNames())
        qualified << kGroupTable + QLatin1Char('.') + name;
    return qualified.join(QStringLiteral(", "));
}

bool mParseGroupRecords(const QString &batch, qint32 rowCount, qint32 recordLength)
{
    const QStringList columns = gGroupQueryColumnNames();
    // The rows worked on are the smaller of those announced and those received, and none when
    // rowCount is negative. With 10 announced and 7 received, 7 are read and the closing check
    // compares 7 with 10.
    const qint32 rows = qBound(0, rowCount, glReceivedRecords(batch, recordLength));
    for (qint32 i = 0; i < rows; ++i) {
        // Records have a fixed length here, so row i starts at i times recordLength: with a length
        // of 400, the third row starts at offset 800. The product is formed in qsizetype to keep
        // it from overflowing 32 bits.
        const QString record = batch.mid(qsizetype(i) * recordLength, recordLength);

        // Every column the query named, by its name.
        QHash<QString, QString> text;
        for (const QString &column : columns) {
            // Each column is looked up by its name on its own, so what the call leaves in next is
            // not used.
            qint32 next = 0;
            text.insert(column, gsColumnByName(kGroupTable, column, record, next));
        }
        const qint64 grpi = glImageNumber(text.value(QStringLiteral("grpi")));
        // The limit is that of qint16, the type grpi is narrowed to below. A row passed over still
        // counts as read in the closing check.
        if (grpi < 1 || grpi > std::numeric_limits<qint16>::max()) {
            gLogMessage(QStringLiteral("Group row with grpi ") + QString::number(grpi)
                        + QStringLiteral(" passed over"));
            continue;
        }
        const auto number = [&](const char *column) {
            return giFitInt16(glImageNumber(text.value(QLatin1String(column))),
                              what(QLatin1String(column), grpi));
        };
        const auto boolean
            = [&](const char *column) { return gbHostBoolean(text.value(QLatin1String(column))); };

        const size_t index = size_t(grpi - 1);
        if (gaGroups.size() <= index) {
            tGroup freeSlot;
            freeSlot.Grpi = -1;
            // The array grows just far enough to hold this group. Groups skipped on the way, when
            // the rows come out of order, stay free with Grpi -1 until their own row arrives.
            gaGroups.resize(index + 1, freeSlot);
        }
        tGroup &g = gaGroups[index];
        g.bStored = true;
        g.bChanged = false;
        g.Grpi = qint16(grpi);
        g.bRepeatingGroup = boolean("repe");
        g.lGroupLevel = number("levl");
        g.sLabelCode = text.value(QStringLiteral("labl"));
        g.bShowGroupBox = boolean("fram");
        g.bGroupInSingleOcc = boolean("inso");
        g.bGroupInMultiOcc = boolean("inmo");
        g.lParentGroup = number("pare");
        g.lPreviousGroup = number("prev");
        g.lNextGroup = number("next");
        g.lFirstField = number("fld1");
        const qint64 algr = glImageNumber(text.value(QStringLiteral("algr")));
        // The column holds the id moved one away from zero, and this moves it back: 5 is read as 4
        // and -2 as -1. mBuildGroupValues does the reverse.
        g.lAlignmentGroupId
            = giFitInt16(algr < 0 ? algr + 1 : algr - 1, what(QStringLiteral("algr"), grpi));
        g.bVirtualGroup = boolean("virt");
        g.lChildGroup = number("chld");
        g.iGroupWidth = number("wdth");
        g.bCheckBoxesOnly = boolean("za_cbox");
        g.bNewPage = boolean("za_newp");
        g.bPlaceBeside = boolean("za_besi");
        const qint64 misc = glImageNumber(text.value(QStringLiteral("za_misc")));
        g.bCheckOnGroupBox = (misc & kMiscCheckOnGroupBox) != 0;
        g.bRichView = (misc & kMiscRichView) != 0;
        g.bNewPageMO = (misc & kMiscNewPageMO) != 0;
        g.bButtonGroupOnDashboard = (misc & kMiscButtonGroupOnDashboard) != 0;
        // Without these columns the two members keep what the slot held, which for a new slot is
        // their default.
        if (tabPageColumns()) {
            g.sParentTable = text.value(QStringLiteral("zb_tabp"));
            g.bSelectionGroup = boolean("zb_selg");
        }

        g.bNewInSlot = false;
        // The copies are taken from the members after fitting, not from the row's texts, so a
        // value that had to be fitted does not look changed later.
        g.nHostGrpi = g.Grpi;
        g.nHostGroupLevel = g.lGroupLevel;
        g.nHostParentGroup = g.lParentGroup;
        g.nHostPreviousGroup = g.lPreviousGroup;
        g.nHostNextGroup = g.lNextGroup;
        g.nHostFirstField = g.lFirstField;
        g.nHostChildGroup = g.lChildGroup;
        g.nHostGroupWidth = g.iGroupWidth;
        g.bHostCheckBoxesOnly = g.bCheckBoxesOnly;

        const bool root = index == 0;
        // Only the root's za_revi counts, although the store writes one into every group. The
        // assignment replaces the value found so far, so the root has to come first for the levels
        // of other groups to have their say.
        if (root)
            glStoredFormVersion = glFitInt32(glImageNumber(text.value(QStringLiteral("za_revi"))),
                                             what(QStringLiteral("za_revi"), grpi));
        // A negative level also tells a form version and can raise the stored one: za_revi 10 with
        // a level of -12 gives 12, while a level of 3 changes nothing.
        if (-qint32(g.lGroupLevel) > glStoredFormVersion)
            glStoredFormVersion = -qint32(g.lGroupLevel);

        gLogMessage(QStringLiteral("Group ") + (root ? gFormContext.sFormDescription : g.sLabelCode)
                    + QStringLiteral(" Loaded"));
    }
    return gbRowCountMatches(kGroupTable, rowCount, rows);
}

void mBuildGroupValues(qint16 groupIndex)
{
    // Clearing first means that an index outside gaGroups leaves no values of an earlier record
    // behind.
    gsRecordValues.clear();
    if (groupIndex < 0 || size_t(groupIndex) >= gaGroups.size())
        return;
    const tGroup &g = gaGroups[size_t(groupIndex)];
    qint32 misc = 0;
    // The flags add up to one number: a check on the group box and a new page in the
    // multi-occurrence view give 1 + 4 = 5.
    if (g.bCheckOnGroupBox)
        misc += kMiscCheckOnGroupBox;
    if (g.bRichView)
        misc += kMiscRichView;
    if (g.bNewPageMO)
        misc += kMiscNewPageMO;
    if (g.bButtonGroupOnDashboard)
        misc += kMiscButtonGroupOnDashboard;
    const qint32 a = g.lAlignmentGroupId;

    // The version written in za_revi is the supported one, not the one the design was loaded with,
    // so a stored root is read as current next time. An alignment id of 4 goes out as 5 and -1 as
    // -2, the shift the parser takes off again.
    QStringList pairs {
        gsNumberPair(QStringLiteral("grpi"), g.Grpi),
        gsBooleanPair(QStringLiteral("repe"), g.bRepeatingGroup),
        gsNumberPair(QStringLiteral("levl"), g.lGroupLevel),
        gsTextPair(QStringLiteral("labl"), g.sLabelCode),
        gsBooleanPair(QStringLiteral("fram"), g.bShowGroupBox),
        gsBooleanPair(QStringLiteral("inso"), g.bGroupInSingleOcc),
        gsBooleanPair(QStringLiteral("inmo"), g.bGroupInMultiOcc),
        gsNumberPair(QStringLiteral("pare"), g.lParentGroup),
        gsNumberPair(QStringLiteral("prev"), g.lPreviousGroup),
        gsNumberPair(QStringLiteral("next"), g.lNextGroup),
        gsNumberPair(QStringLiteral("fld1"), g.lFirstField),
        gsNumberPair(QStringLiteral("algr"), a < 0 ? a - 1 : a + 1),
        gsBooleanPair(QStringLiteral("virt"), g.bVirtualGroup),
        gsNumberPair(QStringLiteral("chld"), g.lChildGroup),
        gsNumberPair(QStringLiteral("wdth"), g.iGroupWidth),
        gsNumberPair(QStringLiteral("za_revi"), glFormVersion),
        gsBooleanPair(QStringLiteral("za_cbox"), g.bCheckBoxesOnly),
        gsBooleanPair(QStringLiteral("za_newp"), g.bNewPage),
        gsBooleanPair(QStringLiteral("za_besi"), g.bPlaceBeside),
        gsNumberPair(QStringLiteral("za_misc"), misc),
    };
    if (tabPageColumns()) {
        pairs << gsTextPair(QStringLiteral("zb_tabp"), g.sParentTable)
              << gsBooleanPair(QStringLiteral("zb_selg"), g.bSelectionGroup);
    }
    gsRecordValues = gsRowValues(kGroupTable, pairs);

    if (gbLogging) {
        gLogMessage(QStringLiteral("\tPrevious : ") + QString::number(g.lPreviousGroup));
        gLogMessage(QStringLiteral("\tNext: ") + QString::number(g.lNextGroup));
        gLogMessage(QStringLiteral("\tParent: ") + QString::number(g.lParentGroup));
        gLogMessage(QStringLiteral("\tChild: ") + QString::number(g.lChildGroup));
        gLogMessage(QStringLiteral("\tFirstField: ") + QString::number(g.lFirstField));
    }
}

} // namespace qme
