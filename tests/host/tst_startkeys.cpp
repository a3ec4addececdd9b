/*
 * Compares the start keys that mFillRecBuf and mSetKeyInBuf write into a buffer with expected
 * texts, character by character, because the parts of a key are told apart by their width alone.
 * initTestCase loads the table descriptions once, and init puts the demo form back into
 * gFormContext before each data row, as one of the tests changes it. Where a key needs a table's
 * VRC or a reference table, RecordingLookups answers from the data row and notes the question, so
 * both the key and the way to it are checked.
 */
#include "host/HostTables.h"
#include "host/StartKeys.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/globals.h"

#include <QRegularExpression>
#include <QtTest>

using namespace qme;

// Lets QtTest keep a whole set of sources in a data column and QFETCH take it out again.
Q_DECLARE_METATYPE(qme::tStartKeySources)

namespace {

// Answers the two look-ups from the test row and records what was asked.
class RecordingLookups : public StartKeyLookups
{
public:
    // The answer is written independently of the result, so a row can return false and still fill
    // the three texts; a caller that uses them despite the failure then shows up in the key. An
    // answer that does not have exactly three entries leaves the caller's texts as they were.
    bool gbGetTableVrc(const QString &sPackage, const QString &sModule, const QString &sTableNumber,
                       qint16 iMode, QString &sVersion, QString &sRelease,
                       QString &sCustomer) override
    {
        vrcAsked.append(sPackage + '|' + sModule + '|' + sTableNumber + '|'
                        + QString::number(iMode));
        if (vrcAnswer.size() == 3) {
            sVersion = vrcAnswer.at(0);
            sRelease = vrcAnswer.at(1);
            sCustomer = vrcAnswer.at(2);
        }
        return vrcFound;
    }

    // A refTable that is not empty must have three entries, as they are read by position. With an
    // empty one the caller's texts stay untouched and the result is false.
    bool msGetRefTable(QString &sPack, QString &sMod, QString &sTableNr) override
    {
        ++refTableAsked;
        if (!refTable.isEmpty()) {
            sPack = refTable.at(0);
            sMod = refTable.at(1);
            sTableNr = refTable.at(2);
        }
        return !refTable.isEmpty();
    }

    bool vrcFound = false;
    QStringList vrcAnswer; // version, release, customer; written even when not found
    QStringList refTable; // package, module, number; empty: no reference table
    QStringList vrcAsked; // "package|module|number|mode"
    int refTableAsked = 0;
};

// The demo form "dm" "ord" "1110m0001" in language 2, VRC "D01 "/"00"/"    ",
// its session "1110m000" and its main table dmord100.
void setDemoFormContext()
{
    // Starts from a fresh context so that nothing an earlier data row set is carried over.
    gFormContext = tFormContext();
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormCode = QStringLiteral("1110m0001");
    gFormContext.sFormLanguage = QStringLiteral("2");
    // The form's version comes without its trailing blank and the customer is empty, while the
    // session's version below is padded. The expected keys hold "D01 00" and four blanks in both
    // cases, so the padding has to come from the key and not from the context.
    gFormContext.sVrcVersion = QStringLiteral("D01");
    gFormContext.sVrcRelease = QStringLiteral("00");
    gFormContext.sVrcCustomer = QStringLiteral("");
    gFormContext.sSessionCode = QStringLiteral("1110m000");
    gFormContext.sSessionVrcVersion = QStringLiteral("D01 ");
    gFormContext.sSessionVrcRelease = QStringLiteral("00");
    gFormContext.sSessionVrcCustomer = QStringLiteral("");
    gFormContext.sMainTablePackage = QStringLiteral("dm");
    gFormContext.sMainTableModule = QStringLiteral("ord");
    gFormContext.sMainTableNumber = QStringLiteral("100");
    gFormContext.bFormTypeOk = true;
    gFormContext.sScriptModule = QStringLiteral("ord");
    gFormContext.sScriptCode = QStringLiteral("1110m000");
    gsMainTable = QStringLiteral("dmord100");
}

QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// The group and picture label codes are filled for any sheet, so a key that picks its label by the
// wrong tag shows a wrong code instead of blanks.
tStartKeySources fieldSheet(const QString &labelCode, const QString &height, const QString &length)
{
    tStartKeySources sources;
    sources.sTag = QStringLiteral("Field &Properties");
    sources.txtLabelCode = labelCode;
    sources.txtLabelHeightSO = height;
    sources.txtLabelLengthSO = length;
    sources.txtGroupLabelCode = QStringLiteral("grouplabel");
    sources.txtLabelCodePict = QStringLiteral("picturelabel");
    return sources;
}

// The session table is a decoy: xxyyy999 must not turn up in a key that is built from the field
// name.
tStartKeySources fieldNameZoom(const QString &fieldName)
{
    tStartKeySources sources;
    sources.txtFieldName = fieldName;
    sources.gsZoomSessionTable = QStringLiteral("xxyyy999");
    return sources;
}

} // namespace

class TestStartKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void fillRecBuf_data();
    void fillRecBuf();
    void startKeys_data();
    void startKeys();
    void formContextKeysWithoutSheet_data();
    void formContextKeysWithoutSheet();
    void tableFieldKeyWithoutLookups();
};

// Descriptions left from before are dropped first, and the globals are set before the new ones are
// built. cleanupTestCase puts the globals back to 0 or empty.
void TestStartKeys::initTestCase()
{
    gResetTableDescriptions();
    glBytesPerChar = 1;
    glSessionTiv = 1075;
    glBackendGeneration = 5;
    gInitFormTableDescriptions();
    gInitTableDescriptions();
}

void TestStartKeys::init()
{
    setDemoFormContext();
}

void TestStartKeys::cleanupTestCase()
{
    gResetTableDescriptions();
    gFormContext = tFormContext();
    gsMainTable.clear();
    glBytesPerChar = 0;
    glSessionTiv = 0;
    glBackendGeneration = 0;
}

// buf is the buffer before the call and expected the one after it; width is what the call returns.
// A start position above 1 takes the text from that character on and shortens the width to match.
void TestStartKeys::fillRecBuf_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("startPos");
    QTest::addColumn<QString>("buf");
    QTest::addColumn<QString>("field1");
    QTest::addColumn<QString>("field2");
    QTest::addColumn<bool>("noZeroChars");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("width");

    // The column is 3 wide: a sign and two digits, so 5 becomes "+05".
    QTest::newRow("number zero-filled behind a plus")
        << "kxadv140"
        << "leng" << 0 << QString() << QString() << "5" << true << "+05" << 3;
    QTest::newRow("empty number is zero")
        << "kxadv140"
        << "leng" << 0 << QString() << QString() << QString() << true << "+00" << 3;
    // Rounding to the even neighbour would give "+02" here and "-02" in the next row, so the two
    // rows pin down the direction for both signs.
    QTest::newRow("fraction rounds half away from zero")
        << "kxadv140"
        << "leng" << 0 << QString() << QString() << "2.5" << true << "+03" << 3;
    QTest::newRow("negative fraction rounds half away from zero")
        << "kxadv140"
        << "leng" << 0 << QString() << QString() << "-2.5" << true << "-03" << 3;
    // The cut is made on the right: "+12345" keeps its first three characters, so the number
    // written is 12 and not 45.
    QTest::newRow("longer number is cut to the width")
        << "kxadv140"
        << "leng" << 0 << QString() << QString() << "12345" << true << "+12" << 3;
    // A first text that is not empty wins over the number even in a number column, and is filled
    // with a blank to the width of 3 instead of getting a sign.
    QTest::newRow("number position with a first text writes it unformatted")
        << "kxadv140"
        << "leng" << 0 << QString() << "7x"
        << "5" << true << "7x " << 3;
    QTest::newRow("empty texts give blanks")
        << "kxadv140"
        << "clab" << 1 << QString() << QString() << QString() << true << blanks(17) << 17;
    QTest::newRow("second text when the first is empty")
        << "kxadv400"
        << "cpac" << 1 << QString() << QString() << "dm" << true << "dm" << 2;
    QTest::newRow("first text wins") << "kxadv400"
                                     << "cpac" << 1 << QString() << "kx"
                                     << "dm" << true << "kx" << 2;
    // Positions count from 1: the sixth character of "dmordordmenu1" begins "ordmenu1", and 8
    // places of the column are left for it.
    QTest::newRow("characters from a position")
        << "kxadv360"
        << "cmen" << 6 << QString() << "dmordordmenu1" << QString() << true << "ordmenu1" << 8;
    // The source has 1 character and position 3 is asked for, so nothing is left to copy, but the
    // 3 remaining places are still written as blanks.
    QTest::newRow("source ending before the position")
        << "kxadv200"
        << "cmod" << 3 << QString() << "d" << QString() << true << "   " << 3;
    // The column starts behind 3 characters and the buffer has 2. The gap is not filled: the value
    // follows "ab" directly.
    QTest::newRow("buffer shorter than the start gets the value appended")
        << "kxadv140"
        << "clab" << 1 << "ab"
        << "dmorno" << QString() << true << "abdmorno           " << 17;
    // The 17 characters from the fourth on are replaced and the tail "+1+01" stays, so a key can
    // be filled column by column in any order once the buffer is long enough.
    QTest::newRow("value spliced into a longer buffer")
        << "kxadv140"
        << "clab" << 1 << "2dm" + QString(17, 'x') + "+1+01"
        << "dmorno" << QString() << true << "2dmdmorno           +1+01" << 17;
    // The same column is written at two places: behind 105 characters when terminator positions
    // are left out, and behind 106 in the next row, where the multibyte column before it takes one
    // position more.
    QTest::newRow("start after a multibyte column without terminator positions")
        << "kxadv140"
        << "expi" << 1 << QString(108, 'a') << "1" << QString() << true
        << QString(105, 'a') + "1" + "aa" << 1;
    QTest::newRow("start after a multibyte column with terminator positions")
        << "kxadv140"
        << "expi" << 1 << QString(108, 'a') << "1" << QString() << false
        << QString(106, 'a') + "1" + "a" << 1;
}

