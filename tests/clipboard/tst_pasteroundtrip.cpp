// A paste held against the dictionary of the simulated host: every copy of
// a loaded design pastes back whole, and a pasted copy of the demo design
// is what the Save stores and the next start loads again, with the rest of
// the design as it was.

#include "PasteTestSupport.h"
#include "TreeShape.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestPasteRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanupTestCase();
    void ownCopiesOfALoadedDesign_data();
    void ownCopiesOfALoadedDesign();
    void pasteComesBackAsStored_data();
    void pasteComesBackAsStored();
    void pasteWithinTheFieldLimit_data();
    void pasteWithinTheFieldLimit();
    void refusedPasteLeavesTheTreeAsItWas();
    void findingTheDesignHasIsNoRefusal();

private:
    // Makes the demo design's trip at the first call, starts it afresh at
    // every later one; false when that failed (reason() says why).
    bool startTrip();

    // The demo design in its dictionary, made once for the rows of
    // pasteComesBackAsStored, pasteWithinTheFieldLimit,
    // refusedPasteLeavesTheTreeAsItWas and findingTheDesignHasIsNoRefusal
    // and started afresh for each of them;
    // gone before any other test runs.
    std::unique_ptr<DemoRoundTrip> m_trip;
};

void TestPasteRoundTrip::init()
{
    const QLatin1String function(QTest::currentTestFunction());
    if (function != QLatin1String("pasteComesBackAsStored")
        && function != QLatin1String("pasteWithinTheFieldLimit")
        && function != QLatin1String("refusedPasteLeavesTheTreeAsItWas")
        && function != QLatin1String("findingTheDesignHasIsNoRefusal"))
        m_trip.reset();
}

void TestPasteRoundTrip::cleanupTestCase()
{
    m_trip.reset();
}

bool TestPasteRoundTrip::startTrip()
{
    if (m_trip)
        return m_trip->restart();
    m_trip = std::make_unique<DemoRoundTrip>();
    return m_trip->start();
}

