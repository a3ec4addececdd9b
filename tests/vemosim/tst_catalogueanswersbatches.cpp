// The simulated host's batch look-ups get.label.set, get.group.labels.set
// and get.tablefield.set: a request batch in, the exact answer literal out,
// padded and compact, with a quote in a text.

#include "SimulatorTestSupport.h"
#include "VemoDictionaryFixture.h"
#include "vemosim/CallText.h"
#include "vemosim/CatalogueAnswers.h"
#include "vemosim/VemoSimulator.h"

#include <QtTest>

using namespace qme::sim;
using namespace qme::sim::test;

// Runs three batch calls of the simulated host against a small dictionary and compares the whole
// echoed call text with a literal built here by hand. The data functions build requests and
// expected answers for one and two bytes per character, in padded and compact mode. Each test
// function then starts a new simulator on a newly filled dictionary, sends the quoted batch and
// checks error, return value and echo. The echo is the call as sent with the batch argument
// replaced by the answer, so everything before that argument has to come back unchanged.
Q_DECLARE_METATYPE(qme::sim::ImageMode)

namespace {

// Closes each variable text in an answer. A request holds a blank in that place, which is the + 1
// in the request lengths below.
const QChar kEnd(1);

QString sp(int count)
{
    return QString(count, QLatin1Char(' '));
}

// A multibyte column of width characters: padded to width × bytes per
// character, or compact; then the terminator.
QString mb(const QString &text, int width, int bpc, ImageMode mode)
{
    // The terminator comes on top of the width. "Head" in a 70 character column at two bytes per
    // character takes 141 characters padded, but 5 compact.
    return (mode == ImageMode::Padded ? fitToLength(text, width * bpc) : text) + kEnd;
}

// Height comes before length here, while a batch record carries length first: lhgt 1 with leng 20
// is written "020001". The clan "2" has to match the first argument of the label calls.
QVariantMap label(const char *clab, int lhgt, int leng, const QString &desc)
{
    return {{"clan", "2"},   {"cpac", "dm"},  {"clab", clab}, {"lhgt", lhgt},
            {"leng", leng},  {"vers", "D01"}, {"rele", "00"}, {"desc", desc}};
}

// The answer shows cdom, not the column name fdnm, so a row where the two differ proves which one
// was read.
QVariantMap tableField(const char *flno, const char *vers, int fdno, const char *fdnm,
                       const char *cdom, int mand, int dept, const char *rfpa,
                       const QString &iniv)
{
    return {{"cpac", "dm"}, {"cmod", "ord"}, {"flno", flno}, {"vers", vers},
            {"rele", "00"}, {"cust", ""},    {"fdnm", fdnm}, {"fdno", fdno},
            {"pacd", "dm"}, {"cdom", cdom},  {"mand", mand}, {"dept", dept},
            {"rfpa", rfpa}, {"iniv", iniv}};
}

QVariantMap table(const char *flno, const char *vers)
{
    return {{"cpac", "dm"}, {"cmod", "ord"}, {"flno", flno},
            {"vers", vers}, {"rele", "00"},  {"cust", ""}};
}

} // namespace

// QtTest pairs each test with its _data function by name and calls the test once per row. All rows
// share this one object, so start() has to rebuild both members every time.
class TestCatalogueAnswersBatches : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labelSet_data();
    void labelSet();
    void groupLabelSet_data();
    void groupLabelSet();
    void tableFieldSet_data();
    void tableFieldSet();

private:
    // A simulator on a fresh dictionary with the fixture rows.
    bool start(int bpc, ImageMode mode)
    {
        if (!m_fixture.create(bpc))
            return false;
        // dmorno exists in lengths 10 and 20 to tell exact from nearest matching, and dmquot has a
        // quote in its text. Table 001 has versions D01 and D02, but only orno has a field row in
        // both; qty has one in D01 alone.
        if (!m_fixture.insert("kxadv140",
                              {label("dmorno", 1, 10, "Order no."),
                               label("dmorno", 1, 20, "Order number"),
                               label("dmnote", 1, 30, "Remarks"),
                               label("dmquot", 1, 5, "a\"b")})
            || !m_fixture.insert("kxadv420",
                                 {table("001", "D01"), table("001", "D02"), table("002", "D01")})
            || !m_fixture.insert("kxadv422",
                                 {tableField("001", "D01", 1, "orno", "orno", 1, 0, "", ""),
                                  tableField("001", "D01", 2, "qty", "qty", 0, 0, "", "1"),
                                  tableField("001", "D02", 1, "orno", "orno2", 2, 3, "dm",
                                             "x\"y")}))
            return false;
        // The rows go in first, then the simulator is built on the fixture's configuration. bpc
        // has to be the value given to create().
        m_sim = std::make_unique<VemoSimulator>(m_fixture.config(bpc, mode));
        // The group label is not a fixture row but is set through the simulator's answers object,
        // so this can only follow the simulator's construction.
        CatalogueAnswers *answers = CatalogueAnswers::of(*m_sim);
        return answers
            && answers->setGroupLabel("2", "dm", "dmhead", "Head", "Order \"header\"").ok();
    }

    // Declared before the simulator, so that it is destroyed after it.
    VemoDictionaryFixture m_fixture;
    std::unique_ptr<VemoSimulator> m_sim;
};

