// The editor's catalogue wrappers against the simulated host's own
// answers: the call texts the host receives, what comes back into the
// editor's variables, the KIRV boxes of the writes, the picture file, the
// batch answers read with the editor's column readers, and the start-up
// version checks driven by the host's settings.

#include "HostStartupReset.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "VemoDictionaryFixture.h"
#include "host/Catalogue.h"
#include "host/FormVersionCheck.h"
#include "host/HostTables.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/globals.h"
#include "vemosim/CatalogueAnswers.h"
#include "vemosim/VemoSimulator.h"

#include <functional>

#include <QFile>
#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::CallLogEntry;
using sim::CatalogueAnswers;
using sim::HandlerResult;
using sim::VemoSimulator;
using sim::test::VemoDictionaryFixture;

namespace {

// The bytes the simulated host holds for the icon "truck"; pictureFile() compares the file written
// on the editor's side with them, so a picture changed on the way would show.
const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGM4oaEBRwzEcQDRQxGBSNLB6wAAAABJRU5E"
    "rkJggg==");

QString sp(int count)
{
    return QString(count, QLatin1Char(' '));
}

// Makes a fixed-width field: pad("dmhead", 17) is the 6 characters followed by 11 blanks. Nothing
// here cuts a longer text, so text must fit within width.
QString pad(const QString &text, int width)
{
    return text + sp(width - int(text.size()));
}

// One wrapper call: what it gives back, shown as text, and the call the
// host received.
struct GoldenCase
{
    const char *name;
    // Runs the wrapper and puts its return value and output arguments into one string, so that a
    // single comparison with outcome covers them all.
    std::function<QString()> invoke;
    QString library;
    // The exact text the host must have logged, including the blank and zero placeholders the
    // wrapper sends for its outputs.
    QString callText;
    // Zero also means that no message may have been recorded; another value means exactly one.
    qint32 lastError;
    QString outcome;
};