void TestPasteRoundTrip::ownCopiesOfALoadedDesign_data()
{
    // The demo design with its rows changed as a stored design may hold
    // them, loaded as the start-up loads it; a node of it is copied and the
    // copy pasted at target. loaded holds values the load gave the records,
    // "f<slot> <element> <value>".
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("loaded");
    // The copy pastes a field beyond the last column a Save can store: the
    // paste is refused and the design stays as it was.
    QTest::addColumn<bool>("beyondColumns");

    const auto update = [](const char *table, int sequ, const QString &assignments) {
        return QStringLiteral("UPDATE %1 SET %2 WHERE vers = 'D01' AND cfrm = '1110m0001' AND sequ = %3")
            .arg(QLatin1String(table), assignments)
            .arg(sequ);
    };
    const QString keyColumns = QStringLiteral("clan, cpac, vers, rele, cust, cmod, cfrm");
    const QString keyValues = QStringLiteral("'2', 'dm', 'D01', '00', '', 'ord', '1110m0001'");
    // A field row and a placement row the host wrote with nothing but the
    // field's slot, name, order number and group: every other column holds
    // the dictionary's default. The field follows the status (slot 5, omod
    // 50) in the overview group.
    const auto bareField = [&](int sequ, const char *name, const QString &placement) {
        return QStringList {
            QStringLiteral("INSERT INTO kxadv301 (%1, sequ, fldn, omod) VALUES (%2, %3, '%4', %5)")
                .arg(keyColumns, keyValues)
                .arg(sequ)
                .arg(QLatin1String(name))
                .arg(sequ * 10),
            QStringLiteral("INSERT INTO kxadv308 (%1, sequ, grpi%2) VALUES (%3, %4, 2%5)")
                .arg(keyColumns, placement.isEmpty() ? QString() : QStringLiteral(", ctrl"),
                     keyValues)
                .arg(sequ)
                .arg(placement.isEmpty() ? QString() : QStringLiteral(", ") + placement),
        };
    };

    // A copy of an input field is pasted beside the group that holds it:
    // twice in one group, the design checks of a Save would ask about it.
    QTest::newRow("a stored label position of 0")
        << QStringList {update("kxadv308", 1, QStringLiteral("lpos = 0"))} << "f_1" << "g_2"
        << QStringList {"f1 llabelposition 0"} << false;
    QTest::newRow("field type 3, input only")
        << QStringList {update("kxadv301", 1, QStringLiteral("typf = 3"))} << "f_1" << "g_2"
        << QStringList {"f1 lfieldtype 3"} << false;
    QTest::newRow("a field row with every column at its default")
        << (QStringList {update("kxadv308", 5, QStringLiteral("next = 150"))}
            + bareField(15, "dmord100.bare", QString()))
        << "f_15" << "g_1"
        << QStringList {"f15 llabelposition 0", "f15 lfieldtype 0", "f15 lcontrol 0",
                        "f15 idataali 0", "f15 nzoomfield 1", "f15 ielement 1",
                        "f15 ilabelheightso 0", "f15 ilabelheightmo 0", "f15 ilabellengthmo 0",
                        "f15 imaxdisplen 0", "f15 ipictureWidth 0", "f15 istartposofstring 0",
                        "f15 iyesvalue 0"} << false;
    QTest::newRow("a picture row with every other column at its default")
        << (QStringList {update("kxadv308", 5, QStringLiteral("next = 160"))}
            + bareField(16, "dmord100.pict", QStringLiteral("4")))
        << "p_16" << "g_1"
        << QStringList {"f16 lcontrol 4", "f16 ipictureWidth 0", "f16 ipictureHeight 0",
                        "f16 llabelposition 0"} << false;
    // A domain's display length of four digits, stored while the field's
    // lengths followed it: the load takes the domain's lengths again, the
    // picture width from the column it shares with the display length, and
    // the MO label length the store set from the display length. Linked,
    // the field's display length is the domain's again, and with it the
    // picture width the next load reads from its column.
    QTest::newRow("lengths of 1200 stored from a domain, linked")
        << QStringList {update("kxadv301", 3, QStringLiteral("maxd = 1200, maxi = 1200, "
                                                             "flen = 1200")),
                        update("kxadv308", 3, QStringLiteral("llmo = 1200"))}
        << "f_3" << "g_1"
        << QStringList {"f3 imaxdisplen 30", "f3 ipictureWidth 30", "f3 ilabellengthmo 1200",
                        "f3 lcontrol 6"} << false;
    QTest::newRow("lengths of 1200 stored from a domain, no longer linked")
        << QStringList {update("kxadv301", 3, QStringLiteral("maxd = 1200, mxdl = 2, "
                                                             "maxi = 1200, mxil = 2, flen = 1200")),
                        update("kxadv308", 3, QStringLiteral("llmo = 1200"))}
        << "f_3" << "g_1"
        << QStringList {"f3 imaxdisplen 1200", "f3 imaxinplen 1200", "f3 ipictureWidth 1200",
                        "f3 ilabellengthmo 1200", "f3 ifieldlenght 1200"} << true;
    QTest::newRow("the details group with defaults in its fields")
        << QStringList {update("kxadv308", 9, QStringLiteral("lpos = 0, za_adju = 0")),
                        update("kxadv301", 8, QStringLiteral("zoom = 0, elem = 0, typf = 0"))}
        << "g_2" << "g_0"
        << QStringList {"f9 llabelposition 0", "f8 nzoomfield 1", "f8 ielement 1",
                        "f8 lfieldtype 0"} << false;
    // The upgrade of a design stored at form version 1 gives its own
    // values as it loads (label heights of 1, MO label lengths of 999). The
    // overview is stored as a plain group: a copy of a repeating group
    // stands as the form's last group, where no repeating group may stand.
    QTest::newRow("a design upgraded from form version 1")
        << QStringList {QStringLiteral("UPDATE kxadv315 SET za_revi = 1 WHERE vers = 'D01' AND cfrm = '1110m0001' "
                                       "AND grpi = 1"),
                        QStringLiteral("UPDATE kxadv315 SET repe = 2 WHERE vers = 'D01' AND cfrm = '1110m0001' "
                                       "AND grpi = 2"),
                        update("kxadv308", 1, QStringLiteral("lhso = 0, llmo = 0"))}
        << "g_1" << "g_0" << QStringList {"f1 ilabelheightso 1", "f1 ilabellengthmo 999"} << false;
}

