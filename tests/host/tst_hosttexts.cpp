// The host texts against the simulated host: the language asked and the
// fallback to the base language, the registry copies per language, labels
// with their special codes and the once-per-run warning, and the message
// service showing host texts, including a host that refuses every text.

#include "LogLines.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/Catalogue.h"
#include "host/HostTables.h"
#include "host/HostTexts.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/CommandScope.h"
#include "model/Log.h"
#include "model/MessageService.h"
#include "model/RegistrySettings.h"
#include "model/globals.h"
#include "vemosim/VemoSimulator.h"

#include <QFile>
#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::ArgKind;
using sim::CallArgs;
using sim::CallLogEntry;
using sim::HandlerResult;
using sim::VemoSimulator;

namespace {

// Short forms that keep the argument lists in registerTextFunctions readable.
constexpr ArgKind TI = ArgKind::TextIn;
constexpr ArgKind NI = ArgKind::NumberIn;
constexpr ArgKind TO = ArgKind::TextOut;
constexpr ArgKind NO = ArgKind::NumberOut;

// The registry of the test platform, counting what is asked of it.
class CountingRegistry : public FakeRegistry
{
public:
    using FakeRegistry::FakeRegistry;

    bool createKey(const QString &keyPath, Handle &handle) override
    {
        // Counted before the call is passed on, so failed attempts count too. A total of 0
        // therefore proves that no key was opened or created through this registry.
        ++accesses;
        return FakeRegistry::createKey(keyPath, handle);
    }
    bool openKey(const QString &keyPath, Handle &handle) override
    {
        ++accesses;
        return FakeRegistry::openKey(keyPath, handle);
    }
    bool setValue(Handle handle, const QString &name, const Value &value) override
    {
        // Writes have a counter of their own, which lets a test tell a copy that was merely read
        // from one that was written again.
        ++writes;
        return FakeRegistry::setValue(handle, name, value);
    }

    int accesses = 0;
    int writes = 0;
};

// The codes the table of languages asks for, one per kind.
QString codeOfKind(int kind)
{
    switch (kind) {
    case kTextMessage:
        return QStringLiteral("kxqmrs0201");
    case kTextLabel:
        return QStringLiteral("qmprop.segm");
    case kTextQuestion:
        return QStringLiteral("qmrs0003");
    // Reached by questions' neighbours such as kind 6, for which texts_data expects no host call
    // at all.
    default:
        return QStringLiteral("kxadv140");
    }
}

// The host function that gives a text of kind.
QString functionOfKind(int kind)
{
    return kind == kTextMessage ? QStringLiteral("get.message")
        : kind == kTextLabel    ? QStringLiteral("get.label")
                                : QStringLiteral("get.question.vrc");
}

// What the simulated host holds for a code in a language.
QString textOf(int kind, const QString &language)
{
    return QStringLiteral("Text %1 in %2").arg(kind).arg(language);
}

} // namespace

// Each test sets what the host holds in m_hostTexts, asks through gsGetText, gsGetLabel or
// glShowMessage, and then compares four traces: the host's call log, the registry copies, the
// boxes and the log lines. Much of the tested behaviour depends on state kept in globals between
// calls, such as gcolMessageTexts and the once-per-run flags, so cleanup has to clear it.
class TestHostTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void texts_data();
    void texts();
    void languageWithoutKeyOfItsOwn_data();
    void languageWithoutKeyOfItsOwn();
    void copyWrittenWhenChanged_data();
    void copyWrittenWhenChanged();
    void unwritableCopiesShowOneBox_data();
    void unwritableCopiesShowOneBox();
    void recordLength();
    void labelCodeFilledToItsColumn();
    void unknownLabelWarnsOnce();
    void workflowLabel_data();
    void workflowLabel();
    void fileMenuLabel_data();
    void fileMenuLabel();
    void refusedCallWarning();
    void questions();
    void questionMissingInBothLanguages();
    void statusLine();
    void hostRefusingEveryMessage();
    void textsUnderLock_data();
    void textsUnderLock();
    void refusedTextToldOnce_data();
    void refusedTextToldOnce();
    void refusedQuestionOneAnswer_data();
    void refusedQuestionOneAnswer();
    void messagesUnderLock();

private:
    void registerTextFunctions();
    // The text requests in the call log: "get.label 3 qmprop.segm".
    QStringList askedTexts() const;
    QString copyOf(const QString &language, const QString &code) const;

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<CountingRegistry> m_registry;
    PlatformServices m_previousPlatform;
    std::unique_ptr<RecordingMainWindow> m_mainWindow;
    // The text source and the message service are plain members that are installed by address;
    // cleanup puts the previous ones back so that no global pointer outlives this object.
    HostTextSource m_texts;
    TextSource *m_previousTexts = nullptr;
    HostTextMessageService m_service;
    MessageService *m_previousService = nullptr;
    std::shared_ptr<VemoSimulator> m_host;
    // "language|code" -> text, for messages, labels and questions alike.
    QHash<QString, QString> m_hostTexts;
};

