// The demo form "1110m0001" as the bundled seed stores it is laid out
// already: on the freshly loaded design the layout calculation, the clearing
// of stale field flags and the preparation of a store find nothing to
// change, the design checks pass and no field lies beyond the column limit.
// Save therefore stores nothing and only has the form dumped, and the
// automatic modes run without a question. A stored position that differs
// from the computed one is found, flagged for its own row and stored back.
//
// The design is loaded in the start-up's order by the fixture of the store
// tests, which this test shares.

#include "../store/StoreTestSupport.h"
#include "layout/Alignment.h"
#include "layout/DesignChecks.h"
#include "layout/ModelessMessages.h"
#include "store/LabelFetchers.h"

#include <QSqlQuery>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// Records the lines the design checks add instead of showing them.
// Installed while it lives.
class RecordingModelessMessages : public ModelessMessages
{
public:
    RecordingModelessMessages() : m_previous(installModelessMessages(this)) { }
    ~RecordingModelessMessages() override { installModelessMessages(m_previous); }

    bool gbShowModelessMessage(const QString &sMessageCode, const QString &sMsgParam1,
                               const QString &sMsgParam2, const QString &sMsgParam3,
                               const QString &sKey) override
    {
        lines << QStringList {sMessageCode, sMsgParam1, sMsgParam2, sMsgParam3, sKey}.join(
            QLatin1Char('|'));
        return true;
    }

    QStringList lines;

private:
    ModelessMessages *m_previous;
};

// A field's layout results as its two rows hold them or as its record
// holds them: "xpos ypos | lxpo xend colu".
QString placeOfRows(const QVariantMap &row301, const QVariantMap &row308)
{
    return QStringLiteral("%1 %2 | %3 %4 %5")
        .arg(row301.value(QStringLiteral("xpos")).toLongLong())
        .arg(row301.value(QStringLiteral("ypos")).toLongLong())
        .arg(row308.value(QStringLiteral("lxpo")).toLongLong())
        .arg(row308.value(QStringLiteral("xend")).toLongLong())
        .arg(row308.value(QStringLiteral("colu")).toLongLong());
}

QString placeOfField(const tField &f)
{
    return QStringLiteral("%1 %2 | %3 %4 %5")
        .arg(f.iFieldXPos)
        .arg(f.iFieldYPos)
        .arg(f.nLabelXPos)
        .arg(f.nFieldEndPos)
        .arg(f.iColumnId);
}

// The row of slot (or group number) key in rows; empty when none.
QVariantMap rowWith(const QList<QVariantMap> &rows, const QString &keyColumn, qint64 key)
{
    for (const QVariantMap &row : rows) {
        if (row.value(keyColumn).toLongLong() == key)
            return row;
    }
    return {};
}

} // namespace

class TestDemoLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void storedDesignNeedsNoChange_data();
    void storedDesignNeedsNoChange();
    void driftedValueIsFoundAndStoredBack_data();
    void driftedValueIsFoundAndStoredBack();

private:
    // Save's steps up to the store, on the main tree: the layout, the
    // clearing of stale field flags and the preparation.
    void layOutAndPrepare();
    // The preparation's log lines that name a difference, for failures.
    QString differences() const;
    // The messages shown other than status lines, as "kind.number p1 p2".
    QStringList shownMessages() const;

    DesignHostFixture m;
};

void TestDemoLayout::init()
{
    QVERIFY2(m.create(1, DesignHostFixture::Contents::Seeded), qPrintable(m.reason()));
    QVERIFY2(m.startHost(), qPrintable(m.reason()));
}

void TestDemoLayout::cleanup()
{
    QVERIFY(m.platform->prompts.verifyAllShown());
    m.destroy();
}

void TestDemoLayout::layOutAndPrepare()
{
    m.buildTree();
    m.logToFile();
    QVERIFY(gCalculateAlignment());
    mNormalizeFieldFlags(m.tree().node(QStringLiteral("g_0")));
    QVERIFY(gPrepareSave());
}

QString TestDemoLayout::differences() const
{
    return m.logLines().filter(QStringLiteral(" changed from ")).join(QLatin1Char('\n'));
}

QStringList TestDemoLayout::shownMessages() const
{
    QStringList shown;
    for (const RecordingMessageService::Record &r : m.messages->records) {
        if (r.kind != 4)
            shown << QStringLiteral("%1.%2 %3 %4").arg(r.kind).arg(r.number).arg(r.p1, r.p2);
    }
    return shown;
}

// The automatic modes save right after the load; an editing session has
// fetched the labels and group labels by then. Neither finds a change.
void TestDemoLayout::storedDesignNeedsNoChange_data()
{
    QTest::addColumn<bool>("labelsFetched");
    QTest::newRow("automatic modes") << false;
    QTest::newRow("editing") << true;
}

