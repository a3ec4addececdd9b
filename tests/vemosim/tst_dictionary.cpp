// The simulated host's dictionary: the tables the seed makes, the row layer
// over them and the splitting of seed scripts.

#include "VemoDictionaryFixture.h"
#include "vemosim/Dictionary.h"
#include "vemosim/RecordImage.h"
#include "vemosim/SqlScript.h"
#include "vemosim/VemoSimulator.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace qme;
using namespace qme::sim;
using namespace qme::sim::test;

// Lets a RowOutcome travel in a QVariant, as the test data columns need. It specialises a template
// of Qt, so it must stand outside any namespace.
Q_DECLARE_METATYPE(qme::sim::RowOutcome)

namespace {

// The leading columns shared by the tables of a form's parts, with their kinds. kxadv300 has the
// same seven columns in another order, cmod and cfrm before vers, and is therefore written out in
// full.
const QString kFormKey = QStringLiteral("clan T, cpac T, vers T, rele T, cust T, cmod T, cfrm T");
// The same seven as a key; each table that uses it adds a last column of its own: sequ, grpi or
// sern.
const QString kFormKeyColumns = QStringLiteral("clan cpac vers rele cust cmod cfrm");

// The demo form's row of kxadv300.
QVariantMap formRow(const QString &cfrm = QStringLiteral("1110m0001"))
{
    // Gives a value for each of the nine columns of kxadv300. With the default cfrm it is the row
    // init() inserts; another cfrm makes a new key.
    return {{"clan", "2"},  {"cpac", "dm"},  {"cmod", "ord"},
            {"cfrm", cfrm}, {"vers", "D01"}, {"rele", "00"},
            {"cust", ""},   {"lanl", ""},    {"desc", "Sales orders"}};
}

// A group row of the demo form in kxadv315.
QVariantMap groupRow(qint64 grpi)
{
    // grpi completes the key, so different numbers make different rows of one form. The columns
    // not given here take their defaults, and the two negative numbers check that signs survive.
    return {{"clan", "2"}, {"cpac", "dm"},    {"vers", "D01"},       {"rele", "00"},
            {"cust", ""},  {"cmod", "ord"},   {"cfrm", "1110m0001"}, {"grpi", grpi},
            {"levl", -13}, {"labl", "dmgrp"}, {"algr", -4}};
}

// Every row of table as "column=value" texts, for comparing before and after.
QStringList dump(const Dictionary &dictionary, const QString &table)
{
    // An empty key selects the whole table in key order, so two dumps can be compared line by line
    // whatever the order of insertion.
    QList<QVariantMap> rows;
    const RowResult result = dictionary.select(table, {}, &rows);
    // A failed select becomes a line of its own, so that it cannot pass for an empty table.
    if (!result.ok())
        return {QStringLiteral("select failed: ") + result.reason};
    QStringList lines;
    // A QVariantMap iterates by column name, which makes the text of a row independent of the
    // order its values were set in.
    for (const QVariantMap &row : std::as_const(rows)) {
        QStringList parts;
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            parts.append(it.key() + QLatin1Char('=') + it.value().toString());
        lines.append(parts.join(QLatin1Char(' ')));
    }
    return lines;
}

// Every row of table as Qt's own SQL layer reads it, independent of the
// dictionary's statements: "column=type:value" for each column, the type
// SQLite stored.
QStringList storedRows(const Dictionary &dictionary, const QString &table)
{
    const StoredTable *stored = findStoredTable(table);
    if (!stored)
        return {QStringLiteral("no table ") + table};
    // Each column is selected twice, as its value and as its storage type. Column i therefore
    // stands at 2 * i and its type at 2 * i + 1 in the result.
    QStringList select;
    for (const CatalogColumn &column : stored->columns) {
        const QString name = QLatin1Char('"') + column.name + QLatin1Char('"');
        select << name << QStringLiteral("typeof(%1)").arg(name);
    }
    QSqlQuery query(dictionary.database());
    // Sorted by rowid, the rows come in the order of their insertion, not in key order as dump()
    // gives them.
    if (!query.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                        .arg(select.join(QStringLiteral(", ")), table)))
        return {QStringLiteral("read failed")};
    QStringList lines;
    while (query.next()) {
        QStringList parts;
        for (int i = 0; i < stored->columns.size(); ++i) {
            parts << stored->columns.at(i).name + QLatin1Char('=')
                    + query.value(2 * i + 1).toString() + QLatin1Char(':')
                    + query.value(2 * i).toString();
        }
        lines << parts.join(QLatin1Char(' '));
    }
    return lines;
}

