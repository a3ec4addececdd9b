/*
 * Checks how a form field is written to and read from its two rows, kxadv301 and kxadv308. Fields
 * are set up in the global gaFields, the two builders turn a slot into value strings,
 * joinedImage() makes of these the record a host would return, and mParseFieldRecords() loads that
 * back into gaFields. Since writer and reader share the same global arrays, a test that goes both
 * ways empties the model in between; otherwise the comparison could be met by what was left from
 * before. Fixed strings pin the written form, tables of cases pin the conversions.
 */
#include "StoreTestSupport.h"
#include "model/Domains.h"
#include "store/FieldRows.h"

#include <functional>

#include <QtTest>

#include <limits>

using namespace qme;
using namespace qme::test;

namespace {

const QString kFieldTable = QStringLiteral("kxadv301");
const QString kPlacementTable = QStringLiteral("kxadv308");

// A member of tField by its name, read and written through text.
struct Member
{
    // Both the key by which the case tables address the member and the label in failure output. It
    // points at a string literal made by the macro, so nobody owns or frees it.
    const char *name;
    std::function<QString(const tField &)> get;
    std::function<void(tField &, const QVariant &)> set;
};

// Gives the same text as QVariant::toString() does for the expected values, which is what
// rowRules() compares with. Booleans need their own branch for that: QString::number() would give
// 1 where the variant gives "true".
template<typename T> QString memberText(const T &value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::is_same_v<T, QString>)
        return value;
    else
        return QString::number(value);
}

// The way back from a case table. Numbers pass through 64 bits and are then cut to the member's
// type without a range check, so the tables must hold values that fit.
template<typename T> T memberValue(const QVariant &value)
{
    if constexpr (std::is_same_v<T, QString>)
        return value.toString();
    else if constexpr (std::is_same_v<T, bool>)
        return value.toBool();
    else
        return T(value.toLongLong());
}

// Takes name, reader and writer from one token, so a renamed member stops the build instead of
// leaving a stale name behind. decltype(f.m) without extra brackets yields the declared type, not
// a reference, which the type tests in memberValue() depend on.
#define QME_MEMBER(m) \
    Member \
    { \
#m, \
            [](const tField & \
                   f) { return memberText(f.m); }, \
                                                [](tField & f, \
                                                   const QVariant & \
                                                       v) { f.m = memberValue<decltype(f.m)>(v); } \
    }

// Every member the two rows hold.
const QList<Member> &rowMembers()
{
    // Built once on the first call and kept, so the pointers member() hands out stay valid.
    // describe() walks this list: a member added here must survive writing and reading in
    // roundTrip(), one left out is not compared there.
    static const QList<Member> members {
        QME_MEMBER(lFieldId),
        QME_MEMBER(iFieldXPos),
        QME_MEMBER(iFieldYPos),
        QME_MEMBER(sFieldName),
        QME_MEMBER(iElement),
        QME_MEMBER(bMultiCurrency),
        QME_MEMBER(sDomainPackage),
        QME_MEMBER(sDomainCode),
        QME_MEMBER(lFieldType),
        QME_MEMBER(sDisplayFormat),
        QME_MEMBER(bLinkDisplFormatToDomain),
        QME_MEMBER(iMinInpLen),
        QME_MEMBER(iMaxDispLen),
        QME_MEMBER(bLinkMaxDisplLenToDomain),
        QME_MEMBER(iMaxInpLen),
        QME_MEMBER(bLinkMaxInpLenToDomain),
        QME_MEMBER(iStartPosOfString),
        QME_MEMBER(nZoomField),
        QME_MEMBER(sZoomTo),
        QME_MEMBER(sZoomToParallelMenus),
        QME_MEMBER(sZoomReturnField),
        QME_MEMBER(bDefault),
        QME_MEMBER(sMessage),
        QME_MEMBER(bEchoField),
        QME_MEMBER(iFieldLength),
        QME_MEMBER(nOmod),
        QME_MEMBER(bMandatoryInput),
        QME_MEMBER(sLanguageUnitExpression),
        QME_MEMBER(sLabelCode),
        QME_MEMBER(Grpi),
        QME_MEMBER(lNextField),
        QME_MEMBER(bFollowUp),
        QME_MEMBER(bImmediateBehind),
        QME_MEMBER(bFieldInSingleOcc),
        QME_MEMBER(lChildField),
        QME_MEMBER(bFieldInMultiOcc),
        QME_MEMBER(lLabelAlignment),
        QME_MEMBER(nLabelXPos),
        QME_MEMBER(bDependent),
        QME_MEMBER(lLabelPosition),
        QME_MEMBER(iLabelLengthSO),
        QME_MEMBER(iLabelHeightSO),
        QME_MEMBER(iLabelLengthMO),
        QME_MEMBER(iLabelHeightMO),
        QME_MEMBER(lParentField),
        QME_MEMBER(nFieldEndPos),
        QME_MEMBER(iColumnId),
        QME_MEMBER(lOptions),
        QME_MEMBER(iFieldHeight),
        QME_MEMBER(bIsViewField),
        QME_MEMBER(iYesValue),
        QME_MEMBER(sSearchField),
        QME_MEMBER(iLinkedConst),
        QME_MEMBER(sIconName),
        QME_MEMBER(iZoomIndex),
        QME_MEMBER(lControl),
        QME_MEMBER(iDataAli),
        QME_MEMBER(bAutoEnable),
        QME_MEMBER(bInGrid),
        QME_MEMBER(bOccIndependentViewField),
        QME_MEMBER(bInitialHidden),
        QME_MEMBER(bInitialHiddenOverview),
        QME_MEMBER(bInitialHiddenDetails),
        QME_MEMBER(sUuid),
        QME_MEMBER(iPictureWidth),
        QME_MEMBER(iPictureHeight),
        QME_MEMBER(bDragDropPicture),
    };
    return members;
}