void TestHostTexts::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_registry = std::make_unique<CountingRegistry>(m_platform->root() + "/counted.ini");
    // Takes the set of services already installed and replaces the registry alone, so the other
    // services of the test platform stay in use.
    PlatformServices services = installedPlatform();
    services.registry = m_registry.get();
    m_previousPlatform = installPlatform(services);
    m_mainWindow = std::make_unique<RecordingMainWindow>();
    m_previousTexts = installTextSource(&m_texts);
    m_previousService = installMessageService(&m_service);
    gsTempPath = m_platform->files->tempPath();
    gbLogging = true;
    gbLogFirstWrite = false;

    glBytesPerChar = 1;
    gInitFormTableDescriptions();
    gInitTableDescriptions();
    gsUserLanguage = QStringLiteral("2");
    // High enough for the workflow label, which is not read below release 1800.
    glToolsRelease = 2020;
    gFormContext = tFormContext();
    gFormContext.sFormLanguage = QStringLiteral("2");

    // The base texts are all held in language 2, which is also the user language here. A test that
    // sets another user language therefore exercises the fallback unless it adds texts. The blanks
    // around "Ready." show that texts are trimmed.
    m_hostTexts = {
        {"2|kxqmrs0212", "The host refused the call %s (error%s)."},
        {"2|kxqmrs0201", "The label %s does not exist."},
        {"2|kxqmrs0401", "  Ready.  "},
        {"2|kxqmrs0403", "Texts are read from the host."},
        {"2|qmrs0001", "Delete group %s with everything in it?"},
        {"2|qmrs0003", "Leave the changed design without saving it?"},
        {"2|qmfrm.DelGroup", "Delete group"},
        {"2|qmmnu.File", "File"},
        {"2|qmmnu.InsWorkflow", "Workflow field"},
    };
    m_host = std::make_shared<VemoSimulator>(VemoSimulator::Config {});
    registerTextFunctions();
    goVemoApplication = m_host;
}

void TestHostTexts::cleanup()
{
    // Catches, for each test, a box that was announced but not shown, including those announced
    // after the test's last own check.
    QVERIFY(m_platform->prompts.verifyAllShown());
    goVemoApplication.reset();
    m_host.reset();
    gResetTableDescriptions();
    glBytesPerChar = 0;
    glToolsRelease = 0;
    gsUserLanguage.clear();
    gFormContext = tFormContext();
    // Kept message texts and the two flags would otherwise carry over, and a later test that
    // expects a once-per-run box would not see it.
    gcolMessageTexts.clear();
    gbMissingLabelReported = false;
    gbCopyFailureShown = false;
    gbLogging = false;
    installMessageService(m_previousService);
    installTextSource(m_previousTexts);
    m_mainWindow.reset();
    // The installed services hold a plain pointer to m_registry, so the earlier set must be back
    // in place before the registry is destroyed.
    installPlatform(m_previousPlatform);
    m_registry.reset();
    m_platform.reset();
}

void TestHostTexts::registerTextFunctions()
{
    const auto key = [](const QString &language, const QString &code) {
        // The code is trimmed because get.label receives it filled with blanks to 17 characters,
        // while the keys in m_hostTexts have none.
        return language + QLatin1Char('|') + code.trimmed();
    };
    m_host->registerFunction(
        kLibExtInt, "get.message", {TI, TI, TO}, [this, key](const CallArgs &args) {
            HandlerResult r;
            const QString code = args.text(0);
            // The host's answer for a message it does not
            // know: the code, and its mark at 16 to 25.
            r.textOutputs.insert(2,
                                 m_hostTexts.value(key(args.text(1), code),
                                                   code.leftJustified(15) + "?????????? missing"));
            // An unknown message also returns 0, so the caller can recognise it only by the mark
            // in the text. Labels and questions report an unknown code with return value 1.
            r.returnValue = "0";
            return r;
        });
    // Language, prefix and code come first, the text goes out at position 3 and its length at 4.
    // The last number is the one the caller passed to gsGetLabel, as labelCodeFilledToItsColumn
    // shows.
    m_host->registerFunction(kLibExtInt, "get.label", {TI, TI, TI, TO, NO, NO, NI, NI, NI},
                             [this, key](const CallArgs &args) {
                                 HandlerResult r;
                                 const QString k = key(args.text(0), args.text(2));
                                 if (!m_hostTexts.contains(k)) {
                                     r.returnValue = "1";
                                     return r;
                                 }
                                 r.returnValue = "0";
                                 r.textOutputs.insert(3, m_hostTexts.value(k));
                                 r.numberOutputs.insert(4, qint32(m_hostTexts.value(k).size()));
                                 r.numberOutputs.insert(5, 1);
                                 return r;
                             });
    m_host->registerFunction(kLibExtInt, "get.question.vrc", {TI, TI, TI, NI, TO, TO, TO, TO},
                             [this, key](const CallArgs &args) {
                                 HandlerResult r;
                                 const QString k = key(args.text(0), args.text(2));
                                 if (!m_hostTexts.contains(k)) {
                                     r.returnValue = "1";
                                     return r;
                                 }
                                 r.returnValue = "0";
                                 // The question text belongs in the last of the four text outputs;
                                 // the other three are left unset.
                                 r.textOutputs.insert(7, m_hostTexts.value(k));
                                 return r;
                             });
}