// A row of table as storedRows() shows it: the values given, the defaults
// of their kinds for the other columns.
QString storedRow(const QString &table, const QVariantMap &values)
{
    // The table must be a known one, as the result of the lookup is used unchecked. A column
    // missing from values shows as "integer:0" or "text:", while an empty text that was given also
    // shows as "text:". Nothing is trimmed here, so texts must be given as they are expected in
    // storage.
    QStringList parts;
    for (const CatalogColumn &column : findStoredTable(table)->columns) {
        const QVariant value = values.value(column.name);
        parts << column.name + QLatin1Char('=')
                + (column.isNumber() ? QStringLiteral("integer:") : QStringLiteral("text:"))
                + (value.isValid() ? value.toString()
                                   : (column.isNumber() ? QStringLiteral("0") : QString()));
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Each test starts from a newly seeded dictionary holding one form row and the groups 1 and 2 of
// that form. Expected counts and key conflicts in the tests build on these three rows.
class TestDictionary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void seedMakesTheHostTables_data();
    void seedMakesTheHostTables();
    void seedMakesOnlyTheseTables();
    void tableFieldsHaveASecondIndex();
    void seedVersionIsRecorded();
    void dictionariesAreSeparate();

    void refusals_data();
    void refusals();
    void rowsByPositionAnswerAsRowsByName_data();
    void rowsByPositionAnswerAsRowsByName();
    void rowByPositionOfTheWrongSizeIsRefused();
    void writesReadBackAsStored_data();
    void writesReadBackAsStored();
    void columnsAreFoundByName();
    void multibyteLimitFollowsBytesPerChar_data();
    void multibyteLimitFollowsBytesPerChar();
    void selectByLeadingKey_data();
    void selectByLeadingKey();
    void startKeysSelectTheirRows_data();
    void startKeysSelectTheirRows();
    void insertStoresTrimmedTextsAndDefaults();
    void updateChangesOnlyTheGivenColumns();
    void removeDeletesTheRow();
    void transactions();
    void simulatorGivesItsDictionaryTheBytesPerChar();

    void splitScript_data();
    void splitScript();

private:
    // Replaced in init() and cleared in cleanup(), so neither rows nor an open transaction pass
    // from one test to the next.
    VemoDictionaryFixture m_fixture;
};

void TestDictionary::init()
{
    // The old fixture goes first, and its database connection goes with it.
    m_fixture = VemoDictionaryFixture();
    QVERIFY2(m_fixture.create(), qPrintable(m_fixture.reason()));
    QVERIFY2(m_fixture.insert("kxadv300", {formRow()}), qPrintable(m_fixture.reason()));
    QVERIFY2(m_fixture.insert("kxadv315", {groupRow(1), groupRow(2)}),
             qPrintable(m_fixture.reason()));
}

void TestDictionary::cleanup()
{
    m_fixture = VemoDictionaryFixture();
}

void TestDictionary::seedMakesTheHostTables_data()
{
    // Columns in order with their kind (T text, N number), then the
    // primary key in order.
    QTest::addColumn<QString>("table");
    // "name kind" pairs joined by a comma and a blank, exactly as the test puts them together; the
    // order of the columns counts, since rows are also written by position.
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("key");

    // Height and length belong to the key, so one label name can be stored once for each size.
    // startKeysSelectTheirRows() uses this with "dmorno" in the lengths 1 and 10.
    QTest::newRow("kxadv140")
        << "kxadv140"
        << "clan T, cpac T, clab T, lhgt N, leng N, vers T, rele T, cust T, desc T, expi N, "
           "seak T"
        << "clan cpac clab lhgt leng";
    QTest::newRow("kxadv150") << "kxadv150"
                              << "cpac T, vers T, rele T, cust T, ktex N, rkey T, hdre N, text T"
                              << "cpac vers rele cust ktex rkey hdre";
    QTest::newRow("kxadv200")
        << "kxadv200"
        << "cpac T, cmod T, cses T, vers T, rele T, cust T, stsc N, cmop T, cprs T, mpac T, "
           "mmod T, mfln T"
        << "cpac cmod cses vers rele cust";
    QTest::newRow("kxadv230") << "kxadv230"
                              << "cpac T, cmod T, cprs T, text T"
                              << "cpac cmod cprs";
    // Here cmod and cfrm come before vers, in the columns and in the key. A key list for this
    // table must not be reused for the form's other tables.
    QTest::newRow("kxadv300")
        << "kxadv300"
        << "clan T, cpac T, cmod T, cfrm T, vers T, rele T, cust T, lanl T, desc T"
        << "clan cpac cmod cfrm vers rele cust";
    QTest::newRow("kxadv301") << "kxadv301"
                              << kFormKey
            + ", sequ N, xpos N, ypos N, fldn T, elem N, pacd T, cdom T, typf N, difo T, difl N, "
              "mini N, maxd N, mxdl N, maxi N, mxil N, sttp N, zoom N, zprg T, zopm T, zret T, "
              "defa N, cmes T, echo N, flen N, mand N, dcex T, labl T, omod N, mult N, zcsp N"
                              << kFormKeyColumns + " sequ";
    QTest::newRow("kxadv302") << "kxadv302"
                              << kFormKey
            + ", sequ N, za_prop N, inpc T, defa T, conv N, adju N, divf N, rndm N, zb_mgui N, "
              "zc_mcur N, ille T, lega T, rang T, ranm T, itfo T, cnow T"
                              << kFormKeyColumns + " sequ";
    QTest::newRow("kxadv308") << "kxadv308"
                              << kFormKey
            + ", sequ N, grpi N, pare N, next N, chld N, fwup N, behi N, inso N, inmo N, lali N, "
              "lxpo N, depe N, lpos N, llso N, lhso N, llmo N, lhmo N, xend N, colu N, optx N, "
              "za_hght N, za_view N, za_yesv N, za_srch T, za_cnst N, za_icon T, za_zind N, "
              "ctrl N, za_adju N, za_able N, za_misc N, zb_uuid T, aggr N"
                              << kFormKeyColumns + " sequ";
    QTest::newRow("kxadv315") << "kxadv315"
                              << kFormKey
            + ", grpi N, repe N, levl N, labl T, fram N, inso N, inmo N, pare N, prev N, next N, "
              "chld N, fld1 N, algr N, virt N, wdth N, za_revi N, za_cbox N, za_newp N, "
              "za_besi N, za_misc N, zb_tabp T, zb_selg N"
                              << kFormKeyColumns + " grpi";
    // The key ends with sern; the sequ at the end of the columns is not part of it.
    QTest::newRow("kxadv316") << "kxadv316" << kFormKey + ", btyp N, sern N, mscf T, sequ N"
                              << kFormKeyColumns + " sern";
    // The three version columns are not in the key, so there is one row per menu parameter
    // whatever its version.
    QTest::newRow("kxadv360") << "kxadv360"
                              << "clan T, cpac T, cmod T, cmen T, parm T, vers T, rele T, cust T"
                              << "clan cpac cmod cmen parm";
    QTest::newRow("kxadv400")
        << "kxadv400"
        << "cpac T, cdom T, vers T, rele T, cust T, desc T, leng N, lene N, difo T, digb N, "
           "diga N"
        << "cpac cdom";
    // The key takes cnst, which stands after ctnm in the table: key order and column order differ,
    // and the name of a constant is not checked for duplicates by the key.
    QTest::newRow("kxadv401") << "kxadv401"
                              << "cpac T, cdom T, ctnm T, cnst N"
                              << "cpac cdom cnst";
    QTest::newRow("kxadv402") << "kxadv402"
                              << "cpac T, cdom T, cnst N, clan T, edes T"
                              << "cpac cdom cnst clan";
    // All six columns form the key, so such a row says no more than that the table exists in that
    // version.
    QTest::newRow("kxadv420") << "kxadv420"
                              << "cpac T, cmod T, flno T, vers T, rele T, cust T"
                              << "cpac cmod flno vers rele cust";
    QTest::newRow("kxadv422")
        << "kxadv422"
        << "cpac T, cmod T, flno T, vers T, rele T, cust T, fdnm T, fdno N, comb N, pacd T, "
           "cdom T, repf T, dept N, mand N, iniv T, acti N, rfpa T, rfmo T, rffn T, rffd T, "
           "refm T, rfin T, rfup T, rfde T, rfmc T, rfmp T, clab T"
        << "cpac cmod flno vers rele cust fdnm";
    QTest::newRow("kxadv450") << "kxadv450"
                              << "clan T, cpac T, cmes T, vers T, rele T, cust T, expi N, mess T"
                              << "clan cpac cmes";
    QTest::newRow("kxdsk903") << "kxdsk903"
                              << "icgp T, icon T"
                              << "icgp icon";
}

void TestDictionary::seedMakesTheHostTables()
{
    QFETCH(QString, table);
    QFETCH(QString, columns);
    QFETCH(QString, key);

    QSqlQuery query(m_fixture.dictionary().database());
    QVERIFY(query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
    QStringList seen;
    // Sorted by the position in the key, so the key reads in its own order even where the table
    // has its columns in another one.
    QMap<int, QString> keyByPosition;
    while (query.next()) {
        const QString name = query.value(1).toString();
        const QString type = query.value(2).toString();
        // A type that is neither of the two appears with a question mark and its name, so the
        // failed comparison tells which type was found.
        const QString kind = type == QLatin1String("TEXT") ? QStringLiteral("T")
            : type == QLatin1String("INTEGER")             ? QStringLiteral("N")
                                                           : QStringLiteral("?") + type;
        seen.append(name + QLatin1Char(' ') + kind);
        // Every column NOT NULL with the default of its kind.
        QCOMPARE(query.value(3).toInt(), 1);
        // SQLite gives the default as SQL text, so the empty string reads as two quotes and not as
        // nothing.
        QCOMPARE(query.value(4).toString(), kind == QLatin1String("T") ? "''" : "0");
        // The position in the primary key counts from 1; 0 means that the column is not part of
        // it.
        if (query.value(5).toInt() > 0)
            keyByPosition.insert(query.value(5).toInt(), name);
    }
    QCOMPARE(seen.join(QStringLiteral(", ")), columns);
    QCOMPARE(keyByPosition.values().join(QLatin1Char(' ')), key);
}

void TestDictionary::seedMakesOnlyTheseTables()
{
    QSqlQuery query(m_fixture.dictionary().database());
    // Indexes have a type of their own in sqlite_master and are left out by the condition. Sorting
    // by name lets the result be compared with a fixed list.
    QVERIFY(query.exec("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    QStringList hostTables;
    QStringList ownTables;
    while (query.next()) {
        const QString name = query.value(0).toString();
        (name.startsWith("sim_") ? ownTables : hostTables).append(name);
    }
    // The host's tables exactly; everything else is the simulator's own
    // knowledge, kept in tables of its own prefix.
    QCOMPARE(hostTables,
             QStringList({"kxadv140", "kxadv150", "kxadv200", "kxadv230", "kxadv300", "kxadv301",
                          "kxadv302", "kxadv308", "kxadv315", "kxadv316", "kxadv360", "kxadv400",
                          "kxadv401", "kxadv402", "kxadv420", "kxadv422", "kxadv450",
                          "kxdsk903"}));
    QVERIFY(ownTables.contains("sim_meta"));
}

void TestDictionary::tableFieldsHaveASecondIndex()
{
    QSqlQuery query(m_fixture.dictionary().database());
    // Gives one row per index column in index order, with the name in the third field. An index
    // that does not exist gives no rows, so the comparison below would fail.
    QVERIFY(query.exec("PRAGMA index_info(kxadv422_2)"));
    QStringList columns;
    while (query.next())
        columns.append(query.value(2).toString());
    // The first six are the start of the primary key; fdno takes the place of fdnm, so the fields
    // of a table can also be found by number.
    QCOMPARE(columns, QStringList({"cpac", "cmod", "flno", "vers", "rele", "cust", "fdno"}));
}

void TestDictionary::seedVersionIsRecorded()
{
    QSqlQuery query(m_fixture.dictionary().database());
    QVERIFY(query.exec("SELECT key, value FROM sim_meta"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("seed_version"));
    QCOMPARE(query.value(1).toString(), Dictionary::seedVersion());
    // The version is the only row: anything else recorded in sim_meta has to change this test as
    // well.
    QVERIFY(!query.next());
    // A fingerprint of the seed files: 16 hexadecimal digits.
    QVERIFY2(QRegularExpression("^[0-9a-f]{16}$").match(Dictionary::seedVersion()).hasMatch(),
             qPrintable(Dictionary::seedVersion()));
}

void TestDictionary::dictionariesAreSeparate()
{
    VemoDictionaryFixture other;
    QVERIFY2(other.create(), qPrintable(other.reason()));
    // Qt keeps database connections under their names, so two dictionaries with the same name
    // would end up sharing one.
    QVERIFY(other.dictionary().connectionName() != m_fixture.dictionary().connectionName());
    // The seed creates kxadv300 without rows. The row seen in the other dictionary on the next
    // line comes from init().
    QCOMPARE(dump(other.dictionary(), "kxadv300"), QStringList());
    QCOMPARE(dump(m_fixture.dictionary(), "kxadv300").size(), 1);

    // A connection goes with its dictionary.
    const QString name = other.dictionary().connectionName();
    // Assigning an empty fixture destroys the dictionary. The name was copied before, because it
    // could no longer be asked for afterwards.
    other = VemoDictionaryFixture();
    QVERIFY(!QSqlDatabase::contains(name));
}

void TestDictionary::refusals_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariantMap>("values"); // insert, update
    QTest::addColumn<QVariantList>("key"); // select, remove
    QTest::addColumn<RowOutcome>("outcome");
    // A refusal carries a number other than 0; KeyExists and RowMissing are told by their outcome
    // alone and carry 0.
    QTest::addColumn<int>("error");

    // Takes the row by value, so the row handed in stays usable for the next case.
    const auto with = [](QVariantMap row, const QString &column, const QVariant &value) {
        row.insert(column, value);
        return row;
    };
    // In the key order of kxadv300, all seven values. The cases below lengthen or shorten it.
    const QVariantList formKey = {"2", "dm", "ord", "1110m0001", "D01", "00", ""};
    // Its key is not in the table, so an insert can be refused only for the fault added to it.
    const QVariantMap newForm = formRow("1110m0002");

    // "1110m00020" has 10 characters, and the column holds 9.
    QTest::newRow("text one longer than its column")
        << "insert"
        << "kxadv300" << with(newForm, "cfrm", "1110m00020") << QVariantList()
        << RowOutcome::Refused << 6;
    // 61 characters against a width of 60 at 1 byte per character;
    // multibyteLimitFollowsBytesPerChar() shows how this limit grows.
    QTest::newRow("multibyte text one longer than its width")
        << "insert"
        << "kxadv300" << with(newForm, "desc", QString(61, 'd')) << QVariantList()
        << RowOutcome::Refused << 6;
    QTest::newRow("number of 5 digits in a 4-wide column")
        << "insert"
        << "kxadv315" << with(groupRow(3), "algr", 12345) << QVariantList() << RowOutcome::Refused
        << 6;
    // The sign takes a place too: -1000 needs 5 characters, whereas 9999 fits in the same column,
    // as writesReadBackAsStored_data() shows.
    QTest::newRow("negative number of 4 digits in a 4-wide column")
        << "insert"
        << "kxadv315" << with(groupRow(3), "algr", -1000) << QVariantList() << RowOutcome::Refused
        << 6;
    QTest::newRow("unknown column")
        << "insert"
        << "kxadv300" << with(newForm, "zzzz", "x") << QVariantList() << RowOutcome::Refused << 7;
    QTest::newRow("unknown table")
        << "insert"
        << "kxadv999" << newForm << QVariantList() << RowOutcome::Refused << 7;
    // The name of a start key layout must not be taken for a table, even though it begins with a
    // table's name.
    QTest::newRow("a layout is no table")
        << "select"
        << "kxadv400_2" << QVariantMap() << QVariantList() << RowOutcome::Refused << 7;
    // A text of digits is not turned into a number: the kind of the value has to match the kind of
    // the column.
    QTest::newRow("text for a numeric column") << "insert"
                                               << "kxadv315" << with(groupRow(3), "levl", "5")
                                               << QVariantList() << RowOutcome::Refused << 4;
    QTest::newRow("number for a text column")
        << "insert"
        << "kxadv300" << with(newForm, "clan", 2) << QVariantList() << RowOutcome::Refused << 4;
    QTest::newRow("no value for a column") << "update"
                                           << "kxadv300" << with(formRow(), "desc", QVariant())
                                           << QVariantList() << RowOutcome::Refused << 4;
    // A Boolean would convert to 1 without complaint in Qt, so the refusal has to come from a
    // check of the value's type.
    QTest::newRow("Boolean for a numeric column") << "update"
                                                  << "kxadv315" << with(groupRow(1), "virt", true)
                                                  << QVariantList() << RowOutcome::Refused << 4;
    // The literal is split because a hexadecimal escape takes every hexadecimal digit after it:
    // written in one piece, the b would become part of the escape.
    QTest::newRow("text holding the terminator")
        << "update"
        << "kxadv300" << with(formRow(), "desc", QStringLiteral("a\x01") + "b") << QVariantList()
        << RowOutcome::Refused << 4;
    QTest::newRow("insert without a key column")
        << "insert"
        << "kxadv300" << QVariantMap({{"clan", "2"}, {"cpac", "dm"}}) << QVariantList()
        << RowOutcome::Refused << 4;
    // lanl holds a single character, so "ab" is one too long. An update checks widths just as an
    // insert does.
    QTest::newRow("update with a too long value") << "update"
                                                  << "kxadv300" << with(formRow(), "lanl", "ab")
                                                  << QVariantList() << RowOutcome::Refused << 6;
    // Eight values for a key of seven columns. Fewer values are allowed for a select, more are
    // not.
    QTest::newRow("select with more values than key columns")
        << "select"
        << "kxadv300" << QVariantMap() << (QVariantList(formKey) << "x") << RowOutcome::Refused
        << 4;
    QTest::newRow("select with a too long key text")
        << "select"
        << "kxadv300" << QVariantMap() << QVariantList({"2", "dmx"}) << RowOutcome::Refused << 6;
    // The last key column, grpi, is a number, and "1" is given as text. Without this check the
    // select could quietly find nothing.
    QTest::newRow("select with a key of the wrong kind")
        << "select"
        << "kxadv315" << QVariantMap()
        << QVariantList({"2", "dm", "D01", "00", "", "ord", "1110m0001", "1"})
        << RowOutcome::Refused << 4;
    // The first six of the seven values. A select would accept them as a leading key; a remove
    // wants the whole key, since otherwise it could delete several rows.
    QTest::newRow("remove with part of the key")
        << "remove"
        << "kxadv300" << QVariantMap() << formKey.mid(0, 6) << RowOutcome::Refused << 4;

    QTest::newRow("insert of an existing key") << "insert"
                                               << "kxadv300" << with(formRow(), "desc", "Other")
                                               << QVariantList() << RowOutcome::KeyExists << 0;
    // "D01 " is stored and compared as "D01", so it meets the existing row.
    QTest::newRow("insert of an existing key given with trailing blanks")
        << "insert"
        << "kxadv300" << with(formRow(), "vers", "D01 ") << QVariantList() << RowOutcome::KeyExists
        << 0;
    QTest::newRow("update of a missing row") << "update"
                                             << "kxadv300" << with(newForm, "desc", "Other")
                                             << QVariantList() << RowOutcome::RowMissing << 0;
    // With no column to change there is nothing to write, yet the answer must still tell that the
    // row does not exist.
    QTest::newRow("update of a missing row, key columns only")
        << "update"
        << "kxadv315"
        << QVariantMap({{"clan", "2"},
                        {"cpac", "dm"},
                        {"vers", "D01"},
                        {"rele", "00"},
                        {"cust", ""},
                        {"cmod", "ord"},
                        {"cfrm", "1110m0001"},
                        {"grpi", 9}})
        << QVariantList() << RowOutcome::RowMissing << 0;
    QTest::newRow("remove of a missing row")
        << "remove"
        << "kxadv300" << QVariantMap()
        << QVariantList({"2", "dm", "ord", "1110m0002", "D01", "00", ""}) << RowOutcome::RowMissing
        << 0;
}

void TestDictionary::refusals()
{
    QFETCH(QString, operation);
    QFETCH(QString, table);
    QFETCH(QVariantMap, values);
    QFETCH(QVariantList, key);
    QFETCH(RowOutcome, outcome);
    QFETCH(int, error);

    Dictionary &dictionary = m_fixture.dictionary();
    // Both tables are recorded before the operation; comparing them afterwards shows that a
    // refused or unsuccessful call left no trace.
    const QStringList forms = dump(dictionary, "kxadv300");
    const QStringList groups = dump(dictionary, "kxadv315");

    RowResult result;
    // A marker row: a refused select must leave the caller's list alone, neither clearing it nor
    // adding to it.
    QList<QVariantMap> rows = {QVariantMap({{"untouched", 1}})};
    if (operation == QLatin1String("insert"))
        result = dictionary.insert(table, values);
    else if (operation == QLatin1String("update"))
        result = dictionary.update(table, values);
    else if (operation == QLatin1String("remove"))
        result = dictionary.remove(table, key);
    else
        result = dictionary.select(table, key, &rows);

    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.error, error);
    QVERIFY(!result.ok());
    QVERIFY(!result.reason.isEmpty());
    // Nothing written, nothing given.
    QCOMPARE(dump(dictionary, "kxadv300"), forms);
    QCOMPARE(dump(dictionary, "kxadv315"), groups);
    QCOMPARE(rows, QList<QVariantMap>({QVariantMap({{"untouched", 1}})}));
}

void TestDictionary::rowsByPositionAnswerAsRowsByName_data()
{
    // Rows by name whose columns the table has; the same row by position
    // must get the same answer, word for word, and leave the same rows.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<RowOutcome>("outcome");

    // Lays the changes over a copy of the row, so a column named in both takes the changed value.
    const auto with = [](QVariantMap row, const QVariantMap &changes) {
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            row.insert(it.key(), it.value());
        return row;
    };
    // The full key of group 2, which init() has inserted. Changing grpi to 7 or 9 makes it the key
    // of a row that does not exist.
    const QVariantMap groupKey
        = {{"clan", "2"}, {"cpac", "dm"},  {"vers", "D01"},       {"rele", "00"},
           {"cust", ""},  {"cmod", "ord"}, {"cfrm", "1110m0001"}, {"grpi", 2}};

    // "dmnew  " also has to lose its trailing blanks in the same way on both paths.
    QTest::newRow("insert, the columns not given take their defaults")
        << "insert"
        << "kxadv315" << with(groupKey, {{"grpi", 7}, {"labl", "dmnew  "}}) << RowOutcome::Done;
    QTest::newRow("insert of an existing key")
        << "insert"
        << "kxadv315" << with(groupKey, {{"labl", "other"}}) << RowOutcome::KeyExists;
    // The padded "D01 " must still find the row stored with "D01", whether the key comes by name
    // or by position.
    QTest::newRow("update keeps the columns not given")
        << "update"
        << "kxadv315" << with(groupKey, {{"labl", "dmnew"}, {"wdth", 80}, {"vers", "D01 "}})
        << RowOutcome::Done;
    QTest::newRow("update of the key columns alone") << "update"
                                                     << "kxadv315" << groupKey << RowOutcome::Done;
    QTest::newRow("update of a missing row")
        << "update"
        << "kxadv315" << with(groupKey, {{"grpi", 9}, {"levl", 1}}) << RowOutcome::RowMissing;
    QTest::newRow("update of a missing row, key columns only")
        << "update"
        << "kxadv315" << with(groupKey, {{"grpi", 9}}) << RowOutcome::RowMissing;
    // lanl stands before desc in the table, desc before lanl by name: the
    // first fault named is the one of desc, whichever way the row came.
    QTest::newRow("two faults, the first by name is named")
        << "update"
        << "kxadv300" << with(formRow(), {{"lanl", "ab"}, {"desc", QStringLiteral("a\x01")}})
        << RowOutcome::Refused;
    // Two reasons to refuse at once: "5" is text for a number column, and key columns are missing.
    // Which one is reported must not depend on the form of the row.
    QTest::newRow("a fault and a key column missing")
        << "insert"
        << "kxadv315" << QVariantMap({{"clan", "2"}, {"levl", "5"}}) << RowOutcome::Refused;
    QTest::newRow("a key column missing")
        << "insert"
        << "kxadv315" << QVariantMap({{"clan", "2"}, {"cpac", "dm"}, {"levl", 5}})
        << RowOutcome::Refused;
}

void TestDictionary::rowsByPositionAnswerAsRowsByName()
{
    QFETCH(QString, operation);
    QFETCH(QString, table);
    QFETCH(QVariantMap, values);
    QFETCH(RowOutcome, outcome);

    // A second dictionary with the rows init() gave to the first. The same operation runs by name
    // here and by position there, and answers and contents are compared.
    VemoDictionaryFixture byName;
    QVERIFY2(byName.create(), qPrintable(byName.reason()));
    QVERIFY2(byName.insert("kxadv300", {formRow()}), qPrintable(byName.reason()));
    QVERIFY2(byName.insert("kxadv315", {groupRow(1), groupRow(2)}), qPrintable(byName.reason()));

    const StoredTable *stored = findStoredTable(table);
    QVERIFY(stored);
    // One entry per column of the table. An entry left unset means "not given", which is different
    // from an empty text or 0.
    ColumnValues byPosition(size_t(stored->columns.size()));
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype position = stored->position(it.key());
        QVERIFY(position >= 0);
        byPosition[size_t(position)] = it.value();
    }

    const bool isInsert = operation == QLatin1String("insert");
    // Each twice: the second use runs the statements made by the first.
    for (int use = 0; use < 2; ++use) {
        const RowResult expected = isInsert ? byName.dictionary().insert(table, values)
                                            : byName.dictionary().update(table, values);
        const RowResult result = isInsert ? m_fixture.dictionary().insert(*stored, byPosition)
                                          : m_fixture.dictionary().update(*stored, byPosition);
        // The outcome of the data row is that of the first use only. An insert that was done the
        // first time finds its key taken the second time; then the two paths need only agree.
        if (use == 0)
            QCOMPARE(expected.outcome, outcome);
        QCOMPARE(result.outcome, expected.outcome);
        QCOMPARE(result.error, expected.error);
        QCOMPARE(result.reason, expected.reason);
        // Compared after each use, so a difference in what was written shows even where the
        // answers are the same.
        QCOMPARE(dump(m_fixture.dictionary(), table), dump(byName.dictionary(), table));
    }
}

void TestDictionary::rowByPositionOfTheWrongSizeIsRefused()
{
    Dictionary &dictionary = m_fixture.dictionary();
    const StoredTable *groups = findStoredTable("kxadv315");
    QVERIFY(groups);
    const QStringList before = dump(dictionary, "kxadv315");
    // The size must match the table exactly: no values, one too few and one too many are each
    // refused.
    for (const qsizetype size :
         {qsizetype(0), groups->columns.size() - 1, groups->columns.size() + 1}) {
        // Each entry is filled, so no missing value can be the reason for the refusal.
        ColumnValues row(size_t(size), QVariant(qint64(1)));
        QCOMPARE(dictionary.insert(*groups, row).error, HostError::WrongArguments);
        QCOMPARE(dictionary.update(*groups, row).error, HostError::WrongArguments);
    }
    // Checked once after all six calls: none of them may have written anything.
    QCOMPARE(dump(dictionary, "kxadv315"), before);
}

void TestDictionary::writesReadBackAsStored_data()
{
    // Every kind of write by name and by position, with texts that quote,
    // leave the Basic Multilingual Plane, end in blanks or are empty, and
    // numbers at the edges of their columns; and each kind failing in the
    // database (a planted trigger), which must answer with the database's
    // own message and what failed, and write nothing.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<bool>("planted");
    QTest::addColumn<RowOutcome>("outcome");
    // The rows of the form as stored afterwards (group 1 left out).
    QTest::addColumn<QList<QVariantMap>>("rows");

    // Works on a copy of the row, as in the other data functions.
    const auto with = [](QVariantMap row, const QVariantMap &changes) {
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            row.insert(it.key(), it.value());
        return row;
    };
    // The emoji takes two UTF-16 units and four bytes in UTF-8, so a mistake in the conversion or
    // in a length would damage it. The quotes would break a statement into which the value was
    // pasted.
    const QString wide = QStringLiteral("Kunden \u00c4\u00d6 \U0001F600 \"quoted\" 'single'");
    const QVariantMap groupKey
        = {{"clan", "2"}, {"cpac", "dm"},  {"vers", "D01"},       {"rele", "00"},
           {"cust", ""},  {"cmod", "ord"}, {"cfrm", "1110m0001"}, {"grpi", 2}};
    const QList<QVariantMap> form = {formRow()};
    const QList<QVariantMap> group = {groupRow(2)};

    // Runs each kind of write twice, first against the plain table and then with the failing
    // trigger, where the expected rows are those from before.
    for (const bool planted : {false, true}) {
        const QString suffix = planted ? QStringLiteral(", the database fails") : QString();
        const RowOutcome done = planted ? RowOutcome::Failed : RowOutcome::Done;
        // The row as it must be stored. The insert below hands in the same text with three more
        // blanks, which must be gone afterwards.
        const QVariantMap newForm = with(formRow("1110m0002"), {{"desc", wide}, {"lanl", "E"}});
        QTest::newRow(qPrintable("insert by name" + suffix))
            << "insert" << "kxadv300" << with(newForm, {{"desc", wide + "   "}}) << planted
            << done << (planted ? form : QList<QVariantMap> {formRow(), newForm});
        // Only the key and three more columns are given; the comparison expects 0 or an empty text
        // in the rest.
        const QVariantMap newGroup
            = with(groupKey, {{"grpi", 7}, {"levl", -99}, {"algr", 9999}, {"labl", "d\"m"}});
        QTest::newRow(qPrintable("insert by position, defaults for the rest" + suffix))
            << "insert at" << "kxadv315" << with(newGroup, {{"labl", "d\"m "}}) << planted
            << done << (planted ? group : QList<QVariantMap> {groupRow(2), newGroup});
        // lanl is given as an empty text. It must be written as such and not be taken for a column
        // that was not given.
        const QVariantMap changedForm = with(formRow(), {{"desc", wide}, {"lanl", ""}});
        QTest::newRow(qPrintable("update by name" + suffix))
            << "update" << "kxadv300" << changedForm << planted << done
            << (planted ? form : QList<QVariantMap> {changedForm});
        // Expects the two changed values on top of groupRow(2), so levl -13 and algr -4 must have
        // been kept. The empty labl is a change, not an omission.
        QTest::newRow(qPrintable("update by position keeps what is not given" + suffix))
            << "update at" << "kxadv315" << with(groupKey, {{"labl", ""}, {"wdth", 80}})
            << planted << done
            << (planted ? group
                        : QList<QVariantMap> {with(groupRow(2), {{"labl", ""}, {"wdth", 80}})});
        // Done is expected even with the trigger in place: since no column changes, no UPDATE may
        // reach the table, and the trigger does not fire.
        QTest::newRow(qPrintable("update of the key columns alone" + suffix))
            << "update at" << "kxadv315" << groupKey << planted << RowOutcome::Done << group;
        QTest::newRow(qPrintable("remove" + suffix))
            << "remove" << "kxadv315" << groupKey << planted << done
            << (planted ? group : QList<QVariantMap>());
    }
    // These three need no database fault: the answer comes from the rows already there, and group
    // 2 must stay as it was.
    QTest::newRow("insert of an existing key")
        << "insert at" << "kxadv315" << with(groupKey, {{"labl", "other"}}) << false
        << RowOutcome::KeyExists << group;
    QTest::newRow("update of a missing row")
        << "update at" << "kxadv315" << with(groupKey, {{"grpi", 9}, {"levl", 1}}) << false
        << RowOutcome::RowMissing << group;
    QTest::newRow("remove of a missing row")
        << "remove" << "kxadv315" << with(groupKey, {{"grpi", 9}}) << false
        << RowOutcome::RowMissing << group;
}

void TestDictionary::writesReadBackAsStored()
{
    QFETCH(QString, operation);
    QFETCH(QString, table);
    QFETCH(QVariantMap, values);
    QFETCH(bool, planted);
    QFETCH(RowOutcome, outcome);
    QFETCH(QList<QVariantMap>, rows);

    Dictionary &dictionary = m_fixture.dictionary();
    const StoredTable *stored = findStoredTable(table);
    QVERIFY(stored);
    // The statements are made before the fault is planted: a reused
    // statement must see the trigger too.
    QVERIFY(dictionary.select(table, {}, nullptr).ok());
    if (planted) {
        // Uses the dictionary's own connection. A temporary trigger is visible only to the
        // connection that made it, so on another one it would have no effect.
        QSqlQuery plant(dictionary.database());
        for (const char *when : {"INSERT", "UPDATE", "DELETE"}) {
            // The trigger fires before the row is written, and ABORT undoes the statement that
            // fired it. The trigger name and the table name cannot be bound, so they are put into
            // the text.
            QVERIFY2(plant.exec(QStringLiteral("CREATE TEMP TRIGGER planted_%1 BEFORE %1 ON %2 "
                                               "BEGIN SELECT RAISE(ABORT, 'planted fault'); END")
                                    .arg(QLatin1String(when), table)),
                     qPrintable(plant.lastError().text()));
        }
    }
    // Taken after the trigger has been planted and before the write, for the comparison when
    // nothing may have changed.
    const QStringList before = storedRows(dictionary, table);

    // The same values laid out by position, for the two "at" operations. The key for a remove is
    // drawn from it as well.
    ColumnValues byPosition(size_t(stored->columns.size()));
    QVariantList key;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        byPosition[size_t(stored->position(it.key()))] = it.value();
    // Follows the key's order, which can differ from the order of the columns. A key column that
    // was not given becomes a null value.
    for (const qsizetype position : stored->keyPositions)
        key.append(byPosition[size_t(position)].value_or(QVariant()));

    // Only the operation under test runs inside write(). Whatever its outcome, a transaction is
    // open afterwards, because the commit below must succeed, and transactions() shows that a
    // commit without one is refused.
    const RowResult result = dictionary.write([&] {
        if (operation == QLatin1String("insert"))
            return dictionary.insert(table, values);
        if (operation == QLatin1String("insert at"))
            return dictionary.insert(*stored, byPosition);
        if (operation == QLatin1String("update"))
            return dictionary.update(table, values);
        if (operation == QLatin1String("update at"))
            return dictionary.update(*stored, byPosition);
        return dictionary.remove(table, key);
    });
    QCOMPARE(result.outcome, outcome);
    // Only the rows with the planted trigger get here. The number tells that the dictionary
    // failed, and the text must carry the trigger's own message.
    if (outcome == RowOutcome::Failed) {
        QCOMPARE(result.error, HostError::Dictionary);
        // The database's message, then what failed, as Qt's driver words it.
        QCOMPARE(result.reason, QStringLiteral("planted fault Unable to fetch row"));
    }
    QVERIFY(dictionary.commit().ok());
    // Holds for a failed write as well as for an existing key or a missing row: committing
    // afterwards must not bring in anything half done.
    if (outcome != RowOutcome::Done)
        QCOMPARE(storedRows(dictionary, table), before);

    // The rows as SQLite stored them, each value of its kind.
    QStringList expected;
    for (const QVariantMap &row : std::as_const(rows))
        expected << storedRow(table, row);
    QStringList written = storedRows(dictionary, table);
    // The data rows leave out group 1. It was inserted first and storedRows() sorts by rowid, so
    // it is the first line.
    if (table == QLatin1String("kxadv315"))
        written.removeFirst(); // group 1, never written
    QCOMPARE(written, expected);
    // The dictionary reads back what Qt reads: each text and number.
    QList<QVariantMap> read;
    QVERIFY(dictionary.select(table, {}, &read).ok());
    QStringList viaDictionary;
    for (const QVariantMap &row : std::as_const(read)) {
        QStringList parts;
        for (const CatalogColumn &column : stored->columns) {
            const QVariant value = row.value(column.name);
            // Checks the type of the value itself, since the texts compared below would look the
            // same for a number and for its digits.
            QCOMPARE(value.typeId(),
                     int(column.isNumber() ? QMetaType::LongLong : QMetaType::QString));
            // Written in the form storedRows() uses, in the order of the table's columns, so that
            // both readings can be compared as text.
            parts << column.name + QLatin1Char('=')
                    + (column.isNumber() ? QStringLiteral("integer:") : QStringLiteral("text:"))
                    + value.toString();
        }
        viaDictionary << parts.join(QLatin1Char(' '));
    }
    // select() sorts by key and storedRows() by insertion. The two agree here because the test
    // rows are inserted with rising keys, such as the groups 1, 2 and 7; a data row with a lower
    // key would break this.
    QCOMPARE(viaDictionary, storedRows(dictionary, table));
}

void TestDictionary::columnsAreFoundByName()
{
    // Every column of every table at its position, and names that are
    // near one but not one found nowhere.
    for (const StoredTable &table : storedTables()) {
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            const QString &name = table.columns.at(i).name;
            QCOMPARE(table.position(name), i);
            // Compares addresses: the column must be the table's own entry and not a copy of it.
            QCOMPARE(table.column(name), &table.columns.at(i));
            // One character less, one more, other case and a trailing blank. The lookup is exact:
            // unlike values, names are not trimmed.
            for (const QString &near : {name.left(name.size() - 1), name + QLatin1Char('x'),
                                        name.toUpper(), name + QLatin1Char(' ')})
                QCOMPARE(table.position(near), -1);
        }
        // A null name is answered with -1 like an unknown one.
        QCOMPARE(table.position(QString()), -1);
        QCOMPARE(table.position(QStringLiteral("zzzz")), -1);
    }
}

void TestDictionary::multibyteLimitFollowsBytesPerChar_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<int>("length");
    QTest::addColumn<RowOutcome>("outcome");

    // The limit is 60 characters times the bytes per character: 60, 120 and 180. At 1 and 2 the
    // next longer text is tried too.
    QTest::newRow("60 at 1") << 1 << 60 << RowOutcome::Done;
    QTest::newRow("61 at 1") << 1 << 61 << RowOutcome::Refused;
    QTest::newRow("120 at 2") << 2 << 120 << RowOutcome::Done;
    QTest::newRow("121 at 2") << 2 << 121 << RowOutcome::Refused;
    QTest::newRow("180 at 3") << 3 << 180 << RowOutcome::Done;
}