void TestStartKeys::fillRecBuf()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, startPos);
    QFETCH(QString, buf);
    QFETCH(QString, field1);
    QFETCH(QString, field2);
    QFETCH(bool, noZeroChars);
    QFETCH(QString, expected);
    QFETCH(int, width);

    // buf is changed in place, while the result is the width of the value written, not the length
    // of the buffer: splicing into a buffer of 25 still gives 17.
    QCOMPARE(int(mFillRecBuf(table, column, startPos, buf, field1, field2, noZeroChars)), width);
    QCOMPARE(buf, expected);
}

void TestStartKeys::startKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("zoomFieldName");
    QTest::addColumn<tStartKeySources>("sources");
    QTest::addColumn<QString>("buf");
    QTest::addColumn<bool>("vrcFound");
    QTest::addColumn<QStringList>("vrcAnswer");
    QTest::addColumn<QStringList>("refTable");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("vrcAsked");

    // For keys that come from the form context alone; the sheet has nothing to add to them.
    const tStartKeySources none;
    // Differs from the form's VRC in all three parts, so the key shows where its VRC came from.
    // Padded to 4, 2 and 4 it reads "B40 a cust".
    const QStringList tableVrc {"B40", "a", "cust"};
    // The widths are 1 for the language, 2 for the package, 3 for the module, 9 for the form code
    // and 4, 2 and 4 for the VRC, 25 characters together.
    const QString formKey = QStringLiteral("2dmord1110m0001D01 00    ");

    QTest::newRow("form selection") << "kxadv300" << false << none << QString() << false
                                    << QStringList() << QStringList() << formKey << QStringList();
    // The buffer already holds the key; it has to be written over and not appended, or it would
    // come out twice.
    QTest::newRow("form selection asked once more")
        << "kxadv300" << false << none << formKey << false << QStringList() << QStringList()
        << formKey << QStringList();
    QTest::newRow("form") << "kxadv300_1" << false << none << QString() << false << QStringList()
                          << QStringList() << formKey << QStringList();
    QTest::newRow("session") << "kxadv200_1" << false << none << QString() << false << QStringList()
                             << QStringList() << "dmord1110m000D01 00    " << QStringList();
    QTest::newRow("main table") << "kxadv420_1" << false << none << QString() << false
                                << QStringList() << QStringList() << "dmord100D01 00    "
                                << QStringList();
    // This key has no VRC. The script code "1110m000" takes 8 of 9 places, which leaves the blank
    // at the end.
    QTest::newRow("script") << "kxadv230_1" << false << none << QString() << false
                            << QStringList() << QStringList() << "dmord1110m000 " << QStringList();

    // Sizes of 0 are written as 1, giving "+1" for the height and "+01" for the length.
    QTest::newRow("field label with sizes 0")
        << "kxadv140_2" << false << fieldSheet("dmorno", "0", "0") << QString() << false
        << QStringList() << QStringList() << "2dmdmorno           +1+01" << QStringList();
    // The length 12.5 is rounded up to 13, the same rounding the fillRecBuf rows show.
    QTest::newRow("field label with sizes")
        << "kxadv140_2" << false << fieldSheet("dmorno", "2", "12.5") << QString() << false
        << QStringList() << QStringList() << "2dmdmorno           +2+13" << QStringList();
    // The tag selects the group's label code, and the sheet's sizes 2 and 30 are not taken over:
    // the key ends in "+1+01" as if they were 0.
    tStartKeySources group = fieldSheet("dmorno", "2", "30");
    group.sTag = QStringLiteral("Group &Properties");
    QTest::newRow("group label") << "kxadv140_2" << false << group << QString() << false
                                 << QStringList() << QStringList() << "2dmgrouplabel       +1+01"
                                 << QStringList();
    // A copy of the group sheet with another tag, so the tag alone accounts for the different
    // label code.
    tStartKeySources picture = group;
    picture.sTag = QStringLiteral("Picture &Properties");
    QTest::newRow("picture label")
        << "kxadv140_2" << false << picture << QString() << false << QStringList() << QStringList()
        << "2dmpicturelabel     +1+01" << QStringList();

    tStartKeySources domain;
    domain.txtDomainCode = QStringLiteral("orno");
    QTest::newRow("domain in the form's package")
        << "kxadv400_2" << false << domain << QString() << false << QStringList() << QStringList()
        << "dmorno" + blanks(8) << QStringList();
    // A data row keeps its own copy of the sources, so changing the variable between rows does not
    // touch the row above. The same holds for the zoom sources below.
    domain.txtDomainPackage = QStringLiteral("kx");
    QTest::newRow("domain in its own package")
        << "kxadv400_2" << false << domain << QString() << false << QStringList() << QStringList()
        << "kxorno" + blanks(8) << QStringList();

    // Two parts of 16 characters: "form_dm" with 9 blanks, then "truck" with 11.
    tStartKeySources icon;
    icon.txtIcon = QStringLiteral("truck");
    QTest::newRow("icon") << "kxdsk903" << false << icon << QString() << false << QStringList()
                          << QStringList() << "form_dm" + blanks(9) + "truck" + blanks(11)
                          << QStringList();

    tStartKeySources message;
    message.txtMessage = QStringLiteral("dmord0001");
    QTest::newRow("message") << "kxadv450_2" << false << message << QString() << false
                             << QStringList() << QStringList() << "2dmdmord0001   "
                             << QStringList();

    // Without a target, the form's package and module stand in and the 8 places of the session
    // code stay blank.
    tStartKeySources zoom;
    QTest::newRow("session zoom without target")
        << "kxadv200_2" << false << zoom << QString() << false << QStringList() << QStringList()
        << "dmord" + blanks(8) << QStringList();
    zoom.txtFieldZoomTo = QStringLiteral("kxabc1234s000");
    QTest::newRow("session zoom") << "kxadv200_2" << false << zoom << QString() << false
                                  << QStringList() << QStringList() << "kxabc1234s000"
                                  << QStringList();
    // A target is split by position, 2 for the package, 3 for the module and 8 for the session:
    // "12" is filled with 6 blanks.
    zoom.txtFieldZoomTo = QStringLiteral("kxabc12");
    QTest::newRow("short session target")
        << "kxadv200_2" << false << zoom << QString() << false << QStringList() << QStringList()
        << "kxabc12      " << QStringList();
    // The key is the language 2, then "dm", "ord" and "ordmenu1" cut from the target, and last the
    // parallel menus value "1".
    zoom.txtFieldZoomTo = QStringLiteral("dmordordmenu1");
    zoom.txtZoomToParallelMenus = QStringLiteral("1");
    QTest::newRow("menu zoom") << "kxadv360_2" << false << zoom << QString() << false
                               << QStringList() << QStringList() << "2dmordordmenu11"
                               << QStringList();
    // Only the target is cleared; the parallel menus value stays and must still come last, behind
    // 8 blanks for the menu.
    zoom.txtFieldZoomTo.clear();
    QTest::newRow("menu zoom without target")
        << "kxadv360_2" << false << zoom << QString() << false << QStringList() << QStringList()
        << "2dmord" + blanks(8) + "1" << QStringList();

    // The first 8 characters of the field name give the table, split into "tc", "mcs" and "001"
    // for the VRC look-up.
    QTest::newRow("field name on its own table")
        << "kxadv422_2" << true << fieldNameZoom("tcmcs001.cwar") << QString() << true << tableVrc
        << QStringList() << "tcmcs001B40 a cust" << QStringList {"tc|mcs|001|1"};
    // Blanks around a digit still make a table number, and they are kept in the key as well as in
    // the question.
    QTest::newRow("field name with blanks around its table number")
        << "kxadv422_2" << true << fieldNameZoom("tcmcs 1 .cwar") << QString() << true << tableVrc
        << QStringList() << "tcmcs 1 B40 a cust" << QStringList {"tc|mcs| 1 |1"};
    // From here on the names don't begin with a table code: too short, a digit among the first
    // five characters, or no number in the last three. In these cases the form's main table
    // dmord100 is used and its VRC asked for.
    QTest::newRow("field name shorter than a table code")
        << "kxadv422_2" << true << fieldNameZoom("orno") << QString() << true << tableVrc
        << QStringList() << "dmord100B40 a cust" << QStringList {"dm|ord|100|1"};
    QTest::newRow("field name with a digit in its first five")
        << "kxadv422_2" << true << fieldNameZoom("tc1cs001.cwar") << QString() << true << tableVrc
        << QStringList() << "dmord100B40 a cust" << QStringList {"dm|ord|100|1"};
    QTest::newRow("field name without a table number")
        << "kxadv422_2" << true << fieldNameZoom("tcmcsabc.cwar") << QString() << true << tableVrc
        << QStringList() << "dmord100B40 a cust" << QStringList {"dm|ord|100|1"};
    QTest::newRow("field name with blanks for a table number")
        << "kxadv422_2" << true << fieldNameZoom("tcmcs   .cwar") << QString() << true << tableVrc
        << QStringList() << "dmord100B40 a cust" << QStringList {"dm|ord|100|1"};
    // The look-up fills "B40", "a" and "cust" but returns false, so these must be ignored in
    // favour of the form's own VRC.
    QTest::newRow("table field look-up fails: the form's VRC")
        << "kxadv422_2" << true << fieldNameZoom("orno") << QString() << false << tableVrc
        << QStringList() << "dmord100D01 00    " << QStringList {"dm|ord|100|1"};

    // The field name is a valid table field here, yet it must not be used, because zoomFieldName
    // is false.
    tStartKeySources sessionTable;
    sessionTable.txtFieldName = QStringLiteral("tcmcs001.cwar");
    sessionTable.gsZoomSessionTable = QStringLiteral("tdsls040");
    QTest::newRow("zoom session table")
        << "kxadv422_2" << false << sessionTable << QString() << true << tableVrc << QStringList()
        << "tdsls040B40 a cust" << QStringList {"td|sls|040|1"};
    // The two sources are split: the table in the key comes from the return field, tdsls041, but
    // the VRC is asked for the session table, tdsls040.
    sessionTable.txtZoomReturnField = QStringLiteral("tdsls041");
    QTest::newRow("zoom return field, VRC of the session table")
        << "kxadv422_2" << false << sessionTable << QString() << true << tableVrc << QStringList()
        << "tdsls041B40 a cust" << QStringList {"td|sls|040|1"};

    QTest::newRow("search field on the reference table")
        << "searchdesc" << false << none << QString() << true << tableVrc
        << QStringList {"tc", "mcs", "001"} << "tcmcs001B40 a cust" << QStringList {"tc|mcs|001|1"};
    // With no reference table the look-up is still made, with empty parts. It fails, so 8 blanks
    // are followed by the form's VRC.
    QTest::newRow("search field without a reference table")
        << "searchdesc" << false << none << QString() << false << tableVrc << QStringList()
        << blanks(8) + "D01 00    " << QStringList {"|||1"};

    // A name that is not known leaves the buffer as it was, which is why it starts out as "abc"
    // and not empty.
    QTest::newRow("unknown name") << "kxadv999" << false << none << "abc" << false << QStringList()
                                  << QStringList() << "abc" << QStringList();
    QTest::newRow("names compare exactly")
        << "KXADV300" << false << none << "abc" << false << QStringList() << QStringList() << "abc"
        << QStringList();
}