// Members only these tests look at besides the row's.
const QList<Member> &stateMembers()
{
    // Kept apart from the row's members because these are set by the reader and not held in a
    // column. Case tables can preset and check them, while describe() passes them by.
    static const QList<Member> members {
        QME_MEMBER(nDomainIndex), QME_MEMBER(bIsTableField), QME_MEMBER(bChanged),
        QME_MEMBER(bChanged301),  QME_MEMBER(bChanged308),
    };
    return members;
}

// Searches both lists. An unknown name gives nullptr, and rowRules() uses the result directly, so
// each name in its case tables has to stand in one of the lists.
const Member *member(const QString &name)
{
    for (const QList<Member> *list : {&rowMembers(), &stateMembers()}) {
        for (const Member &m : *list) {
            if (name == QLatin1String(m.name))
                return &m;
        }
    }
    return nullptr;
}

// One "name=value" line for each member, so that a failed list comparison shows which member
// differs and not just that the fields do.
QStringList describe(const tField &f)
{
    QStringList lines;
    for (const Member &m : rowMembers())
        lines << QLatin1String(m.name) + QLatin1Char('=') + m.get(f);
    return lines;
}

// Returns the slot, growing the array first if it is too short. The reference holds only until a
// later call grows the array again, so finish with one field before asking for the next.
tField &slotAt(qint32 slot)
{
    if (gaFields.size() <= size_t(slot)) {
        tField freeSlot;
        // Slots added on the way are marked free with -1. Asking for slot 5 of an empty array
        // makes elements 0 to 5, all free until the caller fills them.
        freeSlot.lFieldId = -1;
        gaFields.resize(size_t(slot) + 1, freeSlot);
    }
    // The count only goes up here. Tests that want to see the reader set it put it back to 0 after
    // preparing their slots.
    giNrOfFields = qMax<qint16>(giNrOfFields, qint16(slot));
    return gaFields[size_t(slot)];
}

// The field of the golden strings, in slot 5.
tField &orderNumberField()
{
    tField &f = slotAt(5);
    // Starts from a default field, so that calling this again in a loop drops what the previous
    // round changed.
    f = tField();
    f.lFieldId = 5;
    f.iFieldXPos = 3;
    f.iFieldYPos = 2;
    f.sFieldName = QStringLiteral("dmord100.orno");
    f.iElement = 1;
    f.sDomainPackage = QStringLiteral("dm");
    f.sDomainCode = QStringLiteral("orno");
    f.lFieldType = 1;
    f.bLinkDisplFormatToDomain = true;
    f.iMaxDispLen = 9;
    f.bLinkMaxDisplLenToDomain = true;
    f.iMaxInpLen = 9;
    f.bLinkMaxInpLenToDomain = true;
    f.nZoomField = 2;
    f.sZoomTo = QStringLiteral("dmord1100m000");
    f.sZoomReturnField = QStringLiteral("dmord100.orno");
    f.bEchoField = true;
    f.iFieldLength = 9;
    f.nOmod = 30;
    f.bMandatoryInput = true;
    f.sLabelCode = QStringLiteral("dmorno");
    f.Grpi = 2;
    f.lNextField = 40;
    f.bFieldInSingleOcc = true;
    f.bFieldInMultiOcc = true;
    f.lLabelAlignment = 1;
    f.nLabelXPos = 1;
    f.lLabelPosition = 1;
    f.iLabelLengthSO = 12;
    f.iLabelHeightSO = 1;
    f.iLabelLengthMO = 999;
    f.iLabelHeightMO = 1;
    f.nFieldEndPos = 22;
    f.iColumnId = 1;
    f.iFieldHeight = 1;
    f.lControl = 5;
    f.iDataAli = 2;
    f.bAutoEnable = true;
    f.bInGrid = true;
    f.bInitialHiddenDetails = true;
    f.sUuid = QStringLiteral("5b1c0d2e-0000-4000-8000-00000000a001");
    return f;
}

// The picture of the golden strings, in slot 6.
tField &logoPicture()
{
    tField &f = slotAt(6);
    f = tField();
    f.lFieldId = 6;
    f.iFieldXPos = 1;
    f.iFieldYPos = 4;
    f.sFieldName = QStringLiteral("dmlogo");
    f.iElement = 1;
    f.lFieldType = 2;
    // The display length of 0 differs from the picture width of 40, and the field height of 1 from
    // the picture height of 6, so the written row shows which of the two members was used.
    f.iMaxDispLen = 0;
    f.iPictureWidth = 40;
    f.iPictureHeight = 6;
    f.iFieldHeight = 1;
    f.nZoomField = 1;
    f.iFieldLength = 20;
    f.nOmod = 50;
    f.Grpi = 1;
    f.bImmediateBehind = true;
    f.bFieldInSingleOcc = true;
    f.nFieldEndPos = 41;
    f.lOptions = 3;
    f.sIconName = QStringLiteral("dmlogo");
    f.lControl = 4;
    f.bOccIndependentViewField = true;
    f.bInitialHidden = true;
    f.bInitialHiddenDetails = true;
    return f;
}

