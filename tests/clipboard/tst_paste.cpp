// Paste without a window: the new numbers, what a paste keeps by where the
// document comes from, the one-level-deep copy, the check value, and the
// documents the paste refuses (forged ones, damaged ones, ones with too
// few free field slots, and a text that changed after Paste was enabled),
// after which the model is what the link rebuild alone leaves.

#include "ClipboardTestSupport.h"
#include "DesignGenerator.h"
#include "LogLines.h"
#include "RoundTrip.h"
#include "StoreTestSupport.h"
#include "model/ModelDump.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace qme;
using namespace qme::test;

namespace {

// The model dump the log receives.
QStringList modelDump()
{
    const qsizetype before = logLines().size();
    gLogModelDump();
    return logLines().mid(before);
}

// The document with the first element name's value replaced.
QString withValue(QString document, const QString &name, const QString &value, int nth = 0)
{
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    qsizetype at = -1;
    for (int i = 0; i <= nth; ++i)
        at = document.indexOf(open, at + 1);
    const qsizetype close = document.indexOf(QStringLiteral("</") + name, at);
    document.replace(at + open.size(), close - at - open.size(), value);
    return withCheckValue(document);
}

// The document without the nth line that contains fragment.
QString withoutLine(QString document, const QString &fragment, int nth = 0)
{
    QStringList lines = documentLines(document);
    int seen = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(fragment) && seen++ == nth) {
            lines.removeAt(i);
            break;
        }
    }
    return withCheckValue(lines.join(QStringLiteral("\r\n")));
}


// What the start-up leaves of a loaded design and its enumerations.
struct LoadedDesign
{
    std::vector<tField> fields = gaFields;
    std::vector<tGroup> groups = gaGroups;
    OmodList omods = gaOmodList;
    qint16 nrOfFields = giNrOfFields;
    std::vector<tDomain> domains = gaDomains;
    std::vector<tEnumEntry> fieldTypes = gaFieldTypes;
    std::vector<tEnumEntry> unlistedFieldTypes = gaUnlistedFieldTypes;
    std::vector<tEnumEntry> zoomTypes = gaZoomTypes;
    std::vector<tEnumEntry> dataAlignments = gaDataAlignments;
    std::vector<tEnumEntry> labelPositions = gaLabelPositions;
    std::vector<tEnumEntry> dataTypes = gaDataTypes;

    // Into the clipboard's environment, which starts from an empty model.
    void restore() const
    {
        gaFields = fields;
        gaGroups = groups;
        gaOmodList = omods;
        giNrOfFields = nrOfFields;
        gaDomains = domains;
        gaFieldTypes = fieldTypes;
        gaUnlistedFieldTypes = unlistedFieldTypes;
        gaZoomTypes = zoomTypes;
        gaDataAlignments = dataAlignments;
        gaLabelPositions = labelPositions;
        gaDataTypes = dataTypes;
    }
};

// A field's or a group's element as "f<slot> <element> <value>" or
// "g<index> ...", a byte as its number.
QString elementValue(const QString &record, const QString &element)
{
    const qsizetype index = record.mid(1).toInt();
    QVariant value;
    if (record.startsWith(QLatin1Char('g'))) {
        for (const tGroupElement &e : groupElements()) {
            if (element == QLatin1String(e.name))
                value = gvGroupValue(gaGroups[size_t(index)], e.member);
        }
    } else {
        for (const tFieldElement &e : fieldElements()) {
            if (element == QLatin1String(e.name))
                value = gvFieldValue(gaFields[size_t(index)], e.member);
        }
    }
    const QString text
        = value.typeId() == QMetaType::UChar ? QString::number(value.toInt()) : value.toString();
    return QStringLiteral("%1 %2 %3").arg(record, element, text);
}

// A copy's lines from its definition on, without the parent and next links
// of its own item, which name the items beside it where it stands.
QStringList definitionLines(const QString &copy)
{
    QStringList lines = documentLines(copy.mid(copy.indexOf(QStringLiteral("<definition>"))));
    for (const char *link : {"lparentfield", "lnextfield"}) {
        const QString own = QStringLiteral("\t\t\t\t<%1>").arg(QLatin1String(link));
        lines.removeIf([&own](const QString &line) { return line.startsWith(own); });
    }
    return lines;
}

// Sets a value the paste shows in place of the document's: "element value"
// for the copied item itself, "path:element value" for the item at the
// path of child positions below it ("0.1": the second child of its first).
bool showValue(CopiedItem &item, const QString &line)
{
    QString element = line.section(QLatin1Char(' '), 0, 0);
    CopiedItem *at = &item;
    if (element.contains(QLatin1Char(':'))) {
        const QStringList path = element.section(QLatin1Char(':'), 0, 0).split(QLatin1Char('.'));
        for (const QString &step : path) {
            const qsizetype child = step.toInt();
            if (child < 0 || child >= at->children.size())
                return false;
            at = &at->children[child];
        }
        element = element.section(QLatin1Char(':'), 1);
    }
    if (!at->values.contains(element))
        return false;
    at->values.insert(element, line.section(QLatin1Char(' '), 1));
    return true;
}

} // namespace

class TestPaste : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanupTestCase();
    void groupNumbersAndGrowth();
    void omodsAboveTheDesign();
    void alignmentIds_data();
    void alignmentIds();
    void pictureSizes();
    void originRules_data();
    void originRules();
    void textRowFlag_data();
    void textRowFlag();
    void oneLevelDeep();
    void roundTripMembers_data();
    void roundTripMembers();
    void hasDefinition_data();
    void hasDefinition();
    void refusedDocuments_data();
    void refusedDocuments();
    void valuesOfTheSheet_data();
    void valuesOfTheSheet();
    void valueRefusedOnlyInACopy();
    void ownCopiesOfALoadedDesign_data();
    void ownCopiesOfALoadedDesign();
    void pasteComesBackAsStored_data();
    void pasteComesBackAsStored();
    void textReplacedAfterEnabling();
    void enablingReadsOncePerChange();
    void freeFieldSlots_data();
    void freeFieldSlots();
    void reusedGroupSlotStartsFresh();
    void fieldWithoutPlaceLeavesNothing();
    void mutatedDocuments();
    void largestGeneratedGroup();

private:
    // The demo design in its dictionary, made once for the rows of
    // pasteComesBackAsStored and started afresh for each of them; gone
    // before any other test runs.
    std::unique_ptr<DemoRoundTrip> m_trip;
};

void TestPaste::init()
{
    if (QLatin1String(QTest::currentTestFunction()) != QLatin1String("pasteComesBackAsStored"))
        m_trip.reset();
}

void TestPaste::cleanupTestCase()
{
    m_trip.reset();
}

void TestPaste::groupNumbersAndGrowth()
{
    ClipboardEnvironment env;
    // Groups in use up to slot 7; g_1 holds the sub-groups g_2 and g_3.
    DesignBuilder b(env.tree(), 8);
    Node *g1 = b.group(b.form(), 1);
    b.field(b.group(g1, 2), 1, 10);
    b.field(b.group(g1, 3), 2, 20);
    for (qint32 i = 4; i <= 7; ++i)
        b.field(b.group(b.form(), i), i - 1, qint16(i * 10));
    gRebuildPointers();
    QCOMPARE(qint32(gaGroups.size()), 8);
    QList<qint16> before;
    for (const tGroup &g : gaGroups)
        before << g.Grpi;

    env.copy(QStringLiteral("g_1"));
    env.pasteAt(QStringLiteral("g_0"));

    QCOMPARE(qint32(gaGroups.size()), 11);
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(gaGroups[size_t(i)].Grpi, before.at(i));
    QCOMPARE(gaGroups[8].Grpi, qint16(9));
    QCOMPARE(gaGroups[9].Grpi, qint16(10));
    QCOMPARE(gaGroups[10].Grpi, qint16(11));
    QCOMPARE(gaGroups[8].lParentGroup, qint16(0));
    QCOMPARE(gaGroups[8].lPreviousGroup, qint16(0));
    QCOMPARE(gaGroups[8].lNextGroup, qint16(0));
    QCOMPARE(gaGroups[8].lChildGroup, qint16(10));
    QCOMPARE(gaGroups[9].lNextGroup, qint16(11));
    QCOMPARE(gaGroups[10].lPreviousGroup, qint16(10));
    QVERIFY(env.node(QStringLiteral("g_8")));
    QCOMPARE(env.node(QStringLiteral("g_9"))->parent(), env.node(QStringLiteral("g_8")));
    QVERIFY(gbDesignChanged);
    QCOMPARE(logLines(QStringLiteral("Structure pasted")).size(), 1);
}

void TestPaste::omodsAboveTheDesign()
{
    ClipboardEnvironment env;
    DesignBuilder b(env.tree());
    b.field(b.group(b.form(), 1), 1, 10);
    Node *kid = b.field(b.group(b.form(), 2), 2, 5420);
    b.field(kid, 3, 5430);
    gRebuildPointers();
    const size_t entries = gaOmodList.size();

    env.copy(QStringLiteral("f_2"));
    env.pasteAt(QStringLiteral("g_1"));

    QCOMPARE(gaOmodList.size(), entries + 2);
    const tOmodEntry &first = gaOmodList[entries];
    const tOmodEntry &second = gaOmodList[entries + 1];
    QCOMPARE(first.nOmod, qint16(5440));
    QCOMPARE(second.nOmod, qint16(5450));
    QCOMPARE(gaFields[size_t(first.lFieldIndex)].sFieldName, gaFields[2].sFieldName);
    QCOMPARE(gaFields[size_t(first.lFieldIndex)].lChildField, qint16(5450));
    QCOMPARE(gaFields[size_t(second.lFieldIndex)].lParentField, qint16(5440));
    QVERIFY(env.node(gsFieldKey(second.lFieldIndex)));
}

void TestPaste::alignmentIds_data()
{
    QTest::addColumn<qint16>("stored");
    QTest::addColumn<int>("sign");
    QTest::newRow("default alignment") << qint16(-3) << -1;
    QTest::newRow("special alignment") << qint16(2) << 1;
    QTest::newRow("the form's grid") << qint16(0) << 0;
}

