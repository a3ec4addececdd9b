/*
 * Checks how the fetchers of label texts, group captions and table field definitions pack what the
 * model lacks into request batches for the host, and how they store the answers. A test fills the
 * global model arrays through the add helpers, registers answers in a BatchHost, runs a fetch and
 * then looks at the received batches and at the arrays. Requests are strings of fixed-length
 * records, so the tests count and cut batches by record length. As the model is global, the
 * fixture is set up and torn down around each test function and data row.
 */
#include "StoreTestSupport.h"
#include "model/Domains.h"
#include "platform/NodeTree.h"
#include "store/DomainFetchers.h"
#include "store/LabelFetchers.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// BatchHost files the received batches under these names. The same strings also select the call
// that is made to fail and the call texts to look up, so they have to match the host's function
// names exactly.
const QString kLabelSetCall = QStringLiteral("get.label.set");
const QString kGroupSetCall = QStringLiteral("get.group.labels.set");
const QString kTableFieldSetCall = QStringLiteral("get.tablefield.set");

// The field-type enumeration with its workflow entry at 5.
void fillFieldTypes()
{
    // The list is indexed by type number, so six entries cover 0 to 5. Types 1 and 5 are the ones
    // fieldLabelRequests puts into lFieldType; the entries between them stay blank.
    gaFieldTypes.assign(6, tEnumEntry());
    gaFieldTypes[1] = {QStringLiteral("input"), QStringLiteral("Input"), 1};
    gaFieldTypes[5] = {QStringLiteral("workflow.status"), QStringLiteral("Workflow"), 5};
}

// Replaces whatever the slot held and returns a reference into gaFields. A later call that grows
// the array can move its elements, so a test has to be done with one reference before it adds a
// field in a higher slot. The field starts without label texts but as already checked against its
// table, so it takes part in label fetches and not in gFetchTableFieldInfo.
tField &addField(qint32 slot, const QString &labelCode = QString())
{
    // Slots skipped by the growth get the id -1, which marks them free. Filling slot 3 of an empty
    // array makes it four long, with slots 0 to 2 free.
    if (gaFields.size() <= size_t(slot)) {
        tField freeSlot;
        freeSlot.lFieldId = -1;
        gaFields.resize(size_t(slot) + 1, freeSlot);
    }
    tField &f = gaFields[size_t(slot)];
    f = tField();
    f.lFieldId = qint16(slot);
    f.sFieldName = QStringLiteral("field%1").arg(slot);
    f.sLabelCode = labelCode;
    f.iLabelLengthSO = 20;
    f.iLabelHeightSO = 1;
    f.iLabelLengthMO = 20;
    f.iLabelHeightMO = 1;
    f.iFieldLength = 10;
    f.bTableFieldChecked = true;
    // The count holds the highest slot in use, so filling a lower slot later must not reduce it.
    giNrOfFields = qMax<qint16>(giNrOfFields, qint16(slot));
    return f;
}

// Grpi is one more than the index: the group at index 1 has Grpi 2, as index 0 with Grpi 1 is the
// form's entry. The returned reference goes stale when a later call grows gaGroups.
tGroup &addGroup(qint32 index, const QString &labelCode)
{
    if (gaGroups.size() <= size_t(index)) {
        tGroup freeSlot;
        freeSlot.Grpi = -1;
        gaGroups.resize(size_t(index) + 1, freeSlot);
    }
    tGroup &g = gaGroups[size_t(index)];
    g = tGroup();
    g.Grpi = qint16(index + 1);
    g.sLabelCode = labelCode;
    return g;
}

// Rows skipped by the growth carry no free mark here, unlike fields and groups; they are plain
// default rows. The returned reference goes stale when a later call grows gaTableFields.
tTableField &addPickerRow(qint32 row, const QString &labelCode)
{
    if (gaTableFields.size() <= size_t(row))
        gaTableFields.resize(size_t(row) + 1);
    tTableField &r = gaTableFields[size_t(row)];
    r = tTableField();
    r.sTableName = QStringLiteral("dmord100");
    r.sFieldName = QStringLiteral("col%1").arg(row);
    r.sLabelCode = labelCode;
    // The key ties the row to its node in the picker's tree: groupCaptionsFromTheWindow adds a
    // node t_3 for row 3.
    r.sNodeKey = QStringLiteral("t_%1").arg(row);
    giNrOfTableFields = qMax<qint16>(giNrOfTableFields, qint16(row));
    return r;
}

// The number of request records of each batch a function received.
QList<int> recordsPerCall(const BatchHost &answers, const QString &function, qint32 length)
{
    // Stays empty if the function was never called. The division drops a partial record at the end
    // of a batch, so batchBoundaries checks the remainder separately.
    QList<int> counts;
    for (const QString &batch : answers.received.value(function))
        counts << int(batch.size() / length);
    return counts;
}

QString blanks(int n)
{
    return QString(n, u' ');
}

} // namespace

