/*
 * Turns the joined kxadv301 and kxadv308 rows of a fetched batch into slots of gaFields, and turns
 * a slot back into the columns the store sends. The two column lists drive both the query text and
 * the parser, which walks them by position through the Column301 and Column308 enums. Loading and
 * gReadBackFieldRows both fill a FieldRowTexts and hand it to takeFieldRow, so a field read back
 * in memory is derived by the same rules as one fetched from the host. The row writers are
 * templates for the same reason: one body serves the store and the read-back. glStoredFormVersion
 * must be set before field rows are parsed, because it decides how hidden flags and picture types
 * are read.
 */
#include "store/FieldRows.h"

#include "host/ColumnShapes.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/Domains.h"
#include "model/FormVersions.h"
#include "model/Log.h"
#include "model/globals.h"
#include "store/BatchFetch.h"
#include "store/TextRows.h"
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
// Rows stored below this version hold one hidden bit for both views; takeFieldRow spreads it over
// the two view flags.
constexpr qint32 kSplitHiddenFormVersion = 12;

// Field types of pictures: a drag-and-drop picture has type 2.
constexpr quint8 kPictureTypeDragDrop = 2;
constexpr quint8 kPictureTypePlain = 1;

// The bits of za_misc.
constexpr qint64 kMiscInGrid = 1;
constexpr qint64 kMiscOccIndependentView = 2;
// With the split-hidden feature this bit is the hidden flag of the overview alone, and the next
// bit that of the details; without the feature it carries bInitialHidden.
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

// The column list, the parser and the picture sizes ask this same question. The answer must not
// change between building the query and parsing its rows, or the parser would expect a zb_uuid
// that the query did not ask for, or miss one that it did.
bool uuidColumn()
{
    return glGetBackendGeneration() >= kUuidGeneration;
}

// The positions of the columns in the field query's lists below: the
// kxadv301 part, then the kxadv308 part up to za_able.
enum Column301 {
    // The order must equal that of gFieldQueryColumnNames301, since the enumerator is the index
    // into both the column list and the texts. A new column goes into both at the same place; the
    // assertion in mParseFieldRecords compares the counts, not the order.
    c301Sequ, c301Xpos, c301Ypos, c301Fldn, c301Elem, c301Pacd, c301Cdom, c301Typf,
    c301Difo, c301Difl, c301Mini, c301Maxd, c301Mxdl, c301Maxi, c301Mxil, c301Sttp,
    c301Zoom, c301Zprg, c301Zopm, c301Zret, c301Defa, c301Cmes, c301Echo, c301Flen,
    c301Mand, c301Dcex, c301Labl, c301Omod, c301Count
};
enum Column308 {
    // Bound in the same way to gFieldQueryColumnNames308, but ending before za_misc: these 29
    // enumerators match the 29 names in front of it.
    c308Grpi, c308Pare, c308Next, c308Chld, c308Fwup, c308Behi, c308Inso, c308Inmo,
    c308Lali, c308Lxpo, c308Depe, c308Lpos, c308Llso, c308Lhso, c308Llmo, c308Lhmo,
    c308Xend, c308Colu, c308Optx, c308Hght, c308View, c308Yesv, c308Srch, c308Cnst,
    c308Icon, c308Zind, c308Ctrl, c308Adju, c308Able, c308Count
};

// A field's two rows as the load reads them: the texts of the columns of
// the field query's lists above (za_misc and zb_uuid apart), the bits of
// za_misc and zb_uuid.
struct FieldRowTexts
{
    std::array<QString, c301Count> text301;
    std::array<QString, c308Count> text308;
    // The bits stay 64 bits wide and undecoded here, because the meaning of the hidden bits
    // depends on the stored form version, which takeFieldRow is told.
    qint64 misc = 0;
    QString uuid;
};

// The columns of the placement row that are read one after the other: up
// to za_able; za_misc and zb_uuid follow.
QStringList placementColumnsInOrder()
{
    QStringList columns = gFieldQueryColumnNames308();
    // Cutting at za_misc also drops zb_uuid, which stands behind it when present, so the list has
    // the same length for every backend generation.
    return columns.mid(0, columns.indexOf(QStringLiteral("za_misc")));
}