void TestPaste::alignmentIds()
{
    QFETCH(qint16, stored);
    QFETCH(int, sign);
    ClipboardEnvironment env;
    buildSmallDesign(env.tree());
    gaGroups[2].lAlignmentGroupId = stored;
    env.copy(QStringLiteral("g_2"));
    env.pasteAt(QStringLiteral("g_0"));
    QCOMPARE(gaGroups[3].Grpi, qint16(4));
    QCOMPARE(int(gaGroups[3].lAlignmentGroupId), sign * 3);
}

void TestPaste::pictureSizes()
{
    ClipboardEnvironment env;
    buildSmallDesign(env.tree());
    gaFields[5].lControl = 4;
    gaFields[5].iPictureWidth = 14;
    gaFields[5].iPictureHeight = 6;
    const QString document = env.copy(QStringLiteral("f_5"));
    env.pasteAt(QStringLiteral("g_2"));
    QCOMPARE(gaFields[6].iPictureWidth, qint16(14));
    QCOMPARE(gaFields[6].iPictureHeight, qint16(6));
    QVERIFY(env.node(QStringLiteral("p_6")));

    // A document written without the two sizes pastes them as 0.
    env.platform.clipboard.content
        = withoutLine(withoutLine(document, QStringLiteral("ipictureWidth")),
                      QStringLiteral("ipictureHeight"));
    env.pasteAt(QStringLiteral("g_2"));
    QCOMPARE(gaFields[7].lControl, 4);
    QCOMPARE(gaFields[7].iPictureWidth, qint16(0));
    QCOMPARE(gaFields[7].iPictureHeight, qint16(0));
}

void TestPaste::originRules_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("labels");
    QTest::addColumn<bool>("docu");
    QTest::newRow("same form") << "dmD01 00    ord1110m0001" << true << true;
    QTest::newRow("another form") << "dmD01 00    ord1110m0002" << true << false;
    QTest::newRow("another VRC") << "dmD02 00    ord1110m0001" << true << false;
    QTest::newRow("another package") << "xxD01 00    ord1110m0001" << false << false;
}

void TestPaste::originRules()
{
    QFETCH(QString, key);
    QFETCH(bool, labels);
    QFETCH(bool, docu);
    ClipboardEnvironment env;
    buildSmallDesign(env.tree());
    env.platform.clipboard.content = withValue(env.copy(QStringLiteral("g_1")),
                                               QStringLiteral("key306"), key);
    env.pasteAt(QStringLiteral("g_0"));
    const tGroup &g = gaGroups[3];
    QCOMPARE(g.Grpi, qint16(4));
    QCOMPARE(g.sLabelCode, labels ? QStringLiteral("dmgrp") : QString());
    QVERIFY(g.sFrameDesc.isEmpty());
    const qint32 slot = gvFieldIndexByOmod(g.lFirstField);
    QVERIFY(slot > 5);
    const tField &f = gaFields[size_t(slot)];
    QCOMPARE(f.sFieldName, QStringLiteral("dm.top"));
    QCOMPARE(f.sLabelCode, labels ? QStringLiteral("dmlab") : QString());
    // The label texts are the host's for the code, fetched as a load
    // fetches them: none here, without a host.
    QVERIFY(f.sLabelDescSO.isEmpty());
    QVERIFY(f.sLabelDescMO.isEmpty());
    QCOMPARE(f.bDocuAvailable, docu);
    QCOMPARE(f.bDocuChecked, docu);
}

void TestPaste::textRowFlag_data()
{
    // A field's texts, its default flag and its synchronised flag; whether
    // its pasted copy writes a text row.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<bool>("defaultFlag");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<bool>("changed");
    QTest::newRow("what a load leaves a field without a row") << "" << "" << false << false
                                                              << false;
    QTest::newRow("the expression 1") << "1" << "" << false << false << true;
    QTest::newRow("a default value") << "" << "x" << true << false << true;
    QTest::newRow("a default value without its flag") << "" << "x" << false << false << false;
    QTest::newRow("synchronised") << "" << "" << false << true << true;
}

// A pasted field writes its text row exactly where a load would leave it
// other texts without one (those of a new record: no expression, no
// default value, not synchronised); its texts are those the next load
// reads back, a default value only with its flag.
void TestPaste::textRowFlag()
{
    QFETCH(QString, expression);
    QFETCH(QString, defaultValue);
    QFETCH(bool, defaultFlag);
    QFETCH(bool, sync);
    QFETCH(bool, changed);
    ClipboardEnvironment env;
    buildSmallDesign(env.tree());
    gaFields[5].sInpRefExpr = expression;
    gaFields[5].sDefaultValue = defaultValue;
    gaFields[5].bDefault = defaultFlag;
    gaFields[5].bSyncField = sync;
    env.copy(QStringLiteral("f_5"));
    env.pasteAt(QStringLiteral("g_2"));
    const tField &f = gaFields[6];
    QCOMPARE(f.bChanged302, changed);
    QVERIFY(f.bChanged && f.bChanged301 && f.bChanged308);
    QCOMPARE(f.sInpRefExpr, expression);
    QCOMPARE(f.sDefaultValue, defaultFlag ? defaultValue : QString());
    QCOMPARE(f.bSyncField, sync);
}

void TestPaste::oneLevelDeep()
{
    ClipboardEnvironment env;
    buildSmallDesign(env.tree());
    const qsizetype live = std::count_if(gaFields.begin(), gaFields.end(),
                                         [](const tField &f) { return f.lFieldId > 0; });
    env.copy(QStringLiteral("f_1"));
    env.pasteAt(QStringLiteral("g_0"), 1);
    QCOMPARE(std::count_if(gaFields.begin(), gaFields.end(),
                           [](const tField &f) { return f.lFieldId > 0; }),
             live + 1);
    const tField &f = gaFields[6];
    QCOMPARE(f.sFieldName, QStringLiteral("dm.top"));
    QVERIFY(!f.bFieldInSingleOcc);
    QVERIFY(f.bFieldInMultiOcc);
    QVERIFY(f.bInitialHidden && f.bInitialHiddenOverview && f.bInitialHiddenDetails);
    QVERIFY(env.node(QStringLiteral("f_6")));
    QCOMPARE(env.node(QStringLiteral("f_6"))->childCount(), 0);
}

void TestPaste::roundTripMembers_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("labels");
    QTest::addColumn<bool>("docu");
    QTest::newRow("same form") << "dmD01 00    ord1110m0001" << true << true;
    QTest::newRow("another form") << "dmD01 00    ord1110m0009" << true << false;
    QTest::newRow("another package") << "qqD01 00    ord1110m0001" << false << false;
}

// Every member the document carries comes back as it was copied from a
// field as a load gives it back, for
// values at the edges of their kinds, of the host columns they are stored
// in and of what the property sheet lets in (a box that takes digits only
// none below 0 and no more digits than it takes, the unit expression no
// double quote, a list or the options their entries) and texts with
// every special character as long as their columns take, but for what a
// document from another form or package leaves out; the numbers the paste
// renumbers are left out.
void TestPaste::roundTripMembers()
{
    QFETCH(QString, key);
    QFETCH(bool, labels);
    QFETCH(bool, docu);
    ClipboardEnvironment env;
    buildSmallDesign(env.tree());
    tField &f = gaFields[5];
    int n = 0;
    for (const tFieldElement &e : fieldElements()) {
        if (n++ >= kClipboardFieldElements)
            break;
        const qint32 width = glFieldElementWidth(QString::fromLatin1(e.name));
        const QString box = QString::fromLatin1(e.box);
        // The lowest and highest value a list or the options give.
        const QHash<QString, std::pair<qint64, qint64>> choices = {
            {QStringLiteral("cboLabelPosition"), {1, 3}}, {QStringLiteral("cboFieldZoom"), {0, 3}},
            {QStringLiteral("cboDataAli"), {0, 3}},       {QStringLiteral("cboYesValue"), {0, 255}},
            {QStringLiteral("cboLinkedValue"), {0, 255}}, {QStringLiteral("cboFieldType"), {0, 5}},
            {QString::fromLatin1(kControlTypeOptions), {0, 10}}};
        const QString choice = QString::fromLatin1(e.choice);
        std::visit(
            [&f, n, width, &box, &e, &choice, &choices](auto pointer) {
                using T = std::remove_reference_t<decltype(f.*pointer)>;
                if constexpr (std::is_same_v<T, QString>) {
                    QString text = QStringLiteral("<a & 'b' \"c\" &lt; %1>").arg(n);
                    if (!box.isEmpty() && !gbBoxCouldHold(box, text))
                        text.remove(QLatin1Char('"'));
                    f.*pointer = text.left(width);
                } else if constexpr (std::is_same_v<T, bool>) {
                    f.*pointer = n % 2 == 0;
                } else {
                    const qint64 digits = glLongestNumberOf(box);
                    qint64 highest = qint64(std::pow(10.0, digits > 0 ? qMin<qint64>(width, digits)
                                                                      : width))
                        - 1;
                    qint64 lowest = (!box.isEmpty() && gbTakesDigitsOnly(box)) || e.notNegative
                        ? 0
                        : -(qint64(std::pow(10.0, width - 1)) - 1);
                    if (choices.contains(choice)) {
                        lowest = choices.value(choice).first;
                        highest = choices.value(choice).second;
                    }
                    f.*pointer = T(n % 3 == 0
                                       ? qMax<qint64>(std::numeric_limits<T>::min(), lowest)
                                       : (n % 3 == 1
                                              ? qMin<qint64>(std::numeric_limits<T>::max(), highest)
                                              : 0));
                }
            },
            e.member);
    }
    f.sDomainCode.clear();
    f.lControl = 5;
    // The field as the next load gives it back (its members a load derives
    // from others set from them, those fetched from the host fetched), so
    // that its copy must paste every member as it stands.
    mReadPastedFieldsBack({5});
    QCOMPARE(valuesTheSheetRefuses(), QStringList());
    const tField copied = f;
    env.platform.clipboard.content
        = withValue(env.copy(QStringLiteral("f_5")), QStringLiteral("key306"), key);
    env.pasteAt(QStringLiteral("g_2"));
    const tField &pasted = gaFields[6];
    const QStringList labelElements = {"slabelcode", "slabeldescso", "slabeldescmo"};
    const QStringList docuElements = {"bdocuavailable", "bdocuchecked"};
    n = 0;
    for (const tFieldElement &e : fieldElements()) {
        if (n >= kClipboardFieldElements)
            break;
        const QString name = QString::fromLatin1(e.name);
        QVariant expected = gvFieldValue(copied, e.member);
        if (!labels && labelElements.contains(name))
            expected = QString();
        if (!docu && docuElements.contains(name))
            expected = false;
        if (n < 1 || n > 5)
            QCOMPARE(gvFieldValue(pasted, e.member), expected);
        ++n;
    }
}