void TestDictionary::multibyteLimitFollowsBytesPerChar()
{
    QFETCH(int, bytesPerChar);
    QFETCH(int, length);
    QFETCH(RowOutcome, outcome);

    Dictionary &dictionary = m_fixture.dictionary();
    QVERIFY(dictionary.setBytesPerChar(bytesPerChar));
    QVariantMap row = formRow();
    row.insert("desc", QString(length, QLatin1Char('x')));
    // An update, because the row with this key exists from init(); only the length of desc can
    // decide the outcome.
    QCOMPARE(dictionary.update("kxadv300", row).outcome, outcome);
    // The fixed columns keep their widths.
    row.insert("cfrm", QStringLiteral("1110m00010"));
    // 10 characters in the 9 of cfrm are refused at any byte count. In the data rows where desc
    // fits, cfrm is the only value that is too long.
    QCOMPARE(dictionary.insert("kxadv300", row).error, HostError::ValueTooLong);
}

void TestDictionary::selectByLeadingKey_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariantList>("key");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("found"); // column's values, in order

    // The last "1110m0001" is the row of language 3. The language leads the key, so it sorts after
    // all rows of language 2.
    QTest::newRow("no key: every row in key order")
        << "kxadv300" << QVariantList() << "cfrm"
        << QStringList({"1110m0001", "1110m0002", "1110m0003", "1110m0001"});
    QTest::newRow("one key value") << "kxadv300" << QVariantList({"2"}) << "cfrm"
                                   << QStringList({"1110m0001", "1110m0002", "1110m0003"});
    QTest::newRow("two key values, trailing blanks ignored")
        << "kxadv300" << QVariantList({"2 ", "dm"}) << "cfrm"
        << QStringList({"1110m0001", "1110m0002", "1110m0003"});
    // Start keys come padded to full width, so "D01 " and four blanks must match the stored "D01"
    // and the empty customer.
    QTest::newRow("whole key as a start key gives it")
        << "kxadv300" << QVariantList({"2", "dm", "ord", "1110m0002", "D01 ", "00", "    "})
        << "desc" << QStringList({"Second"});
    // Only trailing blanks are dropped: " or" stays as it is and matches no row. That is a
    // successful select with an empty result, not an error.
    QTest::newRow("leading blank is part of the value")
        << "kxadv300" << QVariantList({"2", "dm", " or"}) << "cfrm" << QStringList();
    QTest::newRow("number keys") << "kxadv315"
                                 << QVariantList(
                                        {"2", "dm", "D01", "00", "", "ord", "1110m0001", 2})
                                 << "labl" << QStringList({"dmgrp"});
    // Sorted as text, 10 would come before 2.
    QTest::newRow("groups in number order")
        << "kxadv315" << QVariantList({"2", "dm", "D01", "00", "", "ord", "1110m0001"}) << "grpi"
        << QStringList({"1", "2", "10"});
}