QString show(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

const QList<GoldenCase> &goldenCases()
{
    // Built on first use and kept for the whole run, so the references that goldenCalls_data() and
    // goldenCalls() take into it stay valid.
    static const QList<GoldenCase> cases = {
        {"handshake",
         [] {
             // The zeros and the empty backend go out as 0, 0, four blanks and 0. The outcome "0 1
             // y007 2020" is therefore the result followed by three values that came from the
             // host.
             qint32 bytes = 0, release = 0;
             QString backend;
             const qint32 r = glInitDllExtInt("86", bytes, backend, release);
             return QStringLiteral("%1 %2 %3 %4").arg(r).arg(bytes).arg(backend).arg(release);
         },
         kLibExtInt, "init.dllextint(0, 0, \"    \", \"86\", 0 )", 0, "0 1 y007 2020"},
        {"called from Vornakite", [] { return show(gCalledFromVornakite()); }, kLibExtInt,
         "called.from.Vornakite( \"2020\")", 0, "true"},
        {"host text label",
         [] {
             // The text starts empty but is sent as 70 blanks. Note that the wrapper takes the
             // language third, while the call text carries it first.
             QString text;
             qint16 length = 60, height = 1;
             const qint32 r
                 = glGetLabel("kx", "qmmnu.File       ", "2", text, length, height, 1, 11);
             return QStringLiteral("%1 %2 %3 %4")
                 .arg(r)
                 .arg(text.trimmed())
                 .arg(length)
                 .arg(height);
         },
         kLibExtInt, "get.label(\"2\",\"kx\",\"qmmnu.File       \",\"" + sp(70) + "\",60,1,1,1,11)",
         0, "0 File 60 1"},
        {"label with a quote, undoubled",
         [] {
             // The stored description holds plain double quotes, as inserted in init(), and they
             // must come back as exactly one quote on each side of the word.
             QString text;
             qint16 length = 20, height = 1;
             const qint32 r = glGetLabel("dm", "dmorno", "2", text, length, height, 0, 1);
             return QStringLiteral("%1 %2").arg(r).arg(text.trimmed());
         },
         kLibExtInt, "get.label(\"2\",\"dm\",\"dmorno\",\"" + sp(70) + "\",20,1,1,0,1)", 0,
         "0 Order \"number\""},
        {"domain info",
         [] {
             // checkBox starts as true, so the "false" in the outcome shows that the wrapper wrote
             // it. The type 6 is the one given to setDomainData() in init().
             qint16 type = 0, n5 = 0, n6 = 0, n7 = 0;
             qint32 n8 = 0;
             bool checkBox = true;
             QString format;
             gGetDomainInfo("dmorno", type, checkBox, format, n5, n6, n7, n8);
             return QStringLiteral("%1 %2 %3 %4").arg(type).arg(show(checkBox)).arg(n7).arg(n8);
         },
         kLibExtInt, "get.domain.info(\"dmorno\",0,0,\"" + sp(30) + "\",0,0,0,0)", 0,
         "6 false 8 8"},
        {"group label batch shorter than a record",
         [] {
             // Only the returned flag is compared here; domainBatch() and enumBatch() look into
             // the contents of a returned batch.
             QString batch = QStringLiteral("dmhead");
             return show(gbGetGroupLabelsSet(batch));
         },
         kLibExtInt, "get.group.labels.set(\"2\", 40,\"dmhead\")", 0, "true"},
        {"session VRC",
         [] {
             // The outputs are shown untrimmed: of the two blanks after D01 in the outcome, one is
             // the separator and the other belongs to a value.
             QString version, release, customer, package, module, number;
             qint16 type = 0;
             const bool found = gbGetSessionVrc("dm", "ord", "1110m000", 1, version, release,
                                                customer, package, module, number, type);
             return QStringLiteral("%1 %2 %3 %4").arg(show(found), version, number).arg(type);
         },
         kLibExtInt,
         "get.session.vrc(\"dm\",\"ord\",\"1110m000\",1,\"    \",\"  \",\"    \",\"  \",\"   \","
         "\"   \",0,\"   \",\"     \")",
         0, "true D01  001 1"},
        {"VRC TIV", [] { return QString::number(glGetVrcTiv("dm", "D01", "00", "")); }, kLibTiv,
         "get.vrc.tiv(\"dm\",\"D01\",\"00\",\"\")", 0, "1700"},
        {"development VRC", [] { return show(gbIsDevelopmentVrc("dm", "D01", "00", "")); }, kLibScm,
         "kxscm.dll.comm.is.dev.vrc(\"dm\",\"D01\",\"00\",\"\")", 0, "true"},
        {"label dimensions",
         [] {
             // Both start at 0 and are sent so. "Order number" is one line of 5 + 1 + 6 = 12
             // characters, hence the outcome "1 12".
             qint16 height = 0, length = 0;
             gvComputeLabelDims("Order number", height, length);
             return QStringLiteral("%1 %2").arg(height).arg(length);
         },
         kLibLabels, "comp.label.dims(\"Order number\",0,0)", 0, "1 12"},
    };
    return cases;
}

} // namespace

// Each test function, and each data row of one, gets a new platform, dictionary and host from
// init(). The wrappers take no host argument; they reach it through the global goVemoApplication
// and read their settings from other globals, which is why cleanup() has to reset those.
class TestCatalogueEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void goldenCalls_data();
    void goldenCalls();
    void groupLabelTexts();
    void labelWritesAndTheirBoxes();
    void textRowJoinsTheWriteTransaction();
    void pictureFile();
    void searchKey();
    void domainBatch();
    void enumBatch_data();
    void enumBatch();
    void formVersions_data();
    void formVersions();

private:
    void registerDescriptions(int bytesPerChar);
    // Needs at least one logged call, as last() must not be used on an empty list. Read it
    // straight after the wrapper under test, since a further call to the host moves the end of the
    // log.
    const CallLogEntry &lastCall() const { return m_host->callLog().last(); }

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    // Holds the dictionary the host works on, so it has to outlive m_host.
    VemoDictionaryFixture m_fixture;
    // Shared with goVemoApplication, through which the wrappers call it.
    std::shared_ptr<VemoSimulator> m_host;
    // Not owned: it is obtained from m_host and is of no use once the host is gone.
    CatalogueAnswers *m_answers = nullptr;
};

