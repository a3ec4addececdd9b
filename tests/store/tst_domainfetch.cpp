/*
 * Checks how domain records and enumeration constants are read from a simulated host into
 * gaDomains, and how field lengths are worked out from them. A test loads a BatchHost with the
 * answers, registers domain keys through giFindOrAddDomain, runs gFetchDomains and, where
 * constants matter, gFetchEnumConstants after it, then compares the global tables, the shown
 * messages and the host's call log. The order counts: the constants are asked for only once the
 * domain's own record has been read. The length tests add fields to gaFields and either let the
 * fetch recompute them or call giComputeFieldLength directly. Data type 0 stands for a domain not
 * yet read, and -1 for one the host does not know.
 */
#include "DesignBuilder.h"
#include "StoreTestSupport.h"
#include "host/ModelHostBridge.h"
#include "model/Domains.h"
#include "store/DomainFetchers.h"
#include "store/StoreHooks.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// Both names serve as filter on the call log, as key into the batches BatchHost received and as
// target of injected errors, so they must match what the store calls.
const QString kDomainsCall = QStringLiteral("get.domains");
const QString kEnumCall = QStringLiteral("get.enum.set");

// Returns a reference into gaFields. A later call with a higher slot resizes the array and may
// invalidate it, so finish writing to one field before adding the next.
tField &addField(qint32 slot)
{
    // Slots skipped by the growth get id -1 and count as free: slot 3 on an array of size 1 makes
    // the size 4 and leaves 1 and 2 free until they are filled.
    if (gaFields.size() <= size_t(slot)) {
        tField freeSlot;
        freeSlot.lFieldId = -1;
        gaFields.resize(size_t(slot) + 1, freeSlot);
    }
    tField &f = gaFields[size_t(slot)];
    // Starting from a fresh tField clears what the slot held before, so the change flags checked
    // later were not left over from earlier use.
    f = tField();
    f.lFieldId = qint16(slot);
    f.sFieldName = QStringLiteral("field%1").arg(slot);
    // Control 5 lets the length depend on domain and format; with control 4 the tests below expect
    // a fixed 20.
    f.lControl = 5;
    // The count follows the highest slot used and is not lowered when a lower slot is filled
    // later.
    giNrOfFields = qMax<qint16>(giNrOfFields, qint16(slot));
    return f;
}

// An enumerated domain of the host with count constants 0 upward.
HostDomain enumerated(int count)
{
    // Data type 7 is the enumerated one. Constant v is named c followed by v, so a loaded table
    // can be checked by position: index 199 of dmenum0 must read dmenum0.c199.
    HostDomain d = hostDomain(7, 0, 0, 12);
    for (int v = 0; v < count; ++v)
        d.constants.append({v, QStringLiteral("c%1").arg(v), QStringLiteral("Constant %1").arg(v)});
    return d;
}

} // namespace

// Qt Test runs init and cleanup around each data row as well as each plain test, so no row sees
// the domains, fields or messages of the one before.
class TestDomainFetch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m.setUp();
        // Fills gaDataTypes, from which domainTypeText takes its descriptions. A test that sets up
        // the fixture anew and checks what the fetch loads, as enumBatches does, has to fill it
        // again.
        fillDataTypes();
    }
    void cleanup() { m.tearDown(); }

    void domainTable_data();
    void domainTable();
    void unknownDomainsWarnOnce();
    void quotesInDomainAnswers_data();
    void quotesInDomainAnswers();
    void domainBatchBoundaries_data();
    void domainBatchBoundaries();
    void fieldLengthsFollowTheirDomains();
    void failedFormatCallKeepsLengths();
    void computeFieldLength_data();
    void computeFieldLength();
    void domainTypeText_data();
    void domainTypeText();
    void constantLimit_data();
    void constantLimit();
    void enumBatches_data();
    void enumBatches();
    void enumConstantValues();
    void failedCallChangesNothing_data();
    void failedCallChangesNothing();
    void modelHookFetchesDomains();

private:
    // Tests that need another character width tear this down and set it up again in their own
    // body; cleanup then takes down the second setup.
    StoreFixture m;
};