void TestDictionary::selectByLeadingKey()
{
    QFETCH(QString, table);
    QFETCH(QVariantList, key);
    QFETCH(QString, column);
    QFETCH(QStringList, found);

    // Inserted out of order; group 10 sorts after 2 as a number.
    QVariantMap third = formRow("1110m0003");
    // Given a description of its own, so the case with the whole key can tell which row it found.
    QVariantMap second = formRow("1110m0002");
    second.insert("desc", "Second");
    QVariantMap otherLanguage = formRow();
    otherLanguage.insert("clan", "3");
    // Joins the row from init() to make four rows, handed in as third, other language, second, so
    // that a result in order of insertion would differ from key order.
    QVERIFY2(m_fixture.insert("kxadv300", {third, otherLanguage, second}),
             qPrintable(m_fixture.reason()));
    QVERIFY2(m_fixture.insert("kxadv315", {groupRow(10)}), qPrintable(m_fixture.reason()));

    QList<QVariantMap> rows;
    const RowResult result = m_fixture.dictionary().select(table, key, &rows);
    QVERIFY2(result.ok(), qPrintable(result.reason));
    QStringList values;
    // Numbers are compared through their text, so one list of strings serves both kinds of column.
    for (const QVariantMap &row : std::as_const(rows))
        values.append(row.value(column).toString());
    QCOMPARE(values, found);
}