// Reduces the call log to function, language and code in one common order. get.message is sent
// with the code before the language, so the two are swapped: get.message("kxqmrs0201","2",...)
// becomes "get.message 2 kxqmrs0201". Label and question codes are the third argument and lose
// their filling blanks. Other functions appear by name alone. Splitting at commas works as long as
// languages and codes contain none.
QStringList TestHostTexts::askedTexts() const
{
    QStringList asked;
    for (const CallLogEntry &entry : m_host->callLog()) {
        const QString function = entry.callText.left(entry.callText.indexOf('('));
        const QStringList args = entry.callText.mid(function.size() + 1).split(',');
        if (function == "get.message")
            asked << function + ' ' + args.value(1).remove('"') + ' ' + args.value(0).remove('"');
        else if (function == "get.label" || function == "get.question.vrc")
            asked << function + ' ' + args.value(0).remove('"') + ' '
                    + args.value(2).remove('"').trimmed();
        else
            asked << function;
    }
    return asked;
}

QString TestHostTexts::copyOf(const QString &language, const QString &code) const
{
    return gsGetRegString(gsLanguageKey(language), code, QStringLiteral("<none>"));
}

// A given language of "0" stands for the user language; anything else is taken as it is. The kinds
// are 3 for messages, 4 for labels and 5 for questions.
void TestHostTexts::texts_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("given");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("heldIn"); // languages the host has the text in
    QTest::addColumn<QString>("result"); // "code": the code itself
    QTest::addColumn<QStringList>("asked"); // languages asked, in order
    QTest::addColumn<QString>("languageAfter");
    QTest::addColumn<QStringList>("copiedIn"); // languages holding a copy afterwards

    const auto row = [](const char *name, const QString &user, const QString &given, int kind,
                        const QStringList &heldIn, const QString &result, const QStringList &asked,
                        const QString &languageAfter, const QStringList &copiedIn) {
        QTest::newRow(name) << user << given << kind << heldIn << result << asked << languageAfter
                            << copiedIn;
    };
    const QString code = QStringLiteral("code");
    // Labels.
    row("label in the user language", "3", "0", 4, {"3", "2"}, textOf(4, "3"), {"3"}, "3", {"3"});
    // A text found through the fallback is copied under language 2, where it was found, not under
    // the 3 that was asked for. The caller's language still becomes 3.
    row("label only in 2", "3", "0", 4, {"2"}, textOf(4, "2"), {"3", "2"}, "3", {"2"});
    row("label nowhere", "3", "0", 4, {}, "", {"3", "2"}, "3", {});
    // Base language 2 given outright is asked once, as there is nothing to fall back to. In the
    // next row 2 comes from the user language through "0", and there the fallback asks it a second
    // time.
    row("label, 2 given, missing", "3", "2", 4, {"3"}, "", {"2"}, "2", {});
    row("label, user 2, nowhere", "2", "0", 4, {}, "", {"2", "2"}, "2", {});
    row("label, letter given", "3", "x", 4, {"2"}, textOf(4, "2"), {"x", "2"}, "x", {"2"});
    // Messages.
    row("message in the user language", "3", "0", 3, {"3"}, textOf(3, "3"), {"3"}, "3", {"3"});
    row("message only in 2", "3", "0", 3, {"2"}, textOf(3, "2"), {"3", "2"}, "3", {"2"});
    // A message that is nowhere yields its code, whereas a missing label or question yields an
    // empty text.
    row("message nowhere", "3", "0", 3, {}, code, {"3", "2"}, "3", {});
    row("message, 2 given, missing", "3", "2", 3, {"3"}, code, {"2"}, "2", {});
    row("message, letter given", "2", "x", 3, {"x"}, textOf(3, "x"), {"x"}, "x", {"x"});
    // Questions.
    row("question in the user language", "3", "0", 5, {"3", "2"}, textOf(5, "3"), {"3"}, "3",
        {"3"});
    row("question only in 2", "3", "0", 5, {"2"}, textOf(5, "2"), {"3", "2"}, "3", {"2"});
    row("question nowhere", "3", "0", 5, {}, "", {"3", "2"}, "3", {});
    row("question, 2 given, missing", "2", "2", 5, {}, "", {"2"}, "2", {});
    // Any other kind.
    row("kind 6", "3", "0", 6, {"3", "2"}, "", {}, "3", {});
}

void TestHostTexts::texts()
{
    QFETCH(QString, user);
    QFETCH(QString, given);
    QFETCH(int, kind);
    QFETCH(QStringList, heldIn);
    QFETCH(QString, result);
    QFETCH(QStringList, asked);
    QFETCH(QString, languageAfter);
    QFETCH(QStringList, copiedIn);

    const QString code = codeOfKind(kind);
    gsUserLanguage = user;
    m_hostTexts.clear();
    // Stored with blanks around it, so the comparisons below also prove that both the result and
    // the registry copy are trimmed.
    for (const QString &language : heldIn)
        m_hostTexts.insert(language + '|' + code, "  " + textOf(kind, language) + " ");

    // Passed by reference: gsGetText replaces "0" with the language it resolved, which is compared
    // afterwards.
    QString language = given;
    const QString text = gsGetText(code, qint16(kind), language, 11);

    QCOMPARE(text, result == "code" ? code : result);
    QCOMPARE(language, languageAfter);
    const QString function = kind == 3 ? "get.message"
        : kind == 4                    ? "get.label"
                                       : "get.question.vrc";
    QStringList expectedCalls;
    for (const QString &l : asked)
        expectedCalls << function + ' ' + l + ' ' + code;
    QCOMPARE(askedTexts(), expectedCalls);
    // Looks at the three languages used in the rows, so a copy written under the wrong one is
    // noticed too.
    for (const QString &l : QStringList {"2", "3", "x"}) {
        const QString expectedCopy = copiedIn.contains(l) ? textOf(kind, l) : "<none>";
        QCOMPARE(copyOf(l, code), expectedCopy);
    }
    // gsGetText stays silent about a missing text; the warning belongs to gsGetLabel, see
    // unknownLabelWarnsOnce.
    QVERIFY(m_platform->prompts.shown().isEmpty());
}