void TestCatalogueAnswersBatches::labelSet_data()
{
    QTest::addColumn<int>("bpc");
    // A column of this type needs the metatype declaration at the top.
    QTest::addColumn<ImageMode>("mode");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("expected");

    for (const int bpc : {1, 2}) {
        for (const ImageMode mode : {ImageMode::Padded, ImageMode::Compact}) {
            // A record is 2 + 17 + 6 characters plus the blank text area: 96 at one byte per
            // character, 166 at two.
            const auto request = [bpc](const char *clab, const char *size) {
                return "dm" + fitToLength(clab, 17) + size + sp(70 * bpc + 1);
            };
            const auto answer = [bpc, mode](const char *clab, const char *size,
                                            const QString &desc) {
                return "dm" + fitToLength(clab, 17) + size + mb(desc, 70, bpc, mode);
            };
            // The 50 blanks at the end are shorter than a record and get no answer, but they count
            // towards the length of the literal.
            const QString batch = request("dmorno", "020001") + request("dmnone", "030002")
                + request("dmquot", "005001") + request("dmorno", "012001") + sp(50);
            // These three answers are the same for every option. dmnone has no label in any size,
            // so even nearest matching leaves its "030002" as requested.
            const QString found = answer("dmorno", "020001", "Order number")
                + answer("dmnone", "030002", "") + answer("dmquot", "005001", "a\"b");
            const char *modeName = mode == ImageMode::Padded ? "padded" : "compact";
            // Length 12 matches neither 10 nor 20, so the last record keeps "012001" with an empty
            // text. The whole answer is filled up to the batch length; in compact mode the records
            // close up and all the slack lands at the end.
            QTest::addRow("exact size only, %s at %d", modeName, bpc)
                << bpc << mode << 0 << batch
                << fitToLength(found + answer("dmorno", "012001", ""), batch.size());
            // Length 10 is 2 away from the requested 12 and length 20 is 8 away, so "Order no."
            // wins and the record's size changes to "010001".
            QTest::addRow("nearest size, %s at %d", modeName, bpc)
                << bpc << mode << 1 << batch
                << fitToLength(found + answer("dmorno", "010001", "Order no."), batch.size());
            QTest::addRow("nearest size for the picker's option -1, %s at %d", modeName, bpc)
                << bpc << mode << -1 << batch
                << fitToLength(found + answer("dmorno", "010001", "Order no."), batch.size());
        }
    }
}

// get.label.set: one answer per request record; the label's own size, or
// the requested one kept when there is none.
void TestCatalogueAnswersBatches::labelSet()
{
    QFETCH(int, bpc);
    QFETCH(ImageMode, mode);
    QFETCH(int, option);
    QFETCH(QString, batch);
    QFETCH(QString, expected);

    QVERIFY2(start(bpc, mode), qPrintable(m_fixture.reason()));
    const QString head = QStringLiteral("get.label.set(\"2\",%1,").arg(option);
    const Outcome answer = call(*m_sim, kExtInt, head + quoteLiteral(batch) + ")");
    QCOMPARE(answer.lastError, 0);
    QCOMPARE(answer.returnValue, QStringLiteral("0"));
    // Compares position by position, so a wrong pad, terminator or quote in any record fails the
    // row.
    QCOMPARE(answer.echo, head + quoteLiteral(expected) + ")");
}