void TestDictionary::startKeysSelectTheirRows_data()
{
    // The start keys the editor builds for the demo form, read with the
    // layout of the table they position on.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("found"); // column's values, in order

    // The customer of the demo form is empty and takes up its full four characters in a start key.
    const QString blanks4 = QStringLiteral("    ");
    // Read by widths: 2, dm, ord, 1110m0001, "D01 ", 00 and the blank customer, 25 characters in
    // all.
    QTest::newRow("kxadv300") << "kxadv300"
                              << "2dmord1110m0001D01 00" + blanks4 << "kxadv300"
                              << "desc" << QStringList({"Sales orders"});
    // The session code has 8 characters here, without the last digit of the form code. The
    // neighbouring session 1110m001 must not be found.
    QTest::newRow("kxadv200_1") << "kxadv200"
                                << "dmord1110m000D01 00" + blanks4 << "kxadv200"
                                << "stsc" << QStringList({"1"});
    QTest::newRow("kxadv420_1") << "kxadv420"
                                << "dmord100D01 00" + blanks4 << "kxadv420"
                                << "flno" << QStringList({"100"});
    // The key stops before the field name, so both fields of table 100 are found. They come by
    // name, amnt before orno, although orno has the lower field number.
    QTest::newRow("kxadv422_2: the fields of a table") << "kxadv422"
                                                       << "dmord100D01 00" + blanks4 << "kxadv422"
                                                       << "fdnm" << QStringList({"amnt", "orno"});
    // Numbers stand in the key with their sign: "+1" is the height and "+01" the length. It must
    // find the label of length 1, "Order", and not the one of length 10.
    QTest::newRow("kxadv140_2") << "kxadv140"
                                << "2dmdmorno           +1+01"
                                << "kxadv140"
                                << "desc" << QStringList({"Order"});
    // Splits into 2, dm, ord, ordmenu1 and 1: the last digit is the parameter, not part of the
    // menu name. A second row with parameter 2 must stay out.
    QTest::newRow("kxadv360_2") << "kxadv360"
                                << "2dmordordmenu11"
                                << "kxadv360"
                                << "vers" << QStringList({"D01"});
    // The domain name is padded to 12 characters. Once trimmed it must match "orno" exactly and
    // leave out "ornox".
    QTest::newRow("kxadv400_2") << "kxadv400"
                                << "dmorno        "
                                << "kxadv400"
                                << "leng" << QStringList({"9"});
    // Two fields of 16 characters each. The row "trucks" is there to show that the last key value
    // is matched whole and not as a beginning.
    QTest::newRow("kxdsk903") << "kxdsk903"
                              << "form_dm         truck           "
                              << "kxdsk903"
                              << "icon" << QStringList({"truck"});
}