// Every copy the editor makes of a design it loaded pastes back whole: the
// dictionary's defaults of a row the host wrote, the values the load reads
// them as, the lengths a domain gave and the upgrade's values are all
// taken, and the pasted records are those copied.
void TestPasteRoundTrip::ownCopiesOfALoadedDesign()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, copied);
    QFETCH(QString, target);
    QFETCH(QStringList, loaded);
    QFETCH(bool, beyondColumns);

    // The host stays for the paste, which fetches what the new records need;
    // the session's values go with it, so that the other tests run without
    // a host as before.
    DesignHostFixture host;
    const auto destroyHost = qScopeGuard([&host, tiv = glSessionTiv,
                                          generation = glBackendGeneration,
                                          bytes = glBytesPerChar, language = gsUserLanguage] {
        host.destroy();
        gResetTableDescriptions();
        glSessionTiv = tiv;
        glBackendGeneration = generation;
        glBytesPerChar = bytes;
        gsUserLanguage = language;
    });
    QVERIFY2(host.create(1, DesignHostFixture::Contents::Seeded), qPrintable(host.reason()));
    for (const QString &change : std::as_const(changes)) {
        QSqlQuery query(host.dictionary.dictionary().database());
        QVERIFY2(query.exec(change), qPrintable(query.lastError().text()));
        QVERIFY2(query.numRowsAffected() == 1, qPrintable(change));
    }
    QVERIFY2(host.startHost(), qPrintable(host.reason()));
    QVERIFY(host.startUp());
    // The label texts the start-up fetches once the design is loaded.
    gFetchFieldLabels(1, true);
    const LoadedDesign design;

    // The editor's own tree of the loaded design, the clipboard library
    // installed.
    ClipboardEnvironment env;
    design.restore();
    setDemoFormContext();
    env.commands.mFillTree();
    for (const QString &value : std::as_const(loaded)) {
        const QStringList parts = value.split(QLatin1Char(' '));
        QCOMPARE(elementValue(parts.at(0), parts.at(1)), value);
    }
    QCOMPARE(valuesTheSheetRefuses(), QStringList());

    const QString copy = env.copy(copied);
    QVERIFY(gbHasDefinition(copy));
    gbDesignChanged = false;
    if (beyondColumns) {
        const QStringList before = modelState();
        env.platform.prompts.expectMessage(QStringLiteral("beyond the last column"), vbExclamation);
        env.pasteAt(target);
        QVERIFY(env.platform.prompts.verifyAllShown());
        QCOMPARE(env.platform.prompts.shown().size(), 1);
        QCOMPARE(modelState(), before);
        QVERIFY(!gbDesignChanged);
        return;
    }
    env.pasteAt(target);
    QVERIFY(env.platform.prompts.verifyAllShown());
    QCOMPARE(env.platform.prompts.shown().size(), 0);
    QVERIFY(gbDesignChanged);
    const tPasteState &state = pasteState();
    const QString pasted = state.msFirstPastedKind == QLatin1String("<group>")
        ? gsGroupKey(state.mlFirstPastedIndex)
        : gsFieldKey(state.mlFirstPastedIndex);
    QVERIFY(pasted != copied);
    QVERIFY(env.node(pasted));
    QCOMPARE(definitionLines(env.copy(pasted)), definitionLines(copy));
    QCOMPARE(valuesTheSheetRefuses(), QStringList());
}