// Holds the rule by which a data type picks its two lengths from digb, diga, leng and the
// display-format length. All four differ, so a wrong source shows up in the expected string.
void TestDomainFetch::domainTable_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QString>("displayFormat");
    QTest::addColumn<QString>("expected"); // maxDisp maxInp | format | description

    // Every domain has digb 6, diga 2, leng 30 and a display-format length 12.
    QTest::newRow("1") << 1 << ""
                       << "6 6 || Byte";
    QTest::newRow("2") << 2 << ""
                       << "6 6 || Integer";
    QTest::newRow("3") << 3 << ""
                       << "6 6 || Long";
    // Types 4 and 5 take diga as input length, giving 6 and 2, where types 1 to 3 use digb for
    // both.
    QTest::newRow("4") << 4 << ""
                       << "6 2 || Float";
    QTest::newRow("5") << 5 << "ZZ9.99"
                       << "6 2 |ZZ9.99| Double";
    // Without a format, leng gives both lengths. With one, the display length becomes the format's
    // 12 while the input length stays at 30.
    QTest::newRow("6 without format") << 6 << ""
                                      << "30 30 || String";
    QTest::newRow("6 with format") << 6 << "XXX"
                                   << "12 30 |XXX| String";
    QTest::newRow("9 with format") << 9 << "DD-MM"
                                   << "12 30 |DD-MM| Date";
    QTest::newRow("11") << 11 << ""
                        << "30 30 || Multibyte";
    QTest::newRow("12 with format") << 12 << "HH:MM"
                                    << "12 30 |HH:MM| Time";
    // Types 7 and 8 take leng for display and have an input length of 0.
    QTest::newRow("7") << 7 << ""
                       << "30 0 || Enumerated";
    QTest::newRow("8") << 8 << ""
                       << "30 0 || Set";
    // The 50 comes from none of the four values the host sends, and the format it sends is
    // dropped.
    QTest::newRow("10 loses its format") << 10 << "XXX"
                                         << "50 0 || Text";
    // The expected text ends in a blank because the empty description still follows the separator.
    QTest::newRow("13 has no description") << 13 << ""
                                           << "0 0 || ";
}

// The check-box and segmented flags are set for each data type, to show that they arrive whatever
// the type is.
void TestDomainFetch::domainTable()
{
    QFETCH(int, dataType);
    QFETCH(QString, displayFormat);
    QFETCH(QString, expected);

    BatchHost answers(*m.host, 1, ImageMode::Padded);
    HostDomain d = hostDomain(dataType);
    d.checkBox = true;
    d.displayFormat = displayFormat;
    d.digb = 6;
    d.diga = 2;
    d.length = 30;
    d.displayFormatLength = 12;
    d.segmented = true;
    answers.domains.insert("dmdom", d);
    // The domain must be registered before the fetch, under the same key as its answer, since the
    // fetch asks only for entries of gaDomains.
    const qint16 index = giFindOrAddDomain(QStringLiteral("dmdom"));

    gFetchDomains();

    const tDomain &got = gaDomains[size_t(index)];
    QCOMPARE(got.lDataType, qint16(dataType));
    // Format and description go in by one two-argument arg call, so a percent sign in the format
    // could not be taken for the next placeholder.
    QCOMPARE(QStringLiteral("%1 %2 |%3| %4")
                 .arg(got.iMaxDispLen)
                 .arg(got.iMaxInpLen)
                 .arg(got.sDisplayFormat, got.sDataTypeDesc),
             expected);
    QVERIFY(got.bIsCheckBox);
    QVERIFY(got.bSegmented);
    QCOMPARE(got.nDigb, qint16(6));
    QCOMPARE(got.nDiga, qint16(2));
    QCOMPARE(got.nLeng, qint16(30));
    QCOMPARE(got.nDisplayFormatLength, qint16(12));
    QVERIFY(m.messages->records.isEmpty());
}