// The joined row the host gives back for what the two builders wrote, with
// some columns as the host holds them instead.
QString joinedImage(const QString &values301, const QString &values308,
                    const QVariantMap &hostColumns, qint32 bytesPerChar, ImageMode mode,
                    QString &error)
{
    QList<ValuePair> pairs301, pairs308;
    // Takes the doubled quotes apart again. If either string is not a list of pairs, the caller
    // gets an empty image and a reason, which it has to test before parsing.
    if (!readValuePairs(values301, pairs301) || !readValuePairs(values308, pairs308)) {
        error = QStringLiteral("not a value string");
        return QString();
    }
    QVariantMap row = rowOf(pairs308);
    row.insert(rowOf(pairs301)); // the field row's sequ wins; both hold the slot
    // Applied last so that they win over what was written: {"elem", 0} replaces the 1 of the order
    // number field. This is how the tests get values into a row that the builders would not write.
    for (auto it = hostColumns.begin(); it != hostColumns.end(); ++it)
        row.insert(it.key(), it.value());
    // Both parts are made from the one merged row, and the 301 part comes first, in the same order
    // as the query columns. The reader relies on that order.
    const sim::ImageWrite a = hostImage(kFieldTable, row, bytesPerChar, mode);
    const sim::ImageWrite b = hostImage(kPlacementTable, row, bytesPerChar, mode);
    // Empty only if both parts could be made, so one test of error covers the two.
    error = a.reason + b.reason;
    return a.image + b.image;
}

// The distance from one record to the next in a batch. It is asked for anew on each call, because
// the columns depend on the generation the fixture was set up with; queryColumns() compares it
// under two of them.
qint32 joinedLength()
{
    return mGetRecordLength(kFieldTable) + mGetRecordLength(kPlacementTable);
}

} // namespace

// The fixture is set up and torn down around each data row. Tests that need another generation,
// form version or character width tear down the one from init() and set up their own.
class TestFieldRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m.setUp(); }
    void cleanup() { m.tearDown(); }

    void goldenField();
    void goldenPicture();
    void valuePairs_data();
    void valuePairs();
    void queryColumns_data();
    void queryColumns();
    void rowRules_data();
    void rowRules();
    void placementLogLines();
    void rowsBeyondTheArrayGrowIt();
    void rowsWithoutASlotArePassedOver();
    void hostValuesBeyondTheirMembers();
    void roundTrip_data();
    void roundTrip();

private:
    StoreFixture m;
};

void TestFieldRows::goldenField()
{
    orderNumberField();

    // Every quote is doubled in the written string. Yes/no columns hold 1 for true and 2 for
    // false: difl is 1 because the link to the domain is set, defa is 2 because bDefault is not.
    // zopm is '1' although the field leaves its member unset.
    QCOMPARE(msBuild301Values(5),
             demoKeyPairs()
                 + q(", ''sequ'', 5, ''xpos'', 3, ''ypos'', 2, ''fldn'', ''dmord100.orno'', "
                     "''elem'', 1, ''pacd'', ''dm'', ''cdom'', ''orno'', ''typf'', 1, "
                     "''difo'', '''', ''difl'', 1, ''mini'', 0, ''maxd'', 9, ''mxdl'', 1, "
                     "''maxi'', 9, ''mxil'', 1, ''sttp'', 0, ''mult'', 2, ''zoom'', 2, "
                     "''zprg'', ''dmord1100m000'', ''zopm'', ''1'', ''zret'', "
                     "''dmord100.orno'', ''zcsp'', 0, ''defa'', 2, ''cmes'', '''', "
                     "''echo'', 1, ''flen'', 9, ''omod'', 30, ''mand'', 1, ''dcex'', '''', "
                     "''labl'', ''dmorno''"));
    // The builder also leaves its string in the global gsRecordValues. The second call must give
    // the same text again, so building does not change the field.
    QCOMPARE(gsRecordValues, msBuild301Values(5));
    // za_misc packs several flags into one number: 9 is 1 for bInGrid plus 8 for
    // bInitialHiddenDetails.
    QCOMPARE(msBuild308Values(5),
             demoKeyPairs()
                 + q(", ''sequ'', 5, ''grpi'', 2, ''next'', 40, ''fwup'', 2, ''behi'', 2, "
                     "''inso'', 1, ''chld'', 0, ''inmo'', 1, ''aggr'', 2, ''lali'', 1, "
                     "''lxpo'', 1, ''depe'', 2, ''lpos'', 1, ''llso'', 12, ''lhso'', 1, "
                     "''llmo'', 999, ''lhmo'', 1, ''pare'', 0, ''xend'', 22, ''colu'', 1, "
                     "''optx'', 0, ''za_hght'', 1, ''za_view'', 2, ''za_yesv'', 0, "
                     "''za_srch'', '''', ''za_cnst'', 0, ''za_icon'', '''', ''za_zind'', 0, "
                     "''ctrl'', 5, ''za_adju'', 2, ''za_able'', 1, ''za_misc'', 9, "
                     "''zb_uuid'', ''5b1c0d2e-0000-4000-8000-00000000a001''"));
}

// The pairs a row is written from: signs and the ends of the number range,
// quotes inside a column name or a text doubled twice.
void TestFieldRows::valuePairs_data()
{
    QTest::addColumn<QString>("pair");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << gsNumberPair(q("xpos"), 0) << q("''xpos'', 0");
    QTest::newRow("negative") << gsNumberPair(q("elem"), -1) << q("''elem'', -1");
    // The two ends of the 64-bit range must come out digit for digit. The smallest has no positive
    // counterpart in that type, so writing a sign and then the negated number would not work for
    // it.
    QTest::newRow("largest") << gsNumberPair(q("sequ"), std::numeric_limits<qint64>::max())
                             << q("''sequ'', 9223372036854775807");
    QTest::newRow("smallest") << gsNumberPair(q("sequ"), std::numeric_limits<qint64>::min())
                              << q("''sequ'', -9223372036854775808");
    // The quotes around a name or text are doubled once, those inside it twice: the single quote
    // in a'b becomes four.
    QTest::newRow("quote in a column name") << gsNumberPair(q("a'b"), 12)
                                            << q("''a''''b'', 12");
    QTest::newRow("true") << gsBooleanPair(q("defa"), true) << q("''defa'', 1");
    QTest::newRow("empty text") << gsTextPair(q("difo"), QString()) << q("''difo'', ''''");
    // Each of the six quotes in the text becomes four. The text starts with the two enclosing
    // quotes and four for the first inner one, six in all, and ends with eight for the last pair
    // and two enclosing, ten in all.
    QTest::newRow("quotes in a text") << gsTextPair(q("dcex"), q("'a' ''b''"))
                                      << q("''dcex'', ''''''a'''' ''''''''b''''''''''");
}