void TestDemoLayout::storedDesignNeedsNoChange()
{
    QFETCH(bool, labelsFetched);
    QVERIFY(m.startUp());
    QVERIFY(!gbDesignChanged);
    if (labelsFetched) {
        gFetchFieldLabels(1, true);
        gFetchGroupLabels();
        QCOMPARE(gaGroups[2].sFrameDesc, QStringLiteral("Order details"));
    }
    const DesignRows rows = m.designRows();
    m.messages->records.clear();
    RecordingModelessMessages lines;

    layOutAndPrepare();

    QVERIFY2(!gbDesignChanged, qPrintable(differences()));
    QVERIFY(giNrOfFields > 0);
    for (qint32 slot = 1; slot <= giNrOfFields; ++slot) {
        const tField &f = gaFields[size_t(slot)];
        if (f.lFieldId <= 0)
            continue;
        QVERIFY2(!f.bChanged && !f.bChanged301 && !f.bChanged302 && !f.bChanged308,
                 qPrintable(f.sFieldName));
        // What the calculation gave is what the rows hold.
        QCOMPARE(placeOfField(f),
                 placeOfRows(rowWith(rows.value("kxadv301"), QStringLiteral("sequ"), slot),
                             rowWith(rows.value("kxadv308"), QStringLiteral("sequ"), slot)));
    }
    for (const tGroup &g : gaGroups) {
        if (g.Grpi <= 0)
            continue;
        QVERIFY2(!g.bChanged, qPrintable(g.sLabelCode));
        const QVariantMap row = rowWith(rows.value("kxadv315"), QStringLiteral("grpi"), g.Grpi);
        QCOMPARE(g.bCheckBoxesOnly, row.value(QStringLiteral("za_cbox")).toLongLong() == 1);
    }
    for (size_t i = 1; i < gaSpecificCommands.size(); ++i)
        QVERIFY(!gaSpecificCommands[i].bChanged);

    // The checks of Save pass without a line, a box or a question.
    QVERIFY(mbValidateDesign(m.tree().node(QStringLiteral("g_0"))));
    QCOMPARE(lines.lines, QStringList());
    QVERIFY(gbCheckFieldColumns());
    QCOMPARE(shownMessages(), QStringList());
}

// One stored value made to differ from what the calculation gives: the
// calculation puts the computed value back, only that record is flagged,
// for the row that holds the value, and the store makes the rows those of
// the seed again.
void TestDemoLayout::driftedValueIsFoundAndStoredBack_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("key"); // slot, or group number for kxadv315
    QTest::addColumn<int>("storedValue");
    QTest::addColumn<QString>("logged"); // the name the preparation logs

    QTest::newRow("control column") << "kxadv301" << "xpos" << 7 << 40 << "FieldXPosition";
    QTest::newRow("line") << "kxadv301" << "ypos" << 13 << 3 << "FieldYPosition";
    QTest::newRow("label column") << "kxadv308" << "lxpo" << 8 << 1 << "LabelXPosition";
    QTest::newRow("end behind a column") << "kxadv308" << "xend" << 3 << 103 << "FieldEndPosition";
    QTest::newRow("layout column") << "kxadv308" << "colu" << 3 << 1 << "ColumnId";
    QTest::newRow("check boxes only") << "kxadv315" << "za_cbox" << 3 << 1 << "Checkboxes only";
}

void TestDemoLayout::driftedValueIsFoundAndStoredBack()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, key);
    QFETCH(int, storedValue);
    QFETCH(QString, logged);
    const bool groupRow = table == QLatin1String("kxadv315");
    const QString keyColumn = groupRow ? QStringLiteral("grpi") : QStringLiteral("sequ");

    const DesignRows seeded = m.designRows();
    const qint64 seededValue
        = rowWith(seeded.value(table), keyColumn, key).value(column).toLongLong();
    QVERIFY(seededValue != storedValue);
    QSqlQuery update(m.dictionary.shared()->database());
    // Table and column names are this test's own.
    // The development VRC's row: the released form keeps a copy of the design.
    QVERIFY(update.exec(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE cfrm = '1110m0001' "
                                       "AND vers = 'D01' AND %4 = %5")
                            .arg(table, column)
                            .arg(storedValue)
                            .arg(keyColumn)
                            .arg(key)));
    QCOMPARE(update.numRowsAffected(), 1);
    QVERIFY(m.startUp());
    m.messages->records.clear();
    RecordingModelessMessages lines;

    layOutAndPrepare();

    // Group flags are host Booleans (1 yes), logged as True or False.
    const auto valueText = [groupRow](qint64 value) {
        if (groupRow)
            return value == 1 ? QStringLiteral("True") : QStringLiteral("False");
        return QString::number(value);
    };
    QVERIFY(gbDesignChanged);
    const QStringList changes = differences().split(QLatin1Char('\n'));
    QCOMPARE(changes.size(), 1);
    QVERIFY2(changes.first().endsWith(QStringLiteral(" : ") + logged + QStringLiteral(" changed from ")
                                      + valueText(storedValue) + QStringLiteral(" to ")
                                      + valueText(seededValue)),
             qPrintable(changes.first()));
    for (qint32 slot = 1; slot <= giNrOfFields; ++slot) {
        const tField &f = gaFields[size_t(slot)];
        const bool drifted = !groupRow && slot == key;
        QCOMPARE(f.bChanged, drifted);
        QCOMPARE(f.bChanged301, drifted && table == QLatin1String("kxadv301"));
        QCOMPARE(f.bChanged308, drifted && table == QLatin1String("kxadv308"));
        QVERIFY(!f.bChanged302);
    }
    for (const tGroup &g : gaGroups) {
        if (g.Grpi > 0)
            QCOMPARE(g.bChanged, groupRow && g.Grpi == key);
    }
    QVERIFY(mbValidateDesign(m.tree().node(QStringLiteral("g_0"))));
    QCOMPARE(lines.lines, QStringList());
    QVERIFY(gbCheckFieldColumns());

    QVERIFY(m.storeAsSave());

    QVERIFY(!gbDesignChanged);
    QCOMPARE(m.designRows(), seeded);
    QCOMPARE(shownMessages(), QStringList());
}

QTEST_GUILESS_MAIN(TestDemoLayout)
#include "tst_demolayout.moc"
