// The data of the simulated host's bundled seed, read through the editor's
// own calls: every value fits its column, every text code the editor uses
// has an English text in the base language with its number of parameters,
// the demo system answers the start-up's questions, the form selection
// lists the demo forms, and the six enumerations answer get.domains and
// get.enum.set.

#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "VemoDictionaryFixture.h"
#include "host/Catalogue.h"
#include "host/HostTables.h"
#include "host/HostTexts.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/MessageService.h"
#include "model/TextSource.h"
#include "model/globals.h"
#include "vemosim/HostCatalog.h"
#include "vemosim/ScriptedProvider.h"
#include "vemosim/VemoSimulator.h"

#include <functional>

#include <QSet>
#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::ScriptedProvider;
using sim::SessionAnswer;
using sim::SessionExpectation;
using sim::SessionRequest;
using sim::VemoSimulator;
using sim::test::VemoDictionaryFixture;

// One question to the host and its answer as text.
using SeedQuestion = std::function<QString()>;
// QTest::addColumn needs a registered metatype to carry a callable as test data. The macro has to
// stand at global scope, ahead of the first use of the type in a column.
Q_DECLARE_METATYPE(SeedQuestion)

namespace {

// ---- The codes the editor's texts are asked by --------------------------------------

enum class Kind { Question, Status, Error, Warning, Check };

// One code as the editor's tables hold it, without the tools package in front. Questions are
// fetched by this bare code, while the other four kinds need kToolsPackage put before it;
// messageTexts makes that choice from the kind.
struct MessageCode
{
    Kind kind;
    const char *code;
    // Number of "%s" the host's text must hold. textFault compares it exactly, so a text with too
    // many placeholders fails just as one with too few.
    int parameters;
};

// Every message and question code with its number of parameters.
const QList<MessageCode> kMessageCodes = {
    {Kind::Question, "qmrs0001", 1}, {Kind::Question, "qmrs0002", 1},
    {Kind::Question, "qmrs0003", 0}, {Kind::Question, "qmrs0004", 2},
    {Kind::Question, "qmrs0005", 2}, {Kind::Question, "qmrs0006", 1},
    {Kind::Question, "qmrs0007", 1}, {Kind::Question, "qmrs0010", 0},
    {Kind::Question, "qmrs0011", 2}, {Kind::Question, "qmrs0012", 0},
    {Kind::Question, "qmrs0013", 0},

    {Kind::Status, "qmrs0401", 0},   {Kind::Status, "qmrs0402", 0},
    {Kind::Status, "qmrs0403", 0},   {Kind::Status, "qmrs0405", 1},
    {Kind::Status, "qmrs0406", 0},   {Kind::Status, "qmrs0407", 0},
    {Kind::Status, "qmrs0408", 0},   {Kind::Status, "qmrs0410", 1},
    {Kind::Status, "qmrs0411", 0},

    {Kind::Error, "qmrs0101", 1},    {Kind::Error, "qmrs0102", 1},
    {Kind::Error, "qmrs0103", 0},    {Kind::Error, "qmrs0104", 0},
    {Kind::Error, "qmrs0110", 0},    {Kind::Error, "qmrs0105", 0},
    {Kind::Error, "qmrs0106", 0},    {Kind::Error, "qmrs0107", 0},
    {Kind::Error, "qmrs0108", 0},    {Kind::Error, "qmrs0109", 0},
    {Kind::Error, "qmrs0114", 2},    {Kind::Error, "qmrs0115", 0},
    {Kind::Error, "qmrs0116", 0},    {Kind::Error, "qmrs0117", 0},
    {Kind::Error, "qmrs0119", 0},    {Kind::Error, "qmrs0120", 0},
    {Kind::Error, "qmrs0121", 0},    {Kind::Error, "qmrs0122", 0},
    {Kind::Error, "qmrs0123", 1},    {Kind::Error, "qmrs0124", 1},
    {Kind::Error, "qmrs0125", 1},    {Kind::Error, "qmrs0126", 1},
    {Kind::Error, "qmrs0127", 1},    {Kind::Error, "qmrs0128", 2},
    {Kind::Error, "qmrs0129", 0},    {Kind::Error, "qmrs0130", 0},
    {Kind::Error, "qmrs0131", 0},    {Kind::Error, "qmrs0132", 1},
    {Kind::Error, "qmrs0133", 0},    {Kind::Error, "qmrs0134", 0},
    {Kind::Error, "qmrs0139", 2},    {Kind::Error, "qmrs0140", 3},
    {Kind::Error, "qmrs0141", 1},    {Kind::Error, "qmrs0146", 0},
    {Kind::Error, "qmrs0148", 0},    {Kind::Error, "qmrs0149", 0},
    {Kind::Error, "qmrs0151", 1},    {Kind::Error, "qmrs0153", 0},
    {Kind::Error, "qmrs0154", 1},

    {Kind::Warning, "qmrs0201", 1},  {Kind::Warning, "qmrs0212", 2},
    {Kind::Warning, "qmrs0202", 0},  {Kind::Warning, "qmrs0203", 0},
    {Kind::Warning, "qmrs0204", 0},  {Kind::Warning, "qmrs0207", 2},
    {Kind::Warning, "qmrs0208", 1},  {Kind::Warning, "qmrs0209", 1},
    {Kind::Warning, "qmrs0213", 1},  {Kind::Warning, "qmrs0214", 1},
    {Kind::Warning, "qmrs0217", 0},  {Kind::Warning, "qmrs0218", 1},
    {Kind::Warning, "advd0014", 0},

    {Kind::Check, "qmrs0136", 1},    {Kind::Check, "qmrs0137", 1},
    {Kind::Check, "qmrs0138", 1},    {Kind::Check, "qmrs0142", 1},
    {Kind::Check, "qmrs0143", 1},    {Kind::Check, "qmrs0144", 2},
    {Kind::Check, "qmrs0145", 1},    {Kind::Check, "qmrs0147", 2},
    {Kind::Check, "qmrs0150", 2},    {Kind::Check, "qmrs0152", 2},
};

// Every label code of the editor's captions and property names.
QStringList labelCodes()
{
    // Turns a blank-separated list of names into full codes: "qmcmd." with "Ok Cancel" gives
    // "qmcmd.Ok" and "qmcmd.Cancel". Empty parts are skipped, so the blank that ends one string
    // literal and joins it to the next yields no bare prefix as a code.
    const auto prefixed = [](const QString &prefix, const QString &names) {
        QStringList codes;
        for (const QString &name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            codes << prefix + name;
        return codes;
    };
    // A name may stand under several prefixes, such as "zoom" under both qmtab. and qmprop., but a
    // full code may occur just once; everyCodeOfTheEditorIsListed checks that. A label listed here
    // needs a row of its own in the seed, or labelTexts fails.
    return prefixed("qmmnu.",
                    "File FSave FSaveExit FExit Edit Cut Copy Paste EDelete Move MUp MDown MLeft "
                    "MRight EProps Options OPreview OPreviewMO OSO OMO VDefault VXGrpProps Insert "
                    "EInsGroup EInsField InsPicture InsWorkflow OOneTabFld OAllTabFlds tools "
                    "scripts vscript dal stdoptn fcom TSesProps TFrmProps indices Help HSearch "
                    "HContents HGlossary HAbout")
        + prefixed("qmfrm.",
                   "PropForm PropGroup PropField PropPict TableFlds Mess Default readonly "
                   "DelGroup DelField DelSpCmd")
        + prefixed("qmcmd.", "Ok Cancel Add Close Search text")
        + prefixed("qmtab.", "general label data display misc zoom appe")
        + prefixed("qmprop.",
                   "adju algr behi besi bgod cdom cmes cnst cols cong ctrl1 ctrl2 ctrl3 ctrl4 "
                   "ctrl5 ctrl6 dcex defa depe dgdp difo echo elem enum fldn foco form fram ftyp "
                   "grid grpi hght icon inhi inmo inpc inso lhmo lhso lifco llfl llmo llso lpos "
                   "mand mcur mini ocin opti pich picw repe rivw segm selg sepline seqno srch str "
                   "sttp sync table tablefld tabp type uuid viewfld wdth wdthmo yval zind zoom "
                   "zoomto zret")
        + prefixed("qmadv140.", "clab desc lsst")
        + prefixed("qmadv301.", "link link2 maxd1 maxd2 maxi1 maxi2")
        + prefixed("qmadv308.", "docu framlabl lab.only tablabl za_able")
        + prefixed("qmadv315.", "alidef aliequ alispec") + prefixed("kxadv308.", "inso inmo")
        + prefixed("kxocm999.", "stts");
}

// The six enumerations: each constant as "domain value name description".
const QStringList kEnumerations = {
    "adv.typf 1 input Input",
    "adv.typf 2 display Display",
    "adv.typf 3 input.alone Input only",
    "adv.typf 4 display.alone Display only",
    "adv.typf 5 workflow.status Workflow status",
    "adv.zoom 1 none No zoom",
    "adv.zoom 2 session Session",
    "adv.zoom 3 menu Menu",
    "adv.adju 1 none None",
    "adv.adju 2 left Left",
    "adv.adju 3 right Right",
    "adv.lpos 1 left Left of the field",
    "adv.lpos 2 above Above the field",
    "adv.lpos 3 right Right of the field",
    "adv.type 1 byte Byte",
    "adv.type 2 integer Integer",
    "adv.type 3 long Long",
    "adv.type 4 float Float",
    "adv.type 5 double Double",
    "adv.type 6 string String",
    "adv.type 7 enum Enumerated",
    "adv.type 8 set Set",
    "adv.type 9 date Date",
    "adv.type 10 text Text",
    "adv.type 11 mbstring Multibyte string",
    "adv.type 12 time Time",
    "adv.type 13 utc Date and time",
    "adv.type 14 binary Binary",
    "adv.btyp 1 session Session",
    "adv.btyp 2 group Group",
    "adv.btyp 3 field Field",
    "adv.btyp 4 menu Menu",
};

// The order must be that in which the domains follow each other in kEnumerations. enumerations()
// builds its requests from this list and compares the collected answers with kEnumerations as one
// flat, ordered list.
const QStringList kEnumerationNames
    = {"adv.typf", "adv.zoom", "adv.adju", "adv.lpos", "adv.type", "adv.btyp"};

// Fills up with blanks on the right to the fixed width of a host record. A text already longer
// than the width comes back uncut, which would shift every slot after it, so callers must pass a
// width that holds the text.
QString pad(const QString &text, int width)
{
    return text + QString(qMax(0, width - int(text.size())), QLatin1Char(' '));
}

// Spells a flag out so that it can be part of the answer strings the demo system's rows are
// compared with.
QString show(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// What is wrong with a text of the host for a code with that many
// parameters; empty when nothing is.
QString textFault(const QString &text, int parameters)
{
    // An empty text is reported once and ends the check; otherwise a code with parameters would
    // also be reported for its lack of placeholders.
    if (text.isEmpty())
        return QStringLiteral("no text");
    QStringList faults;
    // "Delete %s from %s?" counts 2 and passes for a code with two parameters; for one with a
    // single parameter the fault reads "2 placeholders".
    if (text.count(QStringLiteral("%s")) != parameters)
        faults << QStringLiteral("%1 placeholders").arg(text.count(QStringLiteral("%s")));
    // The placeholders are taken out of a copy, since remove() changes the string it is called on.
    // A percent sign that is left over belongs to no "%s": "50% of %s" becomes "50% of " and is a
    // fault, and so is "%%".
    if (QString(text).remove(QStringLiteral("%s")).contains(QLatin1Char('%')))
        faults << QStringLiteral("a % outside a placeholder");
    if (text.contains(QLatin1Char('"')))
        faults << QStringLiteral("a double quote");
    if (text.contains(QStringLiteral("++")))
        faults << QStringLiteral("++");
    // The checks after the empty one do not exclude each other, so one text can collect several
    // faults. With none, the join gives the empty string that callers take as "nothing wrong".
    return faults.join(QStringLiteral(", "));
}

} // namespace

// Runs against a freshly seeded dictionary for each test function and each data row, because Qt
// Test calls init() and cleanup() around every one of them. The editor's calls find the host, the
// texts and the settings through globals, so init() sets these and cleanup() puts them back. The
// class is declared in a source file, which is why the moc output is included at the end.
class TestSeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void everyValueFitsItsColumn();
    void everyCodeOfTheEditorIsListed();
    void messageTexts();
    void labelTexts();
    void boxesOfTheTreeAndThePicker_data();
    void boxesOfTheTreeAndThePicker();
    void demoSystem_data();
    void demoSystem();
    void formSelectionListsTheDemoForms();
    void enumerations();

private:
    std::unique_ptr<TestPlatform> m_platform;
    // Collects the messages the editor raises during a test. cleanup() expects none, so a test
    // fails when a call reports trouble, even if all its own comparisons hold.
    std::unique_ptr<RecordingMessageService> m_messages;
    // Installed by address as the current text source, so it has to outlive that installation;
    // cleanup() puts the previous source back.
    HostTextSource m_texts;
    TextSource *m_previousTexts = nullptr;
    VemoDictionaryFixture m_fixture;
    // Shares ownership with goVemoApplication. Both have to be reset, or replaced together as the
    // form selection test does, before the host goes away.
    std::shared_ptr<VemoSimulator> m_host;
};

// Installs the doubles first, then the settings and table descriptions, and the host last. A
// setting added here needs its counterpart in cleanup(), or it leaks into the next test.
void TestSeed::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    m_previousTexts = installTextSource(&m_texts);
    gsTempPath = m_platform->files->tempPath();
    // The same language "2" that the tests pass explicitly when they fetch texts.
    gsUserLanguage = QStringLiteral("2");
    glToolsRelease = 2020;
    glSessionTiv = 1075;
    glBackendGeneration = 5;
    glBytesPerChar = 1;
    gInitFormTableDescriptions();
    gInitTableDescriptions();