void TestPaste::hasDefinition_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("expected");
    QTest::newRow("fresh copy") << "" << true;
    QTest::newRow("empty clipboard") << "empty" << false;
    QTest::newRow("plain text") << "plain" << false;
    QTest::newRow("one character of a value removed") << "shorter" << false;
    QTest::newRow("no qme_id") << "noid" << false;
    QTest::newRow("no definition") << "nodefinition" << false;
    QTest::newRow("qme_id not a number") << "x" << false;
    QTest::newRow("qme_id without its blank") << "noblank" << false;
    // Decided from the start and the end of the text and its length.
    QTest::newRow("words before the copy") << "after" << false;
    QTest::newRow("words after the copy") << "trailing" << false;
    QTest::newRow("longer than any copy the editor makes") << "long" << false;
}

void TestPaste::hasDefinition()
{
    QFETCH(QString, change);
    QFETCH(bool, expected);
    ClipboardEnvironment env;
    buildSmallDesign(env.tree());
    QString text = env.copy(QStringLiteral("g_2"));
    const QString id = msGetElementValue(1, QStringLiteral("qme_id"), text);
    if (change == QLatin1String("empty"))
        text.clear();
    else if (change == QLatin1String("plain"))
        text = QStringLiteral("some words");
    else if (change == QLatin1String("shorter"))
        text.replace(QStringLiteral("dm.other"), QStringLiteral("dm.othe"));
    else if (change == QLatin1String("noid"))
        text.remove(QRegularExpression(QStringLiteral("<qme_id>.*</qme_id>")));
    else if (change == QLatin1String("nodefinition"))
        text.replace(QStringLiteral("definition>"), QStringLiteral("defin>"));
    else if (change == QLatin1String("x"))
        text.replace(QStringLiteral("<qme_id>") + id, QStringLiteral("<qme_id> x"));
    else if (change == QLatin1String("noblank"))
        text.replace(QStringLiteral("<qme_id>") + id, QStringLiteral("<qme_id>") + id.trimmed());
    else if (change == QLatin1String("after"))
        text.prepend(QStringLiteral("some words "));
    else if (change == QLatin1String("trailing"))
        text += QStringLiteral(" some words");
    else if (change == QLatin1String("long"))
        // Still a copy with its right check value, but padded with blanks
        // beyond the longest copy: not ours, whatever follows its start.
        text += QString(glLargestCopyLength(), QLatin1Char(' '));
    env.platform.clipboard.content = text;
    QCOMPARE(gbClipboardHasDefinition(), expected);
}

void TestPaste::refusedDocuments_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("group number 0") << "grpi0";
    QTest::newRow("group number 3 of one group") << "grpi3";
    QTest::newRow("negative link") << "negative";
    QTest::newRow("unclosed field") << "unclosed";
    QTest::newRow("no field name in the first item") << "noname";
    QTest::newRow("omod 0") << "omod0";
    QTest::newRow("one omod twice") << "omodtwice";
    QTest::newRow("an element twice") << "elementtwice";
    QTest::newRow("an unknown element") << "unknown";
    QTest::newRow("a number that is a word") << "word";
    QTest::newRow("a byte out of range") << "byte";
    QTest::newRow("a group under a field") << "groupunderfield";
    QTest::newRow("text between tags") << "stray";
    QTest::newRow("two items in the definition") << "twoitems";
    QTest::newRow("new omod above 16 bits") << "overflow";
    QTest::newRow("neither field nor group") << "noitem";
    // What stands before and after the body.
    QTest::newRow("a field inside the declaration") << "declfield";
    QTest::newRow("group tokens inside the declaration") << "declgroups";
    QTest::newRow("2,000,000 group tokens inside the declaration") << "declgroups2m";
    QTest::newRow("a declaration without its version") << "declnoversion";
    // Values beyond the host columns they end in.
    QTest::newRow("a field name one longer than its column") << "name18";
    QTest::newRow("a 50 MiB field name") << "name50m";
    QTest::newRow("a label length beyond its column") << "label10000";
    QTest::newRow("picture width 999999999999") << "picturewidth";
    QTest::newRow("picture height -70000") << "pictureheight";
    // Links that name their own item, or that do not follow the nesting.
    QTest::newRow("a first field whose next link names itself") << "nextself";
    QTest::newRow("a group whose child-group link names itself") << "childgroupself";
    QTest::newRow("a child link to an omod outside the document") << "childoutside";
    QTest::newRow("a next link that skips a field") << "nextskips";
    QTest::newRow("the copied group linked to a group of the design") << "topnext";
    QTest::newRow("a group number outside the group columns") << "grpi10000";
    // Texts that are not the editor's kind of document, each named so.
    QTest::newRow("a document type declaration") << "doctype";
    QTest::newRow("a document type declaration with entities") << "doctypesubset";
    QTest::newRow("a replacement character in a label text") << "fffd";
    QTest::newRow("a replacement character and a wrong check value") << "fffdcheck";
    QTest::newRow("fields nested 402 deep") << "deep";
    QTest::newRow("fields nested 400 deep, their links not followed") << "deep400";
    QTest::newRow("a tag that is not closed") << "notxml";
}