// Two domains have no answer and one has. The unknown ones get data type -1, which keeps the
// second fetch from asking or warning again, so there is one call and one message per unknown
// domain.
void TestDomainFetch::unknownDomainsWarnOnce()
{
    BatchHost answers(*m.host, 1, ImageMode::Padded);
    answers.domains.insert("dmorno", hostDomain(6, 0, 0, 10));
    const qint16 unknown = giFindOrAddDomain(QStringLiteral("dmnodom"));
    const qint16 quoted = giFindOrAddDomain(q("dm'x"));
    const qint16 known = giFindOrAddDomain(QStringLiteral("dmorno"));
    // A marker text: if an unknown domain had its description overwritten, this would be gone
    // after the fetch.
    gaDomains[size_t(unknown)].sDataTypeDesc = QStringLiteral("as it was");

    gFetchDomains();
    gFetchDomains();

    QCOMPARE(m.callTexts(kDomainsCall).size(), 1);
    // A quote inside the domain name is doubled in the message argument, so dm'x appears as
    // 'dm''x'.
    QCOMPARE(m.shownMessages(), QStringList({q("3.11 'dmnodom'"), q("3.11 'dm''x'")}));
    QCOMPARE(m.messages->records.first().buttons, qint16(48));
    QCOMPARE(gaDomains[size_t(unknown)].lDataType, qint16(-1));
    QCOMPARE(gaDomains[size_t(unknown)].sDataTypeDesc, QStringLiteral("as it was"));
    QCOMPARE(gaDomains[size_t(unknown)].iMaxDispLen, qint16(0));
    QCOMPARE(gaDomains[size_t(quoted)].lDataType, qint16(-1));
    QCOMPARE(gaDomains[size_t(known)].iMaxDispLen, qint16(10));
}

void TestDomainFetch::quotesInDomainAnswers_data()
{
    QTest::addColumn<ImageMode>("mode");
    QTest::newRow("padded") << ImageMode::Padded;
    QTest::newRow("compact") << ImageMode::Compact;
}

// A display format holding quotes keeps its width, and the records after
// it are read at their places.
void TestDomainFetch::quotesInDomainAnswers()
{
    QFETCH(ImageMode, mode);

    BatchHost answers(*m.host, 1, mode);
    // The format has six characters but a stated width of 8, so the 8 expected below can only come
    // from the stated width, not from counting the text.
    answers.domains.insert("dmq", hostDomain(6, 0, 0, 20, q("'x',y'"), 8));
    // If the quotes or the comma shifted the reading position, the 4, 7 and 3 of this record would
    // come out wrong.
    answers.domains.insert("dmnext", hostDomain(4, 7, 3));
    const qint16 first = giFindOrAddDomain(QStringLiteral("dmq"));
    const qint16 second = giFindOrAddDomain(QStringLiteral("dmnext"));

    gFetchDomains();

    QCOMPARE(gaDomains[size_t(first)].sDisplayFormat, q("'x',y'"));
    QCOMPARE(gaDomains[size_t(first)].iMaxDispLen, qint16(8));
    QCOMPARE(gaDomains[size_t(second)].lDataType, qint16(4));
    QCOMPARE(gaDomains[size_t(second)].iMaxDispLen, qint16(7));
    QCOMPARE(gaDomains[size_t(second)].iMaxInpLen, qint16(3));
}

// Counted at 63 characters a domain, 519 of them make 32697 characters and still go out in one
// call; 520 would make 32760, so the last one travels alone in a second call.
void TestDomainFetch::domainBatchBoundaries_data()
{
    QTest::addColumn<int>("domains");
    QTest::addColumn<QList<int>>("perCall");

    QTest::newRow("518") << 518 << QList<int> {518};
    QTest::newRow("519") << 519 << QList<int> {519};
    QTest::newRow("520") << 520 << QList<int> {519, 1};
}

void TestDomainFetch::domainBatchBoundaries()
{
    QFETCH(int, domains);
    QFETCH(QList<int>, perCall);

    BatchHost answers(*m.host, 1, ImageMode::Padded);
    for (int i = 1; i <= domains; ++i) {
        const QString key = QStringLiteral("dmd%1").arg(i);
        // The length varies with the number, so an answer stored at the wrong domain is noticed.
        // Domain 520, alone in the second call, must get 20.
        answers.domains.insert(key, hostDomain(6, 0, 0, qint32(i % 100)));
        giFindOrAddDomain(key);
        // A loaded domain between them is passed over.
        giFindOrAddDomain(QStringLiteral("dmloaded%1").arg(i));
        // Right after the add, giNrOfDomains is the index of the new entry. A data type other than
        // 0 marks it as read.
        gaDomains[size_t(giNrOfDomains)].lDataType = 6;
    }

    gFetchDomains();

    QList<int> counts;
    for (const QString &batch : answers.received.value(kDomainsCall))
        counts << int(batch.size() / 63);
    QCOMPARE(counts, perCall);
    for (int i = 1; i <= domains; ++i) {
        // Entries start at index 1 and alternate, so domain i sits at 2 * i - 1: the first at 1,
        // the second at 3, with the loaded ones at the even places.
        const tDomain &d = gaDomains[size_t(2 * i - 1)];
        QCOMPARE(d.sDomain, QStringLiteral("dmd%1").arg(i));
        QCOMPARE(d.nLeng, qint16(i % 100));
    }
}