void TestPasteRoundTrip::pasteComesBackAsStored_data()
{
    // A copy of a node of the demo design with values of its own item
    // changed ("element value", as the document writes it), pasted on the
    // overview group. refused names the element whose value the one box
    // names, with the item and the value as shown; otherwise the records
    // show every value of the document but for shown ("element value"),
    // which the load derives from the others, and the Save stores them. A
    // paste after which the Save's column check would refuse the design
    // (beyondColumns) is refused at once and changes nothing.
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("beyondColumns");
    // The node pasted on, and the whole box of a copy refused for another
    // reason than one of its values.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("box");

    const auto pasted = [](const char *row, const char *copied, const QStringList &changes,
                           const QStringList &shown = {}, bool beyondColumns = false,
                           const char *target = "g_1") {
        QTest::newRow(row) << copied << changes << QString() << QString() << QString() << shown
                           << beyondColumns << target << QString();
    };
    const auto refused = [](const char *row, const char *copied, const QStringList &changes,
                            const char *element, const char *item, const QString &value,
                            const char *target = "g_1") {
        QTest::newRow(row) << copied << changes << element << item << value << QStringList()
                           << false << target << QString();
    };
    const auto refusedWith = [](const char *row, const char *copied, const QStringList &changes,
                                const char *target, const QString &box) {
        QTest::newRow(row) << copied << changes << QString() << QString() << QString()
                           << QStringList() << false << target << box;
    };
    const char *dsca = "field \"dmcom010.dsca\"";

    const char *picture = "field \"picture.field\"";

    pasted("a copy of a field as it is", "f_3", {});
    pasted("a copy of a group as it is", "g_2", {});
    pasted("a copy of a picture as it is", "p_14", {});

    // The field length the load computes from the display length, shown
    // at once; a pasted field that pushes the field beside it beyond the
    // last column a Save can store is not pasted.
    pasted("display length 1000 unlinked, field length 9", "f_3",
           {"blinkmaxdisplentodomain False", "imaxdisplen  1000", "ifieldlenght  9"},
           {"ifieldlenght  1000", "ipictureWidth  1000"}, true);
    pasted("display length 9999 unlinked", "f_3",
           {"blinkmaxdisplentodomain False", "imaxdisplen  9999"},
           {"ifieldlenght  9999", "ipictureWidth  9999"}, true);
    pasted("display length 20 unlinked, field length 9", "f_3",
           {"blinkmaxdisplentodomain False", "imaxdisplen  20", "ifieldlenght  9"},
           {"ifieldlenght  20", "ipictureWidth  20"});
    pasted("display length 40 linked to its domain", "f_3", {"imaxdisplen  40"},
           {"imaxdisplen  30", "ipictureWidth  30"});
    // The load's sync with the domain: no display format on a string field.
    pasted("display format on a string field", "f_3",
           {"blinkdisplformattodomain False", "sdisplayformat X(10)"}, {"sdisplayformat "});
    // A default value is read back only with its flag.
    pasted("a default value without its flag", "f_3", {"sdefaultvalue x"}, {"sdefaultvalue "});
    pasted("a default value with its flag", "f_3", {"bdefault True", "sdefaultvalue x"});
    // The text row is written where a load would leave the field other
    // texts without one.
    pasted("synchronised, without texts", "f_3", {"bsyncfield True"});
    pasted("the expression 1", "f_3", {"sinprefexpr 1"});
    // A name the host knows no table field of: a plain field, its domain
    // stored with it.
    const QStringList plainField = {"bistablefield False", "btablefieldchecked True",
                                    "btablemandatory False", "stabledefault ",
                                    "btableref False", "ntablenrofelelements  0"};
    pasted("a table field name with <", "f_3", {"sfieldname dmcom010.d&lt;a"}, plainField);
    pasted("a table field name with &", "f_3", {"sfieldname dmcom010.d&amp;a"}, plainField);
    // The load reads an element of 0 as 1, a zoom type of 0 as 1.
    pasted("element 0", "f_3", {"ielement  0"}, {"ielement  1"});
    pasted("zoom type 0", "f_3", {"nzoomfield  0"}, {"nzoomfield  1"});
    // A picture's display height is its own height.
    pasted("display height 150 of a picture", "p_14", {"ifieldheight  150"},
           {"ifieldheight  4"});
    // The zoom index box takes any number its column holds.
    for (const char *index : {"-1", "-5", " 99", " 1000"})
        pasted(qPrintable(QStringLiteral("zoom index %1").arg(QLatin1String(index).trimmed())),
               "f_3", {QStringLiteral("izoomindex ") + QLatin1String(index)});

    // Numbers as the document writes them, and no other spelling.
    for (const char *width : {" 1.5", "+1", "0x10", "", " 1 ", " 01", "  1"})
        refused(qPrintable(QStringLiteral("picture width \"%1\"").arg(QLatin1String(width))),
                "p_14", {QStringLiteral("ipictureWidth ") + QLatin1String(width)},
                "ipictureWidth", picture, QLatin1String(width));
    refused("picture height \" 1.5\" of a field that is no picture", "f_3",
            {"ipictureHeight  1.5"}, "ipictureHeight", dsca, " 1.5");
    refused("label length \"5x\"", "f_3", {"ilabellengthso  5x"}, "ilabellengthso", dsca,
            " 5x");
    refused("field type -1", "f_3", {"lfieldtype -1"}, "lfieldtype", dsca, "-1");
    // Booleans as "True" and "False", no other spelling.
    for (const char *flag : {"true", "TRUE", "yes", "1", ""})
        refused(qPrintable(QStringLiteral("mandatory \"%1\"").arg(QLatin1String(flag))), "f_3",
                {QStringLiteral("bmandatoryinput ") + QLatin1String(flag)}, "bmandatoryinput",
                dsca, QLatin1String(flag));
    // Texts the load reads back without the blanks around them.
    refused("a field name with a leading blank", "f_3", {"sfieldname  dmcom010.dsca"},
            "sfieldname", "field 1", " dmcom010.dsca");
    refused("a label code with a leading blank", "f_3", {"slabelcode  dmdsca"}, "slabelcode",
            dsca, " dmdsca");
    refused("a message with a trailing blank", "f_3", {"smessage dmmsg "}, "smessage", dsca,
            "dmmsg ");
    refused("a group label code with a leading blank", "g_2", {"slabelcode  dmgrp.det"},
            "slabelcode", "group 1", " dmgrp.det");
    refused("a default value with a trailing blank", "f_3", {"bdefault True", "sdefaultvalue x "},
            "sdefaultvalue", dsca, "x ");
    // A text longer than its column.
    refused("a domain code longer than its column", "f_3", {"sdomaincode dsca567890123456"},
            "sdomaincode", dsca, "dsca567890123456");
    // A value its box would not take: the display height of a field that is
    // no picture in two digits.
    refused("display height 100", "f_3", {"ifieldheight  100"}, "ifieldheight", dsca, "100");
    refused("display height 999", "f_3", {"ifieldheight  999"}, "ifieldheight", dsca, "999");
    // A number spelled otherwise than a copy writes it.
    refused("a number spelled -0", "f_3", {"izoomindex -0"}, "izoomindex", dsca, "-0");

    // A group that cannot stand where a copy's top item stands: the form
    // shows no virtual group, and its fields would be found nowhere.
    refused("the overview made a virtual group", "g_1", {"bvirtualgroup True"}, "bvirtualgroup",
            "group \"dmgrp.ovw\"", "True");
    refused("the details made a virtual group", "g_2", {"bvirtualgroup True"}, "bvirtualgroup",
            "group \"dmgrp.det\"", "True");
    // A picture the next load could not find by its name.
    refused("a picture without a name", "p_14", {"sfieldname "}, "sfieldname", "field 1", "");
    // Label sizes the size boxes keep: 1 to 3 lines, up to 70 characters.
    pasted("label height 3", "f_3", {"ilabelheightso  3", "ilabelheightmo  3"});
    pasted("label length 70", "f_3", {"ilabellengthso  70"});
    for (const char *height : {"4", "99"}) {
        refused(qPrintable(QStringLiteral("label height %1").arg(QLatin1String(height))), "f_3",
                {QStringLiteral("ilabelheightso  ") + QLatin1String(height)}, "ilabelheightso",
                dsca, QLatin1String(height));
        refused(qPrintable(QStringLiteral("MO label height %1").arg(QLatin1String(height))),
                "f_3", {QStringLiteral("ilabelheightmo  ") + QLatin1String(height)},
                "ilabelheightmo", dsca, QLatin1String(height));
    }
    for (const char *length : {"71", "199"}) {
        refused(qPrintable(QStringLiteral("label length %1").arg(QLatin1String(length))), "f_3",
                {QStringLiteral("ilabellengthso  ") + QLatin1String(length)}, "ilabellengthso",
                dsca, QLatin1String(length));
        refused(qPrintable(QStringLiteral("MO label length %1").arg(QLatin1String(length))),
                "f_3", {QStringLiteral("ilabellengthmo  ") + QLatin1String(length)},
                "ilabellengthmo", dsca, QLatin1String(length));
    }
    refused("picture label height 4", "p_14", {"ilabelheightso  4"}, "ilabelheightso", picture,
            "4");
    // The Save's clean-ups, made at the paste: a linked value under a
    // parent that is no option set is 0, the first field of a group is not
    // dependent; and a group of fields that are not all check boxes is no
    // group of check boxes only.
    pasted("a linked value under a group", "f_3", {"ilinkedconst  5"}, {"ilinkedconst  0"});
    pasted("the first field of a group dependent", "g_2", {"bdependent True"},
           {"0:bdependent False"});
    pasted("check boxes only on a group of other fields", "g_2", {"bcheckboxesonly True"},
           {"bcheckboxesonly False"});

    // Only what the next load gives back: a field the load removes is not
    // pasted; the same copy with a name the load keeps is.
    refusedWith("a field named actual.occ", "f_1", {"sfieldname actual.occ"}, "g_2",
                kPasteRemovedByLoadText.arg(QStringLiteral("field \"actual.occ\"")));
    pasted("the order number onto the details", "f_1", {}, {}, false, "g_2");
    // The name as the property sheet keeps it: folded to lower case, then
    // asked whether the load removes it, so that what the paste takes the
    // sheet's OK keeps.
    refusedWith("a field named ACTUAL.OCC", "f_1", {"sfieldname ACTUAL.OCC"}, "g_2",
                kPasteRemovedByLoadText.arg(QStringLiteral("field \"actual.occ\"")));
    pasted("a field named ACTUAL.OCX", "f_6", {"sfieldname ACTUAL.OCX"},
           {"sfieldname actual.ocx"}, false, "g_2");
    pasted("a picture named PICTURE.FIELD", "p_14", {"sfieldname PICTURE.FIELD"},
           {"sfieldname picture.field"});
    // Nothing a Save would ask about: an input field twice in one group
    // is not pasted; a group repeats only where the property sheet could
    // make it repeat (the first item of its parent, not inside another
    // repeating group), as the Save's check asks, and a copy of a repeating
    // group pasted anywhere else is pasted as a plain group.
    refusedWith("the order number beside itself", "f_1", {}, "g_1",
                kPasteDesignCheckText.arg(QStringLiteral(
                    "The field dmord100.orno is entered twice for input in group 2.")));
    pasted("the overview onto its own order number", "g_1", {}, {"brepeatinggroup False"},
           false, "f_1");
    pasted("the overview as the form's last group", "g_1", {}, {"brepeatinggroup False"}, false,
           "g_2");
    pasted("the overview as a plain group onto its own order number", "g_1",
           {"brepeatinggroup False"}, {}, false, "f_1");
}