// Qt Test calls the slots in the order of declaration, feeds each slot the rows of the _data slot
// with its name, and runs init and cleanup around every row.
class TestFetchers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Uses the default character width. A test that needs another width tears this down and sets
    // up again before it creates its BatchHost.
    void init() { m.setUp(); }
    void cleanup() { m.tearDown(); }

    void nothingMissingMakesNoCall();
    void batchBoundaries_data();
    void batchBoundaries();
    void requestRecords_data();
    void requestRecords();
    void fieldLabelRequests_data();
    void fieldLabelRequests();
    void emptyFieldLabelKeepsLengths();
    void pickerRows_data();
    void pickerRows();
    void groupCaptionsFromTheWindow();
    void overLongKeysAreLeftOut();
    void tableFieldDefinitions();
    void answersWithQuotes_data();
    void answersWithQuotes();
    void failedCallChangesNothing_data();
    void failedCallChangesNothing();

private:
    // A test's BatchHost is a local object built on this fixture's host, so it has to be created
    // after the last setUp; it is gone before cleanup runs.
    StoreFixture m;
};

// Every element either has its text already or has no code to ask by. A fetcher that sent an empty
// batch would fail here too, since the map of received batches has to stay empty.
void TestFetchers::nothingMissingMakesNoCall()
{
    BatchHost answers(*m.host, 1, ImageMode::Padded);
    tField &f = addField(1, QStringLiteral("dmorno"));
    f.sLabelDescSO = QStringLiteral("Order");
    f.sLabelDescMO = QStringLiteral("Order");
    f.bTableFieldChecked = true;
    f.sDomainPackage = QStringLiteral("dm");
    f.sDomainCode = QStringLiteral("orno");
    // A data type and loaded enumeration constants settle the domain, which leaves gFetchDomains
    // and gFetchEnumConstants nothing to ask for.
    f.nDomainIndex = giFindOrAddDomain(QStringLiteral("dmorno"));
    gaDomains[size_t(f.nDomainIndex)].lDataType = 7;
    gaDomains[size_t(f.nDomainIndex)].bEnumsLoaded = true;
    addField(2); // no label code
    addGroup(1, QStringLiteral("dmgrp.ovw")).sTabDesc = QStringLiteral("Overview");
    addPickerRow(1, QStringLiteral("dmorno")).sLabelDescSO = QStringLiteral("Order");

    gFetchTableFieldLabels(-1);
    gFetchGroupLabels();
    gFetchFieldLabels(1, true);
    gFetchFieldLabels(1, false);
    gFetchTableFieldInfo();
    gFetchDomains();
    gFetchEnumConstants();

    QCOMPARE(answers.received.size(), 0);
    // The log may still hold formatting calls, recognised by the 11 characters of vemo.format, but
    // no other call to the host.
    for (const sim::CallLogEntry &e : m.host->callLog())
        QCOMPARE(e.callText.left(11), QStringLiteral("vemo.format"));
}

// The rows lie on both sides of the batch limit. A label record is 96 characters at one byte per
// character, so 341 records take 32736 and 342 would take 32832. A table field record is 67, so
// 488 take 32696 and 489 would take 32763. Together the expected splits hold for a kMaxBatchLength
// from 32736 to 32762; a change of the limit or of a record's length moves these numbers.
void TestFetchers::batchBoundaries_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<int>("elements");
    QTest::addColumn<QList<int>>("perCall");

    QTest::newRow("labels 340") << "field labels" << 1 << 340 << QList<int> {340};
    QTest::newRow("labels 341") << "field labels" << 1 << 341 << QList<int> {341};
    QTest::newRow("labels 342") << "field labels" << 1 << 342 << QList<int> {341, 1};
    // At two bytes per character the label record grows to 166 characters: 197 records take 32702,
    // and one more would take 32868.
    QTest::newRow("labels 197 at 2 bytes") << "field labels" << 2 << 197 << QList<int> {197};
    QTest::newRow("labels 198 at 2 bytes") << "field labels" << 2 << 198 << QList<int> {197, 1};
    QTest::newRow("picker labels 342") << "picker labels" << 1 << 342 << QList<int> {341, 1};
    // A group record is 161 characters, so 203 of them take 32683 and 204 would take 32844.
    QTest::newRow("groups 203") << "group labels" << 1 << 203 << QList<int> {203};
    QTest::newRow("groups 204") << "group labels" << 1 << 204 << QList<int> {203, 1};
    QTest::newRow("table fields 488") << "table fields" << 1 << 488 << QList<int> {488};
    QTest::newRow("table fields 489") << "table fields" << 1 << 489 << QList<int> {488, 1};
}