void TestPaste::refusedDocuments()
{
    QFETCH(QString, kind);
    ClipboardEnvironment env;
    buildSmallDesign(env.tree());
    const QString group = env.copy(QStringLiteral("g_1"));
    const QString field = env.copy(QStringLiteral("f_1"));
    QString text;
    if (kind == QLatin1String("grpi0"))
        text = withValue(group, QStringLiteral("grpi"), QStringLiteral(" 0"));
    else if (kind == QLatin1String("grpi3"))
        text = withValue(group, QStringLiteral("grpi"), QStringLiteral(" 3"));
    else if (kind == QLatin1String("negative"))
        text = withValue(field, QStringLiteral("lnextfield"), QStringLiteral("-20"), 1);
    else if (kind == QLatin1String("unclosed"))
        text = withoutLine(field, QStringLiteral("</field>"), 0);
    else if (kind == QLatin1String("noname"))
        text = withoutLine(field, QStringLiteral("<sfieldname>"), 0);
    else if (kind == QLatin1String("omod0"))
        text = withValue(field, QStringLiteral("nomod"), QStringLiteral(" 0"), 2);
    else if (kind == QLatin1String("omodtwice"))
        text = withValue(field, QStringLiteral("nomod"), QStringLiteral(" 10"), 2);
    else if (kind == QLatin1String("elementtwice"))
        text = withCheckValue(QString(field).replace(
            QStringLiteral("<bdefault>False</bdefault>"),
            QStringLiteral("<bdefault>False</bdefault><bdefault>True</bdefault>")));
    else if (kind == QLatin1String("unknown"))
        text = withCheckValue(QString(field).replace(QStringLiteral("<bdefault>"),
                                                     QStringLiteral("<bdefaults>")));
    else if (kind == QLatin1String("word"))
        text = withValue(field, QStringLiteral("iyesvalue"), QStringLiteral("yes"));
    else if (kind == QLatin1String("byte"))
        text = withValue(field, QStringLiteral("lfieldtype"), QStringLiteral(" 256"));
    else if (kind == QLatin1String("groupunderfield"))
        text = withCheckValue(QString(field).replace(
            QStringLiteral("\t\t</field>\r\n\t</definition>"),
            QStringLiteral("\t\t") + msGetElementValue(1, QStringLiteral("definition"), group).trimmed()
                + QStringLiteral("\r\n\t\t</field>\r\n\t</definition>")));
    else if (kind == QLatin1String("stray"))
        text = withCheckValue(QString(field).replace(QStringLiteral("</fieldprops>"),
                                                     QStringLiteral("x</fieldprops>")));
    else if (kind == QLatin1String("twoitems"))
        text = withCheckValue(QString(field).replace(
            QStringLiteral("\t</definition>"),
            msGetElementValue(1, QStringLiteral("definition"), field).mid(2)
                + QStringLiteral("\t</definition>")));
    else if (kind == QLatin1String("overflow"))
        text = withValue(field, QStringLiteral("nomod"), QStringLiteral(" 32760"), 1);
    else if (kind == QLatin1String("noitem"))
        text = withCheckValue(QStringLiteral("<body><header><qme_id> 0</qme_id><key306>")
                              + msGetFormKey()
                              + QStringLiteral("</key306></header><definition> x </definition></body>"));
    else if (kind == QLatin1String("declfield"))
        // The check value counts the definition only: it stays right.
        text = QString(group).replace(
            QStringLiteral("?>"),
            QStringLiteral(" ")
                + msGetElementValue(1, QStringLiteral("definition"), field).trimmed()
                + QStringLiteral("?>"));
    else if (kind == QLatin1String("declgroups"))
        text = QString(group).replace(
            QStringLiteral("?>"), QStringLiteral(" <group>").repeated(1000) + QStringLiteral("?>"));
    else if (kind == QLatin1String("declgroups2m"))
        text = QString(group).replace(
            QStringLiteral("?>"), QStringLiteral("<group>").repeated(2000000) + QStringLiteral("?>"));
    else if (kind == QLatin1String("declnoversion"))
        text = QString(group).replace(QStringLiteral("version="), QStringLiteral("versio="));
    else if (kind == QLatin1String("name18"))
        text = withValue(field, QStringLiteral("sfieldname"),
                         QStringLiteral("dm.").leftJustified(18, QLatin1Char('x')));
    else if (kind == QLatin1String("name50m"))
        text = withValue(field, QStringLiteral("sfieldname"),
                         QString(50 * 1024 * 1024, QLatin1Char('n')));
    else if (kind == QLatin1String("label10000"))
        text = withValue(field, QStringLiteral("ilabellengthso"), QStringLiteral(" 10000"));
    else if (kind == QLatin1String("picturewidth"))
        text = withValue(field, QStringLiteral("ipictureWidth"), QStringLiteral(" 999999999999"));
    else if (kind == QLatin1String("pictureheight"))
        text = withValue(field, QStringLiteral("ipictureHeight"), QStringLiteral("-70000"));
    else if (kind == QLatin1String("nextself"))
        text = withValue(group, QStringLiteral("lnextfield"), QStringLiteral(" 10"));
    else if (kind == QLatin1String("childgroupself"))
        text = withValue(group, QStringLiteral("lchildgroup"), QStringLiteral(" 1"));
    else if (kind == QLatin1String("childoutside"))
        text = withValue(field, QStringLiteral("lchildfield"), QStringLiteral(" 90"));
    else if (kind == QLatin1String("nextskips"))
        // f_2's next link names its own child f_3 in place of f_4.
        text = withValue(group, QStringLiteral("lnextfield"), QStringLiteral(" 30"), 1);
    else if (kind == QLatin1String("topnext"))
        text = withValue(group, QStringLiteral("lnextgroup"), QStringLiteral(" 2"));
    else if (kind == QLatin1String("grpi10000")) {
        // A design whose groups reach slot 9998: the copy's group would be
        // number 10000.
        tGroup freeGroup;
        freeGroup.Grpi = -1;
        gaGroups.resize(9999, freeGroup);
        gaGroups[9998].Grpi = 9999;
        text = group;
    }
    // A copy's start and its end with an item nested depth deep: the
    // property block of f_5, which has no children, once per level.
    const auto nested = [&field](int depth) {
        const QString props = field.mid(field.indexOf(QStringLiteral("<fieldprops>")))
                                  .section(QStringLiteral("</fieldprops>"), 0, 0)
            + QStringLiteral("</fieldprops>");
        const QString head = field.left(field.indexOf(QStringLiteral("<definition>")) + 12);
        return withCheckValue(head + (QStringLiteral("<field>") + props).repeated(depth)
                              + QStringLiteral("</field>").repeated(depth)
                              + QStringLiteral("</definition></body>"));
    };
    QString box = kPasteRefusedText;
    if (kind == QLatin1String("doctype")) {
        text = QString(group).replace(QStringLiteral("?>\r\n"),
                                      QStringLiteral("?>\r\n<!DOCTYPE body>\r\n"));
        box = kPasteNotADocumentText.arg(kPasteDocumentTypeReason);
    } else if (kind == QLatin1String("doctypesubset")) {
        text = QString(group).replace(
            QStringLiteral("?>\r\n"),
            QStringLiteral("?>\r\n<!DOCTYPE body [<!ENTITY a \"x>y\"> <!ENTITY b '&a;&a;'>]>"));
        box = kPasteNotADocumentText.arg(kPasteDocumentTypeReason);
    } else if (kind == QLatin1String("fffd")) {
        text = withValue(field, QStringLiteral("slabeldescso"), QStringLiteral("a\ufffdb"));
        box = kPasteNotADocumentText.arg(kPasteNotUtf8Reason);
    } else if (kind == QLatin1String("fffdcheck")) {
        // Bytes read as a replacement character each: the check value
        // counted two characters where the text has three.
        text = withValue(field, QStringLiteral("slabeldescso"), QStringLiteral("ab"))
                   .replace(QStringLiteral(">ab<"), QStringLiteral(">\ufffd\ufffd\ufffd<"));
        box = kPasteNotADocumentText.arg(kPasteNotUtf8Reason);
    } else if (kind == QLatin1String("deep")) {
        text = nested(402);
        box = kPasteNotADocumentText.arg(kPasteTooDeepReason.arg(kDeepestPastedItem));
    } else if (kind == QLatin1String("deep400")) {
        text = nested(400);
    } else if (kind == QLatin1String("notxml")) {
        text = withCheckValue(QString(field).replace(QStringLiteral("<bdefault>False</bdefault>"),
                                                     QStringLiteral("<bdefault>False</bdefaul>")));
        box = kPasteNotADocumentText.arg(kPasteNotXmlReason);
    } else if (kind == QLatin1String("unclosed") || kind == QLatin1String("unknown")
               || kind == QLatin1String("twoitems") || kind == QLatin1String("declfield")
               || kind == QLatin1String("declgroups") || kind == QLatin1String("declnoversion")) {
        box = kPasteNotADocumentText.arg(kPasteNotXmlReason);
    } else if (kind == QLatin1String("groupunderfield")) {
        // The group's label text, taken out of its copy unescaped, holds a
        // tag of its own.
        box = kPasteNotADocumentText.arg(kPasteNotXmlReason);
    }
    // A copy in every other way, with one value that would not come back
    // as written: its box names the item, the value and the element.
    const QHash<QString, QStringList> namedValues {
        {QStringLiteral("word"), {"field \"dm.top\"", "yes", "iyesvalue"}},
        {QStringLiteral("byte"), {"field \"dm.top\"", "256", "lfieldtype"}},
        {QStringLiteral("name18"), {"field 1", "dm.xxxxxxxxxxxxxxx", "sfieldname"}},
        {QStringLiteral("label10000"), {"field \"dm.top\"", "10000", "ilabellengthso"}},
        {QStringLiteral("picturewidth"), {"field \"dm.top\"", "999999999999", "ipictureWidth"}},
        {QStringLiteral("pictureheight"), {"field \"dm.top\"", "-70000", "ipictureHeight"}},
    };
    if (const QStringList named = namedValues.value(kind); !named.isEmpty())
        box = kPasteValueRefusedText.arg(named.at(0), named.at(1), named.at(2));
    if (kind == QLatin1String("fffdcheck"))
        QVERIFY(!gbHasDefinition(text));
    else
        QVERIFY(gbHasDefinition(text));
    // Paste is enabled for a text that is a copy but for what its box
    // names.
    if (box != kPasteRefusedText && !kind.startsWith(QLatin1String("decl"))
        && kind != QLatin1String("unclosed"))
        QVERIFY(gbLooksLikeCopy(text));

    gRebuildPointers();
    const QStringList dump = modelDump();
    const QStringList state = modelState();
    const bool changed = gbDesignChanged;
    env.platform.clipboard.content = text;
    env.platform.prompts.expectMessage(box, vbExclamation);
    QElapsedTimer timer;
    timer.start();
    env.pasteAt(QStringLiteral("g_0"));
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY(env.platform.prompts.verifyAllShown());
    QCOMPARE(env.platform.prompts.shown().size(), 1);
    QCOMPARE(env.platform.prompts.shown().first().text, box);
    QCOMPARE(modelState(), state);
    QCOMPARE(modelDump(), dump);
    QCOMPARE(gbDesignChanged, changed);
}