void TestFieldRows::valuePairs()
{
    QFETCH(QString, pair);
    QFETCH(QString, expected);
    QCOMPARE(pair, expected);
}

// At form version 11: no feature bit 256, so bit 2 is bInitialHidden and no
// zb_uuid is written.
void TestFieldRows::goldenPicture()
{
    // Set before building, since the builders look at the form version while they write.
    glFormVersion = 11;
    logoPicture();

    // maxd is 40, from the picture width, although iMaxDispLen is 0: for this control the size of
    // the picture goes into the column.
    QCOMPARE(msBuild301Values(6),
             demoKeyPairs()
                 + q(", ''sequ'', 6, ''xpos'', 1, ''ypos'', 4, ''fldn'', ''dmlogo'', "
                     "''elem'', 1, ''pacd'', '''', ''cdom'', '''', ''typf'', 2, "
                     "''difo'', '''', ''difl'', 2, ''mini'', 0, ''maxd'', 40, ''mxdl'', 2, "
                     "''maxi'', 0, ''mxil'', 2, ''sttp'', 0, ''mult'', 2, ''zoom'', 1, "
                     "''zprg'', '''', ''zopm'', ''1'', ''zret'', '''', ''zcsp'', 0, "
                     "''defa'', 2, ''cmes'', '''', ''echo'', 2, ''flen'', 20, ''omod'', 50, "
                     "''mand'', 2, ''dcex'', '''', ''labl'', ''''"));
    // za_hght is 6, from the picture height and not the field height. za_misc is 6, which is 4 for
    // bInitialHidden plus 2 for bOccIndependentViewField; bInitialHiddenDetails is set as well but
    // leaves no trace at this version.
    QCOMPARE(msBuild308Values(6),
             demoKeyPairs()
                 + q(", ''sequ'', 6, ''grpi'', 1, ''next'', 0, ''fwup'', 2, ''behi'', 1, "
                     "''inso'', 1, ''chld'', 0, ''inmo'', 2, ''aggr'', 2, ''lali'', 0, "
                     "''lxpo'', 0, ''depe'', 2, ''lpos'', 0, ''llso'', 0, ''lhso'', 0, "
                     "''llmo'', 0, ''lhmo'', 0, ''pare'', 0, ''xend'', 41, ''colu'', 0, "
                     "''optx'', 3, ''za_hght'', 6, ''za_view'', 2, ''za_yesv'', 0, "
                     "''za_srch'', '''', ''za_cnst'', 0, ''za_icon'', ''dmlogo'', "
                     "''za_zind'', 0, ''ctrl'', 4, ''za_adju'', 0, ''za_able'', 2, "
                     "''za_misc'', 6"));
}

void TestFieldRows::queryColumns_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<QString>("columns");

    // The order is pinned along with the names. Some columns are written but not asked for, namely
    // mult, zcsp and aggr, and sequ is taken from the field table alone.
    const QString common
        = "kxadv301.sequ, kxadv301.xpos, kxadv301.ypos, kxadv301.fldn, kxadv301.elem, "
          "kxadv301.pacd, kxadv301.cdom, kxadv301.typf, kxadv301.difo, kxadv301.difl, "
          "kxadv301.mini, kxadv301.maxd, kxadv301.mxdl, kxadv301.maxi, kxadv301.mxil, "
          "kxadv301.sttp, kxadv301.zoom, kxadv301.zprg, kxadv301.zopm, kxadv301.zret, "
          "kxadv301.defa, kxadv301.cmes, kxadv301.echo, kxadv301.flen, kxadv301.mand, "
          "kxadv301.dcex, kxadv301.labl, kxadv301.omod, kxadv308.grpi, kxadv308.pare, "
          "kxadv308.next, kxadv308.chld, kxadv308.fwup, kxadv308.behi, kxadv308.inso, "
          "kxadv308.inmo, kxadv308.lali, kxadv308.lxpo, kxadv308.depe, kxadv308.lpos, "
          "kxadv308.llso, kxadv308.lhso, kxadv308.llmo, kxadv308.lhmo, kxadv308.xend, "
          "kxadv308.colu, kxadv308.optx, kxadv308.za_hght, kxadv308.za_view, "
          "kxadv308.za_yesv, kxadv308.za_srch, kxadv308.za_cnst, kxadv308.za_icon, "
          "kxadv308.za_zind, kxadv308.ctrl, kxadv308.za_adju, kxadv308.za_able, "
          "kxadv308.za_misc";
    QTest::newRow("generation 5") << 5 << common + ", kxadv308.zb_uuid";
    // Without zb_uuid, the only column in which the two generations differ here.
    QTest::newRow("generation 4") << 4 << common;
}

void TestFieldRows::queryColumns()
{
    QFETCH(int, generation);
    QFETCH(QString, columns);

    m.tearDown();
    m.setUp(1, 1075, generation, generation >= 5 ? 13 : 11);
    QCOMPARE(gsFieldQueryColumns(), columns);
    // Adds up the lengths of the single columns in both tables. The sum has to match the length by
    // which the reader steps through a batch; a column present in one and absent from the other
    // would shift all that follows it.
    qint32 described = 0;
    for (const QString &name : gFieldQueryColumnNames301())
        described += glGetFieldLength(kFieldTable, name);
    for (const QString &name : gFieldQueryColumnNames308())
        described += glGetFieldLength(kPlacementTable, name);
    QCOMPARE(described, joinedLength());
}