void TestHostTexts::languageWithoutKeyOfItsOwn_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("given");

    // The slash arrives as the user language through "0", the other two as a given language, so
    // both ways in are covered.
    QTest::newRow("slash") << "/"
                           << "0";
    QTest::newRow("backslash") << "3"
                               << "\\";
    QTest::newRow("two characters") << "3"
                                    << "ab";
}

// A language that cannot serve as a registry key of its own is still asked at the host and its
// text is used. The registry must not be touched, neither to read nor to write, and one log line
// says that no copy was made.
void TestHostTexts::languageWithoutKeyOfItsOwn()
{
    QFETCH(QString, user);
    QFETCH(QString, given);

    gsUserLanguage = user;
    const QString asked = given == "0" ? user : given;
    m_hostTexts.insert(asked + "|qmprop.segm", "Segmented");

    QString language = given;
    QCOMPARE(gsGetText("qmprop.segm", kTextLabel, language, 11), QString("Segmented"));
    QCOMPARE(askedTexts(), QStringList {"get.label " + asked + " qmprop.segm"});
    QCOMPARE(m_registry->accesses, 0);
    QCOMPARE(logLines("No registry copy"),
             QStringList {"No registry copy of qmprop.segm for the language '" + asked + "'"});
}

void TestHostTexts::copyWrittenWhenChanged_data()
{
    QTest::addColumn<QString>("copy"); // null: none
    QTest::addColumn<int>("writes");

    QTest::newRow("no copy") << QString() << 1;
    QTest::newRow("other text") << "Old text" << 1;
    // The comparison ignores surrounding blanks, so this copy counts as equal and keeps its
    // blanks.
    QTest::newRow("same text with blanks") << "  Segmented " << 0;
    QTest::newRow("same text") << "Segmented" << 0;
}

void TestHostTexts::copyWrittenWhenChanged()
{
    QFETCH(QString, copy);
    QFETCH(int, writes);

    if (!copy.isNull())
        QVERIFY(gbSaveRegString(gsLanguageKey("2"), "qmprop.segm", copy));
    // Storing the starting copy was a write as well, so counting begins anew here.
    m_registry->writes = 0;
    m_hostTexts.insert("2|qmprop.segm", " Segmented  ");

    QCOMPARE(gsGetText("qmprop.segm", kTextLabel, QStringLiteral("0"), 11), QString("Segmented"));
    // An unchanged text must cost no write, even though the host was asked for it again.
    QCOMPARE(m_registry->writes, writes);
    QCOMPARE(copyOf("2", "qmprop.segm"), writes ? QString("Segmented") : copy);
}

void TestHostTexts::unwritableCopiesShowOneBox_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("copyBoxes");

    QTest::newRow("mode blank") << " " << 1;
    QTest::newRow("mode r") << "r" << 1;
    QTest::newRow("mode w") << "w" << 1;
    // In modes a and i no one is expected to answer a box, so a failed copy goes to the log alone.
    QTest::newRow("mode a") << "a" << 0;
    QTest::newRow("mode i") << "i" << 0;
}

// The copies of host texts are a cache: a settings folder that cannot be
// written costs at most one box per run, none in the unattended modes; a
// setting of the program's own keeps its box every time.
void TestHostTexts::unwritableCopiesShowOneBox()
{
    QFETCH(QString, mode);
    QFETCH(int, copyBoxes);

    gFormContext.sEditMode = mode;
    const QStringList codes {"qmmnu.File", "qmfrm.DelGroup", "qmmnu.InsWorkflow"};
    // From here on writes fail, but the three labels must still come back with their texts.
    m_registry->failWrites = true;
    for (int i = 0; i < copyBoxes; ++i)
        m_platform->prompts.expectMessage("Could't set Registry Entry", vbExclamation);
    for (const QString &code : codes)
        QVERIFY(!gsGetText(code, kTextLabel, QStringLiteral("0"), 11).isEmpty());
    QVERIFY(m_platform->prompts.verifyAllShown());
    QCOMPARE(m_platform->prompts.shown().size(), copyBoxes);
    // The limit applies to the box, not to the log: three failed copies leave three lines in every
    // mode.
    QCOMPARE(logLines("Could't set Registry Entry").size(), codes.size());

    const QString windowKey = kRegistryKey + QStringLiteral("\\Window");
    // Announced twice because both saves must show a box, even in modes a and i and after the
    // copies' one box. cleanup verifies that both appeared.
    m_platform->prompts.expectMessage("Could't set Registry Entry", vbExclamation);
    m_platform->prompts.expectMessage("Could't set Registry Entry", vbExclamation);
    QVERIFY(!gbSaveRegString(windowKey, "WindowTop", "10"));
    QVERIFY(!gbSaveRegString(windowKey, "WindowTop", "10"));
}

