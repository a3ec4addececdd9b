#include "store/FieldRows.h"

#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/Domains.h"
#include "model/FormVersions.h"
#include "model/Log.h"
#include "model/globals.h"
#include "store/BatchFetch.h"
#include "store/RowValues.h"
#include "store/globals.h"

#include <QHash>

namespace qme {

namespace {

const QString kFieldTable = QStringLiteral("kxadv301");
const QString kPlacementTable = QStringLiteral("kxadv308");

// Field slots are 16-bit; rows beyond this would overflow the growth.
constexpr qint64 kHighestFieldSlot = 32000;
// A row beyond the array grows it to its slot and this many more.
constexpr qint32 kFieldGrowth = 50;

constexpr qint32 kControlPicture = 4;
constexpr qint32 kUuidGeneration = 5;
constexpr qint32 kSplitHiddenFormVersion = 12;

// Field types of pictures: a drag-and-drop picture has type 2.
constexpr quint8 kPictureTypeDragDrop = 2;
constexpr quint8 kPictureTypePlain = 1;

// The bits of za_misc.
constexpr qint64 kMiscInGrid = 1;
constexpr qint64 kMiscOccIndependentView = 2;
constexpr qint64 kMiscHidden = 4;
constexpr qint64 kMiscHiddenDetails = 8;

// Written as these, never read.
constexpr qint32 kMultConstant = 2;
constexpr qint32 kZcspConstant = 0;
constexpr qint32 kAggrConstant = 2;
const QString kZopmConstant = QStringLiteral("1");

// The zoom values that are read as "no zoom" (1).
constexpr qint64 kZoomUnset = 0;
constexpr qint64 kZoomLegacyNone = 32;

bool uuidColumn()
{
    return glGetBackendGeneration() >= kUuidGeneration;
}

} // namespace

QStringList gFieldQueryColumnNames301()
{
    return {
        QStringLiteral("sequ"), QStringLiteral("xpos"), QStringLiteral("ypos"),
        QStringLiteral("fldn"), QStringLiteral("elem"), QStringLiteral("pacd"),
        QStringLiteral("cdom"), QStringLiteral("typf"), QStringLiteral("difo"),
        QStringLiteral("difl"), QStringLiteral("mini"), QStringLiteral("maxd"),
        QStringLiteral("mxdl"), QStringLiteral("maxi"), QStringLiteral("mxil"),
        QStringLiteral("sttp"), QStringLiteral("zoom"), QStringLiteral("zprg"),
        QStringLiteral("zopm"), QStringLiteral("zret"), QStringLiteral("defa"),
        QStringLiteral("cmes"), QStringLiteral("echo"), QStringLiteral("flen"),
        QStringLiteral("mand"), QStringLiteral("dcex"), QStringLiteral("labl"),
        QStringLiteral("omod"),
    };
}

QStringList gFieldQueryColumnNames308()
{
    QStringList names {
        QStringLiteral("grpi"),    QStringLiteral("pare"),    QStringLiteral("next"),
        QStringLiteral("chld"),    QStringLiteral("fwup"),    QStringLiteral("behi"),
        QStringLiteral("inso"),    QStringLiteral("inmo"),    QStringLiteral("lali"),
        QStringLiteral("lxpo"),    QStringLiteral("depe"),    QStringLiteral("lpos"),
        QStringLiteral("llso"),    QStringLiteral("lhso"),    QStringLiteral("llmo"),
        QStringLiteral("lhmo"),    QStringLiteral("xend"),    QStringLiteral("colu"),
        QStringLiteral("optx"),    QStringLiteral("za_hght"), QStringLiteral("za_view"),
        QStringLiteral("za_yesv"), QStringLiteral("za_srch"), QStringLiteral("za_cnst"),
        QStringLiteral("za_icon"), QStringLiteral("za_zind"), QStringLiteral("ctrl"),
        QStringLiteral("za_adju"), QStringLiteral("za_able"), QStringLiteral("za_misc"),
    };
    if (uuidColumn())
        names << QStringLiteral("zb_uuid");
    return names;
}

QString gsFieldQueryColumns()
{
    QStringList qualified;
    for (const QString &name : gFieldQueryColumnNames301())
        qualified << kFieldTable + QLatin1Char('.') + name;
    for (const QString &name : gFieldQueryColumnNames308())
        qualified << kPlacementTable + QLatin1Char('.') + name;
    return qualified.join(QStringLiteral(", "));
}

bool mParseFieldRecords(const QString &batch, qint32 rowCount, qint32 recordLength)
{
    const QStringList columns301 = gFieldQueryColumnNames301();
    // The placement part up to za_able, read one after the other; za_misc
    // and zb_uuid follow.
    QStringList columns308 = gFieldQueryColumnNames308();
    const qsizetype misc = columns308.indexOf(QStringLiteral("za_misc"));
    columns308 = columns308.mid(0, misc);
    const bool generation5 = uuidColumn();

    const qsizetype received = gReceivedLength(batch);
    qint32 position = 1;
    qint32 read = 0;
    for (; read < rowCount; ++read) {
        if (position > received)
            break;
        const QString row = batch.mid(position - 1, qMax(recordLength, 0));

        QHash<QString, QString> text;
        qint32 p = 1;
        for (const QString &column : columns301)
            text.insert(column, gsNextColumn(kFieldTable, column, row, p));
        const QString part = row.mid(p - 1);
        qint32 q = 1;
        for (const QString &column : columns308)
            text.insert(QStringLiteral("308.") + column,
                        gsNextColumn(kPlacementTable, column, part, q));
        const qint64 miscBits
            = glImageNumber(gsColumnByName(kPlacementTable, QStringLiteral("za_misc"), part, q));
        QString uuid;
        if (generation5)
            uuid = gsNextColumn(kPlacementTable, QStringLiteral("zb_uuid"), part, q);
        // The next row begins after the last column read; columns that
        // read nothing leave no row to take.
        if (p == 1 && q == 1)
            break;
        position += (p - 1) + (q - 1);

        const qint64 sequ = glImageNumber(text.value(QStringLiteral("sequ")));
        if (sequ < 1 || sequ > kHighestFieldSlot) {
            gLogMessage(QStringLiteral("Field row with sequ ") + QString::number(sequ)
                        + QStringLiteral(" passed over"));
            continue;
        }
        const QString where = QStringLiteral(" of field ") + QString::number(sequ);
        const auto number301 = [&](const char *column) {
            return giFitInt16(glImageNumber(text.value(QLatin1String(column))),
                              kFieldTable + QLatin1Char('.') + QLatin1String(column) + where);
        };
        const auto byte301 = [&](const char *column) {
            return giFitByte(glImageNumber(text.value(QLatin1String(column))),
                             kFieldTable + QLatin1Char('.') + QLatin1String(column) + where);
        };
        const auto boolean301
            = [&](const char *column) { return gbHostBoolean(text.value(QLatin1String(column))); };
        const auto text308 = [&](const char *column) {
            return text.value(QStringLiteral("308.") + QLatin1String(column));
        };
        const auto number308 = [&](const char *column) {
            return giFitInt16(glImageNumber(text308(column)),
                              kPlacementTable + QLatin1Char('.') + QLatin1String(column) + where);
        };
        const auto byte308 = [&](const char *column) {
            return giFitByte(glImageNumber(text308(column)),
                             kPlacementTable + QLatin1Char('.') + QLatin1String(column) + where);
        };
        const auto boolean308 = [&](const char *column) { return gbHostBoolean(text308(column)); };

        const qint32 slot = qint32(sequ);
        if (slot >= qint32(gaFields.size())) {
            tField freeSlot;
            freeSlot.lFieldId = -1;
            gaFields.resize(size_t(slot + kFieldGrowth) + 1, freeSlot);
        }
        if (giNrOfFields < slot)
            giNrOfFields = qint16(slot);
        tField &f = gaFields[size_t(slot)];

        // The field row.
        f.bStored = true;
        f.b302Loaded = false;
        f.bRemove302 = false;
        f.bTableFieldChecked = false;
        f.lFieldId = qint16(slot);
        f.iFieldXPos = number301("xpos");
        f.iFieldYPos = number301("ypos");
        f.sFieldName = text.value(QStringLiteral("fldn"));
        const qint16 element = number301("elem");
        f.iElement = element == 0 ? qint16(1) : element;
        f.sDomainPackage = text.value(QStringLiteral("pacd"));
        f.sDomainCode = text.value(QStringLiteral("cdom"));
        if (!f.sDomainPackage.isEmpty())
            f.nDomainIndex = giFindOrAddDomain(f.sDomainPackage + f.sDomainCode);
        f.lFieldType = quint8(byte301("typf"));
        f.sDisplayFormat = text.value(QStringLiteral("difo"));
        f.bLinkDisplFormatToDomain = boolean301("difl");
        f.iMinInpLen = number301("mini");
        f.iMaxDispLen = number301("maxd");
        f.bLinkMaxDisplLenToDomain = boolean301("mxdl");
        f.iMaxInpLen = number301("maxi");
        f.bLinkMaxInpLenToDomain = boolean301("mxil");
        f.iStartPosOfString = number301("sttp");
        const qint16 zoom = byte301("zoom");
        f.nZoomField = (zoom == kZoomUnset || zoom == kZoomLegacyNone) ? qint16(1) : zoom;
        f.sZoomTo = text.value(QStringLiteral("zprg"));
        f.sZoomToParallelMenus = text.value(QStringLiteral("zopm"));
        f.sZoomReturnField = text.value(QStringLiteral("zret"));
        f.bDefault = boolean301("defa");
        f.sMessage = text.value(QStringLiteral("cmes"));
        f.bEchoField = boolean301("echo");
        f.iFieldLength = number301("flen");
        f.bMandatoryInput = boolean301("mand");
        f.sLanguageUnitExpression = text.value(QStringLiteral("dcex"));
        f.sLabelCode = text.value(QStringLiteral("labl"));
        f.nOmod = number301("omod");
        if (f.iElement == -1) {
            f.bMultiCurrency = true;
            f.iElement = 1;
        } else {
            f.bMultiCurrency = false;
        }

        // The placement row.
        f.Grpi = number308("grpi");
        f.lParentField = number308("pare");
        f.lNextField = number308("next");
        f.lChildField = number308("chld");
        f.bFollowUp = boolean308("fwup");
        f.bImmediateBehind = boolean308("behi");
        f.bFieldInSingleOcc = boolean308("inso");
        f.bFieldInMultiOcc = boolean308("inmo");
        f.lLabelAlignment = quint8(byte308("lali"));
        f.nLabelXPos = number308("lxpo");
        f.bDependent = boolean308("depe");
        f.lLabelPosition = byte308("lpos");
        f.iLabelLengthSO = number308("llso");
        f.iLabelHeightSO = number308("lhso");
        f.iLabelLengthMO = number308("llmo");
        f.iLabelHeightMO = number308("lhmo");
        f.nFieldEndPos = number308("xend");
        f.iColumnId = number308("colu");
        f.lOptions
            = glFitInt32(glImageNumber(text308("optx")), QStringLiteral("kxadv308.optx") + where);
        f.iFieldHeight = number308("za_hght");
        f.bIsViewField = boolean308("za_view");
        f.iYesValue = byte308("za_yesv");
        f.sSearchField = text308("za_srch");
        f.iLinkedConst = byte308("za_cnst");
        f.sIconName = text308("za_icon");
        f.iZoomIndex = number308("za_zind");
        f.lControl = byte308("ctrl");
        f.iDataAli = number308("za_adju");
        f.bAutoEnable = boolean308("za_able");

        f.bInGrid = (miscBits & kMiscInGrid) != 0;
        f.bOccIndependentViewField = (miscBits & kMiscOccIndependentView) != 0;
        f.bInitialHidden = (miscBits & kMiscHidden) != 0;

        const bool picture = f.lControl == kControlPicture;
        if (generation5) {
            f.iPictureWidth = f.iMaxDispLen;
            f.sUuid = uuid;
            if (gbFormVersionSupports(kFeatureUuidAndSplitHidden)) {
                if (glStoredFormVersion >= kSplitHiddenFormVersion) {
                    f.bInitialHiddenOverview = (miscBits & kMiscHidden) != 0;
                    f.bInitialHiddenDetails = (miscBits & kMiscHiddenDetails) != 0;
                } else {
                    // One bit for both views before: both take it, and the
                    // next store writes the two bits.
                    f.bInitialHiddenOverview = f.bInitialHidden;
                    f.bInitialHiddenDetails = f.bInitialHidden;
                    if (f.bInitialHidden) {
                        f.bChanged = true;
                        f.bChanged308 = true;
                        gbDesignChanged = true;
                    }
                }
            }
            f.iPictureHeight = picture ? f.iFieldHeight : qint16(0);
            if (picture && gbFormVersionSupports(kFeatureDragDropPicture)) {
                if (f.lFieldType == kPictureTypeDragDrop && glStoredFormVersion < glFormVersion) {
                    f.lFieldType = kPictureTypePlain;
                    f.bChanged301 = true;
                    f.bChanged = true;
                }
                f.bDragDropPicture = f.lFieldType == kPictureTypeDragDrop;
            }
        } else {
            f.iPictureWidth = 0;
            f.iPictureHeight = 0;
            f.sUuid.clear();
        }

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

        tOmodEntry entry;
        entry.nOmod = f.nOmod;
        entry.lFieldIndex = slot;
        entry.bOutOfOrder = false;
        gaOmodList.push_back(entry);

        gLogMessage(QStringLiteral("Field ") + f.sFieldName + QStringLiteral(" Loaded"));
    }
    return gbRowCountMatches(kFieldTable + QStringLiteral(", ") + kPlacementTable, rowCount, read);
}

QString msBuild301Values(qint16 fieldIndex)
{
    gsRecordValues.clear();
    if (fieldIndex < 0 || size_t(fieldIndex) >= gaFields.size())
        return QString();
    const tField &f = gaFields[size_t(fieldIndex)];
    const bool picture = f.lControl == kControlPicture;
    const QStringList pairs {
        gsNumberPair(QStringLiteral("sequ"), f.lFieldId),
        gsNumberPair(QStringLiteral("xpos"), f.iFieldXPos),
        gsNumberPair(QStringLiteral("ypos"), f.iFieldYPos),
        gsTextPair(QStringLiteral("fldn"), f.sFieldName),
        gsNumberPair(QStringLiteral("elem"), f.bMultiCurrency ? -1 : f.iElement),
        gsTextPair(QStringLiteral("pacd"), f.bIsTableField ? QString() : f.sDomainPackage),
        gsTextPair(QStringLiteral("cdom"), f.bIsTableField ? QString() : f.sDomainCode),
        gsNumberPair(QStringLiteral("typf"), f.lFieldType),
        gsTextPair(QStringLiteral("difo"), f.sDisplayFormat),
        gsBooleanPair(QStringLiteral("difl"), f.bLinkDisplFormatToDomain),
        gsNumberPair(QStringLiteral("mini"), f.iMinInpLen),
        gsNumberPair(QStringLiteral("maxd"), picture ? f.iPictureWidth : f.iMaxDispLen),
        gsBooleanPair(QStringLiteral("mxdl"), f.bLinkMaxDisplLenToDomain),
        gsNumberPair(QStringLiteral("maxi"), f.iMaxInpLen),
        gsBooleanPair(QStringLiteral("mxil"), f.bLinkMaxInpLenToDomain),
        gsNumberPair(QStringLiteral("sttp"), f.iStartPosOfString),
        gsNumberPair(QStringLiteral("mult"), kMultConstant),
        gsNumberPair(QStringLiteral("zoom"), f.nZoomField),
        gsTextPair(QStringLiteral("zprg"), f.sZoomTo),
        gsTextPair(QStringLiteral("zopm"), kZopmConstant),
        gsTextPair(QStringLiteral("zret"), f.sZoomReturnField),
        gsNumberPair(QStringLiteral("zcsp"), kZcspConstant),
        gsBooleanPair(QStringLiteral("defa"), f.bDefault),
        gsTextPair(QStringLiteral("cmes"), f.sMessage),
        gsBooleanPair(QStringLiteral("echo"), f.bEchoField),
        gsNumberPair(QStringLiteral("flen"), f.iFieldLength),
        gsNumberPair(QStringLiteral("omod"), f.nOmod),
        gsBooleanPair(QStringLiteral("mand"), f.bMandatoryInput),
        gsTextPair(QStringLiteral("dcex"), f.sLanguageUnitExpression),
        gsTextPair(QStringLiteral("labl"), f.sLabelCode),
    };
    gsRecordValues = gsRowValues(kFieldTable, pairs);
    return gsRecordValues;
}

QString msBuild308Values(qint16 fieldIndex)
{
    gsRecordValues.clear();
    if (fieldIndex < 0 || size_t(fieldIndex) >= gaFields.size())
        return QString();
    const tField &f = gaFields[size_t(fieldIndex)];
    const bool picture = f.lControl == kControlPicture;
    const bool splitHidden = gbFormVersionSupports(kFeatureUuidAndSplitHidden);

    qint64 misc = 0;
    if (f.bInGrid)
        misc += kMiscInGrid;
    if (f.bOccIndependentViewField)
        misc += kMiscOccIndependentView;
    if (splitHidden) {
        if (f.bInitialHiddenOverview)
            misc += kMiscHidden;
        if (f.bInitialHiddenDetails)
            misc += kMiscHiddenDetails;
    } else if (f.bInitialHidden) {
        misc += kMiscHidden;
    }

    QStringList pairs {
        gsNumberPair(QStringLiteral("sequ"), f.lFieldId),
        gsNumberPair(QStringLiteral("grpi"), f.Grpi),
        gsNumberPair(QStringLiteral("next"), f.lNextField),
        gsBooleanPair(QStringLiteral("fwup"), f.bFollowUp),
        gsBooleanPair(QStringLiteral("behi"), f.bImmediateBehind),
        gsBooleanPair(QStringLiteral("inso"), f.bFieldInSingleOcc),
        gsNumberPair(QStringLiteral("chld"), f.lChildField),
        gsBooleanPair(QStringLiteral("inmo"), f.bFieldInMultiOcc),
        gsNumberPair(QStringLiteral("aggr"), kAggrConstant),
        gsNumberPair(QStringLiteral("lali"), f.lLabelAlignment),
        gsNumberPair(QStringLiteral("lxpo"), f.nLabelXPos),
        gsBooleanPair(QStringLiteral("depe"), f.bDependent),
        gsNumberPair(QStringLiteral("lpos"), f.lLabelPosition),
        gsNumberPair(QStringLiteral("llso"), f.iLabelLengthSO),
        gsNumberPair(QStringLiteral("lhso"), f.iLabelHeightSO),
        gsNumberPair(QStringLiteral("llmo"), f.iLabelLengthMO),
        gsNumberPair(QStringLiteral("lhmo"), f.iLabelHeightMO),
        gsNumberPair(QStringLiteral("pare"), f.lParentField),
        gsNumberPair(QStringLiteral("xend"), f.nFieldEndPos),
        gsNumberPair(QStringLiteral("colu"), f.iColumnId),
        gsNumberPair(QStringLiteral("optx"), f.lOptions),
        gsNumberPair(QStringLiteral("za_hght"), picture ? f.iPictureHeight : f.iFieldHeight),
        gsBooleanPair(QStringLiteral("za_view"), f.bIsViewField),
        gsNumberPair(QStringLiteral("za_yesv"), f.iYesValue),
        gsTextPair(QStringLiteral("za_srch"), f.sSearchField),
        gsNumberPair(QStringLiteral("za_cnst"), f.iLinkedConst),
        gsTextPair(QStringLiteral("za_icon"), f.sIconName),
        gsNumberPair(QStringLiteral("za_zind"), f.iZoomIndex),
        gsNumberPair(QStringLiteral("ctrl"), f.lControl),
        gsNumberPair(QStringLiteral("za_adju"), f.iDataAli),
        gsBooleanPair(QStringLiteral("za_able"), f.bAutoEnable),
        gsNumberPair(QStringLiteral("za_misc"), misc),
    };
    if (splitHidden)
        pairs << gsTextPair(QStringLiteral("zb_uuid"), f.sUuid);
    gsRecordValues = gsRowValues(kPlacementTable, pairs);
    const QString values = gsRecordValues;

    if (gbLogging) {
        gLogMessage(QStringLiteral("\tGroup: ") + QString::number(f.Grpi));
        gLogMessage(QStringLiteral("\tNext : ") + QString::number(f.lNextField));
        gLogMessage(QStringLiteral("\tChild: ") + QString::number(f.lChildField));
        gLogMessage(QStringLiteral("\tParent: ") + QString::number(f.lParentField));
        gLogMessage(QStringLiteral("\tFollowUp: ") + gsBooleanText(f.bFollowUp));
    }
    return values;
}

} // namespace qme