    // QVERIFY2 returns from init() when the dictionary can't be made, so no host is created on a
    // fixture that isn't there, and the fixture's reason appears in the log.
    QVERIFY2(m_fixture.create(1, sim::test::VemoDictionaryFixture::Contents::Seeded),
             qPrintable(m_fixture.reason()));
    m_host = std::make_shared<VemoSimulator>(m_fixture.config());
    // The editor's calls take their host from this global, not from m_host.
    goVemoApplication = m_host;
}

// Undoes init() and then judges the messages recorded meanwhile. The comparison comes last because
// a failing QCOMPARE returns at once and would leave the globals set for the next test.
void TestSeed::cleanup()
{
    // The records are copied to text before m_messages is destroyed further down. Each becomes a
    // line of kind, number and two parameters, so a failure shows which message came up.
    QStringList shown;
    for (const RecordingMessageService::Record &r : m_messages->records)
        shown << QStringLiteral("%1.%2 %3 %4").arg(r.kind).arg(r.number).arg(r.p1, r.p2);

    // The global reference goes first and the member after it, so the host is released while the
    // platform doubles and the dictionary fixture still exist.
    goVemoApplication.reset();
    m_host.reset();
    gResetTableDescriptions();
    gsUserLanguage.clear();
    glToolsRelease = 0;
    glSessionTiv = 0;
    glBackendGeneration = 0;
    glBytesPerChar = 0;
    // Cleared so that a missing label noted in one test does not count as already reported in the
    // next.
    gbMissingLabelReported = false;
    installTextSource(m_previousTexts);
    m_messages.reset();
    m_platform.reset();
    // No call went wrong on the way.
    QCOMPARE(shown, QStringList());
}