// Gives f what the load reads from the two rows of the field in slot sequ,
// stored with the form version storedFormVersion: every member the rows
// hold, as the load derives it from the columns. A value out of its
// member's range is logged under its column and taken as the nearest that
// fits.
void takeFieldRow(tField &f, const FieldRowTexts &row, const QStringList &columns301,
                  const QStringList &columns308, qint64 sequ, qint32 storedFormVersion,
                  bool generation5)
{
    // What names a value out of range in the log line; the fits make it
    // only for such a value.
    const auto name = [sequ](const QString &table, const QString &column) {
        // Table and column are captured by reference, so they must outlive the fit. They do: the
        // tables are namespace constants and the column names are elements of the lists the caller
        // holds.
        return [&table, &column, sequ] {
            return table + QLatin1Char('.') + column + QStringLiteral(" of field ")
                + QString::number(sequ);
        };
    };
    const auto number301 = [&](Column301 c) {
        return giFitInt16(glImageNumber(row.text301[size_t(c)]),
                          name(kFieldTable, columns301.at(c)));
    };
    const auto byte301 = [&](Column301 c) {
        return giFitByte(glImageNumber(row.text301[size_t(c)]),
                         name(kFieldTable, columns301.at(c)));
    };
    const auto boolean301 = [&](Column301 c) { return gbHostBoolean(row.text301[size_t(c)]); };
    const auto number308 = [&](Column308 c) {
        return giFitInt16(glImageNumber(row.text308[size_t(c)]),
                          name(kPlacementTable, columns308.at(c)));
    };
    const auto byte308 = [&](Column308 c) {
        return giFitByte(glImageNumber(row.text308[size_t(c)]),
                         name(kPlacementTable, columns308.at(c)));
    };
    const auto boolean308 = [&](Column308 c) { return gbHostBoolean(row.text308[size_t(c)]); };

    f.iFieldXPos = number301(c301Xpos);
    f.iFieldYPos = number301(c301Ypos);
    f.sFieldName = row.text301[c301Fldn];
    const qint16 element = number301(c301Elem);
    // An element of 0 becomes 1 while -1 is kept for now; it is the mark of a multi-currency
    // field, tested once the other columns are read. So elem 0 gives element 1, elem 3 gives
    // element 3, and elem -1 gives element 1 with bMultiCurrency set.
    f.iElement = element == 0 ? qint16(1) : element;
    f.sDomainPackage = row.text301[c301Pacd];
    f.sDomainCode = row.text301[c301Cdom];
    // Without a package the domain index is left as it was. That matters for the read-back of a
    // table field, whose package and code are written empty: its texts are cleared but
    // nDomainIndex keeps its value.
    if (!f.sDomainPackage.isEmpty())
        f.nDomainIndex = giFindOrAddDomain(f.sDomainPackage + f.sDomainCode);
    f.lFieldType = quint8(byte301(c301Typf));
    f.sDisplayFormat = row.text301[c301Difo];
    f.bLinkDisplFormatToDomain = boolean301(c301Difl);
    f.iMinInpLen = number301(c301Mini);
    f.iMaxDispLen = number301(c301Maxd);
    f.bLinkMaxDisplLenToDomain = boolean301(c301Mxdl);
    f.iMaxInpLen = number301(c301Maxi);
    f.bLinkMaxInpLenToDomain = boolean301(c301Mxil);
    f.iStartPosOfString = number301(c301Sttp);
    const qint16 zoom = byte301(c301Zoom);
    // Zoom 0 and 32 both become 1, and another value such as 5 stays 5. The store writes
    // nZoomField as it stands, so the next store of such a row puts 1 in the column.
    f.nZoomField = (zoom == kZoomUnset || zoom == kZoomLegacyNone) ? qint16(1) : zoom;
    f.sZoomTo = row.text301[c301Zprg];
    f.sZoomToParallelMenus = row.text301[c301Zopm];
    f.sZoomReturnField = row.text301[c301Zret];
    f.bDefault = boolean301(c301Defa);
    f.sMessage = row.text301[c301Cmes];
    f.bEchoField = boolean301(c301Echo);
    f.iFieldLength = number301(c301Flen);
    f.bMandatoryInput = boolean301(c301Mand);
    f.sLanguageUnitExpression = row.text301[c301Dcex];
    f.sLabelCode = row.text301[c301Labl];
    f.nOmod = number301(c301Omod);
    // Undoes what writeFieldRow does with bMultiCurrency. The else branch is needed because the
    // slot may hold the flag from an earlier load or edit.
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
    // The options are the one column fitted to 32 bits; the other numbers of the two rows go into
    // 16 bits or a byte.
    f.lOptions = glFitInt32(glImageNumber(row.text308[c308Optx]),
                            name(kPlacementTable, columns308.at(c308Optx)));
    f.iFieldHeight = number308(c308Hght);
    f.bIsViewField = boolean308(c308View);
    f.iYesValue = byte308(c308Yesv);
    f.sSearchField = row.text308[c308Srch];
    f.iLinkedConst = byte308(c308Cnst);
    f.sIconName = row.text308[c308Icon];
    f.iZoomIndex = number308(c308Zind);
    f.lControl = byte308(c308Ctrl);
    f.iDataAli = number308(c308Adju);
    f.bAutoEnable = boolean308(c308Able);

    // A za_misc of 11 is 1 + 2 + 8: in the grid, an occurrence-independent view field, and hidden
    // in the details when the split bits apply. bInitialHidden stays false then, since bit 4 is
    // not set.
    f.bInGrid = (row.misc & kMiscInGrid) != 0;
    f.bOccIndependentViewField = (row.misc & kMiscOccIndependentView) != 0;
    f.bInitialHidden = (row.misc & kMiscHidden) != 0;

    const bool picture = f.lControl == kControlPicture;
    // What the rows do not carry reads as a new record holds it.
    f.bInitialHiddenOverview = false;
    f.bInitialHiddenDetails = false;
    f.bDragDropPicture = false;
    // This needs iMaxDispLen, iFieldHeight and lControl, so it has to follow the columns above.
    gReadPictureSizes(f);
    if (generation5) {
        f.sUuid = row.uuid;
        // Two conditions meet here: the backend must have the columns, and the supported form
        // version must know the split flags. If the second fails, both view flags stay false and
        // bInitialHidden alone tells whether the field is hidden.
        if (gbFormVersionSupports(kFeatureUuidAndSplitHidden)) {
            if (storedFormVersion >= kSplitHiddenFormVersion) {
                // For a row of version 12 or later the two bits are independent: a za_misc of 8
                // hides the field in the details but not in the overview.
                f.bInitialHiddenOverview = (row.misc & kMiscHidden) != 0;
                f.bInitialHiddenDetails = (row.misc & kMiscHiddenDetails) != 0;
            } else {
                // One bit for both views before: both take it, and the
                // next store writes the two bits.
                f.bInitialHiddenOverview = f.bInitialHidden;
                f.bInitialHiddenDetails = f.bInitialHidden;
                // Only a hidden field needs storing again. With a za_misc of 4 from version 11
                // both flags become true, and the next store writes 4 + 8 = 12. A field that was
                // not hidden has the same bits in either form, so it is not marked. The flag is
                // that of the kxadv308 row, where za_misc lives.
                if (f.bInitialHidden) {
                    f.bChanged = true;
                    f.bChanged308 = true;
                    gbDesignChanged = true;
                }
            }
        }
        if (picture && gbFormVersionSupports(kFeatureDragDropPicture)) {
            // In a design stored with an older form version, type 2 is not taken as drag-and-drop:
            // it is turned into the plain type 1, and the kxadv301 row, which holds typf, is
            // marked for storing. This must come before bDragDropPicture is derived, or the flag
            // would be set from the old type.
            if (f.lFieldType == kPictureTypeDragDrop && storedFormVersion < glFormVersion) {
                f.lFieldType = kPictureTypePlain;
                f.bChanged301 = true;
                f.bChanged = true;
            }
            f.bDragDropPicture = f.lFieldType == kPictureTypeDragDrop;
        }
    } else {
        // Earlier generations have no uuid column, so a value left in the slot must not pass for
        // one that was read.
        f.sUuid.clear();
    }
}

} // namespace