void TestPaste::valuesOfTheSheet_data()
{
    // A copy of the small design's g_1, g_2 or f_1 with one value of one item
    // (the nth element of its name) replaced as the document writes it.
    // Pasted, the record reads the value back; refused, the one box names
    // the item, the value as read and the element.
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("nth");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("reads");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("shown");
    // A value the item is given first ("element value"): a control type
    // of 4 makes it a picture.
    QTest::addColumn<QString>("first");

    const QString f1 = QStringLiteral("f_1");
    const QString g1 = QStringLiteral("g_1");
    const QString top = QStringLiteral("field \"dm.top\"");
    const QString asPicture = QStringLiteral("lcontrol  4");
    const auto pasted = [](const char *row, const QString &copy, const char *element, int nth,
                           const QString &value, const char *record, const QString &reads,
                           const QString &first = QString()) {
        QTest::newRow(row) << copy << element << nth << value << record << reads << QString()
                           << QString() << first;
    };
    const auto refused = [](const char *row, const QString &copy, const char *element, int nth,
                            const QString &value, const QString &item, const QString &shown,
                            const QString &first = QString()) {
        QTest::newRow(row) << copy << element << nth << value << QString() << QString() << item
                           << shown << first;
    };

    // Boxes that take digits only: 0 and up; the label sizes as their boxes
    // keep them, a height of 1 to 3 lines and a length of up to 70, or 0,
    // which a row the host wrote without a height holds.
    pasted("label height 0", f1, "ilabelheightso", 0, " 0", "f6", "0");
    pasted("label height 1", f1, "ilabelheightso", 0, " 1", "f6", "1");
    refused("label height 5", f1, "ilabelheightso", 0, " 5", top, "5");
    refused("label height -1", f1, "ilabelheightso", 0, "-1", top, "-1");
    refused("label height -9", f1, "ilabelheightso", 0, "-9", top, "-9");
    pasted("label length 0", f1, "ilabellengthso", 0, " 0", "f6", "0");
    refused("label length 71", f1, "ilabellengthso", 0, " 71", top, "71");
    refused("label length -9", f1, "ilabellengthso", 0, "-9", top, "-9");
    pasted("linked MO label length 999", f1, "ilabellengthmo", 0, " 999", "f6", "999");
    refused("MO label length -1", f1, "ilabellengthmo", 0, "-1", top, "-1");
    pasted("MO label height 0", f1, "ilabelheightmo", 0, " 0", "f6", "0");
    pasted("MO label height 3", f1, "ilabelheightmo", 0, " 3", "f6", "3");
    // A one-line MO label as long as a field's display length beyond 70.
    pasted("MO label length 90 of a field of 90", f1, "ilabellengthmo", 0, " 90", "f6", "90",
           QStringLiteral("imaxdisplen  90"));
    refused("MO label length 90 of a field of 89", f1, "ilabellengthmo", 0, " 90", top, "90",
            QStringLiteral("imaxdisplen  89"));
    refused("MO label height -9", f1, "ilabelheightmo", 0, "-9", top, "-9");
    pasted("maximum display length 0", f1, "imaxdisplen", 0, " 0", "f6", "0");
    refused("maximum display length -999", f1, "imaxdisplen", 0, "-999", top, "-999");
    pasted("maximum input length 999", f1, "imaxinplen", 0, " 999", "f6", "999");
    refused("maximum input length -1", f1, "imaxinplen", 0, "-1", top, "-1");
    pasted("start position 0", f1, "istartposofstring", 0, " 0", "f6", "0");
    refused("start position -1", f1, "istartposofstring", 0, "-1", top, "-1");
    // The load reads an element of 0 as 1.
    pasted("element 0", f1, "ielement", 0, " 0", "f6", "1");
    refused("element -1", f1, "ielement", 0, "-1", top, "-1");
    // A picture's display height is its own height, which the picture's box
    // takes in three digits (0 in the small design); a field's display
    // height box takes two.
    pasted("display height of a picture, 150", f1, "ifieldheight", 1, " 150", "f7", "0",
           asPicture);
    pasted("display height 99", f1, "ifieldheight", 1, " 99", "f7", "99");
    refused("display height 100", f1, "ifieldheight", 1, " 100",
            QStringLiteral("field \"dm.kid\""), "100");
    refused("display height -1 of a child", f1, "ifieldheight", 1, "-1",
            QStringLiteral("field \"dm.kid\""), "-1");
    // A field that is no picture holds in its picture sizes what the load
    // reads from the columns it shares with the picture's: its display
    // length (0 in the small design) and no height.
    pasted("picture width 999", f1, "ipictureWidth", 3, " 999", "f9", "0");
    pasted("picture width 999 of a picture", f1, "ipictureWidth", 3, " 999", "f9", "999",
           asPicture);
    refused("picture width -1 of a picture", f1, "ipictureWidth", 3, "-1",
            QStringLiteral("field \"dm.kid2\""), "-1", asPicture);
    refused("picture height that is no number", f1, "ipictureHeight", 2, "x",
            QStringLiteral("field \"dm.grand\""), "x");
    refused("picture height -1 of a picture", f1, "ipictureHeight", 2, "-1",
            QStringLiteral("field \"dm.grand\""), "-1", asPicture);
    // No box of its sheet shows a field's picture sizes, and what a copy
    // holds there is what the load reads: the column it shares with the
    // maximum display length, which a domain fills with up to four digits.
    pasted("picture width 1200 of a field that is no picture", f1, "ipictureWidth", 3, " 1200",
           "f9", "0");
    pasted("picture height -1 of a field that is no picture", f1, "ipictureHeight", 2, "-1", "f8",
           "0");
    pasted("group columns 0", g1, "igroupwidth", 0, " 0", "g3", "0");
    pasted("group columns 9", g1, "igroupwidth", 0, " 9", "g3", "9");
    refused("group columns -1", g1, "igroupwidth", 0, "-1", QStringLiteral("group \"dmgrp\""), "-1");
    // A group without a label code is named by its place in the copy.
    refused("group columns -1 without a label code", QStringLiteral("g_2"), "igroupwidth", 0, "-1",
            QStringLiteral("group 1"), "-1");
    refused("a field's label height -9 in a group copy", g1, "ilabelheightso", 0, "-9", top, "-9");

    // Names: no control character, no character of the code page's upper
    // half; capitals, which the name check lowers, are let in.
    pasted("field name in capitals", f1, "sfieldname", 0, "DM.TOP", "f6", "DM.TOP");
    pasted("field name with a tilde", f1, "sfieldname", 0, "dm.top~", "f6", "dm.top~");
    pasted("field name with a blank", f1, "sfieldname", 0, "dm top", "f6", "dm top");
    refused("field name with an omega", f1, "sfieldname", 0, QStringLiteral("dm.\u03a9"),
            QStringLiteral("field 1"), QStringLiteral("dm.\u03a9"));
    // Characters that show nothing or turn the text around are named by
    // their codes in the box.
    refused("field name with U+200B", f1, "sfieldname", 0, QStringLiteral("dmord100.orn\u200bo"),
            QStringLiteral("field 1"), "dmord100.orn<U+200B>o");
    refused("field name with U+FFFE", f1, "sfieldname", 0, QStringLiteral("dm\ufffe"),
            QStringLiteral("field 1"), "dm<U+FFFE>");
    refused("field name with U+2028", f1, "sfieldname", 2, QStringLiteral("dm\u2028x"),
            QStringLiteral("field 3"), "dm<U+2028>x");
    refused("field name with U+202E", f1, "sfieldname", 0, QStringLiteral("\u202edm.x"),
            QStringLiteral("field 1"), "<U+202E>dm.x");
    // The name box is mandatory: an empty or blank name is refused.
    refused("empty field name", f1, "sfieldname", 0, "", QStringLiteral("field 1"), "");
    refused("blank field name of a child", f1, "sfieldname", 1, "   ", QStringLiteral("field 2"),
            "   ");
    pasted("field name of one character", f1, "sfieldname", 0, "x", "f6", "x");
    // A field whose name is refused is named by its place in the copy.
    refused("field name ending in U+0001", f1, "sfieldname", 0, QStringLiteral("dm.top\u0001"),
            QStringLiteral("field 1"), "dm.top<U+0001>");
    refused("field name with DEL", f1, "sfieldname", 1, QStringLiteral("dm.kid\u007f"),
            QStringLiteral("field 2"), "dm.kid<U+007F>");
    refused("field name with e acute", f1, "sfieldname", 3, QStringLiteral("caf\u00e9"),
            QStringLiteral("field 4"), QStringLiteral("caf\u00e9"));
    refused("a field name with U+0001 in a group copy", g1, "sfieldname", 1,
            QStringLiteral("dm.kid\u0001"), QStringLiteral("field 2"), "dm.kid<U+0001>");

    // Codes and other texts typed in one line: no control character.
    pasted("label code with a blank", f1, "slabelcode", 0, "dm lab", "f6", "dm lab");
    refused("label code with U+0001", f1, "slabelcode", 0, QStringLiteral("dmlab\u0001"), top,
            "dmlab<U+0001>");
    refused("domain code with U+0085", f1, "sdomaincode", 0, QStringLiteral("dm\u0085"), top,
            "dm<U+0085>");
    refused("domain package with a tab", f1, "sdomainpackage", 0, "d\t", top, "d<U+0009>");
    refused("message with U+001F", f1, "smessage", 0, QStringLiteral("m\u001f"), top, "m<U+001F>");
    refused("zoom target with U+0001", f1, "szoomto", 0, QStringLiteral("z\u0001"), top,
            "z<U+0001>");
    refused("zoom return field with a line feed", f1, "szoomreturnfield", 0, "r\ns", top,
            "r<U+000A>s");
    refused("search field with U+0001", f1, "ssearchfield", 0, QStringLiteral("s\u0001"), top,
            "s<U+0001>");
    refused("icon with U+0001", f1, "siconname", 0, QStringLiteral("i\u0001"), top, "i<U+0001>");
    refused("display format with U+0001", f1, "sdisplayformat", 0, QStringLiteral("f\u0001"), top,
            "f<U+0001>");
    refused("group label code with U+0001", g1, "slabelcode", 0, QStringLiteral("grp\u0001"),
            QStringLiteral("group 1"), "grp<U+0001>");
    refused("a field's label code with U+0001 in a group copy", g1, "slabelcode", 1,
            QStringLiteral("dmlab\u0001"), top, "dmlab<U+0001>");
    pasted("unit expression in single quotes", f1, "slanguageunitexpression", 0, "&apos;kg&apos;",
           "f6", "'kg'");
    refused("unit expression in double quotes", f1, "slanguageunitexpression", 0,
            "&quot;kg&quot;", top, "\"kg\"");

    // Texts of several lines: line feeds and tabs.
    pasted("expression of two lines", f1, "sinprefexpr", 0, "a\nb", "f6", "a\nb");
    pasted("default value with a tab", f1, "sdefaultvalue", 0, "a\tb", "f6", "a\tb",
           QStringLiteral("bdefault True"));
    refused("expression with U+0001", f1, "sinprefexpr", 0, QStringLiteral("a\u0001b"), top,
            "a<U+0001>b");
    refused("default value with a carriage return", f1, "sdefaultvalue", 0, "a\rb", top,
            "a<U+000D>b");

    // Codes: printable ASCII only.
    refused("label code with U+200B", f1, "slabelcode", 0, QStringLiteral("dmlab\u200b"), top,
            "dmlab<U+200B>");
    refused("domain code with e acute", f1, "sdomaincode", 0, QStringLiteral("caf\u00e9"), top,
            QStringLiteral("caf\u00e9"));
    refused("message code with U+00A0", f1, "smessage", 0, QStringLiteral("m\u00a0"), top,
            QStringLiteral("m\u00a0"));
    pasted("message code with a tilde", f1, "smessage", 0, "m~", "f6", "m~");

    // Texts no box takes are not looked at: the label texts are the host's
    // for the label code, fetched as a load fetches them (none without a
    // host), and a default value keeps every character.
    pasted("label text with a tab", f1, "slabeldescso", 0, "a\tb", "f6", "");
    pasted("label text with U+202E", f1, "slabeldescso", 0, QStringLiteral("a\u202eb"), "f6",
           "");
    pasted("default value with e acute", f1, "sdefaultvalue", 0, QStringLiteral("caf\u00e9"),
           "f6", QStringLiteral("caf\u00e9"), QStringLiteral("bdefault True"));

    // Numbers no longer than their boxes, where no domain, link or label
    // fills the box.
    pasted("start position 999", f1, "istartposofstring", 0, " 999", "f6", "999");
    refused("start position 1000", f1, "istartposofstring", 0, " 1000", top, "1000");
    pasted("element 999", f1, "ielement", 0, " 999", "f6", "999");
    refused("element 1000", f1, "ielement", 0, " 1000", top, "1000");
    refused("picture width 1000 of a picture", f1, "ipictureWidth", 3, " 1000",
            QStringLiteral("field \"dm.kid2\""), "1000", asPicture);
    refused("picture height 1000 of a picture", f1, "ipictureHeight", 0, " 1000", top, "1000",
            asPicture);
    pasted("picture height 1000 of a field that is no picture", f1, "ipictureHeight", 0, " 1000",
           "f6", "0");
    // The label's own sizes are no longer than the boxes' three digits.
    refused("label height 999", f1, "ilabelheightso", 0, " 999", top, "999");
    refused("label height 1000", f1, "ilabelheightso", 0, " 1000", top, "1000");
    refused("MO label height 1000", f1, "ilabelheightmo", 0, " 1000", top, "1000");
    pasted("label length 999", f1, "ilabellengthso", 0, " 999", "f6", "999");
    refused("label length 1000", f1, "ilabellengthso", 0, " 1000", top, "1000");
    refused("label height 1000 of a picture", f1, "ilabelheightso", 3, " 1000",
            QStringLiteral("field \"dm.kid2\""), "1000", asPicture);
    // The MO label length takes the field's display length, and a domain
    // fills the maximum lengths: as many digits as their host columns, four.
    pasted("MO label length 1000", f1, "ilabellengthmo", 0, " 1000", "f6", "1000");
    pasted("MO label length 9999", f1, "ilabellengthmo", 0, " 9999", "f6", "9999");
    pasted("maximum input length 1000, which a domain may set", f1, "imaxinplen", 0, " 1000",
           "f6", "1000");
    refused("display height 1000 of a child", f1, "ifieldheight", 1, " 1000",
            QStringLiteral("field \"dm.kid\""), "1000");
    refused("group columns 10", g1, "igroupwidth", 0, " 10", QStringLiteral("group \"dmgrp\""),
            "10");
    pasted("maximum display length 1000, which a domain may set", f1, "imaxdisplen", 0, " 1000",
           "f6", "1000");

    // Lengths and sizes the sheet computes: never negative.
    pasted("field length 0", f1, "ifieldlenght", 0, " 0", "f6", "0");
    refused("field length -1", f1, "ifieldlenght", 0, "-1", top, "-1");
    refused("field length -9", f1, "ifieldlenght", 0, "-9", top, "-9");
    pasted("table elements 0", f1, "ntablenrofelelements", 0, " 0", "f6", "0");
    refused("table elements -1", f1, "ntablenrofelelements", 0, "-1", top, "-1");

    // Values of lists: an entry of the list.
    pasted("label position 3", f1, "llabelposition", 0, " 3", "f6", "3");
    pasted("label position 2 of a child", f1, "llabelposition", 1, " 2", "f7", "2");
    // 0 is what a row the host wrote without a label position holds.
    pasted("label position 0", f1, "llabelposition", 0, " 0", "f6", "0");
    refused("label position 4", f1, "llabelposition", 0, " 4", top, "4");
    refused("label position 999", f1, "llabelposition", 0, " 999", top, "999");
    refused("label position -1", f1, "llabelposition", 0, "-1", top, "-1");
    pasted("zoom type 3", f1, "nzoomfield", 0, " 3", "f6", "3");
    // The load reads a zoom type of 0, that of a field that never had one,
    // as 1.
    pasted("zoom type 0 of a field that never had one", f1, "nzoomfield", 0, " 0", "f6", "1");
    refused("zoom type 4", f1, "nzoomfield", 0, " 4", top, "4");
    refused("zoom type -1", f1, "nzoomfield", 0, "-1", top, "-1");
    // The alignment list offers 2 and 3; 0 is stored without the list, and
    // "none" (1) is a value of its enumeration.
    pasted("data alignment 0", f1, "idataali", 0, " 0", "f6", "0");
    pasted("data alignment 1", f1, "idataali", 0, " 1", "f6", "1");
    pasted("data alignment 3", f1, "idataali", 0, " 3", "f6", "3");
    refused("data alignment 4", f1, "idataali", 0, " 4", top, "4");
    refused("data alignment -1", f1, "idataali", 0, "-1", top, "-1");
    // A domain's constants, 1 to 255, or none picked.
    pasted("yes value 255", f1, "iyesvalue", 0, " 255", "f6", "255");
    refused("yes value 256", f1, "iyesvalue", 0, " 256", top, "256");
    refused("yes value -1", f1, "iyesvalue", 0, "-1", top, "-1");
    pasted("linked value 0", f1, "ilinkedconst", 0, " 0", "f6", "0");
    refused("linked value -1", f1, "ilinkedconst", 0, "-1", top, "-1");
    // The field type: a value of the host's list, "input only" (3) too,
    // which the sheet does not offer, or 0, a row's default.
    pasted("field type 0", f1, "lfieldtype", 0, " 0", "f6", "0");
    pasted("field type 3, input only", f1, "lfieldtype", 0, " 3", "f6", "3");
    pasted("field type 5 of a child", f1, "lfieldtype", 1, " 5", "f7", "5");
    refused("field type 6", f1, "lfieldtype", 0, " 6", top, "6");
    refused("field type 99", f1, "lfieldtype", 0, " 99", top, "99");
    refused("field type 99 in a group copy", g1, "lfieldtype", 1,  " 99",
            QStringLiteral("field \"dm.kid\""), "99");
    // The control type: a value one of the options stores.
    pasted("control type 0", f1, "lcontrol", 0, " 0", "f6", "0");
    pasted("control type 10", f1, "lcontrol", 0, " 10", "f6", "10");
    refused("control type 9", f1, "lcontrol", 0, " 9", top, "9");
    refused("control type 11", f1, "lcontrol", 0, " 11", top, "11");
    refused("control type -7", f1, "lcontrol", 0, "-7", top, "-7");
}