// A record length is answered without the host and without the registry, and a language such as
// "x" makes no difference to that.
void TestHostTexts::recordLength()
{
    QString language = QStringLiteral("0");
    QCOMPARE(gsGetText("kxadv300", kTextRecordLength, language, 11), QString("87"));
    QCOMPARE(gsGetText("kxadv200", kTextRecordLength, QStringLiteral("x"), 11), QString("46"));
    QVERIFY(m_host->callLog().isEmpty());
    QCOMPARE(m_registry->accesses, 0);
}

void TestHostTexts::labelCodeFilledToItsColumn()
{
    m_hostTexts.insert("2|qmprop.tablefld", "Table field");
    // Exactly 17 characters long, so it is sent without filling, whereas the 15 characters of
    // qmprop.tablefld get two blanks.
    m_hostTexts.insert("2|kx123456789012345", "Seventeen");

    QCOMPARE(gsGetLabel("qmprop.tablefld", 3), QString("Table field"));
    QCOMPARE(gsGetLabel("kx123456789012345", 11), QString("Seventeen"));

    QCOMPARE(m_host->callLog().size(), 2);
    // The output text is sent as 70 blanks, room for the host to write the label into.
    const QString desc = QString(70, ' ');
    QCOMPARE(m_host->callLog().at(0).callText,
             "get.label(\"2\",\"kx\",\"qmprop.tablefld  \",\"" + desc + "\",60,1,1,1,3)");
    QCOMPARE(m_host->callLog().at(1).callText,
             "get.label(\"2\",\"kx\",\"kx123456789012345\",\"" + desc + "\",60,1,1,1,11)");
}

// An unknown label stands in with its own code. The warning is limited per run, not per label:
// qmx.other is missing as well, yet it shows no box because gbMissingLabelReported is already set.
void TestHostTexts::unknownLabelWarnsOnce()
{
    m_platform->prompts.expectMessage("The label qmx.unknown does not exist.", vbExclamation);

    QCOMPARE(gsGetLabel("qmx.unknown", 11), QString("qmx.unknown"));
    QCOMPARE(gsGetLabel("qmx.unknown", 11), QString("qmx.unknown"));
    QCOMPARE(gsGetLabel("qmx.other", 11), QString("qmx.other"));

    QVERIFY(m_platform->prompts.verifyAllShown());
    QCOMPARE(m_platform->prompts.shown().size(), 1);
    QCOMPARE(m_platform->prompts.shown().first().text,
             QString("The label qmx.unknown does not exist."));
    QVERIFY(gbMissingLabelReported);
}

void TestHostTexts::workflowLabel_data()
{
    QTest::addColumn<int>("release");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("calls");

    // Below release 1800 the label is empty without a host call, although the host holds a text
    // for it, and the missing-label warning must not appear. At 1800 it is read as usual.
    QTest::newRow("1799") << 1799 << "" << 0;
    QTest::newRow("1800") << 1800 << "Workflow field" << 1;
}

void TestHostTexts::workflowLabel()
{
    QFETCH(int, release);
    QFETCH(QString, text);
    QFETCH(int, calls);

    glToolsRelease = release;
    QCOMPARE(gsGetLabel("qmmnu.InsWorkflow", 11), text);
    QCOMPARE(m_host->callLog().size(), calls);
    QVERIFY(m_platform->prompts.shown().isEmpty());
}

void TestHostTexts::fileMenuLabel_data()
{
    QTest::addColumn<QString>("copy"); // null: none
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("status");

    // Without a usable copy the status line announces the reading first, so the message request
    // comes before the label request.
    const QStringList withStatus {"get.message 2 kxqmrs0403", "get.label 2 qmmnu.File"};
    QTest::newRow("no copy") << QString() << withStatus
                             << QStringList {"Texts are read from the host."};
    // A copy made of blanks alone counts as no copy.
    QTest::newRow("empty copy") << "  " << withStatus
                                << QStringList {"Texts are read from the host."};
    // An existing copy suppresses the status text but not the request: the label is still read
    // from the host.
    QTest::newRow("copy") << "File" << QStringList {"get.label 2 qmmnu.File"} << QStringList();
}

void TestHostTexts::fileMenuLabel()
{
    QFETCH(QString, copy);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, status);

    if (!copy.isNull())
        QVERIFY(gbSaveRegString(gsLanguageKey("2"), "qmmnu.File", copy));

    QCOMPARE(gsGetLabel("qmmnu.File", 11), QString("File"));
    QCOMPARE(askedTexts(), asked);
    QCOMPARE(m_mainWindow->statusTexts, status);
}