// An accepted paste is what the store writes and the next load reads back:
// the pasted records, copied, hold every value of the document as it
// stands (as a copy writes it) but for those the load derives from the
// others, which the paste shows at once; stored and loaded again, the copy
// of the same records is the same, the load finds nothing to change and a
// second Save stores too. A value that would not come back as the document
// has it is refused, with the box that names it, and nothing is pasted.
void TestPasteRoundTrip::pasteComesBackAsStored()
{
    QFETCH(QString, copied);
    QFETCH(QStringList, changes);
    QFETCH(QString, refused);
    QFETCH(QString, item);
    QFETCH(QString, value);
    QFETCH(QStringList, shown);
    QFETCH(bool, beyondColumns);
    QFETCH(QString, target);
    QFETCH(QString, box);

    QVERIFY2(startTrip(), qPrintable(m_trip->reason()));
    DemoRoundTrip &trip = *m_trip;
    QVERIFY(!trip.loadChanged);
    ClipboardEnvironment &env = trip.env();
    const qsizetype boxesBefore = env.platform.prompts.shown().size();
    QString document = env.copy(copied);
    for (const QString &line : std::as_const(changes))
        document = withValue(document, line.section(QLatin1Char(' '), 0, 0),
                             line.section(QLatin1Char(' '), 1));
    QVERIFY(gbHasDefinition(document));
    env.platform.clipboard.content = document;
    const QStringList before = modelState();
    const QStringList designBefore = describedDesign(env.tree());
    if (beyondColumns) {
        env.platform.prompts.expectMessage(
            QStringLiteral("With the copy pasted, the field \"dmcom010.dsca\" would stand at column"),
            vbExclamation);
        env.pasteAt(target);
        QVERIFY(env.platform.prompts.verifyAllShown());
        QCOMPARE(env.platform.prompts.shown().size(), boxesBefore + 1);
        QCOMPARE(modelState(), before);
        QCOMPARE(describedDesign(env.tree()), designBefore);
        // The design as it was still stores.
        QCOMPARE(int(trip.save()), int(DemoRoundTrip::Saved::Stored));
        return;
    }
    if (!refused.isEmpty() || !box.isEmpty()) {
        const QString shownBox
            = box.isEmpty() ? kPasteValueRefusedText.arg(item, value, refused) : box;
        env.platform.prompts.expectMessage(shownBox, vbExclamation);
        env.pasteAt(target);
        QVERIFY(env.platform.prompts.verifyAllShown());
        QCOMPARE(env.platform.prompts.shown().size(), boxesBefore + 1);
        QCOMPARE(env.platform.prompts.shown().last().text, shownBox);
        QCOMPARE(modelState(), before);
        QCOMPARE(describedDesign(env.tree()), designBefore);
        return;
    }
    env.pasteAt(target);
    QVERIFY(env.platform.prompts.verifyAllShown());
    QCOMPARE(env.platform.prompts.shown().size(), boxesBefore);
    const tPasteState &state = pasteState();
    const QString key = state.msFirstPastedKind == QLatin1String("<group>")
        ? gsGroupKey(state.mlFirstPastedIndex)
        : gsFieldKey(state.mlFirstPastedIndex);
    std::optional<CopiedItem> expected = CopyReader(document).definition();
    const std::optional<CopiedItem> pastedItem = trip.copiedItem(key);
    QVERIFY(expected && pastedItem);
    for (const QString &line : std::as_const(shown))
        QVERIFY2(showValue(*expected, line), qPrintable(line));
    QCOMPARE(describedItem(*pastedItem), describedItem(*expected));
    // Every node that was there is as it was.
    QCOMPARE(describedDesign(env.tree(), key), designBefore);

    const qsizetype nodesPasted = trip.nodeCount();

    env.messages.records.clear();
    QCOMPARE(int(trip.save()), int(DemoRoundTrip::Saved::Stored));
    // The Save stores what the paste showed.
    const std::optional<CopiedItem> stored = trip.copiedItem(key);
    QVERIFY(stored);
    QCOMPARE(describedItem(*stored), describedItem(*pastedItem));
    QCOMPARE(describedDesign(env.tree(), key), designBefore);
    // The next start loads all of it, shows no box and changes nothing.
    QVERIFY(trip.load());
    QVERIFY2(trip.loadBoxes.isEmpty(), qPrintable(trip.loadBoxes.join(QStringLiteral("; "))));
    QVERIFY(!trip.loadChanged);
    QCOMPARE(trip.nodeCount(), nodesPasted);
    const std::optional<CopiedItem> loaded = trip.copiedItem(key);
    QVERIFY(loaded);
    QCOMPARE(describedItem(*loaded), describedItem(*pastedItem));
    QCOMPARE(describedDesign(env.tree(), key), designBefore);
    QCOMPARE(int(trip.save()), int(DemoRoundTrip::Saved::Stored));
}