// Every element gets the answer to its own request, also across calls.
void TestFetchers::batchBoundaries()
{
    QFETCH(QString, kind);
    QFETCH(int, bytesPerChar);
    QFETCH(int, elements);
    QFETCH(QList<int>, perCall);

    // init has already set up the default width, so the fixture is rebuilt for the width of this
    // row before the BatchHost is attached to its host.
    m.tearDown();
    m.setUp(bytesPerChar);
    BatchHost answers(*m.host, bytesPerChar, ImageMode::Compact);
    // Every second element lacks nothing, so the walk passes over it.
    const auto label = [](int i) { return QStringLiteral("dmlbl.%1").arg(i); };
    for (int i = 1; i <= 2 * elements; ++i) {
        const bool wanted = i % 2 == 1;
        // Elements come in pairs with one number: 1 and 2 get number 1, 3 and 4 get number 2, and
        // only the odd one lacks something. For 342 elements the walk passes 684 slots and has to
        // ask 342 times.
        const int n = (i + 1) / 2;
        answers.labels.insert(QStringLiteral("dm|") + label(n),
                              {QStringLiteral("Text %1").arg(n), 20, 1});
        if (kind == QLatin1String("field labels")) {
            tField &f = addField(i, label(n));
            if (!wanted)
                f.sLabelDescSO = QStringLiteral("known");
        } else if (kind == QLatin1String("picker labels")) {
            tTableField &r = addPickerRow(i, label(n));
            if (!wanted)
                r.sLabelDescSO = QStringLiteral("known");
        } else if (kind == QLatin1String("group labels")) {
            // The host has no group caption for these codes, only a label, so the group's texts
            // have to come from that label.
            tGroup &g = addGroup(i, label(n));
            if (!wanted)
                g.sTabDesc = QStringLiteral("known");
        } else {
            tField &f = addField(i);
            f.sFieldName = QStringLiteral("dmord100.c%1").arg(n);
            // Here the flag decides, not a missing text: a field already checked is not asked,
            // although it has the same column name as the one before it.
            f.bTableFieldChecked = !wanted;
            answers.columns.insert(QStringLiteral("dmord100.c%1").arg(n),
                                   {"dm", "orno", false, "", 1, QStringLiteral("init %1").arg(n)});
        }
    }

    QString function;
    QString set;
    if (kind == QLatin1String("field labels")) {
        gFetchFieldLabels(1, true);
        function = kLabelSetCall;
        set = QStringLiteral("labelset");
    } else if (kind == QLatin1String("picker labels")) {
        gFetchTableFieldLabels(-1);
        function = kLabelSetCall;
        set = QStringLiteral("labelset");
    } else if (kind == QLatin1String("group labels")) {
        gFetchGroupLabels();
        function = kGroupSetCall;
        set = QStringLiteral("grouplabelset");
    } else {
        gFetchTableFieldInfo();
        function = kTableFieldSetCall;
        set = QStringLiteral("tabelveldset");
    }

    // The length depends on the character width of the current setup, 96 or 166 for a label
    // record, so it is looked up rather than written down.
    const qint32 length = mGetRecordLength(set);
    QCOMPARE(recordsPerCall(answers, function, length), perCall);
    for (const QString &batch : answers.received.value(function)) {
        QVERIFY(batch.size() <= kMaxBatchLength);
        // A record must not be split between two calls, and recordsPerCall would not notice a
        // partial one.
        QCOMPARE(batch.size() % length, 0);
    }
    // Visits the odd slots only. With 342 elements, slot 683 expects number 342, which is the
    // single record of the second call, so answers of a later call stored from the start of the
    // walk again would show here.
    for (int i = 1; i <= 2 * elements; i += 2) {
        const QString expected
            = QStringLiteral("%1 %2")
                  .arg(kind == QLatin1String("table fields") ? QStringLiteral("init")
                                                             : QStringLiteral("Text"))
                  .arg((i + 1) / 2);
        QString got;
        if (kind == QLatin1String("field labels"))
            got = gaFields[size_t(i)].sLabelDescSO;
        else if (kind == QLatin1String("picker labels"))
            got = gaTableFields[size_t(i)].sLabelDescSO;
        else if (kind == QLatin1String("group labels"))
            got = gaGroups[size_t(i)].sFrameDesc;
        else
            got = gaFields[size_t(i)].sTableDefault;
        QCOMPARE(got, expected);
    }
}

// Spells out whole records, so a shifted or resized part shows at once. A label request has the
// package in 2 characters, the code in 17, length and height in 3 digits each and then blanks: 2 +
// 17 + 3 + 3 + 71 = 96. The code dmorno is 6 long and is therefore followed by 11 blanks.
void TestFetchers::requestRecords_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<QString>("request");

    QTest::newRow("picker row") << "picker" << 1
                                << "dm"
                                   "dmorno"
            + blanks(11) + "020001" + blanks(71);
    QTest::newRow("field label 30 x 2") << "field" << 1
                                        << "dm"
                                           "dmorno"
            + blanks(11) + "030002" + blanks(71);
    // Only the blanks at the end depend on the character width, 141 instead of 71; package, code
    // and numbers keep their places.
    QTest::newRow("field label at 2 bytes") << "field" << 2
                                            << "dm"
                                               "dmorno"
            + blanks(11) + "030002" + blanks(141);
    // A group request has no length and height: 2 + 17 + 142 = 161, where 8 blanks fill up the 9
    // characters of the code.
    QTest::newRow("group") << "group" << 1
                           << "dm"
                              "dmgrp.ovw"
            + blanks(8) + blanks(142);
    // The dot of dmord100.orno is not sent. The 12 characters left and 55 blanks make a record of
    // 67.
    QTest::newRow("table field") << "table field" << 1 << "dmord100orno" + blanks(55);
    QTest::newRow("domain") << "domain" << 1 << "dmorno" + blanks(57);
}