void gReadPictureSizes(tField &f)
{
    if (!uuidColumn()) {
        f.iPictureWidth = 0;
        f.iPictureHeight = 0;
        return;
    }
    const bool picture = f.lControl == kControlPicture;
    // The width is the display length whatever the control is, but the height is kept for pictures
    // alone. Display length 300 and height 80 give a picture 300 by 80, and a field of length 20
    // and height 1 gives 20 by 0.
    f.iPictureWidth = f.iMaxDispLen;
    f.iPictureHeight = picture ? f.iFieldHeight : qint16(0);
}

QStringList gFieldQueryColumnNames301()
{
    // The parser reads the row in this order, not by name, so it must also be the order in which
    // the columns arrive. writeFieldRow uses another order, with omod before mand.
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
    // The uuid goes last, behind za_misc, so that the positions before it do not move between
    // generations.
    if (uuidColumn())
        names << QStringLiteral("zb_uuid");
    return names;
}

QString gsFieldQueryColumns()
{
    QStringList qualified;
    // Each name carries its table because the two tables share column names, sequ among them.
    for (const QString &name : gFieldQueryColumnNames301())
        qualified << kFieldTable + QLatin1Char('.') + name;
    for (const QString &name : gFieldQueryColumnNames308())
        qualified << kPlacementTable + QLatin1Char('.') + name;
    return qualified.join(QStringLiteral(", "));
}