// Each row lists form version, generation and stored version, then the field to write, what must
// be written, what the host changes, what the slot held before, what must be read and what a
// second write must give. An empty map leaves that step without a check or change.
void TestFieldRows::rowRules_data()
{
    QTest::addColumn<int>("formVersion");
    QTest::addColumn<int>("generation");
    QTest::addColumn<int>("storedVersion");
    QTest::addColumn<QVariantMap>("members"); // of the field written
    QTest::addColumn<QVariantMap>("written"); // columns; an invalid value: not written
    QTest::addColumn<QVariantMap>("host"); // columns as the host holds them
    QTest::addColumn<QVariantMap>("preset"); // members of the slot before the read
    QTest::addColumn<QVariantMap>("read"); // members after the read
    QTest::addColumn<QVariantMap>("rewritten"); // columns written after the read
    QTest::addColumn<bool>("designChanged");

    const QVariantMap none;
    // A host value of 0 is read as element 1, so the field does not come back without an element.
    QTest::newRow("elem 0") << 13 << 5 << 13 << none << none << QVariantMap {{"elem", 0}} << none
                            << QVariantMap {{"iElement", 1}, {"bMultiCurrency", false}} << none
                            << false;
    // The value -1 stands for a multi-currency field; the element itself is then read as 1.
    QTest::newRow("elem -1") << 13 << 5 << 13 << none << none << QVariantMap {{"elem", -1}} << none
                             << QVariantMap {{"iElement", 1}, {"bMultiCurrency", true}} << none
                             << false;
    // With bMultiCurrency set the element number is not kept: 3 is written as -1 and comes back as
    // 1.
    QTest::newRow("multi-currency")
        << 13 << 5 << 13 << QVariantMap {{"bMultiCurrency", true}, {"iElement", 3}}
        << QVariantMap {{"elem", -1}} << none << none
        << QVariantMap {{"iElement", 1}, {"bMultiCurrency", true}} << none << false;
    QTest::newRow("element 3") << 13 << 5 << 13 << QVariantMap {{"iElement", 3}}
                               << QVariantMap {{"elem", 3}} << none << none
                               << QVariantMap {{"iElement", 3}, {"bMultiCurrency", false}} << none
                               << false;
    // This case and the next lie outside the values the reader accepts for zoom; both are read as
    // 1.
    QTest::newRow("zoom 0") << 13 << 5 << 13 << none << none << QVariantMap {{"zoom", 0}} << none
                            << QVariantMap {{"nZoomField", 1}} << none << false;
    QTest::newRow("zoom 32") << 13 << 5 << 13 << none << none << QVariantMap {{"zoom", 32}} << none
                             << QVariantMap {{"nZoomField", 1}} << none << false;
    // A table field is written with blank domain columns. When they are read back there is no
    // domain to look up, so the index the slot had before, 3, stays.
    QTest::newRow("table field") << 13 << 5 << 13 << QVariantMap {{"bIsTableField", true}}
                                 << QVariantMap {{"pacd", ""}, {"cdom", ""}} << none
                                 << QVariantMap {{"nDomainIndex", 3}}
                                 << QVariantMap {{"sDomainPackage", ""}, {"nDomainIndex", 3}}
                                 << none << false;
    // Here the row names a domain, so the preset index 3 gives way to 1, where rowRules() has
    // placed dmorno.
    QTest::newRow("domain found") << 13 << 5 << 13 << none
                                  << QVariantMap {{"pacd", "dm"}, {"cdom", "orno"}} << none
                                  << QVariantMap {{"nDomainIndex", 3}}
                                  << QVariantMap {{"nDomainIndex", 1}} << none << false;
    QTest::newRow("zopm") << 13 << 5 << 13 << QVariantMap {{"sZoomToParallelMenus", "7"}}
                          << QVariantMap {{"zopm", "1"}} << none << none
                          << QVariantMap {{"sZoomToParallelMenus", "1"}} << none << false;
    // The columns maxd and za_hght fill two members each when read, the picture size and the plain
    // display size.
    QTest::newRow("picture size") << 13 << 5 << 13
                                  << QVariantMap {{"lControl", 4},
                                                  {"lFieldType", 1},
                                                  {"iPictureWidth", 40},
                                                  {"iPictureHeight", 6}}
                                  << QVariantMap {{"maxd", 40}, {"za_hght", 6}} << none << none
                                  << QVariantMap {{"iPictureWidth", 40},
                                                  {"iPictureHeight", 6},
                                                  {"iMaxDispLen", 40},
                                                  {"iFieldHeight", 6}}
                                  << none << false;
    // The size is written in generation 4 too, but reading leaves the picture members at 0. The
    // invalid value for zb_uuid demands that the column is absent, not merely empty.
    QTest::newRow("picture size before generation 5")
        << 11 << 4 << 11
        << QVariantMap {{"lControl", 4}, {"iPictureWidth", 40}, {"iPictureHeight", 6}}
        << QVariantMap {{"maxd", 40}, {"za_hght", 6}, {"zb_uuid", QVariant()}} << none << none
        << QVariantMap {{"iPictureWidth", 0}, {"iPictureHeight", 0}, {"sUuid", ""}} << none
        << false;
    // A form stored at version 11 has one hidden flag, of value 4. It is spread over all three
    // members, the field counts as changed, and the next write gives 4 + 8 = 12.
    QTest::newRow("hidden bit of version 11")
        << 13 << 5 << 11 << none << none << QVariantMap {{"za_misc", 4}} << none
        << QVariantMap {{"bInitialHidden", true},
                        {"bInitialHiddenOverview", true},
                        {"bInitialHiddenDetails", true},
                        {"bChanged", true},
                        {"bChanged308", true}}
        << QVariantMap {{"za_misc", 12}} << true;
    // From version 12 on the values 4 and 8 stand for overview and details separately, so 8 alone
    // hides only the details and nothing is converted.
    QTest::newRow("hidden bits of version 12")
        << 13 << 5 << 12 << none << none << QVariantMap {{"za_misc", 8}} << none
        << QVariantMap {{"bInitialHidden", false},
                        {"bInitialHiddenOverview", false},
                        {"bInitialHiddenDetails", true},
                        {"bChanged", false}}
        << QVariantMap {{"za_misc", 8}} << false;
    // With form version 11 only the single hidden flag is written, hence 4 even though the details
    // flag is set too. bInGrid is switched off because it would add 1. The preset overview flag
    // must be gone after reading.
    QTest::newRow("no feature 256") << 11 << 5 << 11
                                    << QVariantMap {{"bInGrid", false},
                                                    {"bInitialHidden", true},
                                                    {"bInitialHiddenOverview", false},
                                                    {"bInitialHiddenDetails", true}}
                                    << QVariantMap {{"za_misc", 4}, {"zb_uuid", QVariant()}} << none
                                    << QVariantMap {{"bInitialHiddenOverview", true}}
                                    << QVariantMap {{"bInitialHidden", true},
                                                    {"bInitialHiddenOverview", false},
                                                    {"bChanged", false},
                                                    {"sUuid", ""}}
                                    << none << false;
    // Type 2 on a picture stored before version 13 is turned into type 1 and marks the 301 row as
    // changed, so the next write stores the 1. The design as a whole does not count as changed,
    // unlike in the hidden flag case.
    QTest::newRow("drag-and-drop picture of an older version")
        << 13 << 5 << 12 << QVariantMap {{"lControl", 4}, {"lFieldType", 2}} << none << none << none
        << QVariantMap {{"lFieldType", 1},
                        {"bDragDropPicture", false},
                        {"bChanged", true},
                        {"bChanged301", true}}
        << QVariantMap {{"typf", 1}} << false;
    // The same row stored at version 13 keeps type 2, which now means a drag-and-drop picture.
    QTest::newRow("drag-and-drop picture of version 13")
        << 13 << 5 << 13 << QVariantMap {{"lControl", 4}, {"lFieldType", 2}} << none << none << none
        << QVariantMap {{"lFieldType", 2}, {"bDragDropPicture", true}, {"bChanged", false}} << none
        << false;
}