// The dictionary checks the kind of every value when it opens; the widths
// the host's records give each column are checked here.
void TestSeed::everyValueFitsItsColumn()
{
    // Faults are gathered instead of stopping at the first, so a single run names every table,
    // column and value that does not fit.
    QStringList faults;
    for (const sim::StoredTable &table : sim::storedTables()) {
        QList<QVariantMap> rows;
        // The key is left empty, so the rows of the whole table are read, not those of one key as
        // in labelTexts.
        QVERIFY2(m_fixture.dictionary().select(table.name, {}, &rows).ok(), qPrintable(table.name));
        for (const QVariantMap &row : std::as_const(rows)) {
            for (const sim::CatalogColumn &column : table.columns) {
                // row.value() gives an invalid QVariant for a column the row lacks, so an absent
                // value goes through the check too and is not passed over.
                const sim::CheckedValue checked
                    = sim::checkColumnValue(column, row.value(column.name), 1);
                if (checked.error != 0) {
                    faults << QStringLiteral("%1.%2 = '%3': %4")
                                  .arg(table.name, column.name, row.value(column.name).toString(),
                                       checked.reason);
                }
            }
        }
    }
    QCOMPARE(faults, QStringList());
}

// The message service's code tables and the list above agree, so that
// every code the editor can show has its text checked below.
void TestSeed::everyCodeOfTheEditorIsListed()
{
    // Collects the codes of one kind as a set, so their order in kMessageCodes does not matter.
    const auto listed = [](Kind kind) {
        QSet<QString> codes;
        for (const MessageCode &c : kMessageCodes) {
            if (c.kind == kind)
                codes.insert(QString::fromLatin1(c.code));
        }
        return codes;
    };
    // A QHash iterator yields the values, not the keys, so this gathers the codes and drops the
    // message numbers. Two numbers that share a code count once.
    const auto values = [](const QHash<qint32, QString> &table) {
        return QSet<QString>(table.cbegin(), table.cend());
    };
    // A question entry carries its own code and possibly a label code for the title. The two are
    // kept apart, as they are checked against different lists.
    QSet<QString> questions;
    QSet<QString> titles;
    for (const tQuestionEntry &entry : gcolQuestionCodes) {
        questions.insert(entry.sCode);
        if (!entry.sTitleLabel.isEmpty())
            titles.insert(entry.sTitleLabel);
    }

    // Equal sets mean that a code missing on either side fails: one new in the editor and not
    // listed here, and one listed here that the editor no longer has. Codes of Kind::Check are not
    // compared with a table here; messageTexts still checks their texts.
    QCOMPARE(values(gcolErrorCodes), listed(Kind::Error));
    QCOMPARE(values(gcolWarningCodes), listed(Kind::Warning));
    QCOMPARE(values(gcolStatusCodes), listed(Kind::Status));
    QCOMPARE(questions, listed(Kind::Question));
    const QStringList labels = labelCodes();
    // A code listed twice makes the set smaller than the list.
    QCOMPARE(QSet<QString>(labels.cbegin(), labels.cend()).size(), labels.size());
    // A title has to be among the labels, since that list is what labelTexts goes through to check
    // the texts.
    for (const QString &title : std::as_const(titles))
        QVERIFY2(labels.contains(title), qPrintable(title));
}

