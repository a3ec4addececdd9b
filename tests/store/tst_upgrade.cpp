/*
 * Tests the passes that bring a loaded design up to date: gUpgradeGroups and gUpgradeFields apply
 * rules chosen by the stored form version, and gSyncFieldsWithDomains brings fields into line with
 * their domain. The field tests are table driven: ruleField lays the members of a data row over a
 * field to which no rule applies, the pass runs, and differences compares the named members
 * through the accessors in fieldMembers. Change flags are checked too, as they tell what has to be
 * stored. The passes work on the globals gaFields, gaGroups and gaDomains, which a test fills
 * before the call, together with glStoredFormVersion for the upgrades.
 */
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "model/ModelArrays.h"
#include "model/globals.h"
#include "store/DesignUpgrade.h"
#include "store/globals.h"

#include <functional>

#include <QHash>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The members the rules read and write, by name, for tables of cases.
struct MemberAccess
{
    // Reads the member into a QVariant of its own type, which differences then turns into text.
    std::function<QVariant(const tField &)> get;
    // Converts the value to the type of the member, so a table can give a plain int for a 16-bit
    // member.
    std::function<void(tField &, const QVariant &)> set;
};

// Makes one entry of the map: the member name as key, with a getter and a setter for it. decltype
// picks the conversion, so the entry keeps working when a member changes its type.
#define QME_FIELD_MEMBER(name)                                                                   \
    {                                                                                            \
        QStringLiteral(#name), MemberAccess                                                      \
        {                                                                                        \
            [](const tField &f) { return QVariant::fromValue(f.name); },                         \
                [](tField &f, const QVariant &v) { f.name = v.value<decltype(f.name)>(); }       \
        }                                                                                        \
    }

// A name used in a data table has to be listed here. For an unknown key QHash::value gives an
// empty MemberAccess, and calling its empty function throws std::bad_function_call instead of
// reporting a failed comparison.
const QHash<QString, MemberAccess> &fieldMembers()
{
    static const QHash<QString, MemberAccess> members {
        QME_FIELD_MEMBER(iLabelHeightMO),   QME_FIELD_MEMBER(iLabelHeightSO),
        QME_FIELD_MEMBER(sLabelCode),       QME_FIELD_MEMBER(iLabelLengthSO),
        QME_FIELD_MEMBER(iLabelLengthMO),   QME_FIELD_MEMBER(lOptions),
        QME_FIELD_MEMBER(bIsViewField),     QME_FIELD_MEMBER(sDomainPackage),
        QME_FIELD_MEMBER(lControl),         QME_FIELD_MEMBER(iYesValue),
        QME_FIELD_MEMBER(bInGrid),          QME_FIELD_MEMBER(bFieldInMultiOcc),
        QME_FIELD_MEMBER(bDependent),       QME_FIELD_MEMBER(lParentField),
        QME_FIELD_MEMBER(iZoomIndex),       QME_FIELD_MEMBER(sDisplayFormat),
        QME_FIELD_MEMBER(sDefaultValue),    QME_FIELD_MEMBER(bDefault),
        QME_FIELD_MEMBER(bMandatoryInput),  QME_FIELD_MEMBER(bLinkDisplFormatToDomain),
        QME_FIELD_MEMBER(iFieldLength),     QME_FIELD_MEMBER(bLinkMaxInpLenToDomain),
        QME_FIELD_MEMBER(iMaxInpLen),       QME_FIELD_MEMBER(bLinkMaxDisplLenToDomain),
        QME_FIELD_MEMBER(iMaxDispLen),
    };
    return members;
}

#undef QME_FIELD_MEMBER

// Field 1 of a live design with a domain at element 1 and a label: no rule
// applies to it as it stands.
tField &ruleField(const QVariantMap &members, const QVariantMap &domain)
{
    // Two elements, because domains and fields are used from index 1; element 0 is just filler.
    gaDomains.assign(2, tDomain());
    tDomain &d = gaDomains[1];
    // Type 3 is the neutral default here. Rows that need another kind of domain name it, for
    // example 7 for the enumerated rows or 6 for the text rows.
    d.lDataType = qint16(domain.value("type", 3).toInt());
    d.bIsCheckBox = domain.value("checkBox").toBool();
    d.nYesValue = qint16(domain.value("yes").toInt());
    d.sDisplayFormat = domain.value("format").toString();
    d.nDisplayFormatLength = qint16(domain.value("formatLength").toInt());
    d.iMaxDispLen = qint16(domain.value("maxDisp").toInt());
    d.iMaxInpLen = qint16(domain.value("maxInp").toInt());
    d.aConstName[1] = domain.value("constant1").toString();
    gaFields.assign(2, tField());
    giNrOfFields = 1;
    tField &f = gaFields[1];
    f.lFieldId = 1;
    f.sFieldName = QStringLiteral("dmord100.orno");
    f.sDomainPackage = QStringLiteral("dm");
    f.sDomainCode = QStringLiteral("orno");
    f.nDomainIndex = 1;
    f.sLabelCode = QStringLiteral("dmorno");
    // Label lengths and heights are not 0 and the display and field lengths agree at 5, so a row
    // that changes one member sets off the rule it is about and not its neighbours.
    f.iLabelLengthSO = 5;
    f.iLabelHeightSO = 1;
    f.iLabelLengthMO = 5;
    f.iLabelHeightMO = 1;
    f.iMaxDispLen = 5;
    f.iFieldLength = 5;
    // Applied last, so the values of the row win over the defaults above.
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        fieldMembers().value(it.key()).set(f, it.value());
    return f;
}

// The members of f named in expected that differ from it, as text.
QStringList differences(const tField &f, const QVariantMap &expected)
{
    QStringList found;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // Both sides are compared as text, so a 16-bit 1 equals an int 1. A bool reads as true or
        // false, so a table must give bool members as bool and not as 1 or 0.
        const QString actual = fieldMembers().value(it.key()).get(f).toString();
        if (actual != it.value().toString())
            found << QStringLiteral("%1 is %2, not %3").arg(it.key(), actual, it.value().toString());
    }
    // Members not named in expected are not looked at: a side effect on another member shows up
    // only if it turns one of the change flags.
    return found;
}

} // namespace


