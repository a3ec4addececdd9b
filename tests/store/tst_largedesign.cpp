// A large new design (300 groups, 999 fields: as many as a form may hold)
// stored into a fresh host and loaded back; its store needs several automatic sends of
// the update buffer in the group pass and in the field pass, and a failure
// at the first or the last of them, or at the commit, leaves the host as
// it was and the model ready to send the same design again.

#include "DesignBuilder.h"
#include "StoreTestSupport.h"
#include "store/TextRows.h"
#include "vemosim/CatalogueAnswers.h"

#include <QSqlQuery>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

constexpr qint32 kFieldCount = 999;
constexpr qint32 kGroupCount = 300;

// Which send of the store fails.
enum class Send { GroupPassFirst, GroupPassLast, FieldPassFirst, FieldPassLast, Commit };

} // namespace

Q_DECLARE_METATYPE(Send)

class TestLargeDesign : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void storedAndReloaded();
    void failedSendChangesNothing_data();
    void failedSendChangesNothing();

private:
    // A fresh host without rows and the generated design in the main tree,
    // its field lengths computed from its domains.
    bool generate();
    // The domains of the model as rows of the host, so that a reload
    // answers them as the model has them.
    bool publishDomains();
    // A clean store of the generated design: the rows it leaves and the
    // numbers (1-based) of the sends of each pass.
    bool cleanStore();

    DesignHostFixture m;
    DesignRows m_cleanRows;
    QList<int> m_groupPassSends;
    QList<int> m_fieldPassSends;
    int m_sends = 0;
};

void TestLargeDesign::cleanup()
{
    if (m.platform)
        QVERIFY(m.platform->prompts.verifyAllShown());
    m.destroy();
}

bool TestLargeDesign::generate()
{
    m.destroy();
    if (!m.create() || !m.startHost())
        return false;
    // Groups of three or four fields each (every tenth group framed, every
    // fifth one inside the group before it), fields of five kinds.
    DesignBuilder design(m.tree(), 1, kFieldCount);
    design.domain(QStringLiteral("genstring"), 6);
    design.domain(QStringLiteral("genlong"), 3);
    design.domain(QStringLiteral("gendate"), 9);
    design.domain(QStringLiteral("genyesno"), 7, 2);
    const char *domains[] = {"genstring", "genlong", "gendate", "genyesno", ""};
    Node *previous = design.form();
    for (qint32 g = 0; g < kGroupCount; ++g) {
        Node *parent = g % 5 == 4 ? previous : design.form();
        Node *group = design.addGroup(parent, qint16(-(g + 1)), g % 10 == 0);
        const qint32 fields = g < kFieldCount - 3 * kGroupCount ? 4 : 3;
        for (qint32 i = 0; i < fields; ++i) {
            DesignBuilder::FieldSpec spec;
            const qint32 kind = (design.lastSlot() + 1) % 5;
            spec.domain = QLatin1String(domains[kind]);
            spec.control = kind == 3 ? 1 : kind == 4 ? 5 : 0;
            spec.length = qint16(kind == 4 ? 12 : 8 + kind);
            spec.labelCode = QStringLiteral("dmlbl.%1").arg(design.lastSlot() + 1);
            spec.labelLength = 12;
            design.addField(group, spec);
        }
        previous = group;
    }
    design.finish();
    // As new fields are: element 1, no zoom, the texts of a field without
    // a text row.
    for (qint32 slot = 1; slot <= kFieldCount; ++slot) {
        DesignBuilder::fieldAt(slot).iElement = 1;
        DesignBuilder::fieldAt(slot).nZoomField = 1;
        gTakeNoTextRow(DesignBuilder::fieldAt(slot));
    }
    gFetchDomains();
    return design.lastSlot() == kFieldCount;
}

bool TestLargeDesign::publishDomains()
{
    sim::CatalogueAnswers *answers = sim::CatalogueAnswers::of(*m.host);
    for (size_t i = 1; answers && i < gaDomains.size(); ++i) {
        const tDomain &d = gaDomains[i];
        sim::CatalogueAnswers::DomainData data;
        data.package = d.sDomain.left(2);
        data.code = d.sDomain.mid(2);
        data.dataType = d.lDataType;
        data.checkBox = d.bIsCheckBox;
        data.displayFormatLength = d.nDisplayFormatLength;
        data.yesValue = d.nYesValue;
        if (!m.dictionary.insert(
                "kxadv400",
                {{{"cpac", data.package}, {"cdom", data.code}, {"vers", "D01"}, {"rele", "00"},
                  {"cust", ""}, {"desc", d.sDataTypeDesc}, {"leng", d.nLeng}, {"lene", d.nLeng},
                  {"difo", d.sDisplayFormat}, {"digb", d.nDigb}, {"diga", d.nDiga}}})
            || !answers->setDomainData(data).ok())
            return false;
    }
    return answers != nullptr;
}