void TestPasteRoundTrip::pasteWithinTheFieldLimit_data()
{
    // A copy of a group of that many label fields, pasted onto the details
    // of the demo design grown to 814 fields.
    QTest::addColumn<int>("copied");
    QTest::newRow("185 fields: 999 with the copy") << 185;
    QTest::newRow("186 fields: 1000 with the copy") << 186;
}

// A paste after which the design holds more fields than a Save stores is
// refused with one box and changes nothing; one that stays within the
// limit is stored, and the next load gives back every node.
void TestPasteRoundTrip::pasteWithinTheFieldLimit()
{
    QFETCH(int, copied);
    constexpr qint32 kDesignFields = 814;
    QVERIFY2(startTrip(), qPrintable(m_trip->reason()));
    DemoRoundTrip &trip = *m_trip;
    ClipboardEnvironment &env = trip.env();
    const QString group = trip.growDesign(kDesignFields, copied);
    QVERIFY(!group.isEmpty());
    QCOMPARE(glActiveFieldCount(), kDesignFields);
    QVERIFY(gbHasDefinition(env.copy(group)));
    const qint32 withCopy = kDesignFields + copied;
    const qsizetype boxesBefore = env.platform.prompts.shown().size();
    const QStringList before = modelState();
    const qsizetype nodesBefore = trip.nodeCount();

    if (!gbFieldCountStored(withCopy)) {
        const QString box = kPasteTooManyFieldsText.arg(withCopy).arg(kMostFieldsStored);
        env.platform.prompts.expectMessage(box, vbExclamation);
        env.pasteAt(QStringLiteral("g_2"));
        QVERIFY(env.platform.prompts.verifyAllShown());
        QCOMPARE(env.platform.prompts.shown().size(), boxesBefore + 1);
        QCOMPARE(env.platform.prompts.shown().last().text, box);
        QCOMPARE(modelState(), before);
        QCOMPARE(trip.nodeCount(), nodesBefore);
        return;
    }
    env.pasteAt(QStringLiteral("g_2"));
    QVERIFY(env.platform.prompts.verifyAllShown());
    QCOMPARE(env.platform.prompts.shown().size(), boxesBefore);
    QCOMPARE(glActiveFieldCount(), withCopy);
    const qsizetype nodesPasted = trip.nodeCount();
    QCOMPARE(nodesPasted, nodesBefore + copied + 1);
    QCOMPARE(int(trip.save()), int(DemoRoundTrip::Saved::Stored));
    QVERIFY(trip.load());
    QVERIFY2(trip.loadBoxes.isEmpty(), qPrintable(trip.loadBoxes.join(QStringLiteral("; "))));
    QCOMPARE(trip.nodeCount(), nodesPasted);
    QCOMPARE(glActiveFieldCount(), withCopy);
}