// Drops the registered descriptions, sets the byte count and only then registers them again,
// because field widths depend on it: enumBatch() finds "edes" 40 wide at 1 byte per character and
// 80 wide at 2.
void TestCatalogueEndToEnd::registerDescriptions(int bytesPerChar)
{
    gResetTableDescriptions();
    glBytesPerChar = bytesPerChar;
    gInitFormTableDescriptions();
    gInitTableDescriptions();
}

void TestCatalogueEndToEnd::init()
{
    // Comes first because the temporary and install paths set below are taken from it.
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    gsTempPath = m_platform->files->tempPath();
    gsInstallPath = m_platform->files->installPath();

    glSessionTiv = 1075;
    glBackendGeneration = 5;
    registerDescriptions(1);

    // Starting from an empty context keeps a field set by an earlier test from reaching this one.
    gFormContext = tFormContext();
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormCode = QStringLiteral("1110m0001");
    gFormContext.sSessionCode = QStringLiteral("1110m000");
    gFormContext.sFormLanguage = QStringLiteral("2");
    gFormContext.sDesignLanguage = QStringLiteral("2");
    gFormContext.sVrcVersion = QStringLiteral("D01");
    gFormContext.sVrcRelease = QStringLiteral("00");
    gFormContext.sVrcCustomer = QString();
    gsToolsVersionArg = QStringLiteral("2020");

    QVERIFY2(m_fixture.create(), qPrintable(m_fixture.reason()));
    // The chain stops at the first refused insert, so the reason reported below belongs to that
    // one. The constants of kxadv401 are given in the order 3, 1, 2 on purpose: enumBatch()
    // expects them back as 1, 2, 3.
    const bool inserted = m_fixture.insert("kxadv140",
                                           {{{"clan", "2"},
                                             {"cpac", "dm"},
                                             {"clab", "dmorno"},
                                             {"lhgt", 1},
                                             {"leng", 20},
                                             {"desc", "Order \"number\""}},
                                            {{"clan", "2"},
                                             {"cpac", "kx"},
                                             {"clab", "qmmnu.File"},
                                             {"lhgt", 1},
                                             {"leng", 60},
                                             {"desc", "File"}}})
        && m_fixture.insert("kxadv200",
                            {{{"cpac", "dm"},
                              {"cmod", "ord"},
                              {"cses", "1110m000"},
                              {"vers", "D01"},
                              {"rele", "00"},
                              {"cust", ""},
                              {"stsc", 1},
                              {"cmop", "ord"},
                              {"cprs", "1110m000s"},
                              {"mpac", "dm"},
                              {"mmod", "ord"},
                              {"mfln", "001"}}})
        && m_fixture.insert(
            "kxadv400",
            {{{"cpac", "dm"}, {"cdom", "orno"}, {"desc", "Order number"}, {"leng", 8}, {"lene", 8}},
             {{"cpac", "kx"}, {"cdom", "adv.zoom"}, {"desc", "Zoom type"}}})
        && m_fixture.insert(
            "kxadv401",
            {{{"cpac", "kx"}, {"cdom", "adv.zoom"}, {"ctnm", "menu"}, {"cnst", 3}},
             {{"cpac", "kx"}, {"cdom", "adv.zoom"}, {"ctnm", "none"}, {"cnst", 1}},
             {{"cpac", "kx"}, {"cdom", "adv.zoom"}, {"ctnm", "session"}, {"cnst", 2}}})
        && m_fixture.insert(
            "kxadv402",
            {{{"cpac", "kx"},
              {"cdom", "adv.zoom"},
              {"cnst", 1},
              {"clan", "2"},
              {"edes", "No zoom"}},
             {{"cpac", "kx"},
              {"cdom", "adv.zoom"},
              {"cnst", 2},
              {"clan", "2"},
              {"edes", "Session"}},
             {{"cpac", "kx"}, {"cdom", "adv.zoom"}, {"cnst", 3}, {"clan", "2"}, {"edes", "Menu"}}})
        && m_fixture.insert("kxdsk903", {{{"icgp", "form_dm"}, {"icon", "truck"}}});
    QVERIFY2(inserted, qPrintable(m_fixture.reason()));

    m_host = std::make_shared<VemoSimulator>(m_fixture.config());
    // From here on the wrappers reach this host; without it they would have nothing to send their
    // calls to.
    goVemoApplication = m_host;
    m_answers = CatalogueAnswers::of(*m_host);
    QVERIFY(m_answers);
    // Host and editor must agree on this folder: the host's picture is looked for below
    // gsInstallPath in pictureFile().
    QVERIFY(m_answers->setInstallFolder(gsInstallPath).ok());
    // The 1700 is what the golden case "VRC TIV" expects back; formVersions() overwrites these
    // facts with the values of its rows.
    QVERIFY(m_answers->setVrcFacts({"dm", "D01", "00", "", true, 1700, "", "", "", ""}).ok());
    QVERIFY(m_answers->setScriptTiv("dm", "ord", "1110m000s", 1300).ok());
    // "Head" must arrive as the tab text and "Order header" as the frame text, which
    // groupLabelTexts() checks.
    QVERIFY(m_answers->setGroupLabel("2", "dm", "dmhead", "Head", "Order header").ok());
    QVERIFY(m_answers->setDomainData({"dm", "orno", 6, false, 0, false, 0}).ok());
    QVERIFY(m_answers->setDomainData({"kx", "adv.zoom", 7, false, 0, false, 0}).ok());
    QVERIFY(m_answers->setIconPicture("form_dm", "truck", kPng).ok());
}

