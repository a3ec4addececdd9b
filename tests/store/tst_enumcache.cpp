/*
 * Tests the fill of the enumeration arrays (field types, zooms, alignments, label positions, data
 * types, command types) from a simulated host and from a settings cache kept per language.
 * EnumerationHost answers the host calls out of a table that a test may alter first, and
 * gENUM_FillEnums or gFillEnumsWhereDue then does the fill under test. The results are read back
 * from global arrays, from the in-memory settings and from the simulator's call log, mostly as
 * lists of text lines. Because the arrays, the language and the host pointer are globals, init()
 * has to set up the state before each test and cleanup() has to release it.
 */
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/CallPath.h"
#include "host/HostTables.h"
#include "host/HostTexts.h"
#include "host/globals.h"
#include "model/CommandScope.h"
#include "model/HostFill.h"
#include "model/globals.h"
#include "store/EnumCache.h"
#include "store/globals.h"
#include "vemosim/VemoSimulator.h"

#include <algorithm>
#include <map>

#include <QFile>
#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::ArgKind;
using sim::CallArgs;
using sim::HandlerResult;
using sim::VemoSimulator;

namespace {

// An aggregate filled by position, so the order value, name, description must stay as it is for
// the brace lists below to keep their meaning.
struct Constant
{
    int value = 0;
    QString name;
    QString description;
};
using Enumeration = QList<Constant>;
using Enumerations = std::map<QString, Enumeration>;

// The six enumerations as the host's dictionary holds them (language "2").
Enumerations seededEnumerations()
{
    // The sizes 5, 3, 3, 3, 14 and 4 add up to 32, the number of cache entries the tests expect
    // after a full fetch. Adding or dropping a constant here changes that number and several of
    // the upper bounds.
    return {
        {"adv.typf",
         {{1, "input", "Input"},
          {2, "display", "Display"},
          {3, "input.alone", "Input only"},
          {4, "display.alone", "Display only"},
          {5, "workflow.status", "Workflow status"}}},
        {"adv.zoom", {{1, "none", "No zoom"}, {2, "session", "Session"}, {3, "menu", "Menu"}}},
        {"adv.adju", {{1, "none", "None"}, {2, "left", "Left"}, {3, "right", "Right"}}},
        {"adv.lpos",
         {{1, "left", "Left of the field"},
          {2, "above", "Above the field"},
          {3, "right", "Right of the field"}}},
        {"adv.type",
         {{1, "byte", "Byte"},
          {2, "integer", "Integer"},
          {3, "long", "Long"},
          {4, "float", "Float"},
          {5, "double", "Double"},
          {6, "string", "String"},
          {7, "enum", "Enumerated"},
          {8, "set", "Set"},
          {9, "date", "Date"},
          {10, "text", "Text"},
          {11, "mbstring", "Multibyte string"},
          {12, "time", "Time"},
          {13, "utc", "Date and time"},
          {14, "binary", "Binary"}}},
        {"adv.btyp",
         {{1, "session", "Session"},
          {2, "group", "Group"},
          {3, "field", "Field"},
          {4, "menu", "Menu"}}},
    };
}

// Takes the place of the host's own description for the alignment "none" in gaDataAlignments,
// while the cache keeps the host's text. The two must differ for the tests to tell them apart.
const QString kLinkLabel = QStringLiteral("Link of the alignment");

// The language is part of the settings application's name, so each language has a cache of its
// own, and filling one leaves the others alone.
QString application(const QString &language)
{
    return kEnumCacheApplication + language;
}

// A cache setting: the name filled to the width of ctnm, then the description.
QString setting(const QString &name, const QString &description)
{
    // leftJustified pads but does not cut: "none" gets 11 blanks, while "workflow.status" has
    // exactly 15 characters and is followed directly by its description.
    return name.leftJustified(15) + description;
}

// The non-empty entries of an array as "index name|description|value", and
// its upper bound.
QStringList entries(const std::vector<tEnumEntry> &array)
{
    // The array must hold at least one element, since size() is unsigned and 0 - 1 would wrap to a
    // huge number. That is why an emptied gaUnlistedFieldTypes is checked with empty() and not
    // through this function.
    QStringList lines {QStringLiteral("upper bound %1").arg(array.size() - 1)};
    for (size_t i = 0; i < array.size(); ++i) {
        const tEnumEntry &e = array[i];
        // Blank slots are left out but the index is printed, so a gap shows as a jump: field types
        // listed as 1, 2, 4, 5 mean that slots 0 and 3 are blank.
        if (!e.sName.isEmpty() || !e.sDescription.isEmpty() || e.lValue != 0)
            lines
                << QStringLiteral("%1 %2|%3|%4").arg(i).arg(e.sName, e.sDescription).arg(e.lValue);
    }
    return lines;
}

QStringList allArrays()
{
    QStringList lines;
    // The order is fixed so that two snapshots can be compared line by line. gaUnlistedFieldTypes
    // is not among the six and needs its own check.
    for (const auto *array : {&gaFieldTypes, &gaZoomTypes, &gaDataAlignments, &gaLabelPositions,
                              &gaDataTypes, &gaCommandTypes})
        lines << entries(*array);
    return lines;
}

// The simulated host's answers to get.domains, get.enum.set and get.label,
// from a table of enumerations in the package "kx".
class EnumerationHost
{
public:
    explicit EnumerationHost(VemoSimulator &host) : m_host(host)
    {
        // The handlers capture this, so the object must stay alive and in place for as long as the
        // simulator may be called.
        m_host.registerFunction(kLibExtInt, QStringLiteral("get.domains"), {ArgKind::TextOut},
                                [this](const CallArgs &args) { return domains(args); });
        m_host.registerFunction(kLibExtInt, QStringLiteral("get.enum.set"),
                                {ArgKind::TextOut, ArgKind::NumberIn},
                                [this](const CallArgs &args) { return constants(args); });
        m_host.registerFunction(kLibExtInt, QStringLiteral("get.label"),
                                {ArgKind::TextIn, ArgKind::TextIn, ArgKind::TextIn,
                                 ArgKind::TextOut, ArgKind::NumberOut, ArgKind::NumberOut,
                                 ArgKind::NumberIn, ArgKind::NumberIn, ArgKind::NumberIn},
                                [](const CallArgs &args) {
                                    // Only the link label is known; a request for another one gets
                                    // the result 1 and no outputs. The output keys 3, 4 and 5 are
                                    // the zero-based argument positions, matching TextOut and the
                                    // two NumberOut in the registration above.
                                    HandlerResult r;
                                    if (args.text(2).trimmed() != QLatin1String("qmadv301.link")) {
                                        r.returnValue = QStringLiteral("1");
                                        return r;
                                    }
                                    r.returnValue = QStringLiteral("0");
                                    r.textOutputs.insert(3, kLinkLabel);
                                    r.numberOutputs.insert(4, qint32(kLinkLabel.size()));
                                    r.numberOutputs.insert(5, 1);
                                    return r;
                                });
    }