void TestFetchers::requestRecords()
{
    QFETCH(QString, kind);
    QFETCH(int, bytesPerChar);
    QFETCH(QString, request);

    m.tearDown();
    m.setUp(bytesPerChar);
    BatchHost answers(*m.host, bytesPerChar, ImageMode::Padded);
    QString function;
    if (kind == QLatin1String("picker")) {
        addPickerRow(1, QStringLiteral("dmorno"));
        gFetchTableFieldLabels(-1);
        function = kLabelSetCall;
    } else if (kind == QLatin1String("field")) {
        tField &f = addField(1, QStringLiteral("dmorno"));
        f.iLabelLengthSO = 30;
        f.iLabelHeightSO = 2;
        gFetchFieldLabels(1, true);
        function = kLabelSetCall;
    } else if (kind == QLatin1String("group")) {
        addGroup(1, QStringLiteral("dmgrp.ovw"));
        gFetchGroupLabels();
        function = kGroupSetCall;
    } else if (kind == QLatin1String("table field")) {
        addField(1).sFieldName = QStringLiteral("dmord100.orno");
        // addField marks the field as checked, so the flag has to be cleared or nothing would be
        // asked.
        gaFields[1].bTableFieldChecked = false;
        gFetchTableFieldInfo();
        function = kTableFieldSetCall;
    } else {
        // A domain newly added to the list is asked for by itself; no field has to refer to it.
        giFindOrAddDomain(QStringLiteral("dmorno"));
        gFetchDomains();
        function = QStringLiteral("get.domains");
    }
    // Comparing with a list of one string also rules out a second call and a second record.
    QCOMPARE(answers.received.value(function), QStringList {request});
}

void TestFetchers::fieldLabelRequests_data()
{
    QTest::addColumn<bool>("singleOccurrence");
    QTest::addColumn<int>("labelLength");
    QTest::addColumn<int>("labelHeight");
    QTest::addColumn<QString>("formLanguage");
    QTest::addColumn<QString>("parent"); // "", "grid" (no label, in a grid), "labelled"
    QTest::addColumn<bool>("workflow");
    QTest::addColumn<QString>("labelCode");
    QTest::addColumn<QString>("asked"); // package, length, height

    // The field is 12 long; a parent shows 5 characters.
    QTest::newRow("SO as set") << true << 30 << 2 << "2"
                               << "" << false << "dmorno"
                               << "dm 030 002";
    // A form language other than 2 adds 10 to the asked length, so 30 becomes 40; the height
    // stays.
    QTest::newRow("SO other language") << true << 30 << 2 << "3"
                                       << "" << false << "dmorno"
                                       << "dm 040 002";
    // A set length of 999 is replaced by the field's own 12. In the next row the other language
    // then adds its 10, which gives 22.
    QTest::newRow("MO 999") << false << 999 << 3 << "2"
                            << "" << false << "dmorno"
                            << "dm 012 003";
    QTest::newRow("MO 999 other language") << false << 999 << 1 << "3"
                                           << "" << false << "dmorno"
                                           << "dm 022 001";
    // On one line, a length below the field's is raised to it, so 8 becomes 12. With two lines, as
    // in the next row, the 8 stays.
    QTest::newRow("MO short, one line") << false << 8 << 1 << "2"
                                        << "" << false << "dmorno"
                                        << "dm 012 001";
    QTest::newRow("MO short, two lines") << false << 8 << 2 << "2"
                                         << "" << false << "dmorno"
                                         << "dm 008 002";
    // A parent without a label that stands in a grid adds its 5 shown characters: 15 + 5 = 20. A
    // parent with a label, as in the next row, adds nothing.
    QTest::newRow("MO under a grid parent") << false << 15 << 1 << "2"
                                            << "grid" << false << "dmorno"
                                            << "dm 020 001";
    QTest::newRow("MO under a labelled parent") << false << 15 << 1 << "2"
                                                << "labelled" << false << "dmorno"
                                                << "dm 015 001";
    // The package becomes kx only if the field is a workflow field and the label code starts with
    // kx. The two rows after this one each lack one of the conditions and are asked with dm.
    QTest::newRow("workflow kx label") << true << 30 << 1 << "2"
                                       << "" << true << "kxocm999.stts"
                                       << "kx 030 001";
    QTest::newRow("workflow own label") << true << 30 << 1 << "2"
                                        << "" << true << "dmwf.stts"
                                        << "dm 030 001";
    QTest::newRow("kx label of no workflow field") << true << 30 << 1 << "2"
                                                   << "" << false << "kxocm999.stts"
                                                   << "dm 030 001";
    // The record has three digits for the length, so 1200 is limited to 999; a fourth digit would
    // push the height out of its place.
    QTest::newRow("above three digits") << true << 1200 << 1 << "2"
                                        << "" << false << "dmorno"
                                        << "dm 999 001";
}