// A paste refused once its nodes stood in the tree leaves every node as it
// showed before: the group it was pasted into, closed, is closed again.
void TestPasteRoundTrip::refusedPasteLeavesTheTreeAsItWas()
{
    QVERIFY2(startTrip(), qPrintable(m_trip->reason()));
    ClipboardEnvironment &env = m_trip->env();
    const auto treeText = [&env] {
        const NodeTree &tree = env.tree();
        QStringList lines;
        for (int i = 1; i <= tree.count(); ++i) {
            const Node *n = tree.nodeAt(i);
            lines << QStringLiteral("%1 under %2: %3 %4 %5 %6")
                         .arg(n->key(), n->parent() ? n->parent()->key() : QString(), n->text(),
                              n->image(), n->tag().toString())
                         .arg(n->isExpanded() ? "open" : "closed");
        }
        lines << QStringLiteral("selected %1, highlight %2")
                     .arg(tree.selectedItem() ? tree.selectedItem()->key() : QString(),
                          tree.dropHighlight() ? tree.dropHighlight()->key() : QString());
        return lines;
    };
    // The order number beside itself: a design check would find it.
    env.platform.clipboard.content = env.copy(QStringLiteral("f_1"));
    env.node(QStringLiteral("g_1"))->setExpanded(false);
    env.select(QStringLiteral("g_1"));
    const QStringList before = treeText();
    const QStringList model = modelState();
    const QString box = kPasteDesignCheckText.arg(
        QStringLiteral("The field dmord100.orno is entered twice for input in group 2."));
    env.platform.prompts.expectMessage(box, vbExclamation);
    gPasteFromClipboard(env.node(QStringLiteral("g_1")), 0);
    QVERIFY(env.platform.prompts.verifyAllShown());
    QCOMPARE(treeText(), before);
    QCOMPARE(modelState(), model);
}