// Each code's text in language "2" as the editor fetches it: messages with
// get.message under the tools package, questions with get.question.vrc.
void TestSeed::messageTexts()
{
    // As with the column widths, all faulty codes are collected before the one comparison at the
    // end.
    QStringList faults;
    for (const MessageCode &c : kMessageCodes) {
        const QString code = QString::fromLatin1(c.code);
        const QString text = c.kind == Kind::Question
            ? gsGetText(code, kTextQuestion, QStringLiteral("2"), 11)
            : gsGetText(kToolsPackage + code, kTextMessage, QStringLiteral("2"), 11);
        // An unknown message comes back as its code.
        const QString fault = text == kToolsPackage + code ? QStringLiteral("no text")
                                                           : textFault(text, c.parameters);
        // The text is reported beside its code, so the log shows what the host really answered.
        if (!fault.isEmpty())
            faults << QStringLiteral("%1 '%2': %3").arg(code, text, fault);
    }
    QCOMPARE(faults, QStringList());
}

// Each label: one row in language "2" of package "kx", one line high and as
// long as its text (at most 60), in the tools VRC, found by the editor's
// get.label.
void TestSeed::labelTexts()
{
    QStringList faults;
    for (const QString &code : labelCodes()) {
        QList<QVariantMap> rows;
        // The row is read directly from the dictionary by language, package and code, while the
        // text below comes through the editor's own fetch. Comparing the two shows that the fetch
        // finds this very row.
        QVERIFY(m_fixture.dictionary().select("kxadv140", {"2", "kx", code}, &rows).ok());
        const QString text = gsGetText(code, kTextLabel, QStringLiteral("2"), 11);
        // Labels take no parameters, so a "%s" in one is a fault.
        QString fault = textFault(text, 0);
        // Codes may fill the limit exactly: "qmadv308.framlabl" has 9 characters up to the dot and
        // 8 after it, which makes 17.
        if (code.size() > 17)
            fault += QStringLiteral(" code longer than 17");
        if (rows.size() != 1) {
            // Zero rows and duplicates are both reported by their count. The row's own columns are
            // looked at only when there is exactly one, so first() always has a row to give.
            fault += QStringLiteral(" %1 rows").arg(rows.size());
        } else {
            const QVariantMap &row = rows.first();
            const QString stored = row.value("desc").toString();
            // The stored length must match the text character for character: "Cancel" needs a leng
            // of 6. Whoever changes a label's text in the seed has to change its length too.
            if (stored != text || row.value("leng").toInt() != stored.size() || stored.size() > 60
                || row.value("lhgt").toInt() != 1)
                fault += QStringLiteral(" row '%1' %2 x %3")
                             .arg(stored)
                             .arg(row.value("leng").toInt())
                             .arg(row.value("lhgt").toInt());
            // Compared without trimming, so the row must hold its version as "K01" and an empty
            // customer. The editor's calls, in contrast, hand these parts back padded with blanks,
            // as the picker's tables in demoSystem_data show.
            const QString vrc = row.value("vers").toString() + '/' + row.value("rele").toString()
                + '/' + row.value("cust").toString();
            if (vrc != QStringLiteral("K01/00/"))
                fault += QStringLiteral(" VRC ") + vrc;
        }
        // The faults added after textFault each begin with a blank as separator; trimming removes
        // it when such a fault comes first.
        if (!fault.isEmpty())
            faults << QStringLiteral("%1 '%2': %3").arg(code, text, fault.trimmed());
    }
    QCOMPARE(faults, QStringList());
}