// After every fetch, also one with nothing to ask, the fields with a domain
// take the length their domain gives them; nothing is marked changed.
void TestDomainFetch::fieldLengthsFollowTheirDomains()
{
    BatchHost answers(*m.host, 1, ImageMode::Compact);
    answers.domains.insert("dmamnt", hostDomain(4, 5, 2));
    answers.domains.insert("dmdesc", hostDomain(6, 0, 0, 30));
    // A fixed answer that no other rule here produces: a field of length 42 got it from
    // vemo.format.
    answers.formatLength = [](qint32, const QString &, qint32, qint32) { return 42; };
    const auto withDomain = [](qint32 slot, const QString &code) -> tField & {
        tField &f = addField(slot);
        f.sDomainPackage = QStringLiteral("dm");
        f.sDomainCode = code;
        f.nDomainIndex = giFindOrAddDomain(QStringLiteral("dm") + code);
        return f;
    };
    tField &amount = withDomain(1, QStringLiteral("amnt"));
    // The computation uses the lengths of the field itself, hence they are set by hand. For type
    // 4, 5 and 2 give 8: both lengths plus one.
    amount.iMaxDispLen = 5;
    amount.iMaxInpLen = 2;
    withDomain(2, QStringLiteral("desc")).sDisplayFormat = QStringLiteral("X(20)");
    gaFields[2].iMaxDispLen = 30;
    // Shares the domain of slot 2 but ends at 20, because control 4 ignores the domain's 30.
    withDomain(3, QStringLiteral("desc")).lControl = 4;
    addField(4).iFieldLength = 7; // no domain package: left alone

    gFetchDomains();

    QCOMPARE(gaFields[1].iFieldLength, qint16(8));
    QCOMPARE(gaFields[2].iFieldLength, qint16(42));
    QCOMPARE(gaFields[3].iFieldLength, qint16(20));
    QCOMPARE(gaFields[4].iFieldLength, qint16(7));
    for (int slot = 1; slot <= 4; ++slot) {
        const tField &f = gaFields[size_t(slot)];
        QVERIFY(!f.bChanged && !f.bChanged301 && !f.bChanged302 && !f.bChanged308);
    }
    QVERIFY(!gbDesignChanged);

    // Nothing to fetch: no call at all, and the lengths stand as they are.
    gaFields[1].iFieldLength = 0;
    // Zeroed so that a recomputation would show. The idle fetch must leave the zeros, and the next
    // fetch with a domain to ask must bring back 8 and 42.
    gaFields[2].iFieldLength = 0;
    m.host->clearCallLog();
    QVERIFY(gFetchDomains());
    QVERIFY(m.host->callLog().isEmpty());
    QCOMPARE(gaFields[1].iFieldLength, qint16(0));
    QCOMPARE(gaFields[2].iFieldLength, qint16(0));

    // One domain to fetch, named by no field: every field is computed again.
    answers.domains.insert("dmnew", hostDomain(6, 0, 0, 4));
    giFindOrAddDomain(QStringLiteral("dmnew"));
    gFetchDomains();
    QCOMPARE(m.callTexts(kDomainsCall).size(), 1);
    // Only slot 2 has a format and a control that uses it, hence a single call. Its arguments are
    // the data type, the format, and the field's display and input lengths, the last still 0.
    QCOMPARE(m.callTexts(QStringLiteral("vemo.format")),
             QStringList {q("vemo.format(6,'X(20)',30,0)")});
    QCOMPARE(gaFields[1].iFieldLength, qint16(8));
    QCOMPARE(gaFields[2].iFieldLength, qint16(42));
}