void TestStartKeys::startKeys()
{
    QFETCH(QString, key);
    QFETCH(bool, zoomFieldName);
    QFETCH(tStartKeySources, sources);
    QFETCH(QString, buf);
    QFETCH(bool, vrcFound);
    QFETCH(QStringList, vrcAnswer);
    QFETCH(QStringList, refTable);
    QFETCH(QString, expected);
    QFETCH(QStringList, vrcAsked);
    RecordingLookups lookups;
    lookups.vrcFound = vrcFound;
    lookups.vrcAnswer = vrcAnswer;
    lookups.refTable = refTable;

    mSetKeyInBuf(key, buf, zoomFieldName, sources, &lookups);
    QCOMPARE(buf, expected);
    QCOMPARE(lookups.vrcAsked, vrcAsked);
    // The reference table is asked for exactly once for the search key and not at all for the
    // others, so a needless look-up fails the row even if its key is right.
    QCOMPARE(lookups.refTableAsked, key == QLatin1String("searchdesc") ? 1 : 0);
}

// The form language is 3 and not the demo's 2, so a 2 at the start of a key can't have come from
// the form language. It appears for kxadv300_1 with a checked form type, while kxadv300 keeps the
// 3.
void TestStartKeys::formContextKeysWithoutSheet_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("formTypeOk");
    QTest::addColumn<QString>("formLanguage");
    QTest::addColumn<QString>("expected");

    QTest::newRow("form key, form type checked") << "kxadv300_1" << true << "3"
                                                 << "2dmord1110m0001D01 00    ";
    QTest::newRow("form key, form type not checked") << "kxadv300_1" << false << "3"
                                                     << "3dmord1110m0001D01 00    ";
    QTest::newRow("form selection keeps the language") << "kxadv300" << true << "3"
                                                       << "3dmord1110m0001D01 00    ";
    // This key and the two after it hold no language, and with the form type unchecked they come
    // out the same as in the startKeys rows.
    QTest::newRow("session key") << "kxadv200_1" << false << "3"
                                 << "dmord1110m000D01 00    ";
    QTest::newRow("main table key") << "kxadv420_1" << false << "3"
                                    << "dmord100D01 00    ";
    QTest::newRow("script key") << "kxadv230_1" << false << "3" << "dmord1110m000 ";
}

void TestStartKeys::formContextKeysWithoutSheet()
{
    QFETCH(QString, key);
    QFETCH(bool, formTypeOk);
    QFETCH(QString, formLanguage);
    QFETCH(QString, expected);
    // Overrides the context that init has just set; init restores it before the next data row.
    gFormContext.bFormTypeOk = formTypeOk;
    gFormContext.sFormLanguage = formLanguage;

    QString buf;
    // Leaves out the sheet and the look-ups, which these keys must not need.
    mSetKeyInBuf(key, buf, false);
    QCOMPARE(buf, expected);
}

void TestStartKeys::tableFieldKeyWithoutLookups()
{
    // Has to come before the call that warns. It also makes the warning a requirement: QtTest
    // fails the test if the expected message does not arrive.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no table look-up")));
    QString buf;
    // With no look-ups object the key must still be complete: "orno" is no table field, so the
    // main table is used, and the form's VRC stands in for the one that can't be asked for.
    mSetKeyInBuf(QStringLiteral("kxadv422_2"), buf, true, fieldNameZoom("orno"));
    QCOMPARE(buf, QStringLiteral("dmord100D01 00    "));
}

QTEST_GUILESS_MAIN(TestStartKeys)
#include "tst_startkeys.moc"