// The boxes the tree's delete, insert and drop commands and the table-field
// picker show, and the picker's status lines, through the message service
// that fetches their texts and titles from the host: each has a text of its
// own that names its items in order, and each question's title is the text
// of its label.
void TestSeed::boxesOfTheTreeAndThePicker_data()
{
    QTest::addColumn<int>("kind");
    // The number by which the editor raises the message, which is not the number inside the code:
    // error 9 has the code qmrs0105. A row therefore also checks that the two belong together.
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("titleLabel"); // empty: the application title
    QTest::addColumn<QStringList>("items");

    const QStringList group {"dmgrp.det"};
    const QStringList field {"dmord100.cuno"};
    // Two parameters, in the order in which the text must name them: first the command, then the
    // group it belongs to.
    const QStringList command {"Approve order", "dmgrp.det"};
    QTest::newRow("delete a group with everything in it")
        << int(kMsgQuestion) << 1 << "qmrs0001" << "qmfrm.DelGroup" << group;
    QTest::newRow("delete a field with its child fields")
        << int(kMsgQuestion) << 2 << "qmrs0002" << "qmfrm.DelField" << field;
    QTest::newRow("delete the command of a deleted group")
        << int(kMsgQuestion) << 4 << "qmrs0004" << "qmfrm.DelSpCmd" << command;
    QTest::newRow("delete the command of a deleted field")
        << int(kMsgQuestion) << 5 << "qmrs0005" << "qmfrm.DelSpCmd"
        << QStringList {"Customer details", "dmord100.cuno"};
    QTest::newRow("delete a group without children")
        << int(kMsgQuestion) << 6 << "qmrs0006" << "qmfrm.DelGroup" << group;
    QTest::newRow("delete a field without children")
        << int(kMsgQuestion) << 7 << "qmrs0007" << "qmfrm.DelField" << field;
    QTest::newRow("no drop here") << int(kMsgError) << 9 << "qmrs0105" << "" << QStringList();
    QTest::newRow("no insert at this position")
        << int(kMsgError) << 17 << "qmrs0116" << "" << QStringList();
    QTest::newRow("picker: a combined field is not inserted")
        << int(kMsgError) << 13 << "qmrs0108" << "" << QStringList();
    QTest::newRow("picker: no drop from another control")
        << int(kMsgError) << 14 << "qmrs0109" << "" << QStringList();
    QTest::newRow("picker: no help file") << int(kMsgError) << 16 << "qmrs0115" << ""
                                          << QStringList();
    QTest::newRow("picked field of a domain type not allowed")
        << int(kMsgError) << 28 << "qmrs0127" << "" << QStringList {"Text"};
    QTest::newRow("picker: a reference without usable fields")
        << int(kMsgWarning) << 16 << "qmrs0218" << "" << QStringList {"dmord100.cuno - Customer"};
    QTest::newRow("picker: loading the table fields")
        << int(kMsgStatus) << 6 << "qmrs0406" << "" << QStringList();
    QTest::newRow("picker: ready") << int(kMsgStatus) << 1 << "qmrs0401" << "" << QStringList();
}