    // Read anew at each call, so a test can change the table between two fills without registering
    // anything again.
    Enumerations enumerations = seededEnumerations();
    // The function that answers with the result 1 (a refusal) in place of
    // 0; none when empty.
    QString refusing;

    qsizetype calls(const QString &function) const
    {
        // The opening parenthesis makes the whole function name match, so that a longer name with
        // the same beginning is not counted. The count runs from the start of the log and falls
        // back to 0 when a test clears it.
        return std::count_if(m_host.callLog().begin(), m_host.callLog().end(),
                             [&](const sim::CallLogEntry &e) {
                                 return e.callText.startsWith(function + QLatin1Char('('));
                             });
    }

private:
    const Enumeration *find(const QString &key) const
    {
        // The key arrives padded to 14 characters: "kxadv.typf" plus four blanks loses its
        // two-character package and the padding, and "adv.typf" is looked up. Another package or
        // an unknown name gives nullptr, which both callers handle.
        if (!key.startsWith(QLatin1String("kx")))
            return nullptr;
        const auto it = enumerations.find(key.mid(2).trimmed());
        return it == enumerations.end() ? nullptr : &it->second;
    }

    // Each 63-character request answered in place: pacd, dtyp, chkb, difo,
    // digb, diga, leng, difl, segm and ncns.
    HandlerResult domains(const CallArgs &args) const
    {
        const QString batch = args.text(0);
        QString answer;
        // Walks whole requests only; a rest shorter than 63 characters is not answered and ends up
        // as blanks from the padding below.
        for (qsizetype at = 0; at + 63 <= batch.size(); at += 63) {
            const QString pacd = batch.mid(at, 14);
            const Enumeration *e = find(pacd);
            // The pieces must add up to the request's 63 characters: 14 + 2 + 1 + 30 + 12 + 1 + 3.
            // An unknown key gets "-1" in place of "7 " and the count 000; a known one gets its
            // number of constants in three digits, such as 014 for "adv.type".
            answer += pacd + (e ? QStringLiteral("7 ") : QStringLiteral("-1")) + QStringLiteral("2")
                + QString(30, QLatin1Char(' ')) + QStringLiteral("000000000000")
                + QStringLiteral("2")
                + QStringLiteral("%1").arg(e ? e->size() : 0, 3, 10, QLatin1Char('0'));
        }
        HandlerResult r;
        // A refusal changes the result alone. The text output is still complete, so the fill has
        // to look at the result to notice it.
        r.returnValue = refusing == QLatin1String("get.domains") ? QStringLiteral("1")
                                                                 : QStringLiteral("0");
        r.textOutputs.insert(0, answer.leftJustified(batch.size()));
        return r;
    }