void TestCatalogueEndToEnd::cleanup()
{
    // Fails a test that announced a box which never appeared, even if its own body did not ask.
    QVERIFY(m_platform->prompts.verifyAllShown());
    resetHostStartupGlobals();
    // Cleared before the host is released, because it points to something obtained from that host.
    m_answers = nullptr;
    m_host.reset();
    // Replaced only after the host has been let go, since the host works on this fixture's
    // dictionary.
    m_fixture = VemoDictionaryFixture();
    m_messages.reset();
    m_platform.reset();
}

void TestCatalogueEndToEnd::goldenCalls_data()
{
    // The rows carry just an index into goldenCases(), because a GoldenCase holds a function and
    // is not registered as a type for test data.
    QTest::addColumn<int>("index");
    const QList<GoldenCase> &cases = goldenCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i;
}

// Each wrapper sends its call text to its library object, and what the
// host answers comes back into the editor's variables.
void TestCatalogueEndToEnd::goldenCalls()
{
    QFETCH(int, index);
    const GoldenCase &c = goldenCases().at(index);
    // Must run before the checks below: it makes the call that lastCall() then looks at.
    QCOMPARE(c.invoke(), c.outcome);
    QCOMPARE(lastCall().library, c.library);
    QCOMPARE(lastCall().callText, c.callText);
    QCOMPARE(lastCall().lastError, c.lastError);
    // The call path warns about a refused call, and only then.
    QCOMPARE(m_messages->records.size(), c.lastError == 0 ? 0 : 1);
}

// The tab text comes from output 5 and the frame text from output 6: a
// swap would show.
void TestCatalogueEndToEnd::groupLabelTexts()
{
    // Both start with recognisable texts, so an output the wrapper failed to set would still read
    // "old".
    QString frame = QStringLiteral("old frame");
    QString tab = QStringLiteral("old tab");
    QVERIFY(gbGetGroupLabels("dm", pad("dmhead", 17), frame, tab));
    QCOMPARE(frame.trimmed(), QStringLiteral("Order header"));
    QCOMPARE(tab.trimmed(), QStringLiteral("Head"));

    // Unknown: result 1, the placeholders come back as they were sent.
    QVERIFY(!gbGetGroupLabels("dm", pad("dmnone", 17), frame, tab));
    // The frame text of the first call is gone as well: the 70 blanks sent as a placeholder
    // replace "Order header".
    QCOMPARE(frame, sp(70));
}