// An error in vemo.format must neither change the length of the field concerned nor stop the
// computation for the fields after it.
void TestDomainFetch::failedFormatCallKeepsLengths()
{
    BatchHost answers(*m.host, 1, ImageMode::Padded);
    answers.domains.insert("dmdesc", hostDomain(6, 0, 0, 30));
    answers.domains.insert("dmdate", hostDomain(9, 0, 0, 10));
    answers.formatLength = [](qint32, const QString &, qint32, qint32) { return 42; };
    const auto withDomain = [](qint32 slot, const QString &code, const QString &format) {
        tField &f = addField(slot);
        f.sDomainPackage = QStringLiteral("dm");
        f.sDomainCode = code;
        f.nDomainIndex = giFindOrAddDomain(QStringLiteral("dm") + code);
        f.iMaxDispLen = 30;
        f.sDisplayFormat = format;
        // The 11 differs from the host's 42 and from the display length 30, so it survives only
        // where nothing was stored.
        f.iFieldLength = 11;
    };
    withDomain(1, QStringLiteral("desc"), QStringLiteral("X(20)"));
    withDomain(2, QStringLiteral("date"), QStringLiteral("dd-mm-yyyy"));
    withDomain(3, QStringLiteral("desc"), QString());

    // One failure for each of the two fields with a format; slot 3 has none, makes no call and
    // takes its display length 30.
    m.host->injectHostError(kLibExtInt, QStringLiteral("vemo.format"), 1);
    m.host->injectHostError(kLibExtInt, QStringLiteral("vemo.format"), 2);
    gFetchDomains();

    // The failed calls keep the lengths the fields had; the unformatted
    // field is computed as ever.
    QCOMPARE(m.callTexts(QStringLiteral("vemo.format")).size(), 2);
    QCOMPARE(gaFields[1].iFieldLength, qint16(11));
    QCOMPARE(gaFields[2].iFieldLength, qint16(11));
    QCOMPARE(gaFields[3].iFieldLength, qint16(30));
    QVERIFY(!gaFields[1].bChanged301 && !gaFields[2].bChanged301);
}

// The rows follow the order of the decision: control, whether the domain was read, whether there
// is a format, and whether that format is linked to the domain.
void TestDomainFetch::computeFieldLength_data()
{
    QTest::addColumn<int>("control");
    // 0: the field has no domain; -1: a domain that was not read (its data
    // type 0)
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("maxDisp");
    QTest::addColumn<int>("maxInp");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("formatCall"); // empty: none
    QTest::addColumn<bool>("formatFails");

    // vemo.format answers 40 + the data type, and 0 for the format "ZERO";
    // the domain's display-format length is 17, the field's length before
    // the computation 77.
    QTest::newRow("picture") << 4 << 4 << 3 << 2 << "ZZ9" << false << 20 << "" << false;
    // Without a format, a number with decimals needs both lengths plus one, and at least one place
    // before the decimals: 0 and 2 give 1 + 1 + 2 = 4. Without decimals the display length stands
    // alone, as in the next row.
    QTest::newRow("number 0/2") << 5 << 4 << 0 << 2 << "" << false << 4 << "" << false;
    QTest::newRow("number 3/0") << 5 << 5 << 3 << 0 << "" << false << 3 << "" << false;
    QTest::newRow("string") << 5 << 6 << 10 << 10 << "" << false << 10 << "" << false;
    // A format of blanks only counts as no format, so nothing is asked.
    QTest::newRow("blank format") << 5 << 6 << 10 << 10 << "   " << false << 10 << "" << false;
    // For a linked format the call passes 0 for both lengths, and the format goes out trimmed. The
    // answer is 40 + 2.
    QTest::newRow("linked, type 2")
        << 5 << 2 << 6 << 6 << " ZZZ9 " << true << 42 << "vemo.format(2,'ZZZ9',0,0)" << false;
    QTest::newRow("linked, type 12")
        << 5 << 12 << 5 << 5 << "HH:MM" << true << 52 << "vemo.format(12,'HH:MM',0,0)" << false;
    // For a linked format on type 6 the domain's own display-format length of 17 is taken without
    // a call; type 8 in the next row keeps the field's display length of 9.
    QTest::newRow("linked, type 6") << 5 << 6 << 10 << 10 << "XXX" << true << 17 << "" << false;
    QTest::newRow("linked, type 8") << 5 << 8 << 9 << 0 << "XXX" << true << 9 << "" << false;
    QTest::newRow("not linked") << 5 << 6 << 10 << 8 << "XXX" << false << 46
                                << "vemo.format(6,'XXX',10,8)" << false;
    // A field without a domain still has its format measured, with data type 0 in the call, which
    // gives 40.
    QTest::newRow("not linked, no domain")
        << 5 << 0 << 10 << 8 << "XXX" << false << 40 << "vemo.format(0,'XXX',10,8)" << false;
    // Zero is a valid answer and is taken over; only a failed call keeps the old 77.
    QTest::newRow("an answer of 0 stands")
        << 5 << 6 << 10 << 8 << "ZERO" << false << 0 << "vemo.format(6,'ZERO',10,8)" << false;
    QTest::newRow("linked, failed call keeps the length")
        << 5 << 2 << 6 << 6 << "ZZZ9" << true << 77 << "vemo.format(2,'ZZZ9',0,0)" << true;
    QTest::newRow("not linked, failed call keeps the length")
        << 5 << 6 << 10 << 8 << "XXX" << false << 77 << "vemo.format(6,'XXX',10,8)" << true;
    QTest::newRow("no call, nothing to fail") << 5 << 6 << 10 << 10 << "" << false << 10 << ""
                                              << true;
    // A domain that was not read gives no length: the field keeps its own,
    // and nothing is asked.
    QTest::newRow("domain not read, format") << 5 << -1 << 10 << 8 << "XXX" << false << 77 << ""
                                             << false;
    QTest::newRow("domain not read, no format") << 5 << -1 << 10 << 10 << "" << false << 77
                                                << "" << false;
}