// Shows one message through the real service and reads back what the user would see. Questions,
// errors and warnings are taken from the scripted prompts, status lines from the recording window,
// and both then pass the same checks.
void TestSeed::boxesOfTheTreeAndThePicker()
{
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(QString, code);
    QFETCH(QString, titleLabel);
    QFETCH(QStringList, items);

    // Takes the place of the recording service for this one message, so that the text is really
    // fetched from the host.
    HostTextMessageService service;
    MessageService *previous = installMessageService(&service);
    // Must exist before the message is shown, since a status line's text is read back from it.
    RecordingMainWindow window;
    // Questions need Yes and No buttons, the other boxes a single OK. A status line opens no box,
    // hence -1.
    const int style = kind == kMsgStatus ? -1
        : kind == kMsgQuestion           ? vbYesNo + vbQuestion
                                         : vbOKOnly + vbExclamation;
    // Only messages that open a box get an expectation; one set for a status line would stay open
    // and fail verifyAllShown(). The box's text is not fixed here but examined further down.
    if (kind != kMsgStatus)
        m_platform->prompts.expectMessage(QString(), style);
    // items.value() gives an empty string beyond the end of the list, so rows with no or one item
    // need no special case.
    glShowMessage(quint8(kind), number, qint16(style), items.value(0), items.value(1));
    // The previous service has to be back before the first check: a failing QVERIFY returns from
    // the function, and the installed pointer would then refer to a destroyed local.
    installMessageService(previous);
    QVERIFY(m_platform->prompts.verifyAllShown());
    ScriptedPrompts::Shown box;
    if (kind == kMsgStatus) {
        // A status line goes to the main window's status bar.
        QCOMPARE(m_platform->prompts.shown().size(), 0);
        QCOMPARE(window.statusTexts.size(), 1);
        box.text = window.statusTexts.first();
        // The status bar shows no title. Filling in the application's lets status rows, which have
        // no title label, pass the common title check below.
        box.title = kApplicationTitle;
    } else {
        QCOMPARE(m_platform->prompts.shown().size(), 1);
        box = m_platform->prompts.shown().first();
    }

    QVERIFY2(!box.text.isEmpty() && box.text != kQuestionMissingText && !box.text.contains(code),
             qPrintable(box.text));
    // A "%s" still in the shown text means a parameter was not filled in.
    QVERIFY2(!box.text.contains(QStringLiteral("%s")), qPrintable(box.text));
    // Each search starts where the previous item ended, which enforces the order. If "Approve
    // order" with its 13 characters is found at 2, the search for "dmgrp.det" starts at 15, so a
    // group named before the command is not found.
    qsizetype at = 0;
    for (const QString &item : std::as_const(items)) {
        at = box.text.indexOf(item, at);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("'%1' in '%2'").arg(item, box.text)));
        at += item.size();
    }
    if (titleLabel.isEmpty()) {
        QCOMPARE(box.title, kApplicationTitle);
    } else {
        // Checked before the comparison with the label's text: if the host lacked the label, both
        // sides could agree on a substitute, and equality alone would prove nothing.
        QVERIFY2(!box.title.isEmpty() && box.title != kApplicationTitle
                     && !box.title.contains(titleLabel),
                 qPrintable(box.title));
        QCOMPARE(box.title, gsGetText(titleLabel, kTextLabel, QStringLiteral("2"), 11));
    }
}