void TestDictionary::startKeysSelectTheirRows()
{
    QFETCH(QString, layout);
    QFETCH(QString, image);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QStringList, found);

    const QString dm = QStringLiteral("dm");
    const QVariantMap version = {{"vers", "D01"}, {"rele", "00"}, {"cust", ""}};
    const auto with = [&version](QVariantMap row) {
        for (auto it = version.cbegin(); it != version.cend(); ++it)
            row.insert(it.key(), it.value());
        return row;
    };
    // Each table gets at least one row close to the wanted one, so that a key read with a wrong
    // width or matched too loosely finds too much or nothing.
    QVERIFY2(m_fixture.insert(
                 "kxadv200",
                 {with({{"cpac", dm}, {"cmod", "ord"}, {"cses", "1110m000"}, {"stsc", 1}}),
                  with({{"cpac", dm}, {"cmod", "ord"}, {"cses", "1110m001"}, {"stsc", 2}})}),
             qPrintable(m_fixture.reason()));
    QVERIFY2(m_fixture.insert("kxadv420",
                              {with({{"cpac", dm}, {"cmod", "ord"}, {"flno", "100"}}),
                               with({{"cpac", dm}, {"cmod", "ord"}, {"flno", "101"}})}),
             qPrintable(m_fixture.reason()));
    QVERIFY2(
        m_fixture.insert(
            "kxadv422",
            {with({{"cpac", dm}, {"cmod", "ord"}, {"flno", "100"}, {"fdnm", "orno"}, {"fdno", 1}}),
             with({{"cpac", dm}, {"cmod", "ord"}, {"flno", "100"}, {"fdnm", "amnt"}, {"fdno", 2}}),
             with(
                 {{"cpac", dm}, {"cmod", "ord"}, {"flno", "101"}, {"fdnm", "orno"}, {"fdno", 1}})}),
        qPrintable(m_fixture.reason()));
    QVERIFY2(m_fixture.insert("kxadv140",
                              {with({{"clan", "2"},
                                     {"cpac", dm},
                                     {"clab", "dmorno"},
                                     {"lhgt", 1},
                                     {"leng", 1},
                                     {"desc", "Order"}}),
                               with({{"clan", "2"},
                                     {"cpac", dm},
                                     {"clab", "dmorno"},
                                     {"lhgt", 1},
                                     {"leng", 10},
                                     {"desc", "Order number"}})}),
             qPrintable(m_fixture.reason()));
    QVERIFY2(m_fixture.insert("kxadv360",
                              {with({{"clan", "2"},
                                     {"cpac", dm},
                                     {"cmod", "ord"},
                                     {"cmen", "ordmenu1"},
                                     {"parm", "1"}}),
                               with({{"clan", "2"},
                                     {"cpac", dm},
                                     {"cmod", "ord"},
                                     {"cmen", "ordmenu1"},
                                     {"parm", "2"},
                                     {"vers", "D02"}})}),
             qPrintable(m_fixture.reason()));
    QVERIFY2(m_fixture.insert("kxadv400",
                              {with({{"cpac", dm}, {"cdom", "orno"}, {"leng", 9}}),
                               with({{"cpac", dm}, {"cdom", "ornox"}, {"leng", 12}})}),
             qPrintable(m_fixture.reason()));
    QVERIFY2(m_fixture.insert("kxdsk903",
                              {QVariantMap({{"icgp", "form_dm"}, {"icon", "truck"}}),
                               QVariantMap({{"icgp", "form_dm"}, {"icon", "trucks"}})}),
             qPrintable(m_fixture.reason()));

    // Cuts the image into typed values using the layout; the select below takes them as a leading
    // key, so they must come in the order of the table's key.
    const ImageRead key = readRecordImage(layout, image, 1);
    QVERIFY2(key.ok(), qPrintable(key.reason));
    QList<QVariantMap> rows;
    const RowResult result = m_fixture.dictionary().select(table, key.valueList(), &rows);
    QVERIFY2(result.ok(), qPrintable(result.reason));
    QStringList values;
    for (const QVariantMap &row : std::as_const(rows))
        values.append(row.value(column).toString());
    QCOMPARE(values, found);
}

