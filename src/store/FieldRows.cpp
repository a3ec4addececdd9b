#include "store/FieldRows.h"

#include "host/ColumnShapes.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/Domains.h"
#include "model/FormVersions.h"
#include "model/Log.h"
#include "model/globals.h"
#include "store/BatchFetch.h"
#include "store/RowValues.h"
#include "store/globals.h"

#include <array>
#include <vector>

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

// The positions of the columns in the field query's lists below: the
// kxadv301 part, then the kxadv308 part up to za_able.
enum Column301 {
    c301Sequ, c301Xpos, c301Ypos, c301Fldn, c301Elem, c301Pacd, c301Cdom, c301Typf,
    c301Difo, c301Difl, c301Mini, c301Maxd, c301Mxdl, c301Maxi, c301Mxil, c301Sttp,
    c301Zoom, c301Zprg, c301Zopm, c301Zret, c301Defa, c301Cmes, c301Echo, c301Flen,
    c301Mand, c301Dcex, c301Labl, c301Omod, c301Count
};
enum Column308 {
    c308Grpi, c308Pare, c308Next, c308Chld, c308Fwup, c308Behi, c308Inso, c308Inmo,
    c308Lali, c308Lxpo, c308Depe, c308Lpos, c308Llso, c308Lhso, c308Llmo, c308Lhmo,
    c308Xend, c308Colu, c308Optx, c308Hght, c308View, c308Yesv, c308Srch, c308Cnst,
    c308Icon, c308Zind, c308Ctrl, c308Adju, c308Able, c308Count
};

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
    Q_ASSERT(columns301.size() == c301Count && columns308.size() == c308Count);
    // Each column's width and type, looked up once for all rows.
    const std::vector<ColumnShape> shapes301 = gColumnShapes(kFieldTable, columns301);
    const std::vector<ColumnShape> shapes308 = gColumnShapes(kPlacementTable, columns308);
    const bool generation5 = uuidColumn();
    const ColumnShape uuidShape = generation5
        ? gColumnShapes(kPlacementTable, {QStringLiteral("zb_uuid")}).front()
        : ColumnShape();

    const qsizetype received = gReceivedLength(batch);
    qint32 position = 1;
    qint32 read = 0;
    std::array<QString, c301Count> text301;
    std::array<QString, c308Count> text308;
    for (; read < rowCount; ++read) {
        if (position > received)
            break;
        const QString row = batch.mid(position - 1, qMax(recordLength, 0));

        qint32 p = 1;
        for (int c = 0; c < c301Count; ++c)
            text301[size_t(c)] = gsNextColumnShaped(shapes301[size_t(c)], row, p);
        const QString part = row.mid(p - 1);
        qint32 q = 1;
        for (int c = 0; c < c308Count; ++c)
            text308[size_t(c)] = gsNextColumnShaped(shapes308[size_t(c)], part, q);
        const qint64 miscBits
            = glImageNumber(gsColumnByName(kPlacementTable, QStringLiteral("za_misc"), part, q));
        QString uuid;
        if (generation5)
            uuid = gsNextColumnShaped(uuidShape, part, q);
        // The next row begins after the last column read; columns that
        // read nothing leave no row to take.
        if (p == 1 && q == 1)
            break;
        position += (p - 1) + (q - 1);

        const qint64 sequ = glImageNumber(text301[c301Sequ]);
        if (sequ < 1 || sequ > kHighestFieldSlot) {
            gLogMessage(QStringLiteral("Field row with sequ ") + QString::number(sequ)
                        + QStringLiteral(" passed over"));
            continue;
        }
        // What names a value out of range in the log line; the fits make it
        // only for such a value.
        const auto name = [sequ](const QString &table, const QString &column) {
            return [&table, &column, sequ] {
                return table + QLatin1Char('.') + column + QStringLiteral(" of field ")
                    + QString::number(sequ);
            };
        };
        const auto number301 = [&](Column301 c) {
            return giFitInt16(glImageNumber(text301[size_t(c)]), name(kFieldTable, columns301.at(c)));
        };
        const auto byte301 = [&](Column301 c) {
            return giFitByte(glImageNumber(text301[size_t(c)]), name(kFieldTable, columns301.at(c)));
        };
        const auto boolean301 = [&](Column301 c) { return gbHostBoolean(text301[size_t(c)]); };
        const auto number308 = [&](Column308 c) {
            return giFitInt16(glImageNumber(text308[size_t(c)]),
                              name(kPlacementTable, columns308.at(c)));
        };
        const auto byte308 = [&](Column308 c) {
            return giFitByte(glImageNumber(text308[size_t(c)]),
                             name(kPlacementTable, columns308.at(c)));
        };
        const auto boolean308 = [&](Column308 c) { return gbHostBoolean(text308[size_t(c)]); };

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
        f.iFieldXPos = number301(c301Xpos);
        f.iFieldYPos = number301(c301Ypos);
        f.sFieldName = text301[c301Fldn];
        const qint16 element = number301(c301Elem);
        f.iElement = element == 0 ? qint16(1) : element;
        f.sDomainPackage = text301[c301Pacd];
        f.sDomainCode = text301[c301Cdom];
        if (!f.sDomainPackage.isEmpty())
            f.nDomainIndex = giFindOrAddDomain(f.sDomainPackage + f.sDomainCode);
        f.lFieldType = quint8(byte301(c301Typf));
        f.sDisplayFormat = text301[c301Difo];
        f.bLinkDisplFormatToDomain = boolean301(c301Difl);
        f.iMinInpLen = number301(c301Mini);
        f.iMaxDispLen = number301(c301Maxd);
        f.bLinkMaxDisplLenToDomain = boolean301(c301Mxdl);
        f.iMaxInpLen = number301(c301Maxi);
        f.bLinkMaxInpLenToDomain = boolean301(c301Mxil);
        f.iStartPosOfString = number301(c301Sttp);
        const qint16 zoom = byte301(c301Zoom);
        f.nZoomField = (zoom == kZoomUnset || zoom == kZoomLegacyNone) ? qint16(1) : zoom;
        f.sZoomTo = text301[c301Zprg];
        f.sZoomToParallelMenus = text301[c301Zopm];
        f.sZoomReturnField = text301[c301Zret];
        f.bDefault = boolean301(c301Defa);
        f.sMessage = text301[c301Cmes];
        f.bEchoField = boolean301(c301Echo);
        f.iFieldLength = number301(c301Flen);
        f.bMandatoryInput = boolean301(c301Mand);
        f.sLanguageUnitExpression = text301[c301Dcex];
        f.sLabelCode = text301[c301Labl];
        f.nOmod = number301(c301Omod);
        if (f.iElement == -1) {
            f.bMultiCurrency = true;
            f.iElement = 1;
        } else {
            f.bMultiCurrency = false;
        }

        // The placement row.
        f.Grpi = number308(c308Grpi);
        f.lParentField = number308(c308Pare);
        f.lNextField = number308(c308Next);
        f.lChildField = number308(c308Chld);
        f.bFollowUp = boolean308(c308Fwup);
        f.bImmediateBehind = boolean308(c308Behi);
        f.bFieldInSingleOcc = boolean308(c308Inso);
        f.bFieldInMultiOcc = boolean308(c308Inmo);
        f.lLabelAlignment = quint8(byte308(c308Lali));
        f.nLabelXPos = number308(c308Lxpo);
        f.bDependent = boolean308(c308Depe);
        f.lLabelPosition = byte308(c308Lpos);
        f.iLabelLengthSO = number308(c308Llso);
        f.iLabelHeightSO = number308(c308Lhso);
        f.iLabelLengthMO = number308(c308Llmo);
        f.iLabelHeightMO = number308(c308Lhmo);
        f.nFieldEndPos = number308(c308Xend);
        f.iColumnId = number308(c308Colu);
        f.lOptions = glFitInt32(glImageNumber(text308[c308Optx]),
                                name(kPlacementTable, columns308.at(c308Optx)));
        f.iFieldHeight = number308(c308Hght);
        f.bIsViewField = boolean308(c308View);
        f.iYesValue = byte308(c308Yesv);
        f.sSearchField = text308[c308Srch];
        f.iLinkedConst = byte308(c308Cnst);
        f.sIconName = text308[c308Icon];
        f.iZoomIndex = number308(c308Zind);
        f.lControl = byte308(c308Ctrl);
        f.iDataAli = number308(c308Adju);
        f.bAutoEnable = boolean308(c308Able);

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