    // Each request reaches from its 14-character key to the next key; the
    // answers follow each other from the start: cpac, cdom, yesv, then
    // cnst, ctnm and edes with its terminator per constant.
    HandlerResult constants(const CallArgs &args) const
    {
        const QString batch = args.text(0);
        QString answer;
        qsizetype at = 0;
        while (at < batch.size()) {
            // The key's own 14 characters are skipped first because they may contain padding
            // blanks. The blanks after them are the room reserved for the answer, and the first
            // non-blank starts the next key.
            qsizetype next = at + 14;
            while (next < batch.size() && batch.at(next) == QLatin1Char(' '))
                ++next;
            const QString key = batch.mid(at, 14);
            // 17 characters go to the key and the three after it, and each constant is allowed 60.
            // A request of 317 characters thus has room for (317 - 17) / 60 = 5 constants; a bare
            // key of 14 gives -3 / 60, which is 0.
            const qsizetype room = (next - at - 17) / 60;
            answer += key + QStringLiteral("0  ");
            if (const Enumeration *e = find(key)) {
                // Stops at the reserved room even when the table holds more, so a request that is
                // too short loses the last constants.
                for (qsizetype i = 0; i < e->size() && i < room; ++i) {
                    const Constant &c = e->at(i);
                    // The value is right-aligned in four places and the name padded to 15, but the
                    // description keeps its own length and ends with the character 1. Answers are
                    // therefore usually shorter than their requests, and a reader has to follow
                    // the terminators instead of the request's offsets.
                    answer += QStringLiteral("%1").arg(c.value, 4) + c.name.leftJustified(15)
                        + c.description + QChar(1);
                }
            }
            at = next;
        }
        HandlerResult r;
        r.returnValue = refusing == QLatin1String("get.enum.set") ? QStringLiteral("1")
                                                                  : QStringLiteral("0");
        // Padded back to the length of the request, since the packed answers seldom fill it.
        r.textOutputs.insert(0, answer.leftJustified(batch.size()));
        return r;
    }

    VemoSimulator &m_host;
};

} // namespace

// Qt Test runs each private slot as a test, with init() and cleanup() around it and around each
// row of its _data slot.
class TestEnumCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void cacheAbsent();
    void cachePresent();
    void incompleteCache_data();
    void incompleteCache();
    void hostFailure_data();
    void hostFailure();
    void constantsOutsideTheArrays();
    void refusedAnswerIsMadeAgain_data();
    void refusedAnswerIsMadeAgain();

private:
    // Every setting of the enumerations under language.
    QStringList cacheOf(const QString &language);

    std::unique_ptr<TestPlatform> m_platform;
    // Not handed to the fill as an argument, yet it is the store the fill reads and writes: tests
    // prepare the cache here and inspect it afterwards.
    std::unique_ptr<MemorySettings> m_settings;
    std::unique_ptr<RecordingMessageService> m_messages;
    // Shared with the global goVemoApplication, through which the code under test reaches the
    // host.
    std::shared_ptr<VemoSimulator> m_host;
    std::unique_ptr<EnumerationHost> m_enums;
};