void TestDictionary::insertStoresTrimmedTextsAndDefaults()
{
    Dictionary &dictionary = m_fixture.dictionary();
    // Only four of the eleven columns are given. The blanks after the domain and on both sides of
    // the description show what is trimmed.
    const QVariantMap row
        = {{"cpac", "dm"}, {"cdom", "orno  "}, {"desc", " Order number  "}, {"leng", 9}};
    QVERIFY(dictionary.insert("kxadv400", row).ok());

    QList<QVariantMap> rows;
    // Finds the row under "orno" although it was inserted with two blanks after it.
    QVERIFY(dictionary.select("kxadv400", {"dm", "orno"}, &rows).ok());
    QCOMPARE(rows.size(), 1);
    // The leading blank of the description stays and the trailing ones are gone. The seven columns
    // not given hold an empty text or 0.
    const QVariantMap expected = {{"cpac", "dm"}, {"cdom", "orno"}, {"vers", ""},
                                  {"rele", ""},   {"cust", ""},     {"desc", " Order number"},
                                  {"leng", 9LL},  {"lene", 0LL},    {"difo", ""},
                                  {"digb", 0LL},  {"diga", 0LL}};
    QCOMPARE(rows.first(), expected);
    // Numbers come back as qint64, texts as QString.
    QCOMPARE(rows.first().value("leng").typeId(), int(QMetaType::LongLong));
    QCOMPARE(rows.first().value("vers").typeId(), int(QMetaType::QString));
}