void TestCatalogueEndToEnd::labelWritesAndTheirBoxes()
{
    // Each box has to be announced before the call that raises it. This label has the language,
    // package, name, height and length of a row inserted in init(), so the key exists already and
    // the answer is 103.
    m_platform->prompts.expectMessage(QStringLiteral("KIrv error occurred : 103"), vbOKOnly);
    QVERIFY(!gbInsertKxadv140("2", "dm", "dmorno", 20, 1, "D01", "00", "", "Order number",
                              "ORDERNUMBE"));
    // The name has 20 characters, more than the 17 that label names are padded to in the calls,
    // and the answer is 105 instead of 103.
    m_platform->prompts.expectMessage(QStringLiteral("KIrv error occurred : 105"), vbOKOnly);
    QVERIFY(!gbInsertKxadv140("2", "dm", "dmordernumberfield12", 20, 1, "D01", "00", "",
                              "Order number", "ORDERNUMBE"));
    QVERIFY(m_platform->prompts.verifyAllShown());

    QVERIFY(gbInsertKxadv140("2", "dm", "dmnew", 9, 1, "D01", "00", "", "New label", "NEWLABEL"));
    // The label is read back only after the commit, with the same length 9 and height 1 it was
    // inserted with.
    QVERIFY(m_answers->commit().ok());
    QString text;
    qint16 length = 9;
    qint16 height = 1;
    QCOMPARE(glGetLabel("dm", "dmnew", "2", text, length, height, 0, 1), 0);
    QCOMPARE(text.trimmed(), QStringLiteral("New label"));
}

void TestCatalogueEndToEnd::textRowJoinsTheWriteTransaction()
{
    // Counts the rows of this form in kxadv302. The seven values are the leading part of the key,
    // and the sequence number is left open.
    const auto rows = [this] {
        QList<QVariantMap> found;
        m_fixture.dictionary().select("kxadv302", {"2", "dm", "D01", "00", "", "ord", "1110m0001"},
                                      &found);
        return found.size();
    };
    QVERIFY(gbInsertKxadv302("2", "dm", "ord", "1110m0001", "D01", "00", "", 3, true, "x", ""));
    // No transaction was begun here, so the insert itself must have opened one.
    QVERIFY(m_answers->inWriteTransaction());
    QVERIFY(m_answers->rollback().ok());
    // The inserted row is gone after the rollback, which shows that the write belonged to that
    // transaction.
    QCOMPARE(rows(), 0);

    // The same key again: this insert succeeds only because the rollback removed the first row.
    // The update after it must find the row before it is committed.
    QVERIFY(gbInsertKxadv302("2", "dm", "ord", "1110m0001", "D01", "00", "", 3, true, "x", ""));
    QVERIFY(gbUpdateKxadv302("2", "dm", "ord", "1110m0001", "D01", "00", "", 3, false, "y", "z"));
    QVERIFY(m_answers->commit().ok());
    QCOMPARE(rows(), 1);

    // Sequence number 4 was never inserted, so the update finds no row and the answer is 104.
    m_platform->prompts.expectMessage(QStringLiteral("KIrv error occurred : 104"), vbOKOnly);
    QVERIFY(!gbUpdateKxadv302("2", "dm", "ord", "1110m0001", "D01", "00", "", 4, false, "y", ""));
}

void TestCatalogueEndToEnd::pictureFile()
{
    QString name = QStringLiteral("old");
    QCOMPARE(glGetPicture("form_dm", "truck", name), qint16(0));
    QCOMPARE(name, QStringLiteral("truck.png"));
    QFile file(gsInstallPath + "/tmp/" + name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kPng);

    // Replaces the host's answer with a name that leads out of the picture folder. The wrapper
    // must return -1 and leave the caller's name as it was.
    HandlerResult evil;
    evil.returnValue = QStringLiteral("0");
    evil.textOutputs.insert(3, QStringLiteral("../evil.png"));
    m_answers->overrideAnswer(kLibExtInt, "get.picture", 1, evil);
    QCOMPARE(glGetPicture("form_dm", "truck", name), qint16(-1));
    QCOMPARE(name, QStringLiteral("truck.png"));

    // chopped(4) takes ".png" off, leaving "truck". The single blank given as first argument
    // reaches the host as an empty text.
    QCOMPARE(glRemoveFileFromServer(" ", name.chopped(4)), qint16(0));
    QCOMPARE(lastCall().callText, QStringLiteral("remove.file.from.server(\"\",\"truck\")"));
    QVERIFY(m_answers->handedOutPictures().isEmpty());
}

void TestCatalogueEndToEnd::searchKey()
{
    // The key is in capitals without the blank and ends after 10 characters: ORDERNUMBER has 11,
    // so its last R is lost. A text of dashes alone leaves an empty key.
    QCOMPARE(gsComputeSearchKey("Order number"), QStringLiteral("ORDERNUMBE"));
    QCOMPARE(gsComputeSearchKey("--"), QString());
}