void TestHostTexts::refusedCallWarning()
{
    // The host's text reads "(error%s)" with no blank before the %s, so the number has to bring
    // its own to give "(error 5)".
    const QString box
        = "The host refused the call check.table.exists(\"dm\",\"ord\",\"100\") (error 5).";
    m_host->injectHostError(kLibExtInt, "check.table.exists", 1, 5);
    m_host->injectHostError(kLibExtInt, "check.table.exists", 2, 5);
    m_platform->prompts.expectMessage(box, vbCritical);
    m_platform->prompts.expectMessage(box, vbCritical);

    QVERIFY(!gbCheckTableExists("dm", "ord", "100"));
    QVERIFY(!gbCheckTableExists("dm", "ord", "100"));

    QVERIFY(m_platform->prompts.verifyAllShown());
    QCOMPARE(m_platform->prompts.shown().at(0).text, box);
    QCOMPARE(m_platform->prompts.shown().at(1).text, box);
    QCOMPARE(m_platform->prompts.shown().at(0).title, kApplicationTitle);
    // Two boxes but one request for kxqmrs0212: the text was kept after the first refusal and
    // filled in again for the second.
    QCOMPARE(askedTexts(),
             QStringList({"check.table.exists", "get.message 2 kxqmrs0212", "check.table.exists"}));
    QCOMPARE(logLines("Message: "), QStringList({"Message: " + box, "Message: " + box}));
}

void TestHostTexts::questions()
{
    // 51 is vbYesNoCancel plus vbExclamation, 52 is vbYesNo plus vbExclamation. The scripted
    // answers come back as the numbers 7 for No, 2 for Cancel and 6 for Yes.
    m_platform->prompts.expectMessage("Leave the changed design without saving it?", 51, vbNo);
    m_platform->prompts.expectMessage("Leave the changed design without saving it?", 51, vbCancel);
    m_platform->prompts.expectMessage("Delete group 2 - Head with everything in it?", 52, vbYes);

    QCOMPARE(glShowMessage(kMsgQuestion, 3, 51), 7);
    QCOMPARE(glShowMessage(kMsgQuestion, 3, 51), 2);
    QCOMPARE(glShowMessage(kMsgQuestion, 1, 52, "2 - Head"), 6);

    QVERIFY(m_platform->prompts.verifyAllShown());
    const QList<ScriptedPrompts::Shown> &shown = m_platform->prompts.shown();
    QCOMPARE(shown.at(0).title, kApplicationTitle);
    QCOMPARE(shown.at(1).title, kApplicationTitle);
    // Question 1 takes its title from the label qmfrm.DelGroup, read before the question itself;
    // question 3 has the application's title and reads no label.
    QCOMPARE(shown.at(2).title, QString("Delete group"));
    // The same question is requested again each time, unlike warnings, whose texts are kept.
    QCOMPARE(askedTexts(),
             QStringList({"get.question.vrc 2 qmrs0003", "get.question.vrc 2 qmrs0003",
                          "get.label 2 qmfrm.DelGroup", "get.question.vrc 2 qmrs0001"}));
}

void TestHostTexts::questionMissingInBothLanguages()
{
    gsUserLanguage = "3";
    m_platform->prompts.expectMessage(kQuestionMissingText, vbOKOnly);

    // Without a text there is nothing the user could agree to, so the result is 2, Cancel.
    // Question 11 is read under qmrs0013: number and code need not match.
    QCOMPARE(glShowMessage(kMsgQuestion, 11, 52), 2);

    QVERIFY(m_platform->prompts.verifyAllShown());
    QCOMPARE(m_platform->prompts.shown().first().text, kQuestionMissingText);
    QCOMPARE(askedTexts(),
             QStringList({"get.question.vrc 3 qmrs0013", "get.question.vrc 2 qmrs0013"}));
    QCOMPARE(logLines("Message"), QStringList());
}

void TestHostTexts::statusLine()
{
    // Status texts go to the main window, return 0 and leave no "Message" line in the log. They
    // are not kept either, so showing one twice costs two requests.
    QCOMPARE(glShowMessage(kMsgStatus, 1, -1), 0);
    QCOMPARE(glShowMessage(kMsgStatus, 1, -1), 0);

    QCOMPARE(m_mainWindow->statusTexts, QStringList({"Ready.", "Ready."}));
    QCOMPARE(askedTexts(), QStringList({"get.message 2 kxqmrs0401", "get.message 2 kxqmrs0401"}));
    QCOMPARE(logLines("Message"), QStringList());
}

void TestHostTexts::hostRefusingEveryMessage()
{
    // More refusals than the test needs, so that a further request would be refused as well and
    // show up in the comparisons.
    for (int nth = 1; nth <= 10; ++nth)
        m_host->injectHostError(kLibExtInt, "get.message", nth, 5);
    // With no text to fill in, the code or text is followed by a colon and the values separated by
    // commas. The error number brings its own blank, hence the two blanks before the 5.
    const QString refused
        = "kxqmrs0212:get.message(\"kxqmrs0201\",\"2\",\"" + QString(132, ' ') + "\"),  5,";
    m_platform->prompts.expectMessage(refused, vbCritical);
    // The warning's own text came back empty, so nothing stands before the colon and the unused
    // values leave bare commas.
    m_platform->prompts.expectMessage(":qmx.y, ,", vbExclamation);

    QCOMPARE(glShowMessage(kMsgWarning, 1, vbExclamation, "qmx.y"), 1);

    QVERIFY(m_platform->prompts.verifyAllShown());
    QStringList shown;
    for (const ScriptedPrompts::Shown &s : m_platform->prompts.shown())
        shown << s.text;
    // The refusal is told once: the base language's call, refused too,
    // shows no box of its own.
    QCOMPARE(shown, QStringList({refused, ":qmx.y, ,"}));
    QCOMPARE(askedTexts(), QStringList({"get.message 2 kxqmrs0201", "get.message 2 kxqmrs0201"}));
    // The code that stood in for the refusal's text must not be kept as if it were the text.
    QVERIFY(!gcolMessageTexts.contains("kxqmrs0212"));
}