void TestFetchers::fieldLabelRequests()
{
    QFETCH(bool, singleOccurrence);
    QFETCH(int, labelLength);
    QFETCH(int, labelHeight);
    QFETCH(QString, formLanguage);
    QFETCH(QString, parent);
    QFETCH(bool, workflow);
    QFETCH(QString, labelCode);
    QFETCH(QString, asked);

    BatchHost answers(*m.host, 1, ImageMode::Padded);
    fillFieldTypes();
    gFormContext.sFormLanguage = formLanguage;
    // Slot 1 holds the parent in every row, even when the field does not refer to it. Both its
    // texts are set, so it is not asked for itself and the batch has only the record of field 2.
    tField &p
        = addField(1, parent == QLatin1String("labelled") ? QStringLiteral("dmp") : QString());
    p.sLabelDescSO = p.sLabelDescMO = QStringLiteral("known");
    p.nOmod = 10;
    p.bInGrid = true;
    p.iMaxDispLen = 5;
    // The field refers to its parent by 10, the parent's nOmod, and not by slot 1; this entry
    // links the two numbers.
    gaOmodList.push_back({10, 1, false});
    tField &f = addField(2, labelCode);
    f.iFieldLength = 12;
    f.lFieldType = workflow ? 5 : 1;
    f.lParentField = parent.isEmpty() ? 0 : 10;
    // Only the pair under test is set. The other pair keeps the 20 by 1 of addField, so a fetch
    // that read the wrong one would ask for another length.
    if (singleOccurrence) {
        f.iLabelLengthSO = qint16(labelLength);
        f.iLabelHeightSO = qint16(labelHeight);
    } else {
        f.iLabelLengthMO = qint16(labelLength);
        f.iLabelHeightMO = qint16(labelHeight);
    }

    gFetchFieldLabels(1, singleOccurrence);

    const QStringList batches = answers.received.value(kLabelSetCall);
    QCOMPARE(batches.size(), 1);
    const QString request = batches.first();
    QCOMPARE(request.size(), 96);
    QCOMPARE(request.mid(2, 17).trimmed(), labelCode);
    // Cuts the package, the length and the height out of positions 0, 19 and 22; the code lies
    // between them at 2 to 18.
    QCOMPARE(request.left(2) + ' ' + request.mid(19, 3) + ' ' + request.mid(22, 3), asked);
    QCOMPARE(request.mid(25), blanks(71));
}

// A label code without a text at the host leaves the field's text empty and its set lengths
// untouched. An empty text is also what makes a field be asked for, so nothing remembers that the
// host had no answer.
void TestFetchers::emptyFieldLabelKeepsLengths()
{
    BatchHost answers(*m.host, 1, ImageMode::Compact);
    answers.labels.insert("dm|dmorno", {"Order number", 12, 1});
    tField &unknown = addField(1, QStringLiteral("dmnolabel"));
    unknown.iLabelLengthSO = 30;
    unknown.iLabelHeightSO = 2;
    tField &known = addField(2, QStringLiteral("dmorno"));
    known.iLabelLengthSO = 30;
    known.iLabelHeightSO = 2;

    gFetchFieldLabels(1, true);

    QCOMPARE(gaFields[1].sLabelDescSO, QString());
    QCOMPARE(gaFields[1].iLabelLengthSO, qint16(30));
    QCOMPARE(gaFields[1].iLabelHeightSO, qint16(2));
    // A field takes only the text, not the host's lengths.
    QCOMPARE(gaFields[2].sLabelDescSO, QStringLiteral("Order number"));
    QCOMPARE(gaFields[2].iLabelLengthSO, qint16(30));

    // Still without text, the first field is asked again.
    gFetchFieldLabels(1, true);
    QCOMPARE(answers.received.value(kLabelSetCall).size(), 2);
    // 96 characters are a single record, so the field that got its text is no longer part of the
    // second request.
    QCOMPARE(answers.received.value(kLabelSetCall).last().size(), 96);
}

void TestFetchers::pickerRows_data()
{
    QTest::addColumn<bool>("combined");
    QTest::addColumn<QString>("refTable");
    QTest::addColumn<bool>("workflow");
    QTest::addColumn<QString>("labelCode");
    QTest::addColumn<QString>("package"); // asked with; empty: not asked
    QTest::addColumn<QString>("row"); // text | length | height after the fetch

    QTest::newRow("plain") << false << "" << false << "dmorno"
                           << "dm"
                           << "Order number|12|1";
    // A combined row without a reference table is not asked for, so its length and height keep
    // their initial 0.
    QTest::newRow("combined without reference") << true << "" << false << "dmorno"
                                                << ""
                                                << "|0|0";
    QTest::newRow("combined with reference") << true << "dmcus100" << false << "dmorno"
                                             << "dm"
                                             << "Order number|12|1";
    QTest::newRow("workflow kx label") << false << "" << true << "kxocm999.stts"
                                       << "kx"
                                       << "Status|6|1";
    // The host knows no text for this code. A picker row takes over length and height from the
    // answer even then, which gives 0 and 1, whereas a field keeps its own.
    QTest::newRow("workflow own label") << false << "" << true << "dmwf.stts"
                                        << "dm"
                                        << "|0|1";
    QTest::newRow("label unknown") << false << "" << false << "dmnolabel"
                                   << "dm"
                                   << "|0|1";
}

void TestFetchers::pickerRows()
{
    QFETCH(bool, combined);
    QFETCH(QString, refTable);
    QFETCH(bool, workflow);
    QFETCH(QString, labelCode);
    QFETCH(QString, package);
    QFETCH(QString, row);

    BatchHost answers(*m.host, 1, ImageMode::Padded);
    answers.labels.insert("dm|dmorno", {"Order number", 12, 1});
    answers.labels.insert("kx|kxocm999.stts", {"Status", 6, 1});
    tTableField &r = addPickerRow(1, labelCode);
    r.bCombined = combined;
    r.sRefTable = refTable;
    r.bWorkflowField = workflow;

    gFetchTableFieldLabels(-1);

    const QStringList batches = answers.received.value(kLabelSetCall);
    if (package.isEmpty()) {
        QVERIFY(batches.isEmpty());
    } else {
        QCOMPARE(batches.size(), 1);
        QCOMPARE(batches.first().left(2), package);
        // Picker rows are asked for with a fixed length of 20 and height of 1, whatever the row
        // holds.
        QCOMPARE(batches.first().mid(19, 6), QStringLiteral("020001"));
    }
    const tTableField &after = gaTableFields[1];
    QCOMPARE(QStringLiteral("%1|%2|%3")
                 .arg(after.sLabelDescSO)
                 .arg(after.iLabelLengthSO)
                 .arg(after.iLabelHeightSO),
             row);
    // Without a call, value(0) gives an empty string, which equals the empty expectation. With
    // one, the -1 passed to the fetch has to appear as the call's second argument.
    QCOMPARE(m.callTexts(kLabelSetCall).value(0).left(22),
             package.isEmpty() ? QString() : QStringLiteral("get.label.set(\"2\",-1,\""));
}