// Calls giComputeFieldLength directly, without a fetch, so the domain holds just the values set
// here.
void TestDomainFetch::computeFieldLength()
{
    QFETCH(int, control);
    QFETCH(int, dataType);
    QFETCH(int, maxDisp);
    QFETCH(int, maxInp);
    QFETCH(QString, format);
    QFETCH(bool, linked);
    QFETCH(int, length);
    QFETCH(QString, formatCall);
    QFETCH(bool, formatFails);

    BatchHost answers(*m.host, 1, ImageMode::Padded);
    answers.formatLength = [](qint32 type, const QString &format, qint32, qint32) {
        // Building the data type into the answer shows in the result which type was passed to the
        // host.
        return format == QLatin1String("ZERO") ? 0 : 40 + type;
    };
    if (formatFails)
        m.host->injectHostError(kLibExtInt, QStringLiteral("vemo.format"));
    tField &f = addField(1);
    f.iFieldLength = 77;
    f.lControl = control;
    f.iMaxDispLen = qint16(maxDisp);
    f.iMaxInpLen = qint16(maxInp);
    f.sDisplayFormat = format;
    f.bLinkDisplFormatToDomain = linked;
    // With 0 the field keeps its default domain index. With -1 a domain is registered, but qMax
    // leaves its data type at 0, the state of one not yet read.
    if (dataType != 0) {
        f.nDomainIndex = giFindOrAddDomain(QStringLiteral("dmdom"));
        gaDomains[size_t(f.nDomainIndex)].lDataType = qint16(qMax(dataType, 0));
        gaDomains[size_t(f.nDomainIndex)].nDisplayFormatLength = 17;
    }

    QCOMPARE(giComputeFieldLength(1), qint16(length));
    // An empty expected call means that the host must not have been asked at all.
    QCOMPARE(m.callTexts(QStringLiteral("vemo.format")),
             formatCall.isEmpty() ? QStringList() : QStringList {q(qPrintable(formatCall))});
}

// Which size is shown depends on the type: digb for 2 and 3, digb and diga for 4 and 5, leng for 6
// and 11, and the bare description for 1, 7 and 9.
void TestDomainFetch::domainTypeText_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QString>("text");

    // digb 5, diga 2, leng 30.
    QTest::newRow("2") << 2 << "Integer (5)";
    QTest::newRow("3") << 3 << "Long (5)";
    QTest::newRow("4") << 4 << "Float (5,2)";
    QTest::newRow("5") << 5 << "Double (5,2)";
    QTest::newRow("6") << 6 << "String (30)";
    QTest::newRow("11") << 11 << "Multibyte (30)";
    QTest::newRow("1") << 1 << "Byte";
    QTest::newRow("7") << 7 << "Enumerated";
    QTest::newRow("9") << 9 << "Date";
}

// Needs no host answers: the domain is filled by hand, and the text is built from its description
// and sizes.
void TestDomainFetch::domainTypeText()
{
    QFETCH(int, dataType);
    QFETCH(QString, text);

    const qint16 index = giFindOrAddDomain(QStringLiteral("dmdom"));
    tDomain &d = gaDomains[size_t(index)];
    d.lDataType = qint16(dataType);
    d.sDataTypeDesc = gaDataTypes[size_t(dataType)].sDescription;
    d.nDigb = 5;
    d.nDiga = 2;
    d.nLeng = 30;

    QCOMPARE(gsGetDomainTypeText(index), text);
}