void TestHostTexts::textsUnderLock_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("copy"); // null: none
    QTest::addColumn<QString>("result"); // "code": the code itself

    // The copy has blanks around it, so the expected result also shows that a copy is trimmed when
    // it stands in.
    for (const int kind : {3, 4, 5}) {
        QTest::addRow("kind %d, copy", kind) << kind << " Copied text " << "Copied text";
        QTest::addRow("kind %d, no copy", kind)
            << kind << QString() << (kind == kTextQuestion ? QString() : QStringLiteral("code"));
    }
}

// A text the host cannot give because the dictionary is in use shows no
// box and asks no other language: its copy stands in, else its code (""
// for a question), the copy stays as it was, and the caller learns that
// the text stood in. Once the dictionary is free the host's text comes.
void TestHostTexts::textsUnderLock()
{
    QFETCH(int, kind);
    QFETCH(QString, copy);
    QFETCH(QString, result);

    const QString code = codeOfKind(kind);
    gsUserLanguage = "3";
    m_hostTexts.clear();
    m_hostTexts.insert("3|" + code, "Host text");
    // The base language has a text too. That it is not requested shows that a dictionary in use,
    // unlike a missing text, does not lead to the fallback.
    m_hostTexts.insert("2|" + code, "Base text");
    if (!copy.isNull())
        QVERIFY(gbSaveRegString(gsLanguageKey("3"), code, copy));
    m_registry->writes = 0;
    m_host->injectHostError(kLibExtInt, functionOfKind(kind), 1, kHostDictionaryInUse);

    bool stoodIn = false;
    QCOMPARE(gsGetText(code, qint16(kind), QStringLiteral("0"), 11, &stoodIn),
             result == "code" ? code : result);
    QVERIFY(stoodIn);
    QCOMPARE(askedTexts(), QStringList {functionOfKind(kind) + " 3 " + code});
    QCOMPARE(m_registry->writes, 0);
    // Compared with its blanks, so even tidying up the stored copy would be noticed.
    QCOMPARE(copyOf("3", code), copy.isNull() ? QString("<none>") : copy);
    QVERIFY(m_platform->prompts.shown().isEmpty());
    QCOMPARE(logLines("Dictionary in use: ").size(), 1);

    // The error was set for one call, so this one reaches the host, clears stoodIn and replaces
    // the old copy.
    QCOMPARE(gsGetText(code, qint16(kind), QStringLiteral("0"), 11, &stoodIn),
             QString("Host text"));
    QVERIFY(!stoodIn);
    QCOMPARE(copyOf("3", code), QString("Host text"));
}

void TestHostTexts::refusedTextToldOnce_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("language"); // the user language
    QTest::addColumn<bool>("lasting"); // the host refuses the base language's call too

    // With user language 2 the fallback repeats the very same request, and that second call must
    // happen too.
    for (const char *language : {"3", "2"}) {
        for (const int kind : {3, 4, 5}) {
            QTest::addRow("kind %d, user language %s, refused once", kind, language)
                << kind << language << false;
            QTest::addRow("kind %d, user language %s, refused again", kind, language)
                << kind << language << true;
        }
    }
}

// A text call the host refuses is told once, by the call path's box. The
// base language is asked all the same: a refusal of that call is not told
// again, and its text, when the host gives it, is the answer.
void TestHostTexts::refusedTextToldOnce()
{
    QFETCH(int, kind);
    QFETCH(QString, language);
    QFETCH(bool, lasting);

    const QString code = codeOfKind(kind);
    gsUserLanguage = language;
    m_hostTexts.insert("3|" + code, "Host text");
    m_hostTexts.insert("2|" + code, "Base text");
    // The refusal's own text is known, so that its box asks nothing more.
    gcolMessageTexts.insert("kxqmrs0212", "The host refused the call %s (error%s).");
    m_host->injectHostError(kLibExtInt, functionOfKind(kind), 1, 5);
    // A second refusal, meant for the base language's call.
    if (lasting)
        m_host->injectHostError(kLibExtInt, functionOfKind(kind), 1, 5);
    // Gives the start of the box's text, since the arguments that follow differ between the three
    // functions.
    m_platform->prompts.expectMessage("The host refused the call " + functionOfKind(kind) + "(",
                                      vbCritical);

    // Starts as true, so the check below proves that gsGetText sets it to false: a refusal is not
    // the same as a text that stood in.
    bool stoodIn = true;
    // If both calls are refused the result is empty even for a message, whereas a message the host
    // does not know comes back as its code.
    QCOMPARE(gsGetText(code, qint16(kind), QStringLiteral("0"), 11, &stoodIn),
             lasting ? QString() : QString("Base text"));
    QVERIFY(!stoodIn);

    QVERIFY(m_platform->prompts.verifyAllShown());
    QCOMPARE(m_platform->prompts.shown().size(), 1);
    QCOMPARE(askedTexts(), QStringList({functionOfKind(kind) + " " + language + " " + code,
                                        functionOfKind(kind) + " 2 " + code}));
}