// Once the answers are stored, the group fetch rewrites the captions of the window's nodes through
// groupProps, and the picker fetch completes those in the picker. Groups 0 to 6 each stand for one
// case of what is asked for and which caption changes.
void TestFetchers::groupCaptionsFromTheWindow()
{
    BatchHost answers(*m.host, 1, ImageMode::Compact);
    answers.groupLabels.insert("dm|dmgrp.ovw", {"Overview", "General data"});
    // This code has no group caption, only a label. Its text is then used for both the tab and the
    // frame, as the captions below show.
    answers.labels.insert("dm|dmgrp.pos", {"Positions", 9, 1});
    NodeTree &groups = m.window->groups;
    // The window is not passed to the fetch, which has to find it by itself, so it must stay alive
    // until the node t_3 is checked.
    RecordingTableFieldPicker pickerWindow;
    NodeTree &picker = pickerWindow.fields;
    // Numbers a caption by index + 1 and takes the frame text, so group 1 is shown as 2 - General
    // data.
    m.window->groupProps = [](qint16 index) {
        return QStringLiteral("%1 - %2").arg(index + 1).arg(gaGroups[size_t(index)].sFrameDesc);
    };

    // Index 0 is filled in place because it is the form's own entry. The reference is no longer
    // used once groupWithNode starts to add groups, which may move the array.
    tGroup &form = gaGroups[0];
    form = tGroup();
    form.Grpi = 1;
    form.bVirtualGroup = true;
    form.sLabelCode = QStringLiteral("dmform");
    form.sNodeKey = QStringLiteral("g_0");
    Node *root = groups.add(nullptr, NodeTree::Last, "g_0", "form");
    const auto groupWithNode = [&](qint32 index, const QString &code) -> tGroup & {
        tGroup &g = addGroup(index, code);
        g.sNodeKey = QStringLiteral("g_%1").arg(index);
        groups.add(root, NodeTree::Last, g.sNodeKey, QStringLiteral("old %1").arg(index));
        return g;
    };
    groupWithNode(1, QStringLiteral("dmgrp.ovw"));
    groupWithNode(2, QStringLiteral("dmgrp.pos"));
    // Already labelled: not asked, but walked and refreshed.
    groupWithNode(3, QStringLiteral("dmgrp.old")).sTabDesc = QStringLiteral("Old");
    // Virtual groups and free slots keep their captions.
    groupWithNode(4, QStringLiteral("dmgrp.virt")).bVirtualGroup = true;
    // Grpi -1 makes the slot free although it has a node, so the old caption has to survive.
    groupWithNode(5, QString()).Grpi = -1;
    // A node key without a node is passed over.
    addGroup(6, QStringLiteral("dmgrp.lost")).sNodeKey = QStringLiteral("g_6");
    addPickerRow(3, QStringLiteral("dmorno"));
    answers.labels.insert("dm|dmorno", {"Order number", 12, 1});
    picker.add(nullptr, NodeTree::Last, "t_3", "orno - ");

    gFetchGroupLabels();
    gFetchTableFieldLabels(-1);

    const QStringList batches = answers.received.value(kGroupSetCall);
    QCOMPARE(batches.size(), 1);
    // The four records are groups 1, 2, 4 and 6: group 3 has its text and group 5 is free. Group 4
    // shows that a virtual group is asked for like the others and only its node is left alone.
    QCOMPARE(batches.first().size(), 4 * 161); // the form is never asked
    QVERIFY(!batches.first().contains(QStringLiteral("dmform")));
    QVERIFY(m.callTexts(kGroupSetCall)
                .first()
                .startsWith(QStringLiteral("get.group.labels.set(\"2\", 40,\"")));
    QCOMPARE(gaGroups[1].sTabDesc, QStringLiteral("Overview"));
    QCOMPARE(gaGroups[1].sFrameDesc, QStringLiteral("General data"));
    QCOMPARE(gaGroups[2].sTabDesc, QStringLiteral("Positions"));
    QCOMPARE(gaGroups[6].sTabDesc, QString());
    QStringList captions;
    for (int i = 0; i <= 5; ++i)
        captions << groups.node(QStringLiteral("g_%1").arg(i))->text();
    // Group 3 has a tab text but no frame text, so its caption ends after the dash. The change
    // from old 3 proves that a group not asked for is refreshed too.
    QCOMPARE(captions,
             QStringList({"form", "2 - General data", "3 - Positions", "4 - ", "old 4", "old 5"}));
    // The row's field name is col3, so the orno in front can only come from the node's former
    // text, to which the label was added.
    QCOMPARE(picker.node("t_3")->text(), QStringLiteral("orno - Order number"));
}