bool mParseFieldRecords(const QString &batch, qint32 rowCount, qint32 recordLength)
{
    const QStringList columns301 = gFieldQueryColumnNames301();
    const QStringList columns308 = placementColumnsInOrder();
    Q_ASSERT(columns301.size() == c301Count && columns308.size() == c308Count);
    // Each column's width and type, looked up once for all rows.
    const std::vector<ColumnShape> shapes301 = gColumnShapes(kFieldTable, columns301);
    const std::vector<ColumnShape> shapes308 = gColumnShapes(kPlacementTable, columns308);
    const bool generation5 = uuidColumn();
    // The uuid's shape is looked up apart from the others, as the column is not there to be looked
    // up before generation 5.
    const ColumnShape uuidShape = generation5
        ? gColumnShapes(kPlacementTable, {QStringLiteral("zb_uuid")}).front()
        : ColumnShape();

    const qsizetype received = gReceivedLength(batch);
    // Positions count from 1, as do p and q below, so a length read is the position minus 1 and
    // mid gets the position minus 1.
    qint32 position = 1;
    qint32 read = 0;
    FieldRowTexts texts;
    for (; read < rowCount; ++read) {
        // The position of the last character equals received, so only a greater one lies beyond
        // the data. With 700 characters received and rows of 350, the rows begin at 1 and 351; the
        // third would begin at 701, and the loop ends with read at 2.
        if (position > received)
            break;
        // The maximum matters because mid takes a length of -1 as everything up to the end; a
        // negative recordLength gives an empty row instead.
        const QString row = batch.mid(position - 1, qMax(recordLength, 0));

        qint32 p = 1;
        for (int c = 0; c < c301Count; ++c)
            texts.text301[size_t(c)] = gsNextColumnShaped(shapes301[size_t(c)], row, p);
        // The kxadv308 part starts where reading the kxadv301 columns ended and gets its own count
        // q, because its columns are located within their own table's part.
        const QString part = row.mid(p - 1);
        qint32 q = 1;
        for (int c = 0; c < c308Count; ++c)
            texts.text308[size_t(c)] = gsNextColumnShaped(shapes308[size_t(c)], part, q);
        // za_misc and then zb_uuid continue from the q that the loop above left behind. The order
        // of these reads is that of the columns in the row and cannot be changed.
        texts.misc
            = glImageNumber(gsColumnByName(kPlacementTable, QStringLiteral("za_misc"), part, q));
        texts.uuid.clear();
        if (generation5)
            texts.uuid = gsNextColumnShaped(uuidShape, part, q);
        // The next row begins after the last column read; columns that
        // read nothing leave no row to take.
        if (p == 1 && q == 1)
            break;
        // If the kxadv301 part took 200 characters and the kxadv308 part 150, then p is 201 and q
        // is 151, and position moves on by 350. This is done before sequ is checked, so that a row
        // passed over does not throw off the rows behind it.
        position += (p - 1) + (q - 1);

        const qint64 sequ = glImageNumber(texts.text301[c301Sequ]);
        // The bounds keep the slot within qint16, which lFieldId and giNrOfFields need: even the
        // highest slot with its growth, 32000 + 50, stays below 32767.
        if (sequ < 1 || sequ > kHighestFieldSlot) {
            gLogMessage(QStringLiteral("Field row with sequ ") + QString::number(sequ)
                        + QStringLiteral(" passed over"));
            continue;
        }
        const qint32 slot = qint32(sequ);
        if (slot >= qint32(gaFields.size())) {
            tField freeSlot;
            freeSlot.lFieldId = -1;
            // The size is one more than the highest index, so slot 120 in an array too short for
            // it gives 171 elements, 0 to 170. The new ones have lFieldId -1, the mark of a free
            // slot.
            gaFields.resize(size_t(slot + kFieldGrowth) + 1, freeSlot);
        }
        if (giNrOfFields < slot)
            giNrOfFields = qint16(slot);
        // The reference is taken after the growth, since a resize may move the elements and leave
        // an earlier reference dangling.
        tField &f = gaFields[size_t(slot)];

        // The field row.
        f.bStored = true;
        f.b302Loaded = false;
        f.bRemove302 = false;
        f.bTableFieldChecked = false;
        f.lFieldId = qint16(slot);
        // The text row, read after all field rows, replaces these when the
        // field has one.
        gTakeNoTextRow(f);
        takeFieldRow(f, texts, columns301, columns308, sequ, glStoredFormVersion, generation5);

        f.bNewInSlot = false;
        // These copies hold the links, the order and the positions as the row gave them, so they
        // must be taken after takeFieldRow and before something else changes the members.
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

        // The entries are added in the order in which rows arrive, with the slot as the index;
        // nothing is sorted here.
        tOmodEntry entry;
        entry.nOmod = f.nOmod;
        entry.lFieldIndex = slot;
        entry.bOutOfOrder = false;
        gaOmodList.push_back(entry);

        gLogMessage(QStringLiteral("Field ") + f.sFieldName + QStringLiteral(" Loaded"));
    }
    // Rows passed over for their sequ are counted in read, so they do not make the count fall
    // short. Leaving the loop early does.
    return gbRowCountMatches(kFieldTable + QStringLiteral(", ") + kPlacementTable, rowCount, read);
}