// Each data row gets its own platform double and emptied model arrays through init and cleanup.
class TestUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void groupRules_data();
    void groupRules();
    void labelOnlyTableFieldShowsTheBox();
    void fieldRules_data();
    void fieldRules();
    void syncRules_data();
    void syncRules();

private:
    std::unique_ptr<TestPlatform> m_platform;
};

void TestUpgrade::init()
{
    m_platform = std::make_unique<TestPlatform>();
    gResetModelArrays();
    // The current form version for the tests. It comes back in groupRules as level -13 of the
    // first group.
    glFormVersion = 13;
    // Cleared by hand, so that a true after a pass comes from that pass and not from an earlier
    // row.
    gbDesignChanged = false;
}

void TestUpgrade::cleanup()
{
    gResetModelArrays();
    m_platform.reset();
}

void TestUpgrade::groupRules_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("inSO");
    QTest::addColumn<bool>("inMO");
    // Serves two purposes: a positive value is the width of the parent group, a negative one makes
    // the group name a parent that does not exist.
    QTest::addColumn<int>("parentWidth");
    QTest::addColumn<int>("widthAfter");
    QTest::addColumn<bool>("newPage");
    QTest::addColumn<bool>("newPageMO");
    QTest::addColumn<bool>("beside");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("levelAfter");

    // One rule per row for stored version 4: a level of 105 becomes 5, a width of 0 becomes 1 and
    // 150 becomes 50. The last row repeats the wide values with version 12, where they must stay.
    QTest::newRow("4: level 105") << 4 << 1 << true << false << 1 << 1 << false << false << false << 105 << 5;
    QTest::newRow("4: width 0") << 4 << 0 << true << false << 1 << 1 << false << false << false << 1 << 1;
    // Taking 100 off the width turns into a new page, set separately for each view the group is
    // in. The next row is in neither view, so the width still drops to 50 but no page flag is set.
    QTest::newRow("4: width 150 in both views") << 4 << 150 << true << true << 1 << 50 << true << true << false << 1 << 1;
    QTest::newRow("4: width 150 in neither view") << 4 << 150 << false << false << 1 << 50 << false << false << false << 1 << 1;
    QTest::newRow("4: framed under a wide parent") << 4 << 1 << true << false << 2 << 1 << false << false << true << 1 << 1;
    // The parent lookup finds nothing for this group; the pass must get through that without
    // setting bPlaceBeside or marking the group changed.
    QTest::newRow("4: parent names no group") << 4 << 1 << true << false << -1 << 1 << false << false << false << 1 << 1;
    QTest::newRow("12: nothing applies") << 12 << 150 << true << true << 2 << 150 << false << false << false << 1 << 1;
}