// Each case writes the field, reads back what the host holds and, where
// the reader changes the field, writes it again.
void TestFieldRows::rowRules()
{
    QFETCH(int, formVersion);
    QFETCH(int, generation);
    QFETCH(int, storedVersion);
    QFETCH(QVariantMap, members);
    QFETCH(QVariantMap, written);
    QFETCH(QVariantMap, host);
    QFETCH(QVariantMap, preset);
    QFETCH(QVariantMap, read);
    QFETCH(QVariantMap, rewritten);
    QFETCH(bool, designChanged);

    m.tearDown();
    m.setUp(1, 1075, generation, formVersion);
    // Must follow setUp() and precede the read: the reader compares with it to decide whether the
    // old meaning of a column applies.
    glStoredFormVersion = storedVersion;
    tField &f = orderNumberField();
    for (auto it = members.begin(); it != members.end(); ++it)
        member(it.key())->set(f, it.value());
    const QString values301 = msBuild301Values(5);
    const QString values308 = msBuild308Values(5);
    for (auto it = written.begin(); it != written.end(); ++it) {
        // The two strings are joined with the separator used between pairs, so one search covers
        // the columns of both tables.
        const QVariant value = valueOf(values301 + QStringLiteral(", ") + values308, it.key());
        QCOMPARE(value.toString(), it.value().toString());
        // Needed beside the text comparison: a missing column and an empty text both convert to an
        // empty string, and only validity tells them apart.
        QCOMPARE(value.isValid(), it.value().isValid());
    }

    QString error;
    const QString image = joinedImage(values301, values308, host, 1, ImageMode::Padded, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    gResetModelArrays();
    // Two domains fill the indexes 1 and 2. The first is then renamed to the one the row holds, so
    // a successful search gives 1, which differs from the preset 3, and adding a domain by mistake
    // would show in the count of 2 checked below.
    giFindOrAddDomain(QStringLiteral("dmother"));
    giFindOrAddDomain(QStringLiteral("dmthird"));
    gaDomains[1].sDomain = QStringLiteral("dmorno"); // found, not added
    tField &slot = slotAt(5);
    // The slot is given old contents after the reset, to show which members the reader overwrites
    // and which it leaves alone.
    for (auto it = preset.begin(); it != preset.end(); ++it)
        member(it.key())->set(slot, it.value());
    // slotAt() has raised the count to 5; it goes back to 0 so that the reader starts as for an
    // empty form.
    giNrOfFields = 0;

    mParseFieldRecords(image, 1, joinedLength());

    const tField &loaded = gaFields[5];
    // The name is put in front of both sides so that a failure tells which member was wrong.
    for (auto it = read.begin(); it != read.end(); ++it)
        QCOMPARE(it.key() + '=' + member(it.key())->get(loaded),
                 it.key() + '=' + it.value().toString());
    QCOMPARE(gbDesignChanged, designChanged);
    QCOMPARE(giNrOfDomains, qint16(2));

    // Built from the field as loaded, not as first set up, so conversions made while reading show
    // up in the columns.
    const QString again = msBuild301Values(5) + QStringLiteral(", ") + msBuild308Values(5);
    for (auto it = rewritten.begin(); it != rewritten.end(); ++it)
        QCOMPARE(valueOf(again, it.key()).toString(), it.value().toString());
}

void TestFieldRows::placementLogLines()
{
    orderNumberField();
    msBuild308Values(5);
    // Without logging switched on, building a row must leave no lines behind.
    QVERIFY(m.logLines().isEmpty());

    m.logToFile();
    gaFields[5].lChildField = 41;
    gaFields[5].lParentField = -2;
    msBuild308Values(5);
    gaFields[5].bFollowUp = true;
    msBuild308Values(5);
    // The lines pile up over both builds, five for each. Only the follow-up line differs between
    // them, False before the flag is set and True after it.
    QCOMPARE(m.logLines(),
             QStringList({"\tGroup: 2", "\tNext : 40", "\tChild: 41", "\tParent: -2",
                          "\tFollowUp: False", "\tGroup: 2", "\tNext : 40", "\tChild: 41",
                          "\tParent: -2", "\tFollowUp: True"}));
}

void TestFieldRows::rowsBeyondTheArrayGrowIt()
{
    QString batch;
    // The larger slot comes first: it forces the array to grow, and the later row for slot 3 must
    // then neither shrink the array nor lower the count of 60.
    for (const int slot : {60, 3}) {
        tField &f = orderNumberField();
        // The field itself stays in slot 5 while it is built. The sequ of the row follows
        // lFieldId, and that decides where the reader puts it.
        f.lFieldId = qint16(slot);
        f.nOmod = qint16(slot * 10);
        f.sFieldName = QStringLiteral("dmord100.f%1").arg(slot);
        QString error;
        batch += joinedImage(msBuild301Values(5), msBuild308Values(5), {}, 1, ImageMode::Padded,
                             error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    gResetModelArrays();
    // Leaves 11 elements, so slot 3 lies inside the array and slot 60 beyond it.
    slotAt(10);
    giNrOfFields = 0;

    m.logToFile();
    mParseFieldRecords(batch, 2, joinedLength());

    // The array grows to 50 slots past the one needed: slot 60 gives elements 0 to 110, that is
    // 111. The slots gained must be marked free, which the loop checks for all but 60.
    QCOMPARE(gaFields.size(), size_t(111));
    QCOMPARE(giNrOfFields, qint16(60));
    for (size_t slot = 11; slot <= 110; ++slot) {
        if (slot != 60)
            QCOMPARE(gaFields[slot].lFieldId, qint16(-1));
    }
    QCOMPARE(gaFields[3].lFieldId, qint16(3));
    QVERIFY(gaFields[60].bStored && !gaFields[60].b302Loaded && !gaFields[60].bTableFieldChecked);
    // Element 0 is not used, so two rows give three elements. They stand in the order the rows
    // arrived, 600 before 30, and are not sorted by their number.
    QCOMPARE(gaOmodList.size(), size_t(3));
    QCOMPARE(gaOmodList[1].nOmod, qint16(600));
    QCOMPARE(gaOmodList[1].lFieldIndex, 60);
    QCOMPARE(gaOmodList[2].nOmod, qint16(30));
    QCOMPARE(gaOmodList[2].lFieldIndex, 3);
    // Reading also notes what the host holds in separate members, beside those that can be edited.
    QCOMPARE(gaFields[60].nHostOmod, qint16(600));
    QCOMPARE(gaFields[60].nHostGrpi, qint16(2));
    QCOMPARE(gaFields[60].nHostNextField, qint16(40));
    QCOMPARE(gaFields[60].nHostFieldEndPos, qint16(22));
    QCOMPARE(m.logLines(), QStringList({"Field dmord100.f60 Loaded", "Field dmord100.f3 Loaded"}));
}

void TestFieldRows::rowsWithoutASlotArePassedOver()
{
    QString batch;
    // 0 lies below the usable slots and 32001 above them; 7 is valid and comes last, to show that
    // a row passed over does not stop the batch or shift the record after it.
    for (const int slot : {0, 32001, 7}) {
        orderNumberField();
        QString error;
        batch += joinedImage(msBuild301Values(5), msBuild308Values(5), {{"sequ", slot}}, 1,
                             ImageMode::Padded, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    gResetModelArrays();
    giNrOfFields = 0;

    m.logToFile();
    mParseFieldRecords(batch, 3, joinedLength());

    QCOMPARE(giNrOfFields, qint16(7));
    // Slot 7 plus the 50 spare ones gives 58 elements. The size shows that 32001 did not make the
    // array grow.
    QCOMPARE(gaFields.size(), size_t(58));
    QCOMPARE(gaFields[0].lFieldId, qint16(-1));
    // The unused element 0 and the entry for slot 7; the rows passed over add nothing.
    QCOMPARE(gaOmodList.size(), size_t(2));
    QCOMPARE(m.logLines(),
             QStringList({"Field row with sequ 0 passed over",
                          "Field row with sequ 32001 passed over", "Field dmord100.orno Loaded"}));
}

// Byte values above 255 and numbers beyond 16 bits are taken at the edge
// of their member's range, with a log line.
void TestFieldRows::hostValuesBeyondTheirMembers()
{
    m.logToFile();
    orderNumberField();
    QString error;
    // The builders could not produce these numbers from the members, so they are put in as host
    // columns. 40000 would fit an unsigned 16-bit number but not the signed one of nOmod, whose
    // end is 32767.
    const QString image
        = joinedImage(msBuild301Values(5), msBuild308Values(5),
                      {{"typf", 300}, {"ctrl", 999}, {"omod", 40000}}, 1, ImageMode::Padded, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    gResetModelArrays();

    mParseFieldRecords(image, 1, joinedLength());

    QCOMPARE(gaFields[5].lFieldType, quint8(255));
    QCOMPARE(gaFields[5].lControl, 255);
    QCOMPARE(gaFields[5].nOmod, qint16(32767));
    const QStringList log = m.logLines();
    QVERIFY(log.contains("Value out of range: kxadv301.typf of field 5 = 300, taken as 255"));
    QVERIFY(log.contains("Value out of range: kxadv308.ctrl of field 5 = 999, taken as 255"));
    QVERIFY(log.contains("Value out of range: kxadv301.omod of field 5 = 40000, taken as 32767"));
}

void TestFieldRows::roundTrip_data()
{
    // Supplies the bytesPerChar and mode values fetched by roundTrip(), so the same three fields
    // go through each combination listed there.
    addBytesAndModeRows();
}

// A field with a quote in every text column of three characters or more,
// a picture and a field with a quote before a comma: written, read back
// into an emptied model, written again.
void TestFieldRows::roundTrip()
{
    QFETCH(int, bytesPerChar);
    QFETCH(ImageMode, mode);

    m.tearDown();
    m.setUp(bytesPerChar);
    const QString quoted = q("a'b");
    tField &a = orderNumberField();
    a.sFieldName = quoted;
    a.sDomainCode = quoted;
    a.sDisplayFormat = quoted;
    a.sZoomTo = quoted;
    a.sZoomToParallelMenus = QStringLiteral("1");
    a.sZoomReturnField = quoted;
    a.sMessage = quoted;
    a.sLanguageUnitExpression = quoted;
    a.sLabelCode = quoted;
    a.sSearchField = quoted;
    a.sIconName = quoted;
    a.sUuid = quoted;
    // The reader takes both widths from maxd, so they have to agree beforehand, here at 9, for the
    // field to come back the same.
    a.iPictureWidth = a.iMaxDispLen;
    a.iMinInpLen = 2;
    a.iStartPosOfString = 4;
    a.bDefault = true;
    a.lChildField = 60;
    a.lParentField = 20;
    a.bFollowUp = true;
    a.bDependent = true;
    a.lOptions = 5;
    a.bIsViewField = true;
    a.iYesValue = 1;
    a.iLinkedConst = 3;
    a.iZoomIndex = 2;
    a.iElement = 4;
    a.iFieldXPos = -1;
    // Asking for slot 6 may move the array, so the field in slot 5 is complete by now and is not
    // touched through its reference again.
    tField &p = logoPicture();
    // Members that share a column must start out equal: the width and height are read into two
    // members each, and at this version the hidden state is carried by the separate flags.
    p.iMaxDispLen = p.iPictureWidth;
    p.iFieldHeight = p.iPictureHeight;
    p.bInitialHiddenOverview = p.bInitialHidden;
    // Type 2 on a picture reads back as a drag-and-drop picture at this version, so the flag has
    // to be set for the comparison to hold.
    p.bDragDropPicture = true;
    p.sZoomToParallelMenus = QStringLiteral("1");
    tField &c = slotAt(7);
    c = tField();
    c.lFieldId = 7;
    c.sFieldName = QStringLiteral("dmord100.cuno");
    c.iElement = 1;
    c.bMultiCurrency = true;
    c.nZoomField = 3;
    // The column is written as 1 whatever the member holds, so any other value here would not
    // survive the trip.
    c.sZoomToParallelMenus = QStringLiteral("1");
    // A quote followed by a comma looks like the end of a text and the start of the next pair; the
    // reader of the value string must not split there.
    c.sDisplayFormat = q("x',y");
    c.sMessage = q("a''b");
    c.nOmod = 70;
    c.lControl = 1;

    QList<QStringList> members;
    QStringList written;
    QString batch;
    for (const qint16 slot : {5, 6, 7}) {
        // Taken before the reset below, as afterwards the originals are gone.
        members << describe(gaFields[size_t(slot)]);
        const QString values301 = msBuild301Values(slot);
        const QString values308 = msBuild308Values(slot);
        written << values301 + QLatin1Char('|') + values308;
        QString error;
        batch += joinedImage(values301, values308, {}, bytesPerChar, mode, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    gResetModelArrays();

    mParseFieldRecords(batch, 3, joinedLength());

    QCOMPARE(giNrOfFields, qint16(7));
    QStringList rewritten;
    for (const qint16 slot : {5, 6, 7}) {
        const tField &f = gaFields[size_t(slot)];
        // The size of rewritten serves as the index of the current slot: 0, 1 and 2 for slots 5, 6
        // and 7. It must therefore be used before the line that appends to the list.
        QCOMPARE(describe(f), members.at(rewritten.size()));
        // Right after loading, each noted host value must equal the member it belongs to, since
        // nothing has been edited yet.
        QCOMPARE(
            QStringList({QString::number(f.nHostGrpi), QString::number(f.nHostChildField),
                         QString::number(f.nHostNextField), QString::number(f.nHostParentField),
                         QString::number(f.bHostFollowUp), QString::number(f.nHostOmod),
                         QString::number(f.nHostFieldXPos), QString::number(f.nHostFieldYPos),
                         QString::number(f.nHostLabelXPos), QString::number(f.nHostFieldEndPos),
                         QString::number(f.nHostColumnId)}),
            QStringList({QString::number(f.Grpi), QString::number(f.lChildField),
                         QString::number(f.lNextField), QString::number(f.lParentField),
                         QString::number(f.bFollowUp), QString::number(f.nOmod),
                         QString::number(f.iFieldXPos), QString::number(f.iFieldYPos),
                         QString::number(f.nLabelXPos), QString::number(f.nFieldEndPos),
                         QString::number(f.iColumnId)}));
        rewritten << msBuild301Values(slot) + QLatin1Char('|') + msBuild308Values(slot);
    }
    // Comparing the strings also covers columns that have no member in describe(), such as the
    // constant ones.
    QCOMPARE(rewritten, written);
    // The domain is found under package and code joined, with the quote back to a single one; a
    // quote left doubled would show here.
    QCOMPARE(gaDomains[size_t(gaFields[5].nDomainIndex)].sDomain, QStringLiteral("dm") + quoted);
    QVERIFY(!gbDesignChanged);
}

// Runs without a GUI application object. The generated moc source is included below because the
// test class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestFieldRows)
#include "tst_fieldrows.moc"