// A copy is pasted exactly when every value typed into a box of the
// property sheet is one the box lets in; a refused copy changes nothing and
// its one box says which value of which item it is.
void TestPaste::valuesOfTheSheet()
{
    QFETCH(QString, copy);
    QFETCH(QString, element);
    QFETCH(int, nth);
    QFETCH(QString, value);
    QFETCH(QString, record);
    QFETCH(QString, reads);
    QFETCH(QString, item);
    QFETCH(QString, shown);
    QFETCH(QString, first);

    ClipboardEnvironment env;
    buildSmallDesign(env.tree());
    QString text = env.copy(copy);
    if (!first.isEmpty())
        text = withValue(text, first.section(QLatin1Char(' '), 0, 0),
                         first.section(QLatin1Char(' '), 1), nth);
    text = withValue(text, element, value, nth);
    QVERIFY(gbHasDefinition(text));
    QVERIFY(text.contains(QLatin1Char('>') + value + QStringLiteral("</") + element));
    gRebuildPointers();
    const QStringList dump = modelDump();
    const QStringList state = modelState();
    gbDesignChanged = false;
    env.platform.clipboard.content = text;
    const QString target = copy.startsWith(QLatin1String("g_")) ? QStringLiteral("g_0")
                                                                : QStringLiteral("g_2");

    if (!item.isEmpty()) {
        const QString box = kPasteValueRefusedText.arg(item, shown, element);
        env.platform.prompts.expectMessage(box, vbExclamation);
        env.pasteAt(target);
        QVERIFY(env.platform.prompts.verifyAllShown());
        QCOMPARE(env.platform.prompts.shown().size(), 1);
        QCOMPARE(env.platform.prompts.shown().first().text, box);
        QCOMPARE(modelState(), state);
        QCOMPARE(modelDump(), dump);
        QVERIFY(!gbDesignChanged);
        QCOMPARE(logLines(box).size(), 1);
        return;
    }
    env.pasteAt(target);
    QVERIFY(env.platform.prompts.verifyAllShown());
    QVERIFY(gbDesignChanged);
    const qsizetype index = record.mid(1).toInt();
    QVariant read;
    if (record.startsWith(QLatin1Char('g'))) {
        for (const tGroupElement &e : groupElements()) {
            if (element == QLatin1String(e.name))
                read = gvGroupValue(gaGroups[size_t(index)], e.member);
        }
    } else {
        QVERIFY(env.node(gsFieldKey(qint32(index))));
        for (const tFieldElement &e : fieldElements()) {
            if (element == QLatin1String(e.name))
                read = gvFieldValue(gaFields[size_t(index)], e.member);
        }
    }
    // A byte is compared as its number.
    QCOMPARE(read.typeId() == QMetaType::UChar ? QString::number(read.toInt()) : read.toString(),
             reads);
    QCOMPARE(valuesTheSheetRefuses(), QStringList());
}

// A text that is no copy at all is refused as such, even where a value of
// it is one no box lets in.
void TestPaste::valueRefusedOnlyInACopy()
{
    ClipboardEnvironment env;
    buildSmallDesign(env.tree());
    const QString field = env.copy(QStringLiteral("f_1"));
    const QString unknown = withCheckValue(
        withValue(field, QStringLiteral("ilabelheightso"), QStringLiteral("-9"))
            .replace(QStringLiteral("<bdefault>"), QStringLiteral("<bdefaults>")));
    const QString twice = withValue(
        withValue(field, QStringLiteral("ilabelheightso"), QStringLiteral("-9")),
        QStringLiteral("nomod"), QStringLiteral(" 10"), 2);
    // The unknown element's start tag does not match its end tag.
    const QString notXml = kPasteNotADocumentText.arg(kPasteNotXmlReason);
    for (const auto &[text, box] : {std::pair {unknown, notXml}, std::pair {twice, kPasteRefusedText}}) {
        QVERIFY(gbHasDefinition(text));
        const QStringList state = modelState();
        env.platform.clipboard.content = text;
        env.platform.prompts.expectMessage(box, vbExclamation);
        env.pasteAt(QStringLiteral("g_2"));
        QVERIFY(env.platform.prompts.verifyAllShown());
        QCOMPARE(env.platform.prompts.shown().last().text, box);
        QCOMPARE(modelState(), state);
    }
}