// get.domains answers the editor's request records so that its column
// reader finds the data type and the number of constants.
void TestCatalogueEndToEnd::domainBatch()
{
    const int length = mGetRecordLength("domainset");
    QCOMPARE(length, 63);
    // Two records of 63 characters make a batch of 126. The host fills them in place, so the
    // length must not change and each answer is cut out by its position.
    QString batch = pad("kxadv.zoom", length) + pad("dmnone", length);
    QCOMPARE(gvGetDomains(batch), QVariant(true));
    QCOMPARE(batch.size(), 2 * length);

    qint32 next = 0;
    const QString zoom = batch.left(length);
    QCOMPARE(gvGetFieldValue("domainset", "pacd", zoom, next).toString(),
             QStringLiteral("kxadv.zoom"));
    QCOMPARE(gvGetFieldValue("domainset", "dtyp", zoom, next).toInt(), 7);
    QCOMPARE(gvGetFieldValue("domainset", "ncns", zoom, next).toInt(), 3);
    const QString unknown = batch.mid(length);
    // An unknown domain keeps its record in the batch, marked by data type -1 and an empty number
    // of constants.
    QCOMPARE(gvGetFieldValue("domainset", "dtyp", unknown, next).toString(), QStringLiteral("-1"));
    QCOMPARE(gvGetFieldValue("domainset", "ncns", unknown, next).toString(), QString());
}

void TestCatalogueEndToEnd::enumBatch_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::newRow("1 byte per character") << 1;
    QTest::newRow("2 bytes per character") << 2;
}

// get.enum.set with room for the domain's three constants gives exactly
// those, in value order, read as the enumeration cache reads them.
void TestCatalogueEndToEnd::enumBatch()
{
    QFETCH(int, bytesPerChar);
    // The byte count must change on both sides: the host lays out its answer with it and the
    // editor's column reader finds the fields with it.
    QVERIFY(m_answers->setBytesPerChar(bytesPerChar).ok());
    registerDescriptions(bytesPerChar);
    QCOMPARE(glGetFieldLength("enum set", "edes"), 40 * bytesPerChar);

    const int header = 17;
    // Gives 60 characters per constant at 1 byte and 100 at 2, so the whole batch is 17 + 180 =
    // 197 or 17 + 300 = 317 long.
    const int perConstant = 4 + 15 + 40 * bytesPerChar + 1;
    QString batch = pad("kxadv.zoom", header + 3 * perConstant);
    QCOMPARE(gvGetEnumSet(batch), QVariant(true));

    // The reader counts positions from 1, so the first constant starts at 18.
    qint32 position = header + 1;
    QStringList constants;
    for (int i = 0; i < 3; ++i) {
        // Each read moves position past its field, so the three must be read in the order in which
        // they stand in the record.
        const QString value = gvGetNextFieldValue("enum set", "cnst", batch, position).toString();
        const QString name = gvGetNextFieldValue("enum set", "ctnm", batch, position).toString();
        const QString text = gvGetNextFieldValue("enum set", "edes", batch, position).toString();
        constants.append(value + " " + name + " " + text);
    }
    QCOMPARE(constants,
             QStringList({"0001 none No zoom", "0002 session Session", "0003 menu Menu"}));
    // One past the end of the batch, 198 at 1 byte: the reader has also stepped over the extra
    // character that perConstant counts for each constant.
    QCOMPARE(position, header + 3 * perConstant + 1);
}