void TestUpgrade::groupRules()
{
    QFETCH(int, stored);
    QFETCH(int, width);
    QFETCH(bool, inSO);
    QFETCH(bool, inMO);
    QFETCH(int, parentWidth);
    QFETCH(int, widthAfter);
    QFETCH(bool, newPage);
    QFETCH(bool, newPageMO);
    QFETCH(bool, beside);
    QFETCH(int, level);
    QFETCH(int, levelAfter);
    glStoredFormVersion = stored;
    gaGroups.assign(2, tGroup());
    gaGroups[0].Grpi = 1;
    // For the row with -1 the first group keeps a width of 1, and the missing parent is expressed
    // through lParentGroup below.
    gaGroups[0].iGroupWidth = qint16(qMax(parentWidth, 1));
    gaGroups[0].bRepeatingGroup = true;
    // A reference into gaGroups that is read again after the pass, so the checks rely on the pass
    // not resizing the array.
    tGroup &g = gaGroups[1];
    g.Grpi = 2;
    g.iGroupWidth = qint16(width);
    g.bGroupInSingleOcc = inSO;
    g.bGroupInMultiOcc = inMO;
    g.bShowGroupBox = true;
    g.lGroupLevel = qint16(level);
    // No group has the number 40; the two groups are numbered 1 and 2.
    g.lParentGroup = parentWidth < 0 ? qint16(40) : qint16(1);

    gUpgradeGroups();

    QCOMPARE(g.iGroupWidth, qint16(widthAfter));
    QCOMPARE(g.bNewPage, newPage);
    QCOMPARE(g.bNewPageMO, newPageMO);
    QCOMPARE(g.bPlaceBeside, beside);
    QCOMPARE(g.lGroupLevel, qint16(levelAfter));
    // True for the five rows with version 4 and an existing parent, as each of them sets off a
    // rule. The other two must leave the flag off.
    QCOMPARE(g.bChanged, stored < 5 && parentWidth >= 0); // the last rows: no rule applies
    QVERIFY(gaGroups[0].bChanged); // the form's record always
    // For stored versions below 5 the first group gets the negative of the form version as its
    // level and loses its repeating flag. From 5 on both stay.
    QCOMPARE(gaGroups[0].lGroupLevel, qint16(stored < 5 ? -13 : 0));
    QCOMPARE(gaGroups[0].bRepeatingGroup, stored >= 5);
    // Holds for version 12 as well, where the second group is unchanged, because the first group
    // is marked in each case.
    QVERIFY(gbDesignChanged);
}

void TestUpgrade::labelOnlyTableFieldShowsTheBox()
{
    glStoredFormVersion = 12;
    gaDomains.assign(2, tDomain());
    gaDomains[1].lDataType = 6;
    gaFields.assign(2, tField());
    giNrOfFields = 1;
    tField &f = gaFields[1];
    f.lFieldId = 1;
    f.sFieldName = QStringLiteral("dmord100.note");
    // Control 5 on a table field with a domain of type 6 sets off the message, and the control
    // becomes 6. bIsTableField has no entry in fieldMembers, so a row of fieldRules could not set
    // this up.
    f.lControl = 5;
    f.bIsTableField = true;
    f.nDomainIndex = 1;
    // Has to be registered before the pass runs; verifyAllShown then proves that the message
    // really came.
    m_platform->prompts.expectMessage(
        QStringLiteral("Table field dmord100.note has Label-Only property set, please save session."), 0);

    gUpgradeFields();

    QVERIFY(m_platform->prompts.verifyAllShown());
    QCOMPARE(f.lControl, 6);
    // The label heights were not set above, so the rule for height 0, which still applies at
    // version 12, raises both to 1.
    QCOMPARE(f.iLabelHeightSO, qint16(1));
    QCOMPARE(f.iLabelHeightMO, qint16(1));
    QVERIFY(f.bChanged && f.bChanged308 && gbDesignChanged);
}