void TestPaste::ownCopiesOfALoadedDesign_data()
{
    // The demo design with its rows changed as a stored design may hold
    // them, loaded as the start-up loads it; a node of it is copied and the
    // copy pasted at target. loaded holds values the load gave the records,
    // "f<slot> <element> <value>".
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("loaded");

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

    QTest::newRow("a stored label position of 0")
        << QStringList {update("kxadv308", 1, QStringLiteral("lpos = 0"))} << "f_1" << "g_1"
        << QStringList {"f1 llabelposition 0"};
    QTest::newRow("field type 3, input only")
        << QStringList {update("kxadv301", 1, QStringLiteral("typf = 3"))} << "f_1" << "g_1"
        << QStringList {"f1 lfieldtype 3"};
    QTest::newRow("a field row with every column at its default")
        << (QStringList {update("kxadv308", 5, QStringLiteral("next = 150"))}
            + bareField(15, "dmord100.bare", QString()))
        << "f_15" << "g_1"
        << QStringList {"f15 llabelposition 0", "f15 lfieldtype 0", "f15 lcontrol 0",
                        "f15 idataali 0", "f15 nzoomfield 1", "f15 ielement 1",
                        "f15 ilabelheightso 0", "f15 ilabelheightmo 0", "f15 ilabellengthmo 0",
                        "f15 imaxdisplen 0", "f15 ipictureWidth 0", "f15 istartposofstring 0",
                        "f15 iyesvalue 0"};
    QTest::newRow("a picture row with every other column at its default")
        << (QStringList {update("kxadv308", 5, QStringLiteral("next = 160"))}
            + bareField(16, "dmord100.pict", QStringLiteral("4")))
        << "p_16" << "g_1"
        << QStringList {"f16 lcontrol 4", "f16 ipictureWidth 0", "f16 ipictureHeight 0",
                        "f16 llabelposition 0"};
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
                        "f3 lcontrol 0"};
    QTest::newRow("lengths of 1200 stored from a domain, no longer linked")
        << QStringList {update("kxadv301", 3, QStringLiteral("maxd = 1200, mxdl = 2, "
                                                             "maxi = 1200, mxil = 2, flen = 1200")),
                        update("kxadv308", 3, QStringLiteral("llmo = 1200"))}
        << "f_3" << "g_1"
        << QStringList {"f3 imaxdisplen 1200", "f3 imaxinplen 1200", "f3 ipictureWidth 1200",
                        "f3 ilabellengthmo 1200", "f3 ifieldlenght 1200"};
    QTest::newRow("the details group with defaults in its fields")
        << QStringList {update("kxadv308", 9, QStringLiteral("lpos = 0, za_adju = 0")),
                        update("kxadv301", 8, QStringLiteral("zoom = 0, elem = 0, typf = 0"))}
        << "g_2" << "g_0"
        << QStringList {"f9 llabelposition 0", "f8 nzoomfield 1", "f8 ielement 1",
                        "f8 lfieldtype 0"};
    // The upgrade of a design stored at form version 1 gives its own
    // values as it loads (label heights of 1, MO label lengths of 999).
    QTest::newRow("a design upgraded from form version 1")
        << QStringList {QStringLiteral("UPDATE kxadv315 SET za_revi = 1 WHERE vers = 'D01' AND cfrm = '1110m0001' "
                                       "AND grpi = 1"),
                        update("kxadv308", 1, QStringLiteral("lhso = 0, llmo = 0"))}
        << "g_1" << "g_0" << QStringList {"f1 ilabelheightso 1", "f1 ilabellengthmo 999"};
}

// Every copy the editor makes of a design it loaded pastes back whole: the
// dictionary's defaults of a row the host wrote, the values the load reads
// them as, the lengths a domain gave and the upgrade's values are all
// taken, and the pasted records are those copied.
void TestPaste::ownCopiesOfALoadedDesign()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, copied);
    QFETCH(QString, target);
    QFETCH(QStringList, loaded);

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

void TestPaste::pasteComesBackAsStored_data()
{
    // A copy of a node of the demo design with values of its own item
    // changed ("element value", as the document writes it), pasted on the
    // overview group. refused names the element whose value the one box
    // names, with the item and the value as shown; otherwise the records
    // show every value of the document but for shown ("element value"),
    // which the load derives from the others, and the Save stores them, or
    // its column check refuses them (beyondColumns).
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("beyondColumns");

    const auto pasted = [](const char *row, const char *copied, const QStringList &changes,
                           const QStringList &shown = {}, bool beyondColumns = false) {
        QTest::newRow(row) << copied << changes << QString() << QString() << QString() << shown
                           << beyondColumns;
    };
    const auto refused = [](const char *row, const char *copied, const QStringList &changes,
                            const char *element, const char *item, const QString &value) {
        QTest::newRow(row) << copied << changes << element << item << value << QStringList()
                           << false;
    };
    const char *dsca = "field \"dmcom010.dsca\"";

    const char *picture = "field \"picture.field\"";

    pasted("a copy of a field as it is", "f_3", {});
    pasted("a copy of a group as it is", "g_2", {});
    pasted("a copy of a picture as it is", "p_14", {});

    // The field length the load computes from the display length, shown
    // at once; the Save's column check refuses a field it pushes beyond
    // the last column.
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
}