void TestEnumCache::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_settings = std::make_unique<MemorySettings>();
    m_messages = std::make_unique<RecordingMessageService>();
    // The log is written below this folder; cachePresent() reads it back, which is also why
    // logging is switched on here.
    gsTempPath = m_platform->files->tempPath();
    gbLogging = true;
    gbLogFirstWrite = false;
    gbMissingLabelReported = false;
    // Matches the language of the seeded table and the cache name that most tests inspect.
    gsUserLanguage = QStringLiteral("2");
    glBytesPerChar = 1;
    gInitFormTableDescriptions();
    gInitTableDescriptions();

    m_host = std::make_shared<VemoSimulator>(VemoSimulator::Config {});
    goVemoApplication = m_host;
    // Registers the handlers, so it must come before the first fill and after the simulator
    // exists.
    m_enums = std::make_unique<EnumerationHost>(*m_host);
}

void TestEnumCache::cleanup()
{
    // A global that outlives the test object; entries left in it would carry over into the next
    // test.
    gaUnlistedFieldTypes.clear();
    // The global reference goes first, so that nothing can reach the host once the handlers'
    // object is gone. m_enums follows before m_host because it holds a reference to the simulator.
    goVemoApplication.reset();
    m_enums.reset();
    m_host.reset();
    gbLogging = false;
    m_messages.reset();
    m_settings.reset();
    m_platform.reset();
}

QStringList TestEnumCache::cacheOf(const QString &language)
{
    // One line per entry, as "section key=value", taken from every section of the application. A
    // stray section would therefore show up in the counts of 32.
    QStringList lines;
    for (const QString &section : m_settings->sections(application(language))) {
        for (const auto &[key, value] : m_settings->allValues(application(language), section))
            lines << section + QLatin1Char(' ') + key + QLatin1Char('=') + value;
    }
    return lines;
}

void TestEnumCache::cacheAbsent()
{
    gENUM_FillEnums();

    // One call each: the six enumerations travel together in one batch per function instead of one
    // call per enumeration.
    QCOMPARE(m_enums->calls(QStringLiteral("get.domains")), 1);
    QCOMPARE(m_enums->calls(QStringLiteral("get.enum.set")), 1);
    QCOMPARE(m_enums->calls(QStringLiteral("get.label")), 1);
    // The busy state is switched on once and off once around the whole fill.
    QCOMPARE(m_platform->busy.changes, QList<bool>({true, false}));

    QCOMPARE(
        entries(gaFieldTypes),
        QStringList({"upper bound 5", "1 input|Input|1", "2 display|Display|2",
                     "4 display.alone|Display only|4", "5 workflow.status|Workflow status|5"}));
    // "input only" is kept apart, a value of the host's list the sheet does
    // not offer.
    QCOMPARE(entries(gaUnlistedFieldTypes),
             QStringList({"upper bound 0", "0 input.alone|Input only|3"}));
    // This array starts at 0, so a constant sits at its value minus 1: "left" with value 2 is in
    // slot 1. The value itself is kept unchanged in the entry.
    QCOMPARE(entries(gaDataAlignments),
             QStringList({"upper bound 2", "0 none|" + kLinkLabel + "|1", "1 left|Left|2",
                          "2 right|Right|3"}));
    // The other four put each constant at its value.
    const Enumerations seed = seededEnumerations();
    const std::map<QString, const std::vector<tEnumEntry> *> byValue {
        {"adv.zoom", &gaZoomTypes},
        {"adv.lpos", &gaLabelPositions},
        {"adv.type", &gaDataTypes},
        {"adv.btyp", &gaCommandTypes}};
    for (const auto &[name, array] : byValue) {
        // The seeded values run from 1 without a gap, so the highest index equals the number of
        // constants and slot 0 stays blank.
        QStringList expected {QStringLiteral("upper bound %1").arg(seed.at(name).size())};
        for (const Constant &c : seed.at(name))
            expected << QStringLiteral("%1 %2|%3|%1").arg(c.value).arg(c.name, c.description);
        QCOMPARE(entries(*array), expected);
    }

    // Every constant fetched is cached, "input.alone" too, with the host's
    // description.
    const QStringList cache = cacheOf(QStringLiteral("2"));
    QCOMPARE(cache.size(), 32);
    QVERIFY(cache.contains("adv.typf 3=input.alone    Input only"));
    // The cache holds the host's "None" and not the link label, so the label has to be fetched
    // again at each fill, even one from the cache.
    QVERIFY(cache.contains("adv.adju 1=none           None"));
}