// A design that has a finding already: the order number entered twice
// among loose fields under the form, which stand in a virtual group. A
// copy of the details, whose fields stand beside a group of their own and
// so in a virtual group too, pasted before them makes a virtual group that
// the link rebuild numbers before theirs: the group the finding names gets
// another number. The finding is the same, and the paste is made.
void TestPasteRoundTrip::findingTheDesignHasIsNoRefusal()
{
    QVERIFY2(startTrip(), qPrintable(m_trip->reason()));
    DemoRoundTrip &trip = *m_trip;
    ClipboardEnvironment &env = trip.env();
    const QString orderNumber = QStringLiteral("dmord100.orno");
    const auto doubleInput = [&orderNumber] {
        QList<tDesignFinding> findings;
        gbDesignFindings(mainWindowServices().tvwGroups().node(kRootKey), findings);
        QList<tDesignFinding> found;
        for (const tDesignFinding &finding : std::as_const(findings)) {
            if (finding.code == QLatin1String("qmrs0150") && finding.p1 == orderNumber)
                found << finding;
        }
        return found;
    };
    // The order number and the customer under the form, the customer then
    // named as the order number.
    env.copy(QStringLiteral("f_1"));
    env.pasteAt(kRootKey);
    env.copy(QStringLiteral("f_2"));
    env.pasteAt(kRootKey);
    const Node *loose = env.node(kRootKey)->lastChild();
    QVERIFY(loose && gbIsFieldKey(loose->key()));
    gaFields[size_t(glKeyIndex(loose->key()))].sFieldName = orderNumber;
    // A copy of the overview after the details, moved into them.
    env.copy(QStringLiteral("g_1"));
    env.pasteAt(QStringLiteral("g_2"));
    env.select(env.node(QStringLiteral("g_2"))->next()->key());
    env.commands.mMoveDraggedNode(QStringLiteral("g_2"));
    QVERIFY(gRebuildPointers());
    const QList<tDesignFinding> had = doubleInput();
    QCOMPARE(had.size(), 1);
    const qsizetype boxes = env.platform.prompts.shown().size();
    const qsizetype nodes = trip.nodeCount();
    const std::function<qsizetype(const Node *)> subtree = [&subtree](const Node *node) {
        qsizetype count = 1;
        for (const Node *c = node->firstChild(); c; c = c->next())
            count += subtree(c);
        return count;
    };
    const qsizetype copied = subtree(env.node(QStringLiteral("g_2")));

    env.copy(QStringLiteral("g_2"));
    env.pasteAt(QStringLiteral("g_1"));

    QCOMPARE(env.platform.prompts.shown().size(), boxes);
    QCOMPARE(trip.nodeCount(), nodes + copied);
    // The same finding, of the same field, in a group of another number.
    QVERIFY(gRebuildPointers());
    const QList<tDesignFinding> has = doubleInput();
    QCOMPARE(has.size(), 1);
    QCOMPARE(has.first().key, had.first().key);
    QVERIFY2(has.first().p2 != had.first().p2, qPrintable(has.first().p2));
}

QTEST_GUILESS_MAIN(TestPasteRoundTrip)
#include "tst_pasteroundtrip.moc"