void TestDictionary::updateChangesOnlyTheGivenColumns()
{
    Dictionary &dictionary = m_fixture.dictionary();
    // The padded version and the blank customer belong to the key and must lead to the stored row
    // of group 2. Only labl and wdth are changes.
    const QVariantMap change
        = {{"clan", "2"},     {"cpac", "dm"},  {"vers", "D01 "},      {"rele", "00"},
           {"cust", "    "},  {"cmod", "ord"}, {"cfrm", "1110m0001"}, {"grpi", 2},
           {"labl", "dmnew"}, {"wdth", 80}};
    const RowResult result = dictionary.update("kxadv315", change);
    QVERIFY2(result.ok(), qPrintable(result.reason));

    QList<QVariantMap> rows;
    QVERIFY(dictionary.select("kxadv315", {}, &rows).ok());
    QCOMPARE(rows.size(), 2);
    // Group 1 shares the rest of the key and must be untouched, which shows that the update used
    // grpi as well.
    QCOMPARE(rows.at(0).value("labl").toString(), QStringLiteral("dmgrp"));
    QCOMPARE(rows.at(0).value("wdth").toLongLong(), 0);
    QCOMPARE(rows.at(1).value("labl").toString(), QStringLiteral("dmnew"));
    QCOMPARE(rows.at(1).value("wdth").toLongLong(), 80);
    // levl was not among the values given, so it keeps what groupRow() stored instead of falling
    // back to 0.
    QCOMPARE(rows.at(1).value("levl").toLongLong(), -13);
}

void TestDictionary::removeDeletesTheRow()
{
    Dictionary &dictionary = m_fixture.dictionary();
    // The whole key is given, ending in the group number as a number. Group 2 differs only there
    // and must remain.
    QVERIFY(
        dictionary.remove("kxadv315", {"2", "dm", "D01", "00", "", "ord", "1110m0001", 1}).ok());
    QList<QVariantMap> rows;
    QVERIFY(dictionary.select("kxadv315", {}, &rows).ok());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value("grpi").toLongLong(), 2);
}

void TestDictionary::transactions()
{
    Dictionary &dictionary = m_fixture.dictionary();
    // Outside a transaction both are refused instead of silently succeeding.
    QCOMPARE(dictionary.commit().outcome, RowOutcome::Refused);
    QCOMPARE(dictionary.rollback().outcome, RowOutcome::Refused);

    QVERIFY(dictionary.begin().ok());
    QVERIFY(dictionary.inTransaction());
    // Transactions do not nest. The refused second begin leaves the first one open, since the
    // writes below are still undone by the rollback.
    QCOMPARE(dictionary.begin().outcome, RowOutcome::Refused);
    QVERIFY(dictionary.insert("kxadv300", formRow("1110m0002")).ok());
    QVERIFY(dictionary.remove("kxadv300", {"2", "dm", "ord", "1110m0001", "D01", "00", ""}).ok());
    // Has to undo an insert and a remove together: afterwards there is one row again, and it is
    // the original one.
    QVERIFY(dictionary.rollback().ok());
    QVERIFY(!dictionary.inTransaction());
    QCOMPARE(dump(dictionary, "kxadv300").size(), 1);
    QVERIFY(dump(dictionary, "kxadv300").first().contains("cfrm=1110m0001"));

    QVERIFY(dictionary.begin().ok());
    QVERIFY(dictionary.insert("kxadv300", formRow("1110m0002")).ok());
    QVERIFY(dictionary.commit().ok());
    // The original row and the committed one.
    QCOMPARE(dump(dictionary, "kxadv300").size(), 2);
}

void TestDictionary::simulatorGivesItsDictionaryTheBytesPerChar()
{
    VemoSimulator sim(m_fixture.config(2, ImageMode::Compact));
    // Compares addresses: the simulator works on the fixture's dictionary itself, so the byte
    // count it sets is seen there.
    QCOMPARE(sim.dictionary(), &m_fixture.dictionary());
    QCOMPARE(m_fixture.dictionary().bytesPerChar(), 2);
    QCOMPARE(sim.config().imageMode, ImageMode::Compact);

    // Has to be announced before the constructor runs, because the warning comes from there. The
    // test also fails if the warning does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("bytes per character 0"));
    VemoSimulator bad(m_fixture.config(0));
    // 0 is replaced by 1. The dictionary still had 2 from the simulator above, so the 1 checked
    // next shows that the replaced value was passed on.
    QCOMPARE(bad.config().bytesPerChar, 1);
    QCOMPARE(m_fixture.dictionary().bytesPerChar(), 1);
}

void TestDictionary::splitScript_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    // Empty means that the split must succeed; otherwise the message has to contain this text.
    QTest::addColumn<QString>("error"); // a part of it

    // The end of the script closes the last statement, and the blank after the line break is not
    // part of it.
    QTest::newRow("two statements, last without ;")
        << "CREATE TABLE a (x);\n INSERT INTO a VALUES (1)"
        << QStringList({"CREATE TABLE a (x)", "INSERT INTO a VALUES (1)"}) << "";
    QTest::newRow("; and -- inside a literal")
        << "INSERT INTO a VALUES ('x;y -- z');"
        << QStringList({"INSERT INTO a VALUES ('x;y -- z')"}) << "";
    // The doubled quote is kept as written, and the semicolon after it is still inside the
    // literal.
    QTest::newRow("doubled quote inside a literal")
        << "INSERT INTO a VALUES ('it''s; fine');SELECT 1;"
        << QStringList({"INSERT INTO a VALUES ('it''s; fine')", "SELECT 1"}) << "";
    // SQLite accepts names in double quotes, square brackets and backquotes, and a semicolon in
    // any of them does not end the statement.
    QTest::newRow("; in quoted names")
        << "SELECT \"a;b\", [c;d], `e;f` FROM t;"
        << QStringList({"SELECT \"a;b\", [c;d], `e;f` FROM t"}) << "";
    // The apostrophe in "it's" must not open a literal, or the rest of the script would be
    // swallowed. The comment after the last statement is dropped as well.
    QTest::newRow("line comment with ; and a quote")
        << "-- it's a comment; really\nSELECT 1; -- after\nSELECT 2 -- tail"
        << QStringList({"SELECT 1", "SELECT 2"}) << "";
    // Three blanks remain: the two around the comment and the one that replaces it. The second
    // comment stands alone between semicolons and makes no statement.
    QTest::newRow("block comment")
        << "SELECT /* a; 'b */ 1;/* only a comment; */;" << QStringList({"SELECT   1"}) << "";
    // The blank keeps the words on either side of a comment apart. The line break that ends the
    // comment is kept, so both stand in the result.
    QTest::newRow("comment inside a statement becomes a blank")
        << "SELECT--x\n1" << QStringList({"SELECT \n1"}) << "";
    QTest::newRow("empty statements are left out") << " ; ;\n;" << QStringList() << "";
    // No statements are given although the first one was complete, so a broken script is not run
    // in part. The message names the line where the literal began.
    QTest::newRow("open literal") << "SELECT 1;\nINSERT INTO a VALUES ('x;" << QStringList()
                                  << "text literal opened on line 2";
    QTest::newRow("open block comment")
        << "SELECT 1; /* no end" << QStringList() << "comment opened on line 1";
}

void TestDictionary::splitScript()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QFETCH(QString, error);

    const SqlScriptSplit split = splitSqlScript(script);
    // Compared in the failing cases too, where the list must be empty.
    QCOMPARE(split.statements, statements);
    if (error.isEmpty())
        QVERIFY2(split.ok(), qPrintable(split.error));
    else
        QVERIFY2(split.error.contains(error), qPrintable(split.error));
}

// The dictionary needs no window system, so a main function without a GUI application is enough.
QTEST_GUILESS_MAIN(TestDictionary)
#include "tst_dictionary.moc"