void TestHostTexts::refusedQuestionOneAnswer_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("code");

    QTest::newRow("the Save question") << 3 << "qmrs0003";
    QTest::newRow("a Delete question") << 7 << "qmrs0007";
}

// A question whose text the host refuses, in the user language and in the
// base language, is not asked: the host's box tells the refusal once,
// "Error retrieving question" says the question could not be asked, and
// the answer is Cancel.
void TestHostTexts::refusedQuestionOneAnswer()
{
    QFETCH(int, number);
    QFETCH(QString, code);

    m_hostTexts.insert("2|" + code, "A question?");
    // Title for the Delete question, so that no missing-label warning adds a third box.
    m_hostTexts.insert("2|qmfrm.DelField", "Delete field");
    gcolMessageTexts.insert("kxqmrs0212", "The host refused the call %s (error%s).");
    m_host->injectHostError(kLibExtInt, "get.question.vrc", 1, 5);
    m_host->injectHostError(kLibExtInt, "get.question.vrc", 1, 5);
    // The boxes are expected in this order: the call path tells the refusal while the text is
    // being read, and the message service then says that there is no question.
    m_platform->prompts.expectMessage("The host refused the call get.question.vrc(", vbCritical);
    m_platform->prompts.expectMessage(kQuestionMissingText, vbOKOnly);

    QCOMPARE(glShowMessage(kMsgQuestion, number, vbYesNoCancel + vbExclamation), 2);

    QVERIFY(m_platform->prompts.verifyAllShown());
    QCOMPARE(m_platform->prompts.shown().size(), 2);
    // Filtered, because the log may also hold the request for the title's label.
    QCOMPARE(askedTexts().filter("get.question.vrc"),
             QStringList({"get.question.vrc 2 " + code, "get.question.vrc 2 " + code}));
}

// Under a lock the message service shows what stood in and keeps none of
// it past the command. A question that nothing stands in for is not
// asked: it gives the in-use answer, once a command, and counts as
// Cancel; one with a copy is asked with it.
void TestHostTexts::messagesUnderLock()
{
    // Copies exist for warning 1 and question 1 but not for questions 3 and 11, so one command
    // meets both cases.
    QVERIFY(gbSaveRegString(gsLanguageKey("2"), "kxqmrs0201", "Copy: no label %s."));
    QVERIFY(gbSaveRegString(gsLanguageKey("2"), "qmrs0001", "Copy: delete group %s?"));
    // One refusal is enough: after it, the same command asks the host for nothing more.
    m_host->injectHostError(kLibExtInt, "get.message", 1, kHostDictionaryInUse);
    m_platform->prompts.expectMessage("Copy: no label qmx.y.", vbExclamation);
    m_platform->prompts.expectMessage("Copy: delete group 2 - Head?", 52, vbYes);
    m_platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    {
        const CommandScope command;
        QCOMPARE(glShowMessage(kMsgWarning, 1, vbExclamation, "qmx.y"), 1);
        QCOMPARE(glShowMessage(kMsgQuestion, 1, 52, "2 - Head"), 6);
        // Nothing stands in for question 3, so it shows the in-use box and returns 2. Question 11
        // after it returns 2 without a box, as the command has already told it.
        QCOMPARE(glShowMessage(kMsgQuestion, 3, 51), 2);
        QCOMPARE(glShowMessage(kMsgQuestion, 11, 52), 2);
    }
    QVERIFY(m_platform->prompts.verifyAllShown());
    QCOMPARE(m_platform->prompts.shown().size(), 3);
    // The title's label stood in with its code.
    QCOMPARE(m_platform->prompts.shown().at(1).title, QString("qmfrm.DelGroup"));
    QCOMPARE(m_platform->prompts.shown().at(2).text, kDictionaryInUseReadText);
    // One wait: the command's other texts did not reach the host.
    QCOMPARE(askedTexts(), QStringList {"get.message 2 kxqmrs0201"});
    // A copy that stood in must not be kept, or later commands would go on showing it instead of
    // asking the host.
    QVERIFY(!gcolMessageTexts.contains("kxqmrs0201"));
    // Just the two boxes that show host texts are logged as messages; the in-use box is not among
    // them.
    QCOMPARE(logLines("Message: "),
             QStringList({"Message: Copy: no label qmx.y.", "Message: Copy: delete group 2 - Head?"}));

    // The next command asks the host again and keeps its text.
    m_platform->prompts.expectMessage("The label qmx.y does not exist.", vbExclamation);
    m_platform->prompts.expectMessage("Leave the changed design without saving it?", 51, vbNo);
    {
        // A new scope ends the effect of the lock. The warning now has the host's wording, and
        // question 3, cancelled before, is really asked and answered with No.
        const CommandScope command;
        QCOMPARE(glShowMessage(kMsgWarning, 1, vbExclamation, "qmx.y"), 1);
        QCOMPARE(glShowMessage(kMsgQuestion, 3, 51), 7);
    }
    // Kept with its %s unfilled, so the same text can serve for another label.
    QCOMPARE(gcolMessageTexts.value("kxqmrs0201"), QString("The label %s does not exist."));
}

QTEST_GUILESS_MAIN(TestHostTexts)
#include "tst_hosttexts.moc"