void TestDomainFetch::constantLimit_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<int>("limit");

    // A domain takes 17 characters plus 60 per constant at one byte per character, or 100 at two,
    // as counted in enumBatches. So 545 constants need 17 + 545 * 60 = 32717 characters, and 327
    // at two bytes need 32717 as well.
    QTest::newRow("1 byte") << 1 << 545;
    QTest::newRow("2 bytes") << 2 << 327;
}

void TestDomainFetch::constantLimit()
{
    QFETCH(int, bytesPerChar);
    QFETCH(int, limit);

    // init has already set up the fixture, so it is taken down before the setup with the row's
    // width.
    m.tearDown();
    m.setUp(bytesPerChar);
    QCOMPARE(glComputeEnumConstLimit(), limit);
}

void TestDomainFetch::enumBatches_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<QList<int>>("constants"); // per domain
    QTest::addColumn<QList<int>>("perCall"); // domains per get.enum.set
    QTest::addColumn<QList<int>>("loaded"); // nNrOfConstants per domain

    // A single domain above the limit is not spread over calls; its constants are cut off at 545,
    // or at 327 with two bytes.
    QTest::newRow("600 constants") << 1 << QList<int> {600} << QList<int> {1} << QList<int> {545};
    QTest::newRow("600 at 2 bytes") << 2 << QList<int> {600} << QList<int> {1} << QList<int> {327};
    // Each domain needs 17 + 200 * 60 = 12017 characters. Two make 24034 and fit; a third would
    // make 36051 and opens a new call.
    QTest::newRow("three of 200") << 1 << QList<int> {200, 200, 200} << QList<int> {2, 1}
                                  << QList<int> {200, 200, 200};
    // At 18017 characters each, two domains would need 36034, so each gets its own call.
    QTest::newRow("two of 300") << 1 << QList<int> {300, 300} << QList<int> {1, 1}
                                << QList<int> {300, 300};
}

// The domains must be fetched first. The batches received are then walked record by record to
// count the domains in each call.
void TestDomainFetch::enumBatches()
{
    QFETCH(int, bytesPerChar);
    QFETCH(QList<int>, constants);
    QFETCH(QList<int>, perCall);
    QFETCH(QList<int>, loaded);

    m.tearDown();
    m.setUp(bytesPerChar);
    fillDataTypes();
    BatchHost answers(*m.host, bytesPerChar, ImageMode::Compact);
    QList<qint16> indexes;
    for (int k = 0; k < constants.size(); ++k) {
        const QString key = QStringLiteral("dmenum%1").arg(k);
        answers.domains.insert(key, enumerated(constants.at(k)));
        indexes << giFindOrAddDomain(key);
    }

    gFetchDomains();
    gFetchEnumConstants();

    const qint32 head = 17;
    const qint32 entry = 19 + 40 * bytesPerChar + 1;
    QList<int> domainsPerCall;
    for (const QString &batch : answers.received.value(kEnumCall)) {
        QVERIFY(batch.size() <= kMaxBatchLength);
        int domains = 0;
        for (qsizetype at = 0; at < batch.size(); ++domains) {
            // The first 14 characters of a record name its domain, whose expected constant count
            // gives the distance to the next record. With two domains of 200 the walk goes from 0
            // to 12017 and ends at 24034, counting 2.
            const int count = loaded.at(indexes.indexOf(giFindOrAddDomain(batch.mid(at, 14))));
            at += head + entry * count;
        }
        domainsPerCall << domains;
    }
    QCOMPARE(domainsPerCall, perCall);
    for (int k = 0; k < indexes.size(); ++k) {
        const tDomain &d = gaDomains[size_t(indexes.at(k))];
        QCOMPARE(d.nNrOfConstants, qint16(loaded.at(k)));
        QVERIFY(d.bEnumsLoaded);
        // Index 199 is the last constant of the smallest domain in the rows, so it exists in all
        // of them.
        QCOMPARE(d.aConstName[199], QStringLiteral("dmenum%1.c199").arg(k));
        QCOMPARE(d.aConstDesc[199], QStringLiteral("Constant 199"));
    }
}