namespace {

// The columns of the field's kxadv301 row, each handed to row as the store
// writes it (tPairsRow, tImageRow).
template <typename Row>
void writeFieldRow(const tField &f, Row &row)
{
    const bool picture = f.lControl == kControlPicture;
    row.number(QStringLiteral("sequ"), f.lFieldId);
    row.number(QStringLiteral("xpos"), f.iFieldXPos);
    row.number(QStringLiteral("ypos"), f.iFieldYPos);
    row.text(QStringLiteral("fldn"), f.sFieldName);
    // The element number itself is not stored for a multi-currency field, which is why the load
    // can only give it element 1.
    row.number(QStringLiteral("elem"), f.bMultiCurrency ? -1 : f.iElement);
    row.text(QStringLiteral("pacd"), f.bIsTableField ? QString() : f.sDomainPackage);
    row.text(QStringLiteral("cdom"), f.bIsTableField ? QString() : f.sDomainCode);
    row.number(QStringLiteral("typf"), f.lFieldType);
    row.text(QStringLiteral("difo"), f.sDisplayFormat);
    row.boolean(QStringLiteral("difl"), f.bLinkDisplFormatToDomain);
    row.number(QStringLiteral("mini"), f.iMinInpLen);
    row.number(QStringLiteral("maxd"), picture ? f.iPictureWidth : f.iMaxDispLen);
    row.boolean(QStringLiteral("mxdl"), f.bLinkMaxDisplLenToDomain);
    row.number(QStringLiteral("maxi"), f.iMaxInpLen);
    row.boolean(QStringLiteral("mxil"), f.bLinkMaxInpLenToDomain);
    row.number(QStringLiteral("sttp"), f.iStartPosOfString);
    row.number(QStringLiteral("mult"), kMultConstant);
    row.number(QStringLiteral("zoom"), f.nZoomField);
    row.text(QStringLiteral("zprg"), f.sZoomTo);
    row.text(QStringLiteral("zopm"), kZopmConstant);
    row.text(QStringLiteral("zret"), f.sZoomReturnField);
    row.number(QStringLiteral("zcsp"), kZcspConstant);
    row.boolean(QStringLiteral("defa"), f.bDefault);
    row.text(QStringLiteral("cmes"), f.sMessage);
    row.boolean(QStringLiteral("echo"), f.bEchoField);
    row.number(QStringLiteral("flen"), f.iFieldLength);
    row.number(QStringLiteral("omod"), f.nOmod);
    row.boolean(QStringLiteral("mand"), f.bMandatoryInput);
    row.text(QStringLiteral("dcex"), f.sLanguageUnitExpression);
    row.text(QStringLiteral("labl"), f.sLabelCode);
}

// The columns of the field's kxadv308 row, the same way.
template <typename Row>
void writePlacementRow(const tField &f, Row &row)
{
    const bool picture = f.lControl == kControlPicture;
    const bool splitHidden = gbFormVersionSupports(kFeatureUuidAndSplitHidden);
    qint64 misc = 0;
    if (f.bInGrid)
        misc += kMiscInGrid;
    if (f.bOccIndependentViewField)
        misc += kMiscOccIndependentView;
    // A field in the grid and hidden in the details alone gives 1 + 8 = 9 with the feature.
    // Without it, a field in the grid with bInitialHidden gives 1 + 4 = 5, and the two view flags
    // are not consulted.
    if (splitHidden) {
        if (f.bInitialHiddenOverview)
            misc += kMiscHidden;
        if (f.bInitialHiddenDetails)
            misc += kMiscHiddenDetails;
    } else if (f.bInitialHidden) {
        misc += kMiscHidden;
    }
    row.number(QStringLiteral("sequ"), f.lFieldId);
    row.number(QStringLiteral("grpi"), f.Grpi);
    row.number(QStringLiteral("next"), f.lNextField);
    row.boolean(QStringLiteral("fwup"), f.bFollowUp);
    row.boolean(QStringLiteral("behi"), f.bImmediateBehind);
    row.boolean(QStringLiteral("inso"), f.bFieldInSingleOcc);
    row.number(QStringLiteral("chld"), f.lChildField);
    row.boolean(QStringLiteral("inmo"), f.bFieldInMultiOcc);
    row.number(QStringLiteral("aggr"), kAggrConstant);
    row.number(QStringLiteral("lali"), f.lLabelAlignment);
    row.number(QStringLiteral("lxpo"), f.nLabelXPos);
    row.boolean(QStringLiteral("depe"), f.bDependent);
    row.number(QStringLiteral("lpos"), f.lLabelPosition);
    row.number(QStringLiteral("llso"), f.iLabelLengthSO);
    row.number(QStringLiteral("lhso"), f.iLabelHeightSO);
    row.number(QStringLiteral("llmo"), f.iLabelLengthMO);
    row.number(QStringLiteral("lhmo"), f.iLabelHeightMO);
    row.number(QStringLiteral("pare"), f.lParentField);
    row.number(QStringLiteral("xend"), f.nFieldEndPos);
    row.number(QStringLiteral("colu"), f.iColumnId);
    row.number(QStringLiteral("optx"), f.lOptions);
    row.number(QStringLiteral("za_hght"), picture ? f.iPictureHeight : f.iFieldHeight);
    row.boolean(QStringLiteral("za_view"), f.bIsViewField);
    row.number(QStringLiteral("za_yesv"), f.iYesValue);
    row.text(QStringLiteral("za_srch"), f.sSearchField);
    row.number(QStringLiteral("za_cnst"), f.iLinkedConst);
    row.text(QStringLiteral("za_icon"), f.sIconName);
    row.number(QStringLiteral("za_zind"), f.iZoomIndex);
    row.number(QStringLiteral("ctrl"), f.lControl);
    row.number(QStringLiteral("za_adju"), f.iDataAli);
    row.boolean(QStringLiteral("za_able"), f.bAutoEnable);
    row.number(QStringLiteral("za_misc"), misc);

    // Writing the uuid depends on the form version, while reading it depends on the backend
    // generation.
    if (splitHidden)
        row.text(QStringLiteral("zb_uuid"), f.sUuid);
}

} // namespace