void TestCatalogueEndToEnd::formVersions_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("scriptTiv");
    QTest::addColumn<int>("vrcTiv");
    QTest::addColumn<bool>("failHandshake");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<int>("formVersion"); // 0: not determined
    QTest::addColumn<bool>("scriptAsked");

    const QString older = QStringLiteral("Older version of Ulvex Quillmar Editor needed");
    const QString newer = QStringLiteral("Newer version of Ulvex Quillmar Editor needed");
    // With backend y007 the VRC TIV decides: 1700 gives 13, while the rows further down show 1699
    // and 1600 giving 12 and 1599 giving 11.
    QTest::newRow("y007") << "y007" << 1300 << 1700 << false << "" << true << 13 << true;
    // With x007 the script TIV decides although the VRC TIV is 1700: 1074 gives 10 and 1075 gives
    // 11.
    QTest::newRow("x007, script TIV 1074")
        << "x007" << 1074 << 1700 << false << "" << true << 10 << true;
    QTest::newRow("x007, script TIV 1075")
        << "x007" << 1075 << 1700 << false << "" << true << 11 << true;
    QTest::newRow("y006, VRC TIV 1650")
        << "y006" << 1300 << 1650 << false << "" << true << 12 << true;
    QTest::newRow("w999") << "w999" << 1300 << 1700 << false << older << false << 0 << false;
    // A backend that is too new shows a box but stays usable, unlike the one that is too old. Its
    // form version 8 is settled without asking for the script TIV.
    QTest::newRow("z001") << "z001" << 1300 << 1700 << false << newer << true << 8 << false;
    QTest::newRow("Y007") << "Y007" << 1300 << 1700 << false << newer << true << 13 << true;
    QTest::newRow("VRC TIV 1599") << "y007" << 1300 << 1599 << false << "" << true << 11 << true;
    QTest::newRow("VRC TIV 1600") << "y007" << 1300 << 1600 << false << "" << true << 12 << true;
    QTest::newRow("VRC TIV 1699") << "y007" << 1300 << 1699 << false << "" << true << 12 << true;
    QTest::newRow("failed handshake")
        << "y007" << 1300 << 1700 << true << older << false << 0 << false;
}

// The start-up version steps driven only by the host's settings and facts.
void TestCatalogueEndToEnd::formVersions()
{
    QFETCH(QString, backend);
    QFETCH(int, scriptTiv);
    QFETCH(int, vrcTiv);
    QFETCH(bool, failHandshake);
    QFETCH(QString, box);
    QFETCH(bool, usable);
    QFETCH(int, formVersion);
    QFETCH(bool, scriptAsked);

    // Clears what init() set, so that the values checked below can only come from the handshake.
    glBytesPerChar = 0;
    glSessionTiv = 0;
    glBackendGeneration = 0;
    QVERIFY(m_answers->setBackendVersion(backend).ok());
    QVERIFY(m_answers->setScriptTiv("dm", "ord", "1110m000s", scriptTiv).ok());
    QVERIFY(m_answers->setVrcFacts({"dm", "D01", "00", "", true, vrcTiv, "", "", "", ""}).ok());
    if (failHandshake)
        m_host->injectHostError(kLibExtInt, "init.dllextint");
    if (!box.isEmpty())
        m_platform->prompts.expectMessage(box, vbOKOnly);

    QCOMPARE(gbCheckBackendVersion(), usable);
    QVERIFY(m_platform->prompts.verifyAllShown());
    // Without a handshake there is no backend version to check and no form version to determine.
    if (failHandshake)
        return;
    // The echo is the call with its outputs filled in: the sent 0, four blanks and 0 have become
    // 1, the backend and 2020.
    QCOMPARE(lastCall().echo, "init.dllextint(0, 1, \"" + backend + "\", \"86\", 2020 )");
    QCOMPARE(glBytesPerChar, 1);
    QCOMPARE(gFormContext.sBackendVersion, backend);
    QCOMPARE(glToolsRelease, 2020);
    if (formVersion == 0)
        return;

    // Leaves just the calls of gDetermineFormVersion() in the log, so their names and their order
    // can be compared whole.
    m_host->clearCallLog();
    gDetermineFormVersion();
    QCOMPARE(glFormVersion, formVersion);
    QStringList asked;
    for (const CallLogEntry &entry : m_host->callLog())
        asked.append(entry.callText.section(QLatin1Char('('), 0, 0));
    QCOMPARE(asked,
             scriptAsked ? QStringList({"get.script.tiv", "get.vrc.tiv"})
                         : QStringList({"get.vrc.tiv"}));
    QCOMPARE(glVrcTiv, vrcTiv);
    // init.dllextint does not bring this value: it is 0 unless get.script.tiv was asked.
    QCOMPARE(glScriptTiv, scriptAsked ? scriptTiv : 0);
}

// The tests need no window system, so the main function made here runs without a GUI application.
// The .moc file has to be included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCatalogueEndToEnd)
#include "tst_catalogueendtoend.moc"
