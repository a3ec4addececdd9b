// Paste without a window: the new numbers, what a paste keeps by where the
// document comes from, the one-level-deep copy, the check value, a text
// that changed after Paste was enabled, the free field slots a copy needs
// and the largest group of a generated design pasted whole. The documents
// the paste refuses, the round trip through the dictionary and the mutated
// copies are tests of their own (tst_pasterefusals, tst_pasteroundtrip,
// tst_pastemutations).

#include "DesignGenerator.h"
#include "PasteTestSupport.h"
#include "layout/DesignChecks.h"

#include <QElapsedTimer>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace qme;
using namespace qme::test;

class TestPaste : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
    void textReplacedAfterEnabling();
    void enablingReadsOncePerChange();
    void freeFieldSlots_data();
    void freeFieldSlots();
    void reusedGroupSlotStartsFresh();
    void fieldWithoutPlaceLeavesNothing();
    void largestGeneratedGroup();
};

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
    QVERIFY(gRebuildPointers());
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
    QVERIFY(gRebuildPointers());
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
    QTest::newRow("what a load leaves a field without a row") << "1" << "" << false << false
                                                              << false;
    QTest::newRow("no expression") << "" << "" << false << false << true;
    QTest::newRow("a default value") << "1" << "x" << true << false << true;
    QTest::newRow("a default value without its flag") << "1" << "x" << false << false << false;
    QTest::newRow("synchronised") << "1" << "" << false << true << true;
}

// A pasted field writes its text row exactly where a load would leave it
// other texts without one (those of a new field: the expression "1", no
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
        // From another form, a multi-occurrence label of no height is
        // pasted one line high; a field with a domain has none: of no
        // length and no text.
        if (!docu && copied.iLabelHeightMO < 1) {
            const bool domain = !copied.sDomainPackage.isEmpty();
            if (name == QLatin1String("ilabelheightmo"))
                expected = QVariant::fromValue(qint16(1));
            else if (domain && name == QLatin1String("ilabellengthmo"))
                expected = QVariant::fromValue(qint16(0));
            else if (domain && name == QLatin1String("slabeldescmo"))
                expected = QString();
        }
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
    QVERIFY(gRebuildPointers());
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
    QTest::newRow("three free slots, every one needed") << 6 << false;
    QTest::newRow("four free slots") << 7 << true;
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
    QVERIFY(gRebuildPointers());
    QCOMPARE(glFreeFieldSlots(), slots - 3);
    env.copy(QStringLiteral("f_1"));
    const QStringList state = modelState();
    // A copy that does not fit with the last free slot kept changes nothing
    // and says so, with no restart asked for: taking the last free slot
    // would run the reserve out for the run, though every field was made.
    if (!pasted)
        env.platform.prompts.expectMessage(
            kPasteNoRoomText.arg(3).arg(glFreeFieldSlots() - 1), vbExclamation);
    env.pasteAt(QStringLiteral("g_1"));
    QVERIFY(env.platform.prompts.verifyAllShown());
    QCOMPARE(env.platform.prompts.shown().size(), pasted ? 0 : 1);
    QVERIFY(!gbOutOfResources);
    if (!pasted) {
        QCOMPARE(modelState(), state);
        return;
    }
    QCOMPARE(gaFields[4].sFieldName, QStringLiteral("dm.top"));
    QCOMPARE(gaFields[6].sFieldName, QStringLiteral("dm.kid2"));
    QVERIFY(env.node(QStringLiteral("f_6")));
    QCOMPARE(glFreeFieldSlots(), 1);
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
    QVERIFY(gRebuildPointers());
    env.copy(QStringLiteral("f_5"));
    gbDesignChanged = false;
    const QStringList state = modelState();
    env.pasteAt(QStringLiteral("f_6"));
    QCOMPARE(modelState(), state);
    QVERIFY(!gbDesignChanged);
    QCOMPARE(logLines(QStringLiteral("Structure pasted")).size(), 1);
}

// The largest group of the generated 999-field design, copied, still
// pastes whole into the design without it: every field of it comes back
// with its node, and every value within its column.
void TestPaste::largestGeneratedGroup()
{
    ClipboardEnvironment env;
    CountingPrompts boxes;
    generateDesign(env.tree(), 999, 1);
    QVERIFY(gRebuildPointers());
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
    // The copied group taken out of the design, so that the copy fits the
    // 999 fields a Save stores once more.
    QList<const Node *> below {largest};
    while (!below.isEmpty()) {
        const Node *n = below.takeLast();
        const qint32 index = glKeyIndex(n->key());
        if (gbIsGroupKey(n->key()))
            gaGroups[size_t(index)].Grpi = -1;
        else
            gaFields[size_t(index)].lFieldId = -1;
        for (const Node *c = n->firstChild(); c; c = c->next())
            below << c;
    }
    env.tree().remove(env.node(largest->key()));
    QVERIFY(gRebuildPointers());
    QCOMPARE(glActiveFieldCount(), 999 - most);
    const qint32 nodesBefore = env.tree().count();
    env.pasteAt(QStringLiteral("g_0"));
    QCOMPARE(boxes.texts, QStringList());
    QVERIFY(env.tree().count() >= nodesBefore + most);
    QCOMPARE(glActiveFieldCount(), 999);
    QCOMPARE(gaFields[size_t(pasteState().maPastedFields.first())].sFieldName,
             elementValues(document, QStringLiteral("sfieldname")).first());
    QCOMPARE(valuesBeyondColumns(), QStringList());
    QCOMPARE(valuesTheSheetRefuses(), QStringList());
}

QTEST_GUILESS_MAIN(TestPaste)
#include "tst_paste.moc"