// The demo system as the start-up and the zoom checks ask for it.
void TestSeed::demoSystem_data()
{
    // The column holds the question, not its result. Qt Test calls this function before init(),
    // when no host is there to ask, so each call has to wait until demoSystem() runs it.
    QTest::addColumn<SeedQuestion>("ask");
    QTest::addColumn<QString>("answer");

    // Builds a question for one form. The arguments are captured by value because the question
    // runs long after this call has returned; the pointers stay valid as they point to string
    // literals. Versions are passed padded to four characters, "D01 ", and the customer as four
    // blanks.
    const auto formType = [](const char *formCode, const char *version) {
        return [=] {
            return show(gbCheckFormType("2", "dm", "ord", formCode, version, "00", "    "));
        };
    };
    // Joins the flag, main table, session type and script into one string. The table is put
    // together from trimmed parts, "dm", "com" and "010" giving "dmcom010". A session without a
    // main table leaves that place empty, so two blanks follow each other, as in "true  4 ord
    // 1130s000".
    const auto sessionInfo = [](const char *module, const char *session, const char *version) {
        return [=] {
            QString package, tableModule, number, scriptModule, scriptCode;
            qint16 type = 0;
            const bool found
                = gbGetSessionInfo("dm", module, session, version, "00", "    ", package,
                                   tableModule, number, type, scriptModule, scriptCode);
            return QStringList(
                       {show(found), package.trimmed() + tableModule.trimmed() + number.trimmed(),
                        QString::number(type), scriptModule.trimmed(), scriptCode.trimmed()})
                .join(' ');
        };
    };
    // Names no version but reads back the one the host found, which is why the answer holds a
    // version and release such as "D01/00".
    const auto sessionVrc = [](const char *module, const char *session) {
        return [=] {
            QString version, release, customer, package, tableModule, number;
            qint16 type = 0;
            const bool found = gbGetSessionVrc("dm", module, session, 1, version, release, customer,
                                               package, tableModule, number, type);
            return QStringList({show(found), version.trimmed() + '/' + release.trimmed(),
                                package.trimmed() + tableModule.trimmed() + number.trimmed(),
                                QString::number(type)})
                .join(' ');
        };
    };
    using Ask = SeedQuestion;

    QTest::newRow("form 1110m0001 in D01") << Ask(formType("1110m0001", "D01 ")) << "true";
    QTest::newRow("form 1120m0001 in D01") << Ask(formType("1120m0001", "D01 ")) << "true";
    QTest::newRow("form 1130s0001 in D01") << Ask(formType("1130s0001", "D01 ")) << "true";
    QTest::newRow("form 1110m0001 in R01") << Ask(formType("1110m0001", "R01 ")) << "true";
    // The counterpart to the rows before it: the form exists in D01 only, so a check that ignored
    // the version would answer true here.
    QTest::newRow("form 1120m0001 not in R01") << Ask(formType("1120m0001", "R01 ")) << "false";
    QTest::newRow("session 1110m000 in D01")
        << Ask(sessionInfo("ord", "1110m000", "D01 ")) << "true dmord100 1 ord 1110m000";
    QTest::newRow("session 1110m000 in R01")
        << Ask(sessionInfo("ord", "1110m000", "R01 ")) << "true dmord100 1 ord 1110m000";
    QTest::newRow("session 1120m000")
        << Ask(sessionInfo("ord", "1120m000", "D01 ")) << "true dmcom010 1 ord 1120m000";
    QTest::newRow("session 1130s000 without main table")
        << Ask(sessionInfo("ord", "1130s000", "D01 ")) << "true  4 ord 1130s000";
    QTest::newRow("zoom target 1500m000")
        << Ask(sessionVrc("com", "1500m000")) << "true D01/00 dmcom010 1";
    QTest::newRow("zoom target 1190s000") << Ask(sessionVrc("ord", "1190s000")) << "true D01/00  4";
    QTest::newRow("script TIVs") << Ask([] {
        return QStringList({QString::number(glGetScriptTiv("dm", "ord", "1110m000")),
                            QString::number(glGetScriptTiv("dm", "ord", "1120m000")),
                            QString::number(glGetScriptTiv("dm", "ord", "1130s000"))})
            .join(' ');
    }) << "1300 1300 1300";
    QTest::newRow("VRC TIVs") << Ask([] {
        return QString::number(glGetVrcTiv("dm", "D01 ", "00", "    ")) + ' '
            + QString::number(glGetVrcTiv("dm", "R01 ", "00", "    "));
    }) << "1700 1700";
    QTest::newRow("development VRCs") << Ask([] {
        return show(gbIsDevelopmentVrc("dm", "D01 ", "00", "    ")) + ' '
            + show(gbIsDevelopmentVrc("dm", "R01 ", "00", "    "));
    }) << "true false";
    QTest::newRow("menu") << Ask([] {
        QString version, release, customer;
        const bool found
            = gbGetMenuVrc("dm", "ord", "ordmenu1", "1", 1, version, release, customer);
        return show(found) + ' ' + version.trimmed() + '/' + release.trimmed();
    }) << "true D01/00";
    // The codes are padded to 12 characters. The third message is not in the seed, and its false
    // shows that the call does tell present from absent.
    QTest::newRow("the messages of the demo package") << Ask([] {
        return show(gbGetMessageVrc("dm", "dmord0001   ")) + ' '
            + show(gbGetMessageVrc("dm", "dmord0002   ")) + ' '
            + show(gbGetMessageVrc("dm", "dmord0003   "));
    }) << "true true false";
    // Splits each table code into package, module and number, "dmord100" into "dm", "ord" and
    // "100". The answers are not trimmed, so the expected string shows the padding: "D01 " with
    // its blank and a customer of four blanks.
    QTest::newRow("tables of the table-field picker") << Ask([] {
        QStringList answers;
        for (const char *table : {"dmord100", "dmcom010", "kxocm999"}) {
            QString version, release, customer;
            const QString code = QLatin1String(table);
            const bool found = gbGetTableVrc(code.left(2), code.mid(2, 3), code.mid(5, 3),
                                             code.startsWith("kx") ? 1 : 0, version, release,
                                             customer);
            answers << show(found) + ' ' + version + '/' + release + '/' + customer;
        }
        return answers.join(QStringLiteral(", "));
    }) << "true D01 /00/    , true D01 /00/    , true K01 /00/    ";
    // checkBox starts as true so that the expected false can only come from the call. The answer
    // reads as type 6, no check box, length 10.
    QTest::newRow("domain of the workflow status") << Ask([] {
        qint16 type = 0, n5 = 0, n6 = 0, length = 0;
        qint32 n8 = 0;
        bool checkBox = true;
        QString format;
        gGetDomainInfo("kxwfstat", type, checkBox, format, n5, n6, length, n8);
        return QStringLiteral("%1 %2 %3").arg(type).arg(show(checkBox)).arg(length);
    }) << "6 false 10";
}

void TestSeed::demoSystem()
{
    QFETCH(SeedQuestion, ask);
    QFETCH(QString, answer);

    // A fresh context for each row, so that nothing an earlier question left there can influence
    // the answer. It is set up again even when the previous row failed before reaching the reset
    // at the end.
    gFormContext = tFormContext();
    gFormContext.sFormLanguage = QStringLiteral("2");
    QCOMPARE(ask(), answer);
    gFormContext = tFormContext();
}