void TestUpgrade::fieldRules_data()
{
    // The row names start with the stored version, which decides what rules run.
    QTest::addColumn<int>("stored");
    QTest::addColumn<QVariantMap>("members");
    QTest::addColumn<QVariantMap>("domain");
    QTest::addColumn<QVariantMap>("expected");
    QTest::addColumn<bool>("changed");

    // An empty map: as members or domain it means that the defaults of ruleField stay.
    const QVariantMap none;
    QTest::newRow("12: MO label height 0") << 12 << QVariantMap {{"iLabelHeightMO", 0}} << none
                                          << QVariantMap {{"iLabelHeightMO", 1}} << true;
    QTest::newRow("12: SO label height 0") << 12 << QVariantMap {{"iLabelHeightSO", 0}} << none
                                          << QVariantMap {{"iLabelHeightSO", 1}} << true;
    QTest::newRow("12: nothing applies") << 12 << none << none << QVariantMap {{"lControl", 0}}
                                         << false;
    // The two label lengths are filled differently: 0 becomes 1 for SO but 999 for MO.
    QTest::newRow("1: label code with SO length 0")
        << 1 << QVariantMap {{"iLabelLengthSO", 0}} << none << QVariantMap {{"iLabelLengthSO", 1}}
        << true;
    QTest::newRow("1: MO length 0") << 1 << QVariantMap {{"iLabelLengthMO", 0}} << none
                                    << QVariantMap {{"iLabelLengthMO", 999}} << true;
    // The opposite case to the rows above: without a label code there is no label to show, so the
    // length goes from 5 to 0.
    QTest::newRow("4: no label code, SO length 5")
        << 4 << QVariantMap {{"sLabelCode", ""}, {"iLabelLengthSO", 5}} << none
        << QVariantMap {{"iLabelLengthSO", 0}} << true;
    // The option moves into a flag of its own, and lOptions must be cleared in the same step.
    QTest::newRow("4: view option") << 4 << QVariantMap {{"lOptions", 1}} << none
                                    << QVariantMap {{"bIsViewField", true}, {"lOptions", 0}}
                                    << true;
    // The control follows from the domain: 5 without a package, 1 for an enumerated check box,
    // which also takes the yes value from the domain, 2 for other enumerated domains and, in a row
    // further down, 6 for text.
    QTest::newRow("4: no domain package") << 4 << QVariantMap {{"sDomainPackage", ""}} << none
                                          << QVariantMap {{"lControl", 5}} << true;
    QTest::newRow("4: enumerated check-box domain")
        << 4 << none << QVariantMap {{"type", 7}, {"checkBox", true}, {"yes", 1}}
        << QVariantMap {{"lControl", 1}, {"iYesValue", 1}} << true;
    QTest::newRow("4: other enumerated domain") << 4 << none << QVariantMap {{"type", 7}}
                                                << QVariantMap {{"lControl", 2}} << true;
    QTest::newRow("5: in grid as in the MO view")
        << 5 << QVariantMap {{"bFieldInMultiOcc", true}} << none
        << QVariantMap {{"bInGrid", true}, {"lControl", 0}} << true;
    QTest::newRow("5: text domain") << 5 << none << QVariantMap {{"type", 6}}
                                    << QVariantMap {{"lControl", 6}} << true;
    QTest::newRow("6: dependent without parent")
        << 6 << QVariantMap {{"bDependent", true}} << none << QVariantMap {{"bDependent", false}}
        << true;
    // With a parent set, the dependent flag is legitimate and stays; together with the row above
    // this pins the rule to lParentField being 0.
    QTest::newRow("6: dependent with a parent")
        << 6 << QVariantMap {{"bDependent", true}, {"lParentField", 20}} << none
        << QVariantMap {{"bDependent", true}} << false;
    // Versions 7 and 8 form a pair that fixes the limit of the zoom rule: index 1 is cleared at 7
    // and kept at 8.
    QTest::newRow("7: zoom index 1") << 7 << QVariantMap {{"iZoomIndex", 1}} << none
                                     << QVariantMap {{"iZoomIndex", 0}} << true;
    QTest::newRow("8: zoom index 1 stays") << 8 << QVariantMap {{"iZoomIndex", 1}} << none
                                           << QVariantMap {{"iZoomIndex", 1}} << false;
}