QString msBuild301Values(qint16 fieldIndex)
{
    return gsFieldRowValues(kFieldTable, fieldIndex, writeFieldRow<tPairsRow>);
}

QString msBuild308Values(qint16 fieldIndex)
{
    const QString values
        = gsFieldRowValues(kPlacementTable, fieldIndex, writePlacementRow<tPairsRow>);
    // The empty text also covers a slot outside gaFields, so this return must stay ahead of the
    // indexing below.
    if (values.isEmpty())
        return values;
    const tField &f = gaFields[size_t(fieldIndex)];
    if (gbLogging) {
        gLogMessage(QStringLiteral("\tGroup: ") + QString::number(f.Grpi));
        gLogMessage(QStringLiteral("\tNext : ") + QString::number(f.lNextField));
        gLogMessage(QStringLiteral("\tChild: ") + QString::number(f.lChildField));
        gLogMessage(QStringLiteral("\tParent: ") + QString::number(f.lParentField));
        gLogMessage(QStringLiteral("\tFollowUp: ") + gsBooleanText(f.bFollowUp));
    }
    return values;
}

void gReadBackFieldRows(qint16 fieldIndex)
{
    // Slot 0 is refused as well, because field slots begin at 1, like the sequ they come from.
    if (fieldIndex < 1 || size_t(fieldIndex) >= gaFields.size())
        return;
    tField &f = gaFields[size_t(fieldIndex)];
    tImageRow field;
    // Both rows are written out in full before takeFieldRow changes the field. A picture 300 wide
    // and 80 high puts 300 into maxd and 80 into za_hght, and reading them back sets iMaxDispLen
    // to 300 and iFieldHeight to 80.
    writeFieldRow(f, field);
    tImageRow placement;
    writePlacementRow(f, placement);
    const QStringList columns301 = gFieldQueryColumnNames301();
    const QStringList columns308 = placementColumnsInOrder();
    FieldRowTexts texts;
    for (int c = 0; c < c301Count; ++c)
        texts.text301[size_t(c)] = field.texts.value(columns301.at(c));
    for (int c = 0; c < c308Count; ++c)
        texts.text308[size_t(c)] = placement.texts.value(columns308.at(c));
    texts.misc = glImageNumber(placement.texts.value(QStringLiteral("za_misc")));
    const bool generation5 = uuidColumn();
    if (generation5)
        texts.uuid = placement.texts.value(QStringLiteral("zb_uuid"));
    // A design is stored with the supported form version.
    takeFieldRow(f, texts, columns301, columns308, f.lFieldId, glFormVersion, generation5);
}

} // namespace qme