bool TestLargeDesign::cleanStore()
{
    if (!m_cleanRows.isEmpty())
        return true;
    if (!generate())
        return false;
    m.host->clearCallLog();
    if (!m.save())
        return false;
    // The sends between the opens of the group pass and of the field pass,
    // and between the field pass and the command pass; the last one commits.
    enum { Before, Groups, Between, Fields, After } phase = Before;
    for (const sim::CallLogEntry &e : m.host->callLog()) {
        if (e.callText == QLatin1String("am_open_object_set(\"kxadv315\")"))
            phase = Groups;
        else if (e.callText == QLatin1String("am_open_object_set(\"kxadv301\")"))
            phase = Between;
        else if (e.callText == QLatin1String("am_open_object_set(\"kxadv308\")"))
            phase = Fields;
        else if (e.callText == QLatin1String("am_open_object_set(\"kxadv316\")"))
            phase = After;
        if (!e.callText.startsWith(QLatin1String("execute.kirv.set(")))
            continue;
        ++m_sends;
        if (phase == Groups)
            m_groupPassSends << m_sends;
        else if (phase == Fields)
            m_fieldPassSends << m_sends;
    }
    m_cleanRows = m.designRows();
    return true;
}

// Every live group (the virtual groups the link rebuild made included) and
// field comes back with the same rows, host copies and tree.
void TestLargeDesign::storedAndReloaded()
{
    QVERIFY(generate());

    QVERIFY(m.save());

    const QStringList stored = hostHeldModel(m.tree());
    const DesignRows rows = m.designRows();
    QCOMPARE(rows.value("kxadv301").size(), kFieldCount);
    QCOMPARE(rows.value("kxadv308").size(), kFieldCount);
    qsizetype groups = 0;
    for (const tGroup &g : gaGroups)
        groups += g.Grpi == -1 ? 0 : 1;
    // The form, the groups and the virtual groups the rebuild made.
    QVERIFY(groups > kGroupCount);
    QCOMPARE(rows.value("kxadv315").size(), groups);
    QVERIFY2(publishDomains(), qPrintable(m.dictionary.reason()));
    // A stored length that does not follow from the field's domain: the
    // load brings every length in line with the domains, also when the
    // domains were all fetched before its own domain step.
    QSqlQuery wrongLength(m.dictionary.dictionary().database());
    QVERIFY(wrongLength.exec(QStringLiteral("UPDATE kxadv301 SET flen = 77 WHERE sequ IN (1, 2, 3, 5)")));
    QCOMPARE(wrongLength.numRowsAffected(), 4);

    gResetModelArrays();
    QVERIFY(gLoadDesignDefinitions());
    m.buildTree();

    QCOMPARE(giNrOfFields, qint16(kFieldCount));
    QCOMPARE(hostHeldModel(m.tree()), stored);
}

void TestLargeDesign::failedSendChangesNothing_data()
{
    QTest::addColumn<Send>("send");

    QTest::newRow("first automatic send of the group pass") << Send::GroupPassFirst;
    QTest::newRow("last automatic send of the group pass") << Send::GroupPassLast;
    QTest::newRow("first automatic send of the field pass") << Send::FieldPassFirst;
    QTest::newRow("last automatic send of the field pass") << Send::FieldPassLast;
    QTest::newRow("the commit") << Send::Commit;
}

// The send refused: the store answers False, the abort 0, the host holds
// no row of the form, the roll-back leaves every record unstored and
// flagged as before; the next save stores what a clean one does.
void TestLargeDesign::failedSendChangesNothing()
{
    QFETCH(Send, send);
    QVERIFY(cleanStore());
    // Several sends in each pass, so that first and last differ.
    QVERIFY(m_groupPassSends.size() > 1);
    QVERIFY(m_fieldPassSends.size() > 1);
    int nth = m_sends;
    switch (send) {
    case Send::GroupPassFirst:
        nth = m_groupPassSends.first();
        break;
    case Send::GroupPassLast:
        nth = m_groupPassSends.last();
        break;
    case Send::FieldPassFirst:
        nth = m_fieldPassSends.first();
        break;
    case Send::FieldPassLast:
        nth = m_fieldPassSends.last();
        break;
    case Send::Commit:
        break;
    }

    QVERIFY(generate());
    m.prepare();
    const DesignRows before = m.designRows();
    const QStringList flags = storeFlags();
    const QList<qint32> sets = m.kirv().objectSets();
    m.kirv().injectSetFailure(nth, 101);
    m.platform->prompts.expectMessage(QStringLiteral("KIrv error occurred : 101"), 0);

    QVERIFY(!m.storeAsSave());

    QVERIFY(m.platform->prompts.verifyAllShown());
    QCOMPARE(m.abortAnswer, 0);
    QCOMPARE(m.kirv().objectSets(), sets);
    QCOMPARE(m.designRows(), before);
    QCOMPARE(storeFlags(), flags);
    QVERIFY(gbDesignChanged);

    QVERIFY(m.save());
    QCOMPARE(m.designRows(), m_cleanRows);
}

QTEST_GUILESS_MAIN(TestLargeDesign)
#include "tst_largedesign.moc"