// One rule per row, by the stored form version; a field a rule changes is
// flagged for the store.
void TestUpgrade::fieldRules()
{
    QFETCH(int, stored);
    QFETCH(QVariantMap, members);
    QFETCH(QVariantMap, domain);
    QFETCH(QVariantMap, expected);
    QFETCH(bool, changed);
    glStoredFormVersion = stored;
    // Builds the globals anew, so the stored version and the field are all that the pass depends
    // on here.
    tField &f = ruleField(members, domain);

    gUpgradeFields();

    QCOMPARE(differences(f, expected), QStringList());
    QCOMPARE(f.bChanged, changed);
    QCOMPARE(f.bChanged308, changed);
    // The upgrade marks its changes through bChanged308 and must leave the flags of the other two
    // tables alone.
    QVERIFY(!f.bChanged301 && !f.bChanged302);
    QCOMPARE(gbDesignChanged, changed);
}

void TestUpgrade::syncRules_data()
{
    QTest::addColumn<QVariantMap>("members");
    QTest::addColumn<QVariantMap>("domain");
    QTest::addColumn<QVariantMap>("expected");
    // The text is searched for single characters, so an empty one means that none of the three
    // flags may be set.
    QTest::addColumn<QString>("flags"); // of the field after the sync: 1 301, 2 302, c bChanged

    QTest::newRow("display format on a text domain")
        << QVariantMap {{"sDisplayFormat", "X(5)"}} << QVariantMap {{"type", 6}}
        << QVariantMap {{"sDisplayFormat", ""}} << "1c";
    // The missing default is taken from the first constant of the domain. It is flagged as 302,
    // the table whose rows carry sDefaultValue.
    QTest::newRow("mandatory enumerated field without its default")
        << QVariantMap {{"bDefault", true}, {"bMandatoryInput", true}}
        << QVariantMap {{"type", 7}, {"constant1", "dmstat.open"}}
        << QVariantMap {{"sDefaultValue", "dmstat.open"}} << "2c";
    // Same domain and still no default, which shows that bMandatoryInput decides and not bDefault
    // alone.
    QTest::newRow("enumerated field not mandatory keeps no default")
        << QVariantMap {{"bDefault", true}} << QVariantMap {{"type", 7}, {"constant1", "dmstat.open"}}
        << QVariantMap {{"sDefaultValue", ""}} << "";
    // Expects flag 1 without c: the format is taken over for the store, but the user's design does
    // not count as changed. Field length and format length are both 12, so that no length change
    // adds a c.
    QTest::newRow("linked format differing from the domain's")
        << QVariantMap {{"bLinkDisplFormatToDomain", true}, {"sDisplayFormat", "A"},
                        {"iFieldLength", 12}}
        << QVariantMap {{"type", 7}, {"format", "B"}, {"formatLength", 12}}
        << QVariantMap {{"sDisplayFormat", "B"}} << "1";
    // The length of 9 is set back to 5, the display length that ruleField gives the field.
    QTest::newRow("field length") << QVariantMap {{"iFieldLength", 9}} << QVariantMap {{"type", 3}}
                                  << QVariantMap {{"iFieldLength", 5}} << "1c";
    QTest::newRow("linked input length")
        << QVariantMap {{"bLinkMaxInpLenToDomain", true}, {"iMaxInpLen", 4}}
        << QVariantMap {{"type", 6}, {"maxInp", 8}} << QVariantMap {{"iMaxInpLen", 8}} << "1c";
    // For type 4 the linked display length is the 9 of the domain, not the input length 2 or the
    // field length 8.
    QTest::newRow("linked display length, type 4: the domain's")
        << QVariantMap {{"bLinkMaxDisplLenToDomain", true}, {"iMaxInpLen", 2}, {"iFieldLength", 8}}
        << QVariantMap {{"type", 4}, {"maxDisp", 9}} << QVariantMap {{"iMaxDispLen", 9}} << "1c";
    // Here the domain offers two lengths, 7 from the format and 9 as its maximum; with the format
    // linked as well, the 7 wins.
    QTest::newRow("linked display length, type 2 with a linked format: the format's")
        << QVariantMap {{"bLinkMaxDisplLenToDomain", true}, {"bLinkDisplFormatToDomain", true}}
        << QVariantMap {{"type", 2}, {"formatLength", 7}, {"maxDisp", 9}}
        << QVariantMap {{"iMaxDispLen", 7}} << "1c";
    // For type 12 the link itself is dropped after the length is taken, so a later sync no longer
    // treats the length as linked.
    QTest::newRow("type 12: the format's length, the link cleared")
        << QVariantMap {{"bLinkMaxDisplLenToDomain", true}}
        << QVariantMap {{"type", 12}, {"formatLength", 16}}
        << QVariantMap {{"iMaxDispLen", 16}, {"bLinkMaxDisplLenToDomain", false}} << "1c";
    // The field length follows the lengths the rules before it set, so
    // that the next load of what a store writes finds nothing to change.
    QTest::newRow("field length from the linked display length")
        << QVariantMap {{"bLinkMaxDisplLenToDomain", true}}
        << QVariantMap {{"type", 6}, {"maxDisp", 30}}
        << QVariantMap {{"iMaxDispLen", 30}, {"iFieldLength", 30}} << "1c";
    // The domain would give 9, yet the display length stays at 5 and no flag is set: type 8 is
    // left out of the rule although the link is on.
    QTest::newRow("type 8: nothing")
        << QVariantMap {{"bLinkMaxDisplLenToDomain", true}} << QVariantMap {{"type", 8}, {"maxDisp", 9}}
        << QVariantMap {{"iMaxDispLen", 5}} << "";
    // A domain whose definition was not read (a fetch the host did not
    // answer) gives no lengths or format: the field stays as it is.
    QTest::newRow("domain not read: linked lengths and format stay")
        << QVariantMap {{"bLinkMaxDisplLenToDomain", true}, {"bLinkMaxInpLenToDomain", true},
                        {"bLinkDisplFormatToDomain", true}, {"iMaxInpLen", 5},
                        {"sDisplayFormat", "X(5)"}}
        << QVariantMap {{"type", 0}}
        << QVariantMap {{"iMaxDispLen", 5}, {"iMaxInpLen", 5}, {"sDisplayFormat", "X(5)"},
                        {"iFieldLength", 5}}
        << "";
    // With a known domain such as type 3 the same 9 would become 5, as in the field length row
    // above. Type 0 blocks even this rule, which needs nothing but the field's own lengths.
    QTest::newRow("domain not read: the field length stays")
        << QVariantMap {{"iFieldLength", 9}} << QVariantMap {{"type", 0}}
        << QVariantMap {{"iMaxDispLen", 5}, {"iFieldLength", 9}} << "";
}

// One rule per row; only the rules that count as a change mark the field
// and the design changed.
void TestUpgrade::syncRules()
{
    QFETCH(QVariantMap, members);
    QFETCH(QVariantMap, domain);
    QFETCH(QVariantMap, expected);
    QFETCH(QString, flags);
    // The stored form version is not set, as the outcome of the sync is meant to depend on the
    // field and its domain.
    tField &f = ruleField(members, domain);

    gSyncFieldsWithDomains();

    QCOMPARE(differences(f, expected), QStringList());
    QCOMPARE(f.bChanged301, flags.contains(u'1'));
    QCOMPARE(f.bChanged302, flags.contains(u'2'));
    QCOMPARE(f.bChanged, flags.contains(u'c'));
    // The design counts as changed exactly when the field does, so a row with flag 1 alone must
    // leave gbDesignChanged false.
    QCOMPARE(gbDesignChanged, flags.contains(u'c'));
    QVERIFY(!f.bChanged308);
}

// Runs on QCoreApplication without a GUI; message boxes go to the prompts of the platform double
// instead of the screen.
QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