// The host's form selection offers the demo forms, each with its
// description, and hands back the one picked.
void TestSeed::formSelectionListsTheDemoForms()
{
    // Plays the user: it answers the expected session start by picking a row, and notes the rows
    // it was offered.
    auto provider = std::make_shared<ScriptedProvider>();
    QStringList offered;
    SessionExpectation pick;
    pick.call = QStringLiteral("start.vemo.session");
    pick.session = QStringLiteral("kxadv3500m000");
    pick.answer.kind = SessionAnswer::Kind::Pick;
    // The version is needed beside the form code, as 1110m0001 is offered twice, in D01 and in
    // R01.
    pick.answer.row = {{"cfrm", "1110m0001"}, {"vers", "R01"}};
    // Called with the request while the session is being started, so the offered rows are complete
    // once gbStartVemoSession has returned.
    pick.check = [&offered](const SessionRequest &request) {
        for (const QVariantMap &row : request.rows) {
            offered << QStringList({row.value("clan").toString(), row.value("cpac").toString(),
                                    row.value("cmod").toString(), row.value("cfrm").toString(),
                                    row.value("vers").toString(), row.value("desc").toString()})
                           .join(' ');
        }
    };
    provider->expect(pick);
    // The host made in init() has no session provider. A second one is built on the same
    // dictionary and replaces it in both places, since the editor's call goes through the global.
    VemoSimulator::Config config = m_fixture.config();
    config.sessionProvider = provider;
    m_host = std::make_shared<VemoSimulator>(config);
    goVemoApplication = m_host;

    // Passed in blank; the picked row is read back from it afterwards.
    QString record(87, QLatin1Char(' '));
    QVERIFY(gbStartVemoSession("kxadv3500m000", "kxadv300", "2dmord1110m0001", record, 0,
                               "clan ,cpac,cmod ,cfrm ,vers ,rele ,cust ,lanl ,desc", false, ""));

    // The list must match in order as well. It goes on to 1120m0001 and 1130s0001 although the
    // start key names 1110m0001, so the key does not limit the rows to that form.
    QCOMPARE(
        offered,
        QStringList({"2 dm ord 1110m0001 D01 Sales orders",
                     "2 dm ord 1110m0001 R01 Sales orders (released)",
                     "2 dm ord 1120m0001 D01 Customers", "2 dm ord 1130s0001 D01 Print orders"}));
    qint32 next = 0;
    // Only the R01 row has this description, so it proves that the picked row came back and not
    // the first one with the same form code.
    QCOMPARE(gvGetFieldValue("kxadv300", "desc", record, next).toString(),
             QString("Sales orders (released)"));
    // An empty verdict means the provider has nothing to object to, for example no expected
    // session that was never started.
    QCOMPARE(provider->verdict(), QString());
}

// get.domains knows the six as enumerated domains without a check box and
// counts their constants; get.enum.set gives them in value order with
// their descriptions.
void TestSeed::enumerations()
{
    // All six domains are asked in one call: each name sits at the start of its own slot of the
    // record's length, and the host writes its answers into the same string.
    const int domainLength = mGetRecordLength("domainset");
    QString domains;
    for (const QString &name : kEnumerationNames)
        domains += pad("kx" + name, domainLength);
    QCOMPARE(gvGetDomains(domains), QVariant(true));

    QStringList kinds;
    QList<int> counts;
    for (int k = 0; k < kEnumerationNames.size(); ++k) {
        // Slot k starts at k times the record length, so this holds only if the host keeps the
        // string's layout.
        const QString answer = domains.mid(k * domainLength, domainLength);
        qint32 next = 0;
        kinds << QStringLiteral("%1 %2")
                     .arg(gvGetFieldValue("domainset", "dtyp", answer, next).toInt())
                     .arg(gvGetFieldValue("domainset", "chkb", answer, next).toInt());
        // The counts are needed below as well: they give the size of each block in the second
        // request and the number of constants to read from it.
        counts << gvGetFieldValue("domainset", "ncns", answer, next).toInt();
    }
    QCOMPARE(kinds, QStringList(kEnumerationNames.size(), "7 2"));

    // Each domain's block is a header of 17 characters followed by 60 for each constant. For
    // adv.typf with its five constants that makes 17 + 5 * 60 = 317 characters.
    const int header = 17;
    const int perConstant = 4 + 15 + 40 + 1;
    QString constants;
    for (int k = 0; k < kEnumerationNames.size(); ++k)
        constants += pad("kx" + kEnumerationNames.at(k), header + perConstant * counts.at(k));
    QCOMPARE(gvGetEnumSet(constants), QVariant(true));

    QStringList found;
    // Positions count from 1, so the first constant stands at 18, right behind the header. Each
    // read moves the position on. After the five constants of adv.typf it is at 318, where the
    // next block begins, and adding that block's header leads to 335.
    qint32 position = header + 1;
    for (int k = 0; k < kEnumerationNames.size(); ++k) {
        for (int i = 0; i < counts.at(k); ++i) {
            // The three fields have to be read in this order, as each read starts where the last
            // one ended. They are separate statements because the order in which function
            // arguments are evaluated is not fixed.
            const int value = gvGetNextFieldValue("enum set", "cnst", constants, position).toInt();
            const QString name
                = gvGetNextFieldValue("enum set", "ctnm", constants, position).toString();
            const QString text
                = gvGetNextFieldValue("enum set", "edes", constants, position).toString();
            // Name and text go into one arg() call, which replaces both in a single pass, so a
            // percent sign and digit inside the name could not be taken for a place marker.
            found << QStringLiteral("%1 %2 %3 %4")
                         .arg(kEnumerationNames.at(k))
                         .arg(value)
                         .arg(name, text);
        }
        position += header;
    }
    // One ordered comparison covers the values, names and descriptions and also the value order
    // within each domain.
    QCOMPARE(found, kEnumerations);
}

// Runs on a QCoreApplication without a GUI; the message boxes are scripted and the main window is
// a recording double.
QTEST_GUILESS_MAIN(TestSeed)
#include "tst_seed.moc"