// Constants are stored at the index of their value, not in the order of arrival, under the domain
// key, a dot and their own name.
void TestDomainFetch::enumConstantValues()
{
    // Needed before the fetch, as the constant left out is reported only in the log, which is read
    // back below.
    m.logToFile();
    BatchHost answers(*m.host, 1, ImageMode::Padded);
    HostDomain status = hostDomain(7);
    status.yesValue = 0;
    status.constants
        = {{1, "open", ""}, {2, "closed", q("Closed, 'done'")}, {300, "huge", "Too big"}};
    answers.domains.insert("dmstat", status);
    HostDomain yesNo = hostDomain(7);
    yesNo.checkBox = true;
    yesNo.yesValue = 1;
    yesNo.constants = {{1, "yes", "Yes"}, {2, "no", "No"}};
    answers.domains.insert("dmyesno", yesNo);
    const qint16 first = giFindOrAddDomain(QStringLiteral("dmstat"));
    const qint16 second = giFindOrAddDomain(QStringLiteral("dmyesno"));

    gFetchDomains();
    gFetchEnumConstants();

    const tDomain &s = gaDomains[size_t(first)];
    QCOMPARE(s.aConstName[1], QStringLiteral("dmstat.open"));
    // A constant without a description gets its full name in place of one.
    QCOMPARE(s.aConstDesc[1], QStringLiteral("dmstat.open"));
    QCOMPARE(s.aConstDesc[2], q("Closed, 'done'"));
    QCOMPARE(s.aConstName[44], QString()); // 300 is not at 300 - 256
    QVERIFY(
        m.logLines().contains(QStringLiteral("Constant huge of dmstat with value 300 left out")));
    const tDomain &y = gaDomains[size_t(second)];
    QCOMPARE(y.nYesValue, qint16(1));
    QCOMPARE(y.aConstName[2], QStringLiteral("dmyesno.no"));
    QVERIFY(s.bEnumsLoaded && y.bEnumsLoaded);

    // Loaded once.
    gFetchEnumConstants();
    QCOMPARE(m.callTexts(kEnumCall).size(), 1);
}

void TestDomainFetch::failedCallChangesNothing_data()
{
    QTest::addColumn<QString>("function");
    QTest::newRow("get.domains") << kDomainsCall;
    QTest::newRow("get.enum.set") << kEnumCall;
}

// Each function fails once and is then tried again. The failure must leave the domain as it was,
// so that the retry still finds it unread and loads it.
void TestDomainFetch::failedCallChangesNothing()
{
    QFETCH(QString, function);

    BatchHost answers(*m.host, 1, ImageMode::Padded);
    answers.domains.insert("dmstat", enumerated(3));
    const qint16 index = giFindOrAddDomain(QStringLiteral("dmstat"));
    // For get.enum.set the domain has to be loaded first, or there would be no constants to ask
    // for and the injected error would not be met.
    if (function == kEnumCall)
        gFetchDomains();
    const tDomain &d = gaDomains[size_t(index)];
    const qint16 typeBefore = d.lDataType;

    m.host->injectHostError(kLibExtInt, function);
    gFetchDomains();
    gFetchEnumConstants();
    // One message in both cases: with get.domains failing, the domain stays unread and no
    // constants are asked for; with get.enum.set failing, the domain is already loaded and not
    // fetched again.
    QCOMPARE(m.messages->records.size(), 1);
    QCOMPARE(m.messages->records.first().kind, quint8(kMsgWarning));
    QCOMPARE(m.messages->records.first().number, 3);
    QCOMPARE(d.lDataType, typeBefore);
    QVERIFY(!d.bEnumsLoaded);
    QCOMPARE(d.aConstName[0], QString());

    // Unlike a domain the host does not know, which is marked -1 and not asked for again, a failed
    // call leaves the domain open for this second attempt.
    gFetchDomains();
    gFetchEnumConstants();
    QCOMPARE(d.lDataType, qint16(7));
    QVERIFY(d.bEnumsLoaded);
    QCOMPARE(d.aConstName[2], QStringLiteral("dmstat.c2"));
}

// gInstallStoreHooks has to run before the bridge's gFetchDomains is called. The loaded data type
// shows that the call through the bridge reaches the store's fetch.
void TestDomainFetch::modelHookFetchesDomains()
{
    BatchHost answers(*m.host, 1, ImageMode::Padded);
    answers.domains.insert("dmorno", hostDomain(6, 0, 0, 10));
    const qint16 index = giFindOrAddDomain(QStringLiteral("dmorno"));
    ModelHostBridge bridge;

    gInstallStoreHooks(bridge);
    bridge.gFetchDomains();

    QCOMPARE(gaDomains[size_t(index)].lDataType, qint16(6));
}

// Runs the tests on a QCoreApplication without a GUI. The moc include after it is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestDomainFetch)
#include "tst_domainfetch.moc"