// An accepted paste is what the store writes and the next load reads back:
// the pasted records, copied, hold every value of the document as it
// stands (as a copy writes it) but for those the load derives from the
// others, which the paste shows at once; stored and loaded again, the copy
// of the same records is the same, the load finds nothing to change and a
// second Save stores too. A value that would not come back as the document
// has it is refused, with the box that names it, and nothing is pasted.
void TestPaste::pasteComesBackAsStored()
{
    QFETCH(QString, copied);
    QFETCH(QStringList, changes);
    QFETCH(QString, refused);
    QFETCH(QString, item);
    QFETCH(QString, value);
    QFETCH(QStringList, shown);
    QFETCH(bool, beyondColumns);

    if (!m_trip) {
        m_trip = std::make_unique<DemoRoundTrip>();
        QVERIFY2(m_trip->start(), qPrintable(m_trip->reason()));
    } else {
        QVERIFY(m_trip->restart());
    }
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
    const QString target = QStringLiteral("g_1");
    const QStringList before = modelState();
    const QStringList designBefore = describedDesign(env.tree());
    if (!refused.isEmpty()) {
        const QString box = kPasteValueRefusedText.arg(item, value, refused);
        env.platform.prompts.expectMessage(box, vbExclamation);
        env.pasteAt(target);
        QVERIFY(env.platform.prompts.verifyAllShown());
        QCOMPARE(env.platform.prompts.shown().size(), boxesBefore + 1);
        QCOMPARE(env.platform.prompts.shown().last().text, box);
        QCOMPARE(modelState(), before);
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

    env.messages.records.clear();
    const DemoRoundTrip::Saved saved = trip.save();
    if (beyondColumns) {
        QCOMPARE(int(saved), int(DemoRoundTrip::Saved::BeyondColumns));
        QCOMPARE(env.messages.records.size(), 1);
        return;
    }
    QCOMPARE(int(saved), int(DemoRoundTrip::Saved::Stored));
    // The Save stores what the paste showed.
    const std::optional<CopiedItem> stored = trip.copiedItem(key);
    QVERIFY(stored);
    QCOMPARE(describedItem(*stored), describedItem(*pastedItem));
    QCOMPARE(describedDesign(env.tree(), key), designBefore);
    // The next start loads all of it, shows no box and changes nothing.
    QVERIFY(trip.load());
    QVERIFY2(trip.loadBoxes.isEmpty(), qPrintable(trip.loadBoxes.join(QStringLiteral("; "))));
    QVERIFY(!trip.loadChanged);
    const std::optional<CopiedItem> loaded = trip.copiedItem(key);
    QVERIFY(loaded);
    QCOMPARE(describedItem(*loaded), describedItem(*pastedItem));
    QCOMPARE(describedDesign(env.tree(), key), designBefore);
    QCOMPARE(int(trip.save()), int(DemoRoundTrip::Saved::Stored));
}

// The Edit menu asks before every Shift or Ctrl key: a clipboard that says
// when it changed is read once per change, one that does not at every ask.
void TestPaste::enablingReadsOncePerChange()
{
    ClipboardEnvironment env;
    buildSmallDesign(env.tree());
    const QString copy = env.copy(QStringLiteral("g_2"));
    StringClipboard &board = env.platform.clipboard;
    board.content = QStringLiteral("some words");
    board.changes = 7;
    board.reads = 0;
    QVERIFY(!gbClipboardHasDefinition());
    QVERIFY(!gbClipboardHasDefinition());
    QCOMPARE(board.reads, 1);

    // Another program puts a copy there.
    board.content = copy;
    ++board.changes;
    QVERIFY(gbClipboardHasDefinition());
    QVERIFY(gbClipboardHasDefinition());
    QCOMPARE(board.reads, 2);

    // Changes not followed: every ask reads.
    board.changes = 0;
    board.content = QStringLiteral("some words");
    QVERIFY(!gbClipboardHasDefinition());
    QVERIFY(!gbClipboardHasDefinition());
    QCOMPARE(board.reads, 4);
}

void TestPaste::textReplacedAfterEnabling()
{
    ClipboardEnvironment env;
    buildSmallDesign(env.tree());
    env.copy(QStringLiteral("g_2"));
    env.platform.clipboard.changes = 1;
    QVERIFY(gbClipboardHasDefinition());
    // Another program puts a text there that has no item at all, and the
    // clipboard's signal of the change has not come yet: the Edit menu
    // still answers from its last reading, the paste reads what is there.
    env.platform.clipboard.content = QStringLiteral("<qme_id>x</qme_id>");
    QVERIFY(gbClipboardHasDefinition());
    gRebuildPointers();
    const QStringList dump = modelDump();
    env.platform.prompts.expectMessage(kPasteRefusedText, vbExclamation);
    env.pasteAt(QStringLiteral("g_0"));
    QVERIFY(env.platform.prompts.verifyAllShown());
    QCOMPARE(modelDump(), dump);
}

void TestPaste::freeFieldSlots_data()
{
    QTest::addColumn<qint32>("slots");
    QTest::addColumn<bool>("pasted");
    QTest::newRow("two free slots") << 5 << false;
    QTest::newRow("three free slots") << 6 << true;
}

// g_1 holds f_1 with its children f_2 and f_3; the copy of f_1 needs three
// field slots.
void TestPaste::freeFieldSlots()
{
    QFETCH(qint32, slots);
    QFETCH(bool, pasted);
    ClipboardEnvironment env;
    DesignBuilder b(env.tree(), 20, slots);
    Node *top = b.field(b.group(b.form(), 1), 1, 10, 5, QStringLiteral("dm.top"));
    b.field(top, 2, 20, 5, QStringLiteral("dm.kid"));
    b.field(top, 3, 30, 5, QStringLiteral("dm.kid2"));
    gRebuildPointers();
    QCOMPARE(glFreeFieldSlots(), slots - 3);
    env.copy(QStringLiteral("f_1"));
    const QStringList state = modelState();
    // Taking the last free slot warns as every insert does; a copy that
    // does not fit changes nothing and says so, with no restart asked for.
    if (pasted)
        env.platform.prompts.expectMessage(kOutOfResourcesText, vbOKOnly);
    else
        env.platform.prompts.expectMessage(kPasteNoRoomText.arg(3).arg(2), vbExclamation);
    env.pasteAt(QStringLiteral("g_1"));
    QVERIFY(env.platform.prompts.verifyAllShown());
    if (!pasted) {
        QCOMPARE(modelState(), state);
        return;
    }
    QCOMPARE(gaFields[4].sFieldName, QStringLiteral("dm.top"));
    QCOMPARE(gaFields[6].sFieldName, QStringLiteral("dm.kid2"));
    QVERIFY(env.node(QStringLiteral("f_6")));
    QCOMPARE(glFreeFieldSlots(), 0);
    QVERIFY(gbOutOfResources);
}

void TestPaste::reusedGroupSlotStartsFresh()
{
    ClipboardEnvironment env;
    buildSmallDesign(env.tree());
    // Slot 3 held a stored selection group that was deleted.
    tGroup &old = gaGroups[3];
    old.Grpi = -1;
    old.bStored = true;
    old.bSelectionGroup = true;
    old.sParentTable = QStringLiteral("dmcom010");
    old.bRichView = true;
    old.bButtonGroupOnDashboard = true;
    old.nHostGrpi = 4;
    env.copy(QStringLiteral("g_2"));
    env.pasteAt(QStringLiteral("g_0"));
    const tGroup &g = gaGroups[3];
    QCOMPARE(g.Grpi, qint16(4));
    QVERIFY(!g.bSelectionGroup);
    QCOMPARE(g.sParentTable, QString());
    QVERIFY(!g.bRichView);
    QVERIFY(!g.bButtonGroupOnDashboard);
    QVERIFY(g.bStored);
    QCOMPARE(g.nHostGrpi, qint16(4));
}

void TestPaste::fieldWithoutPlaceLeavesNothing()
{
    ClipboardEnvironment env;
    buildSmallDesign(env.tree());
    // f_6 is the first child of f_4, which follows f_2 under f_1: no field
    // can be placed at f_6.
    DesignBuilder::fieldAt(6);
    {
        Node *f4 = env.node(QStringLiteral("f_4"));
        Node *added = env.tree().add(f4, NodeTree::Child, QStringLiteral("f_6"), QStringLiteral("x"));
        Q_UNUSED(added);
        tField &f = gaFields[6];
        f.lFieldId = 6;
        f.nOmod = 45;
        f.sFieldName = QStringLiteral("dm.deep");
        f.sNodeKey = QStringLiteral("f_6");
        giNrOfFields = 6;
    }
    gRebuildPointers();
    env.copy(QStringLiteral("f_5"));
    gbDesignChanged = false;
    const QStringList state = modelState();
    env.pasteAt(QStringLiteral("f_6"));
    QCOMPARE(modelState(), state);
    QVERIFY(!gbDesignChanged);
    QCOMPARE(logLines(QStringLiteral("Structure pasted")).size(), 1);
}

// Variants of a valid copy made by a fixed seed: lines and characters
// deleted, doubled and swapped, numbers replaced; each with its check value
// made right again. None may crash or hang: each is refused with the model
// unchanged, or pasted, after which the link rebuild finds nothing wrong.
void TestPaste::mutatedDocuments()
{
    ClipboardEnvironment env;
    CountingPrompts boxes;
    buildSmallDesign(env.tree());
    const QString original = env.copy(QStringLiteral("g_1"));
    const QStringList lines = documentLines(original);
    const QStringList numbers = {QStringLiteral(" 0"), QStringLiteral("-1"),
                                 QStringLiteral(" 32767"), QStringLiteral(" 99999"),
                                 QStringLiteral("word")};
    QRandomGenerator random(20261215);
    int refused = 0;
    int pasted = 0;
    for (int variant = 0; variant < 2000; ++variant) {
        QStringList changed = lines;
        QString text;
        const int kind = random.bounded(6);
        const int at = random.bounded(int(changed.size()));
        if (kind == 0) {
            changed.removeAt(at);
        } else if (kind == 1) {
            changed.insert(at, changed.at(at));
        } else if (kind == 2 && at + 1 < changed.size()) {
            changed.swapItemsAt(at, at + 1);
        } else if (kind == 3) {
            QString l = changed.at(at);
            if (!l.isEmpty())
                l.remove(random.bounded(int(l.size())), 1);
            changed[at] = l;
        } else if (kind == 4) {
            QString l = changed.at(at);
            if (!l.isEmpty()) {
                const int c = random.bounded(int(l.size()));
                l.insert(c, l.at(c));
            }
            changed[at] = l;
        } else {
            QString l = changed.at(at);
            static const QRegularExpression value(QStringLiteral(">( ?-?[0-9]+)</"));
            const QRegularExpressionMatch m = value.match(l);
            if (m.hasMatch())
                l.replace(m.capturedStart(1), m.capturedLength(1),
                          numbers.at(random.bounded(int(numbers.size()))));
            changed[at] = l;
        }
        text = withCheckValue(changed.join(QStringLiteral("\r\n")));

        buildSmallDesign(env.tree());
        const QStringList state = modelState();
        boxes.texts.clear();
        env.messages.records.clear();
        env.platform.clipboard.content = text;
        env.pasteAt(QStringLiteral("g_0"));
        if (std::any_of(boxes.texts.cbegin(), boxes.texts.cend(), isPasteRefusal)) {
            ++refused;
            QCOMPARE(modelState(), state);
        } else {
            ++pasted;
            env.messages.records.clear();
            gRebuildPointers();
            QVERIFY2(env.messages.records.isEmpty(), qPrintable(text));
            QCOMPARE(valuesTheSheetRefuses(), QStringList());
        }
    }
    QVERIFY(refused > 0);
    QVERIFY(pasted > 0);
}

// The largest group of the generated 999-field design, copied, still
// pastes whole: every field of it comes back with its node, and every value
// within its column.
void TestPaste::largestGeneratedGroup()
{
    ClipboardEnvironment env;
    CountingPrompts boxes;
    generateDesign(env.tree(), 999, 1);
    gRebuildPointers();
    const auto fieldsBelow = [](const Node *node) {
        qint32 count = 0;
        QList<const Node *> open {node};
        while (!open.isEmpty()) {
            const Node *n = open.takeLast();
            for (const Node *c = n->firstChild(); c; c = c->next()) {
                count += gbIsFieldKey(c->key()) ? 1 : 0;
                open << c;
            }
        }
        return count;
    };
    const Node *largest = nullptr;
    qint32 most = 0;
    QList<const Node *> open {env.node(QStringLiteral("g_0"))};
    QStringList refused;
    qint32 fieldParents = 0;
    while (!open.isEmpty()) {
        const Node *n = open.takeLast();
        for (const Node *c = n->firstChild(); c; c = c->next()) {
            // The copy of every group under the form (which holds every
            // group below it) and that of a few fields with children pass
            // the check.
            const bool group = gbIsGroupKey(c->key());
            const bool top = n->key() == QLatin1String("g_0");
            if ((group && top) || (!group && c->childCount() > 0 && fieldParents++ < 5)) {
                qint32 needed = 0;
                if (!gbPastableDocument(env.copy(c->key()), 0, needed))
                    refused << c->key();
            }
            if (!group)
                continue;
            open << c;
            if (const qint32 count = fieldsBelow(c); count > most) {
                most = count;
                largest = c;
            }
        }
    }
    QCOMPARE(refused, QStringList());
    QVERIFY(largest);
    QVERIFY2(most > 20, qPrintable(QString::number(most)));
    const QString document = env.copy(largest->key());
    QVERIFY(gbClipboardHasDefinition());
    // Room for the copy beside the design, as a load leaves spare slots.
    tField freeSlot;
    freeSlot.lFieldId = -1;
    gaFields.resize(gaFields.size() + size_t(most), freeSlot);
    const qint32 nodesBefore = env.tree().count();
    env.pasteAt(QStringLiteral("g_0"));
    QCOMPARE(boxes.texts, QStringList());
    QVERIFY(env.tree().count() >= nodesBefore + most);
    QCOMPARE(gaFields[1000].sFieldName,
             elementValues(document, QStringLiteral("sfieldname")).first());
    QCOMPARE(valuesBeyondColumns(), QStringList());
    QCOMPARE(valuesTheSheetRefuses(), QStringList());
}

QTEST_GUILESS_MAIN(TestPaste)
#include "tst_paste.moc"