// A key that does not fit its place in the record is left out and logged, while the rest of the
// walk goes on: field 2 is still asked for.
void TestFetchers::overLongKeysAreLeftOut()
{
    // Has to come before the fetches, or their lines would not be in the log read at the end.
    m.logToFile();
    BatchHost answers(*m.host, 1, ImageMode::Padded);
    // 20 characters, three more than the 17 the record has for a code.
    const QString longCode = QStringLiteral("dmlabel.far.too.long");
    addField(1, longCode);
    addField(2, QStringLiteral("dmorno"));
    tField &longName = addField(3);
    longName.sFieldName = QStringLiteral("dmord100.columnname");
    longName.bTableFieldChecked = false;
    addGroup(1, longCode);

    gFetchFieldLabels(1, true);
    gFetchGroupLabels();
    gFetchTableFieldInfo();

    QCOMPARE(answers.received.value(kLabelSetCall).size(), 1);
    QCOMPARE(answers.received.value(kLabelSetCall).first().mid(2, 6), QStringLiteral("dmorno"));
    QVERIFY(answers.received.value(kGroupSetCall).isEmpty());
    QVERIFY(answers.received.value(kTableFieldSetCall).isEmpty());
    // The field counts as checked and as no table field although the host was never asked, so
    // later fetches do not try the name again.
    QVERIFY(gaFields[3].bTableFieldChecked);
    QVERIFY(!gaFields[3].bIsTableField);
    const QStringList log = m.logLines();
    QVERIFY(log.contains("Label codes of fields too long to be asked for: " + longCode));
    QVERIFY(log.contains("Label codes of groups too long to be asked for: " + longCode));
    QVERIFY(
        log.contains(QStringLiteral("Field names too long to be asked for: dmord100.columnname")));
}

void TestFetchers::tableFieldDefinitions()
{
    BatchHost answers(*m.host, 1, ImageMode::Compact);
    // In order: the domain's package and code, whether the field is mandatory, the package of a
    // reference or nothing, the number of elements and the default value. The checks below read
    // them back in these roles.
    answers.columns.insert("dmord100.orno", {"dm", "orno", true, "", 1, ""});
    answers.columns.insert("dmord100.cuno", {"dm", "cuno", false, "dm", 3, "C0001"});
    const auto tableField = [](qint32 slot, const QString &name) {
        tField &f = addField(slot);
        f.sFieldName = name;
        f.bTableFieldChecked = false;
    };
    tableField(1, QStringLiteral("dmord100.orno"));
    tableField(2, QStringLiteral("dmord100.nosuch"));
    tableField(3, QStringLiteral("dmord100.cuno"));
    tableField(4, QStringLiteral("dmord100.orno"));
    // The slot still has a name and an unchecked flag, so the id -1 alone has to keep it out of
    // the batch.
    gaFields[4].lFieldId = -1; // a free slot is not asked

    gFetchTableFieldInfo();

    QCOMPARE(m.callTexts(kTableFieldSetCall).size(), 1);
    // Package, module and table number are cut from the field name: dmord100 becomes dm, ord and
    // 100. The three fields share them and therefore one call.
    QVERIFY(m.callTexts(kTableFieldSetCall)
                .first()
                .startsWith(QStringLiteral("get.tablefield.set(\"dm\",\"ord\",\"100\",\"")));
    QCOMPARE(answers.received.value(kTableFieldSetCall).first().size(), 3 * 67);
    const tField &orno = gaFields[1];
    QVERIFY(orno.bTableFieldChecked && orno.bIsTableField && orno.bTableMandatory);
    QVERIFY(!orno.bTableRef);
    QCOMPARE(orno.nTableNrOfElements, qint16(1));
    QCOMPARE(gaDomains[size_t(orno.nDomainIndex)].sDomain, QStringLiteral("dmorno"));
    const tField &unknown = gaFields[2];
    QVERIFY(unknown.bTableFieldChecked);
    QVERIFY(!unknown.bIsTableField);
    // Index 0 means that the field has no domain; an unknown column must not get one.
    QCOMPARE(unknown.nDomainIndex, qint16(0));
    const tField &cuno = gaFields[3];
    QVERIFY(cuno.bIsTableField && cuno.bTableRef && !cuno.bTableMandatory);
    QCOMPARE(cuno.nTableNrOfElements, qint16(3));
    QCOMPARE(cuno.sTableDefault, QStringLiteral("C0001"));
    QCOMPARE(cuno.sDomainPackage + cuno.sDomainCode, QStringLiteral("dmcuno"));
    // The two known columns add the domains dmorno and dmcuno, and the unknown one adds none.
    QCOMPARE(giNrOfDomains, qint16(2));
    QVERIFY(!gaFields[4].bTableFieldChecked);

    // Looked up once: the unknown field is not asked again.
    gFetchTableFieldInfo();
    QCOMPARE(m.callTexts(kTableFieldSetCall).size(), 1);
}

void TestFetchers::answersWithQuotes_data()
{
    addBytesAndModeRows();
}