void TestCatalogueAnswersBatches::groupLabelSet_data()
{
    QTest::addColumn<int>("bpc");
    QTest::addColumn<ImageMode>("mode");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("expected");

    for (const int bpc : {1, 2}) {
        for (const ImageMode mode : {ImageMode::Padded, ImageMode::Compact}) {
            // Two text areas follow the code, giving records of 161 or 301 characters.
            const auto request = [bpc](const char *clab) {
                return "dm" + fitToLength(clab, 17) + sp(2 * (70 * bpc + 1));
            };
            const auto answer = [bpc, mode](const char *clab, const QString &tab,
                                            const QString &frame) {
                return "dm" + fitToLength(clab, 17) + mb(tab, 70, bpc, mode)
                    + mb(frame, 70, bpc, mode);
            };
            // One record for each case: a group label, a plain label only, and neither.
            const QString batch
                = request("dmhead") + request("dmnote") + request("dmnone") + sp(10);
            QTest::addRow("%s at %d", mode == ImageMode::Padded ? "padded" : "compact", bpc)
                << bpc << mode << batch
                << fitToLength(answer("dmhead", "Head", "Order \"header\"")
                                   + answer("dmnote", "Remarks", "Remarks")
                                   + answer("dmnone", "", ""),
                               batch.size());
        }
    }
}

// get.group.labels.set: the group label's texts, else the label's text in
// both, else both empty.
void TestCatalogueAnswersBatches::groupLabelSet()
{
    QFETCH(int, bpc);
    QFETCH(ImageMode, mode);
    QFETCH(QString, batch);
    QFETCH(QString, expected);

    QVERIFY2(start(bpc, mode), qPrintable(m_fixture.reason()));
    // The blank before 40 is deliberate input: the echo has to keep it.
    const QString head = QStringLiteral("get.group.labels.set(\"2\", 40,");
    const Outcome answer = call(*m_sim, kExtInt, head + quoteLiteral(batch) + ")");
    QCOMPARE(answer.lastError, 0);
    QCOMPARE(answer.returnValue, QStringLiteral("0"));
    QCOMPARE(answer.echo, head + quoteLiteral(expected) + ")");
}

void TestCatalogueAnswersBatches::tableFieldSet_data()
{
    QTest::addColumn<int>("bpc");
    QTest::addColumn<ImageMode>("mode");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("expected");

    for (const int bpc : {1, 2}) {
        for (const ImageMode mode : {ImageMode::Padded, ImageMode::Compact}) {
            // The 20 blanks hold the fixed middle part of the answer and the rest the initial
            // value, so a record is 67 or 97 characters.
            const auto request = [bpc](const char *name) {
                return fitToLength(name, 16) + sp(20 + 30 * bpc + 1);
            };
            const auto answer = [bpc, mode](const char *name, const QString &middle,
                                            const QString &iniv) {
                return fitToLength(name, 16) + middle + mb(iniv, 30, bpc, mode);
            };
            // The 16 character name runs package, module, table number and column together: dm,
            // ord, 001, orno. Table 099 is not in the dictionary.
            const QString batch = request("dmord001orno") + request("dmord001qty")
                + request("dmord001none") + request("dmord099orno");
            // The middle part is 2 characters of package, 12 of cdom, 1 of mand, 2 of rfpa and 3
            // digits of dept. orno answers from D02, hence orno2, 2, dm and 003. qty is still
            // found in D01 although its table has a D02, and its stored mand 0 and dept 0 are
            // answered as 2 and 001.
            const QString expected = answer("dmord001orno", "dmorno2       2dm003", "x\"y")
                + answer("dmord001qty", "dmqty         2  001", "1")
                + answer("dmord001none", sp(20), "") + answer("dmord099orno", sp(20), "");
            const char *modeName = mode == ImageMode::Padded ? "padded" : "compact";
            QTest::addRow("empty arguments, %s at %d", modeName, bpc)
                << bpc << mode << "\"\",\"\",\"\"," << batch
                << fitToLength(expected, batch.size());
            // The arguments name table 099, yet the expected answer is unchanged: the name inside
            // each record decides.
            QTest::addRow("other table in the arguments, %s at %d", modeName, bpc)
                << bpc << mode << "\"dm\",\"ord\",\"099\"," << batch
                << fitToLength(expected, batch.size());
        }
    }
}

// get.tablefield.set: the table and column of each record, its highest
// VRC; an unknown one blank with an empty initial value.
void TestCatalogueAnswersBatches::tableFieldSet()
{
    QFETCH(int, bpc);
    QFETCH(ImageMode, mode);
    QFETCH(QString, arguments);
    QFETCH(QString, batch);
    QFETCH(QString, expected);

    QVERIFY2(start(bpc, mode), qPrintable(m_fixture.reason()));
    const QString head = "get.tablefield.set(" + arguments;
    const Outcome answer = call(*m_sim, kExtInt, head + quoteLiteral(batch) + ")");
    QCOMPARE(answer.lastError, 0);
    QCOMPARE(answer.returnValue, QStringLiteral("0"));
    QCOMPARE(answer.echo, head + quoteLiteral(expected) + ")");
}

// Needs no GUI application. The moc include below is required because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(TestCatalogueAnswersBatches)
#include "tst_catalogueanswersbatches.moc"