void TestEnumCache::cachePresent()
{
    const QString app = application(QStringLiteral("2"));
    // The cached data differs from the host's table on purpose, so that an array filled from the
    // host would fail the comparisons. Here "display.alone" is 3 and "input.alone" is 4, the
    // reverse of the seed, which shows that the unlisted type is recognised by its name and not by
    // its value.
    m_settings->setValue(app, "adv.typf", "1", "input" + QString(10, ' ') + "Input");
    // Just the 15 characters of the name with no description after it; the fill then uses the name
    // as the description.
    m_settings->setValue(app, "adv.typf", "3", "display.alone" + QString(2, ' '));
    m_settings->setValue(app, "adv.typf", "4", "input.alone" + QString(4, ' ') + "Input only");
    m_settings->setValue(app, "adv.adju", "1", "none" + QString(11, ' ') + "Nothing");
    m_settings->setValue(app, "adv.adju", "2", "left" + QString(11, ' ') + "Left");
    // One constant is enough for a section to count as present. Each of the six needs at least one
    // here, or the host would be asked.
    m_settings->setValue(app, "adv.zoom", "1", setting("none", "No zoom"));
    m_settings->setValue(app, "adv.lpos", "2", setting("above", "Above the field"));
    m_settings->setValue(app, "adv.type", "7", setting("enum", "Enumerated"));
    m_settings->setValue(app, "adv.btyp", "1", setting("session", "Session"));
    // Taken before the fill and compared afterwards, to show that a fill from the cache does not
    // write to it.
    const QStringList cache = cacheOf(QStringLiteral("2"));

    gENUM_FillEnums();

    QCOMPARE(m_enums->calls(QStringLiteral("get.domains")), 0);
    QCOMPARE(m_enums->calls(QStringLiteral("get.enum.set")), 0);
    // The upper bound is 3 although the cache has a value 4, because "input.alone" goes to the
    // unlisted types and does not lengthen this array.
    QCOMPARE(entries(gaFieldTypes),
             QStringList({"upper bound 3", "1 input|Input|1", "3 display.alone|display.alone|3"}));
    QCOMPARE(entries(gaUnlistedFieldTypes),
             QStringList({"upper bound 0", "0 input.alone|Input only|4"}));
    QCOMPARE(entries(gaDataAlignments),
             QStringList({"upper bound 1", "0 none|" + kLinkLabel + "|1", "1 left|Left|2"}));
    // A single constant with value 7 still gives eight slots, 0 to 7, since the index is the
    // value.
    QCOMPARE(entries(gaDataTypes), QStringList({"upper bound 7", "7 enum|Enumerated|7"}));
    QCOMPARE(cacheOf(QStringLiteral("2")), cache);

    QFile log(gsTempPath + QStringLiteral("/QuilmrEd.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY(text.contains(QStringLiteral("Getting Enums for kxadv.btyp")));
    QVERIFY(text.contains(QStringLiteral("Enum Data Loaded")));
}

void TestEnumCache::incompleteCache_data()
{
    QTest::addColumn<QString>("userLanguage");
    QTest::addColumn<QString>("missingSection");
    QTest::addColumn<bool>("blankMarker");

    // Three ways for a cache to be unusable: it belongs to language "2" while the user has "3",
    // one of the six sections is missing, or the marker entry is there beside otherwise complete
    // sections.
    QTest::newRow("another language") << "3"
                                      << "" << false;
    QTest::newRow("a section missing") << "2"
                                       << "adv.btyp" << false;
    QTest::newRow("blank marker") << "2"
                                  << "" << true;
}

void TestEnumCache::incompleteCache()
{
    QFETCH(QString, userLanguage);
    QFETCH(QString, missingSection);
    QFETCH(bool, blankMarker);

    // A complete cache of language "2" and nothing else.
    const Enumerations all = seededEnumerations();
    for (const auto &[name, constants] : all) {
        if (name == missingSection)
            continue;
        // The prefix "cached " makes these descriptions differ from the host's, so the checks
        // below can tell which source was used.
        for (const Constant &c : constants)
            m_settings->setValue(application("2"), name, QString::number(c.value),
                                 setting(c.name, "cached " + c.description));
    }
    if (blankMarker)
        m_settings->setValue(application("2"), kEnumCacheMarkerSection, kEnumCacheMarkerKey, "");
    const QStringList before = cacheOf("2");
    gsUserLanguage = userLanguage;

    gENUM_FillEnums();

    // The host is asked for everything again, even when five of the six sections were present.
    QCOMPARE(m_enums->calls(QStringLiteral("get.domains")), 1);
    QCOMPARE(m_enums->calls(QStringLiteral("get.enum.set")), 1);
    // "No zoom" and not "cached No zoom": the sections that were present are not used either.
    QCOMPARE(gaZoomTypes[1].sDescription, QStringLiteral("No zoom"));
    const QStringList after = cacheOf(userLanguage);
    // Exactly 32 entries also means that no marker entry is left beside the constants.
    QCOMPARE(after.size(), 32);
    QVERIFY(after.contains("adv.btyp 4=menu           Menu"));
    QVERIFY(after.contains("adv.adju 1=none           None"));
    // Compared only for the other language; in the rows for "2" this same cache has just been
    // rewritten.
    if (userLanguage != QLatin1String("2"))
        QCOMPARE(cacheOf("2"), before);
}

void TestEnumCache::hostFailure_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("constantCalls");

    // Without an answer from get.domains the constants are not requested at all, hence 0 calls; a
    // failing get.enum.set is itself logged as 1 call.
    QTest::newRow("get.domains") << "get.domains" << 0;
    QTest::newRow("get.enum.set") << "get.enum.set" << 1;
}

void TestEnumCache::hostFailure()
{
    QFETCH(QString, failing);
    QFETCH(int, constantCalls);

    // The error strikes one call only: the second fill below succeeds without anything being
    // withdrawn.
    m_host->injectHostError(kLibExtInt, failing);
    gENUM_FillEnums();

    QCOMPARE(m_enums->calls(QStringLiteral("get.enum.set")), constantCalls);
    QCOMPARE(m_messages->records.size(), 1);
    QCOMPARE(m_messages->records.first().kind, quint8(kMsgWarning));
    QCOMPARE(m_messages->records.first().number, 3);
    // After a failure each array still has one blank element at index 0, so it is not an empty
    // vector.
    QCOMPARE(allArrays(), QStringList(6, QStringLiteral("upper bound 0")));
    QVERIFY(gaUnlistedFieldTypes.empty());
    // Nothing may be cached after a failure, or the next fill would take the remains for a
    // complete cache.
    QVERIFY(m_settings->sections(application("2")).isEmpty());

    // The next start asks again and caches what it gets.
    gENUM_FillEnums();
    QCOMPARE(m_enums->calls(QStringLiteral("get.enum.set")), constantCalls + 1);
    QCOMPARE(cacheOf("2").size(), 32);
    const QStringList fromHost = allArrays();
    QCOMPARE(gaFieldTypes.size(), size_t(6));
    QCOMPARE(gaUnlistedFieldTypes.size(), size_t(1));

    // The start after that reads the same from the cache, "input only" once.
    m_host->clearCallLog();
    gENUM_FillEnums();
    QCOMPARE(m_host->callLog().size(), 1); // the label of "none"
    QCOMPARE(allArrays(), fromHost);
    // The list is rebuilt at each fill; appending to it would show "input.alone" twice here.
    QCOMPARE(entries(gaUnlistedFieldTypes),
             QStringList({"upper bound 0", "0 input.alone|Input only|3"}));
}

void TestEnumCache::constantsOutsideTheArrays()
{
    // Alignments sit at value minus 1, so the value 0 would need slot -1. It must be left out
    // without shifting the others, and the upper bound stays 2.
    m_enums->enumerations["adv.adju"].prepend({0, "zero", "Index below the array"});
    // A value of 300 must not stretch gaDataTypes, whose upper bound stays 14.
    m_enums->enumerations["adv.type"].append({300, "huge", "Beyond a byte"});
    m_enums->enumerations["adv.zoom"].append({4, "bare", ""});

    gENUM_FillEnums();
    const QStringList fromHost = allArrays();
    QCOMPARE(entries(gaDataAlignments).first(), QStringLiteral("upper bound 2"));
    QCOMPARE(entries(gaDataTypes).first(), QStringLiteral("upper bound 14"));
    // "bare" appears with its name as its description, in the array and in the cache line checked
    // below.
    QCOMPARE(entries(gaZoomTypes).last(), QStringLiteral("4 bare|bare|4"));
    const QStringList cache = cacheOf("2");
    QVERIFY(cache.contains("adv.zoom 4=bare           bare"));
    // Cached although no array takes it, so the range check has to be made again when the cache is
    // read; the second fill below covers that.
    QVERIFY(cache.contains("adv.type 300=huge           Beyond a byte"));

    gENUM_FillEnums();
    QCOMPARE(m_enums->calls(QStringLiteral("get.domains")), 1);
    QCOMPARE(allArrays(), fromHost);
}

void TestEnumCache::refusedAnswerIsMadeAgain_data()
{
    QTest::addColumn<QString>("refusing");
    QTest::addColumn<int>("constantCalls"); // get.enum.set calls of one fill

    QTest::newRow("get.domains") << "get.domains" << 0;
    QTest::newRow("get.enum.set") << "get.enum.set" << 1;
}

// The host answers get.domains or get.enum.set with a refusal (a result
// other than 0, no error): no answer. The start-up's fill leaves the
// enumerations empty; the refill of a later command asks again, and when
// refused again says so (the fill is not complete, and a watch of the
// command's answers sees one missed), and is not asked again within that
// command. The next command after the host answers fills them.
void TestEnumCache::refusedAnswerIsMadeAgain()
{
    QFETCH(QString, refusing);
    QFETCH(int, constantCalls);

    m_enums->refusing = refusing;
    // The return value tells whether the fill is complete, so a refusal is reported to the caller
    // as false.
    QVERIFY(!gENUM_FillEnums());
    QCOMPARE(allArrays(), QStringList(6, QStringLiteral("upper bound 0")));
    QVERIFY(m_settings->sections(application("2")).isEmpty());
    QCOMPARE(m_enums->calls(QStringLiteral("get.domains")), 1);
    {
        // The scope's lifetime stands for one command, and the limit of one renewed request
        // applies within it. The braces matter: the next command can begin only after this one is
        // destroyed.
        const CommandScope command;
        // Must exist before the fill, as it reports on answers given while it is alive.
        const HostAnswerWatch watch;
        QVERIFY(!gFillEnumsWhereDue());
        QVERIFY(!watch.allReal());
        QCOMPARE(m_enums->calls(QStringLiteral("get.domains")), 2);
        // Twice the calls of one fill, from the start and from this command: 0 when get.domains
        // refuses, 2 when get.enum.set does.
        QCOMPARE(m_enums->calls(QStringLiteral("get.enum.set")), 2 * constantCalls);
        // Within the command: not asked again, and still not complete.
        QVERIFY(!gFillEnumsWhereDue());
        QCOMPARE(m_enums->calls(QStringLiteral("get.domains")), 2);
        QCOMPARE(allArrays(), QStringList(6, QStringLiteral("upper bound 0")));
    }

    // The handlers read this at each call, so the host answers normally from here on.
    m_enums->refusing.clear();
    {
        const CommandScope command;
        QVERIFY(gFillEnumsWhereDue());
        // The third request overall: one at the start, one in the refused command and one now.
        QCOMPARE(m_enums->calls(QStringLiteral("get.domains")), 3);
    }
    QCOMPARE(entries(gaFieldTypes).first(), QStringLiteral("upper bound 5"));
    QCOMPARE(cacheOf("2").size(), 32);
    {
        // Complete: the next command asks nothing.
        const CommandScope command;
        QVERIFY(gFillEnumsWhereDue());
        QCOMPARE(m_enums->calls(QStringLiteral("get.domains")), 3);
    }
}

// Runs with a QCoreApplication and needs no display. The moc include after it is required because
// the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestEnumCache)
#include "tst_enumcache.moc"