// A quote, and a quote before a comma, in answer texts: every record after
// them is still read at its place.
void TestFetchers::answersWithQuotes()
{
    QFETCH(int, bytesPerChar);
    QFETCH(ImageMode, mode);

    m.tearDown();
    m.setUp(bytesPerChar);
    BatchHost answers(*m.host, bytesPerChar, mode);
    // Answers and expected values go through the same q, so each text has to come back exactly as
    // it was given.
    answers.labels.insert("dm|dmq1", {q("say 'hi'"), 8, 1});
    answers.labels.insert("dm|dmq2", {q("x',y"), 4, 1});
    answers.labels.insert("dm|dmq3", {"plain", 5, 1});
    answers.groupLabels.insert("dm|dmq1", {q("a'b"), q("x',y")});
    answers.groupLabels.insert("dm|dmq3", {q("t''ab"), "frame"});
    answers.columns.insert("dmord100.q1", {"dm", "q1", false, "", 1, q("a'b")});
    answers.columns.insert("dmord100.q2", {"dm", "q2", false, "", 1, q("x',y")});
    answers.columns.insert("dmord100.q3", {"dm", "q3", false, "", 1, q("la''st")});
    // Item 3 follows the texts with quotes in each batch. If one of them were counted with a wrong
    // length, item 3 would show it in its text, its length of 5 or its domain code q3.
    for (int i = 1; i <= 3; ++i) {
        tField &f = addField(i, QStringLiteral("dmq%1").arg(i));
        f.sFieldName = QStringLiteral("dmord100.q%1").arg(i);
        f.bTableFieldChecked = false;
        addPickerRow(i, QStringLiteral("dmq%1").arg(i));
    }
    addGroup(1, QStringLiteral("dmq1"));
    addGroup(2, QStringLiteral("dmq3"));

    gFetchFieldLabels(1, true);
    gFetchTableFieldLabels(-1);
    gFetchGroupLabels();
    gFetchTableFieldInfo();

    QCOMPARE(gaFields[1].sLabelDescSO, q("say 'hi'"));
    QCOMPARE(gaFields[2].sLabelDescSO, q("x',y"));
    QCOMPARE(gaFields[3].sLabelDescSO, QStringLiteral("plain"));
    QCOMPARE(gaTableFields[3].sLabelDescSO, QStringLiteral("plain"));
    QCOMPARE(gaTableFields[3].iLabelLengthSO, qint16(5));
    QCOMPARE(gaGroups[1].sTabDesc, q("a'b"));
    QCOMPARE(gaGroups[1].sFrameDesc, q("x',y"));
    QCOMPARE(gaGroups[2].sTabDesc, q("t''ab"));
    QCOMPARE(gaGroups[2].sFrameDesc, QStringLiteral("frame"));
    QCOMPARE(gaFields[1].sTableDefault, q("a'b"));
    QCOMPARE(gaFields[2].sTableDefault, q("x',y"));
    QCOMPARE(gaFields[3].sTableDefault, q("la''st"));
    QCOMPARE(gaFields[3].sDomainCode, QStringLiteral("q3"));
}

void TestFetchers::failedCallChangesNothing_data()
{
    QTest::addColumn<QString>("function");

    QTest::newRow("get.label.set") << kLabelSetCall;
    QTest::newRow("get.group.labels.set") << kGroupSetCall;
    QTest::newRow("get.tablefield.set") << kTableFieldSetCall;
}

// After a failed call the element still lacks its data, so the next fetch asks again and fills it.
void TestFetchers::failedCallChangesNothing()
{
    QFETCH(QString, function);

    BatchHost answers(*m.host, 1, ImageMode::Padded);
    answers.labels.insert("dm|dmorno", {"Order number", 12, 1});
    answers.columns.insert("dmord100.orno", {"dm", "orno", true, "", 1, ""});
    tField &f = addField(1, QStringLiteral("dmorno"));
    f.sFieldName = QStringLiteral("dmord100.orno");
    f.bTableFieldChecked = false;
    addGroup(1, QStringLiteral("dmorno"));
    const auto fetch = [&]() {
        if (function == kLabelSetCall)
            gFetchFieldLabels(1, true);
        else if (function == kGroupSetCall)
            gFetchGroupLabels();
        else
            gFetchTableFieldInfo();
    };
    // Gives what the tested function fills as one string, so all three share the same checks. For
    // table fields it is two flags and the domain code: 0 0 and no code before, 1 1 orno after the
    // second fetch.
    const auto filled = [&]() {
        if (function == kLabelSetCall)
            return gaFields[1].sLabelDescSO;
        if (function == kGroupSetCall)
            return gaGroups[1].sTabDesc;
        return QStringLiteral("%1 %2 %3")
            .arg(int(gaFields[1].bTableFieldChecked))
            .arg(int(gaFields[1].bIsTableField))
            .arg(gaFields[1].sDomainCode);
    };
    const QString before = filled();

    // The error hits one call only; the second fetch gets through without anything being reset.
    m.host->injectHostError(kLibExtInt, function);
    fetch();
    // The failure is reported once, as a warning, and not once for each element of the batch.
    QCOMPARE(m.messages->records.size(), 1);
    QCOMPARE(m.messages->records.first().kind, quint8(kMsgWarning));
    QCOMPARE(m.messages->records.first().number, 3);
    QCOMPARE(filled(), before);

    fetch();
    // The failed call is in the log as well, so two entries mean one failed call and one repeat.
    QCOMPARE(m.callTexts(function).size(), 2);
    QCOMPARE(filled(),
             function == kTableFieldSetCall ? QStringLiteral("1 1 orno")
                                            : QStringLiteral("Order number"));
}

QTEST_GUILESS_MAIN(TestFetchers)
#include "tst_fetchers.moc"
