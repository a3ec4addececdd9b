// The message service over a scripted text source: the code asked for each
// kind and number, what is kept for the run, the box or status line with
// its title, answer and log line, the filling of parameters, messages
// raised while a text is being fetched, and the status-line texts kept for
// one command only.

#include "LogLines.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "model/CommandScope.h"
#include "model/Log.h"
#include "model/MessageService.h"
#include "model/TextSource.h"
#include "model/globals.h"

#include <functional>
#include <memory>
#include <vector>

#include <QFile>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// Answers texts and labels from two tables and records every request as
// "text <code> <kind> <language>" or "label <code> <option>". A label it
// does not have comes back as its code, as the host texts do.
class ScriptedTexts : public TextSource
{
public:
    // The request is recorded first, then the hook runs, then the table is read, so a nested
    // request would stand after its outer one in asked. The record ends with the option too: "text
    // kxqmrs0405 3 0 11" is kind 3, language "0", option 11. A code the table lacks gives a null
    // string, and language is left as it came in.
    QString getText(const QString &code, qint16 kind, QString &language, qint16 option) override
    {
        asked << QStringLiteral("text %1 %2 %3 %4").arg(code).arg(kind).arg(language).arg(option);
        if (whileFetching)
            whileFetching(code);
        return texts.value(code);
    }

    // Runs the same hook as getText, so a test can raise a message while a box title is being
    // fetched, before the question's text is asked for.
    QString getLabel(const QString &code, qint16 option) override
    {
        asked << QStringLiteral("label %1 %2").arg(code).arg(option);
        if (whileFetching)
            whileFetching(code);
        return labels.value(code, code);
    }

    QHash<QString, QString> texts;
    QHash<QString, QString> labels;
    QStringList asked;
    // Left empty in most tests, hence the check before the call: calling an empty std::function
    // throws. A hook that shows a message re-enters the service in the middle of a fetch; if that
    // message asked for a text again, the hook would run again.
    std::function<void(const QString &)> whileFetching;
};

// Scripted boxes that also note whether the service called its box open.
class WatchingPrompts : public ScriptedPrompts
{
public:
    int messageBox(const QString &text, int style, const QString &title) override
    {
        // Read before the base class answers, that is while the service still waits for the box.
        // After the call the flag is expected to be down again.
        openWhileShown << gbMessageBoxOpen;
        return ScriptedPrompts::messageBox(text, style, title);
    }

    QList<bool> openWhileShown;
};

} // namespace

// The real HostTextMessageService runs between doubles for its texts, boxes, main window and
// platform. Tests enter through glShowMessage and compare four traces: boxes shown, status texts,
// requests to the source and log lines.
class TestMessageService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fillParameters_data();
    void fillParameters();
    void show_data();
    void show();
    void keptForTheRun_data();
    void keptForTheRun();
    void statusLineWithoutMainWindow();
    void messageWhileFetching_data();
    void messageWhileFetching();
    void statusTextKeptForTheCommand_data();
    void statusTextKeptForTheCommand();
    void statusLineWhileFetchingNotKept();

private:
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<WatchingPrompts> m_prompts;
    // What was installed before init() put the watching boxes in; cleanup() hands it back.
    PlatformServices m_previousPlatform;
    std::unique_ptr<RecordingMainWindow> m_mainWindow;
    // Lives as long as the test object, so its tables, records and hook carry over from one data
    // row to the next unless init() resets them.
    ScriptedTexts m_texts;
    TextSource *m_previousTexts = nullptr;
    HostTextMessageService m_service;
    MessageService *m_previousService = nullptr;
};

// Qt Test calls this before every test function and again for every data row, so each row starts
// with a new temporary folder, full text tables and no recorded requests.
void TestMessageService::init()
{
    m_platform = std::make_unique<TestPlatform>();
    // Copies the services in place once the test platform exists and exchanges the prompts alone;
    // the others stay as they were.
    PlatformServices services = installedPlatform();
    m_prompts = std::make_unique<WatchingPrompts>();
    services.prompts = m_prompts.get();
    m_previousPlatform = installPlatform(services);
    m_mainWindow = std::make_unique<RecordingMainWindow>();
    m_previousTexts = installTextSource(&m_texts);
    m_previousService = installMessageService(&m_service);
    gsTempPath = m_platform->files->tempPath();
    gbLogging = true;
    // With this flag off, messages are logged as later lines of a run, not as the first line that
    // shifts the old logs.
    gbLogFirstWrite = false;

    // Some codes are left out on purpose: qmrs0011 stands for a question without a text, and
    // kxqmrs0212, kxqmrs0401 and kxqmrs0403 are added by the tests that need them. kxqmrs0218 is
    // present but empty.
    m_texts.texts = {
        {"qmrs0001", "Delete group %s with everything in it?"},
        {"qmrs0003", "Leave the changed design without saving it?"},
        {"kxqmrs0101", "A number was expected in argument%s."},
        {"kxqmrs0201", "The label %s does not exist."},
        {"kxqmrs0209", "Domain unknown: %s"},
        {"kxqmrs0218", ""},
        {"kxqmrs0405", "Loading the design %s"},
        {"kxadvd0014", "The display format is refused."},
    };
    m_texts.labels = {{"qmfrm.DelGroup", "Delete group"}};
    m_texts.asked.clear();
    m_texts.whileFetching = nullptr;
}

void TestMessageService::cleanup()
{
    // Catches an expected box that did not appear, also in tests that make no such check
    // themselves. It has to come before the prompts are destroyed.
    QVERIFY(m_prompts->verifyAllShown());
    installMessageService(m_previousService);
    installTextSource(m_previousTexts);
    m_mainWindow.reset();
    // The installed services hold a plain pointer to m_prompts, so the previous ones go back
    // before the prompts are freed.
    installPlatform(m_previousPlatform);
    m_prompts.reset();
    // The kept texts are global and would outlive the row. The error row of show() fetches
    // kxqmrs0101; without this, the error row of keptForTheRun() would count 0 requests instead of
    // 1.
    gcolMessageTexts.clear();
    gbMessageBoxOpen = false;
    gbLogging = false;
    m_platform.reset();
}

// The rows pin down an order: line breaks in the text first, then plain %s, then numbered
// placeholders if there is no %s, and last the parameters appended to a text that has neither.
void TestMessageService::fillParameters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QString>("filled");

    const auto row
        = [](const char *name, const QString &text, const QStringList &parameters,
             const QString &filled) { QTest::newRow(name) << text << parameters << filled; };
    row("two %s", "a %s b %s", {"x", "y"}, "a x b y");
    row("second %s emptied", "a %s b %s", {"x", ""}, "a x b ");
    // There is one replacement per parameter, three in all, so a fourth %s has nothing to take.
    row("fourth %s stays", "%s%s%s%s", {"a", "b", "c"}, "abc%s");
    // Parameters go in one after the other, each at the first %s then present. "%s" put in for p1
    // leaves "%s and %s", p2 makes it "y and %s", and the empty p3 gives "y and ".
    row("%s in p1 takes p2", "%s and %s", {"%s", "y"}, "y and ");
    row("numbered in any order", "%2$s then %1$s", {"x", "y"}, "y then x");
    row("all three numbered", "%3$s-%2$s-%1$s", {"x", "y", "z"}, "z-y-x");
    // Numbers are filled upwards and stop at the first gap: %1$s is replaced, %2$s is not found,
    // so %3$s stays although p3 is given.
    row("%3$s needs %2$s", "%1$s %3$s", {"x", "y", "z"}, "x %3$s");
    // Without %s and %1$s the text counts as having no placeholder. The parameters are then
    // appended as ":p1, p2, p3", with the separators kept for empty ones.
    row("%2$s without %1$s", "only %2$s", {"x"}, "only %2$s:x, , ");
    row("%s wins over numbered", "%1$s %s", {"x"}, "%1$s x");
    row("no placeholder", "plain", {"x"}, "plain:x, , ");
    // An empty p1 suppresses the appended list, even when p2 and p3 hold something.
    row("no placeholder, p1 empty", "plain", {"", "y", "z"}, "plain");
    row("line breaks", "1%n2++3", {}, "1\r\n2\r\n3");
    row("line breaks in a row", "%n%n++++", {}, "\r\n\r\n\r\n\r\n");
    // Breaks are converted before parameters go in, so a value containing %n or ++ is shown as it
    // is.
    row("%n of a parameter stays", "p %s", {"%n"}, "p %n");
}

void TestMessageService::fillParameters()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parameters);
    QFETCH(QString, filled);

    // Pads short lists with null strings; at(2) on a list of one or two would be out of range.
    parameters.resize(3);
    QCOMPARE(gsFillMessageParameters(text, parameters.at(0), parameters.at(1), parameters.at(2)),
             filled);
}

void TestMessageService::show_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("p1");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("box"); // the text shown; empty: no box
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("status"); // null: no status line
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("logged");

    const QString app = kApplicationTitle;
    // A null string, which the status column tells apart from an empty one: null means that no
    // status line was written.
    const QString none;
    const QString missing = kQuestionMissingText;

    // The title label is asked for before the text. The label goes into the title alone; the log
    // line holds just the filled text.
    QTest::newRow("question with a title label")
        << 0 << 1 << 52 << "2 - Head" << int(vbYes)
        << "Delete group 2 - Head with everything in it?"
        << "Delete group" << none << 6
        << QStringList {"label qmfrm.DelGroup 11", "text qmrs0001 5 0 11"}
        << QStringList {"Message: Delete group 2 - Head with everything in it?"};
    QTest::newRow("question without a title label")
        << 0 << 3 << 51 << "" << int(vbCancel) << "Leave the changed design without saving it?"
        << app << none << 2 << QStringList {"text qmrs0003 5 0 11"}
        << QStringList {"Message: Leave the changed design without saving it?"};
    // Number 9 has a code, but the source has no text for it. The user's OK (1) does not count as
    // consent: the result is 2, as for Cancel, and nothing is logged.
    QTest::newRow("question without a text")
        << 0 << 9 << 52 << "" << int(vbOK) << missing << app << none << 2
        << QStringList {"text qmrs0011 5 0 11"} << QStringList();
    // Same box and result as above, but without a code the source is not asked at all.
    QTest::newRow("question without a code") << 0 << 12 << 52 << "" << int(vbOK) << missing << app
                                             << none << 2 << QStringList() << QStringList();
    // The text reads "argument%s.", so the parameter brings its own leading space: " 4" gives
    // "argument 4.", an empty one "argument.".
    QTest::newRow("error") << 2 << 3 << 16 << " 4" << int(vbOK)
                           << "A number was expected in argument 4." << app << none << 1
                           << QStringList {"text kxqmrs0101 3 0 11"}
                           << QStringList {"Message: A number was expected in argument 4."};
    QTest::newRow("warning of the tools package")
        << 3 << 17 << 48 << "" << int(vbOK) << "The display format is refused." << app << none << 1
        << QStringList {"text kxadvd0014 3 0 11"}
        << QStringList {"Message: The display format is refused."};
    // An empty text is still shown, as a text without placeholder: ":Orders, , " is appended to
    // nothing. The box shows it trimmed, the log with its trailing space.
    QTest::newRow("warning with an empty text")
        << 3 << 16 << 48 << "Orders" << int(vbOK) << ":Orders, ," << app << none << 1
        << QStringList {"text kxqmrs0218 3 0 11"} << QStringList {"Message: :Orders, , "};
    QTest::newRow("box trimmed, log not")
        << 3 << 11 << 48 << "dm orno  " << int(vbOK) << "Domain unknown: dm orno" << app << none
        << 1 << QStringList {"text kxqmrs0209 3 0 11"}
        << QStringList {"Message: Domain unknown: dm orno  "};
    // The empty parameter leaves "Loading the design ", which is trimmed before it reaches the
    // status line. Status lines are not logged and return 0.
    QTest::newRow("status line") << 4 << 5 << -1 << "" << int(vbOK) << "" << app
                                 << "Loading the design" << 0
                                 << QStringList {"text kxqmrs0405 3 0 11"} << QStringList();
    // A number without a code, outside questions, leaves one log line and returns 0: no box, no
    // status line, no request.
    QTest::newRow("status number without code")
        << 4 << 4 << -1 << "" << int(vbOK) << "" << app << none << 0 << QStringList()
        << QStringList {"Message without code: kind 4, number 4"};
    QTest::newRow("error number without code")
        << 2 << 42 << 16 << "x" << int(vbOK) << "" << app << none << 0 << QStringList()
        << QStringList {"Message without code: kind 2, number 42"};
    QTest::newRow("warning number without code")
        << 3 << 2 << 48 << "" << int(vbOK) << "" << app << none << 0 << QStringList()
        << QStringList {"Message without code: kind 3, number 2"};
    QTest::newRow("kind without codes")
        << 1 << 1 << 48 << "" << int(vbOK) << "" << app << none << 0 << QStringList()
        << QStringList {"Message without code: kind 1, number 1"};
}

// The expected box is registered before the call because the service gets its answer from within
// glShowMessage.
void TestMessageService::show()
{
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(int, buttons);
    QFETCH(QString, p1);
    QFETCH(int, answer);
    QFETCH(QString, box);
    QFETCH(QString, title);
    QFETCH(QString, status);
    QFETCH(int, result);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, logged);

    // The box for a missing question does not use the caller's buttons; it is expected with style
    // 0, a plain OK.
    const int style = box == kQuestionMissingText ? 0 : buttons;
    if (!box.isEmpty())
        m_prompts->expectMessage(box, style, answer);

    QCOMPARE(glShowMessage(quint8(kind), number, qint16(buttons), p1), result);

    QVERIFY(m_prompts->verifyAllShown());
    if (box.isEmpty()) {
        QVERIFY(m_prompts->shown().isEmpty());
    } else {
        QCOMPARE(m_prompts->shown().size(), 1);
        QCOMPARE(m_prompts->shown().first().text, box);
        QCOMPARE(m_prompts->shown().first().title, title);
        // One entry, and true: the flag was up while the single box was shown.
        QCOMPARE(m_prompts->openWhileShown, QList<bool> {true});
    }
    QVERIFY(!gbMessageBoxOpen);
    QCOMPARE(m_mainWindow->statusTexts, status.isNull() ? QStringList() : QStringList {status});
    QCOMPARE(m_texts.asked, asked);
    QCOMPARE(logLines(), logged);
}

// One request for two showings means the text was kept for the run, two mean it was fetched again.
// Errors and warnings are kept; questions, and status lines outside a command, are not.
void TestMessageService::keptForTheRun_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("asks"); // text requests for two showings

    QTest::newRow("error") << 2 << 3 << 16 << 1;
    // An empty text is kept as well, so "already fetched" cannot be judged by whether the kept
    // text is empty.
    QTest::newRow("warning with an empty text") << 3 << 16 << 48 << 1;
    // Question 3 has no title label, so both requests counted are for its text.
    QTest::newRow("question") << 0 << 3 << 51 << 2;
    QTest::newRow("status line") << 4 << 5 << -1 << 2;
}

void TestMessageService::keptForTheRun()
{
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(int, buttons);
    QFETCH(int, asks);

    for (int i = 0; i < 2; ++i) {
        if (buttons != -1)
            m_prompts->expectMessage(QString(), buttons);
        glShowMessage(quint8(kind), number, qint16(buttons), QStringLiteral("x"));
    }
    QCOMPARE(m_texts.asked.size(), asks);
    QCOMPARE(m_prompts->shown().size(), buttons == -1 ? 0 : 2);
    if (buttons != -1)
        QCOMPARE(m_prompts->shown().at(1).text, m_prompts->shown().at(0).text);
}

// Without a main window a status line still returns 0 and goes nowhere else: it becomes neither a
// box nor a log line.
void TestMessageService::statusLineWithoutMainWindow()
{
    m_mainWindow.reset();
    QCOMPARE(glShowMessage(kMsgStatus, 1, -1), 0);
    QVERIFY(m_prompts->shown().isEmpty());
    QCOMPARE(logLines(), QStringList());
}

void TestMessageService::messageWhileFetching_data()
{
    QTest::addColumn<bool>("nestedKept"); // the nested warning's text was fetched before
    QTest::addColumn<QString>("nestedFilled");

    // During a fetch the nested warning does not ask the source. Its code serves as the text, and
    // having no placeholder it gets the parameters appended; p2 is " 5", hence the two spaces
    // after the comma.
    QTest::newRow("nested text not fetched yet") << false << "kxqmrs0212:get.message(x),  5, ";
    QTest::newRow("nested text kept") << true << "The host refused get.message(x) (error 5).";
}

// Warning 1 asks for its text, and the source raises warning 3 before it answers. The nested
// message has to finish without a request of its own, or hook and service would call each other
// without end.
void TestMessageService::messageWhileFetching()
{
    QFETCH(bool, nestedKept);
    QFETCH(QString, nestedFilled);

    const QString nestedBox = nestedFilled.trimmed();

    if (nestedKept)
        gcolMessageTexts.insert("kxqmrs0212", "The host refused %s (error%s).");
    // Fetching a text fails the way a refused host call does: with warning 3.
    m_texts.whileFetching = [](const QString &) {
        glShowMessage(kMsgWarning, 3, vbCritical, QStringLiteral("get.message(x)"),
                      QStringLiteral(" 5"));
    };
    // The nested box comes first: it is answered while the outer warning still waits for its text.
    m_prompts->expectMessage(nestedBox, vbCritical);
    m_prompts->expectMessage(QStringLiteral("The label qmx.y does not exist."), vbExclamation);

    QCOMPARE(glShowMessage(kMsgWarning, 1, vbExclamation, QStringLiteral("qmx.y")), 1);

    QVERIFY(m_prompts->verifyAllShown());
    QCOMPARE(m_prompts->shown().size(), 2);
    QCOMPARE(m_prompts->shown().at(0).text, nestedBox);
    QCOMPARE(m_texts.asked, QStringList {"text kxqmrs0201 3 0 11"});
    // The code shown in place of a text is not stored, so a later showing can still fetch the real
    // one.
    QCOMPARE(gcolMessageTexts.contains("kxqmrs0212"), nestedKept);
    // The text is kept with its %s unfilled, so the next showing can take other parameters.
    QCOMPARE(gcolMessageTexts.value("kxqmrs0201"), QString("The label %s does not exist."));
    QCOMPARE(logLines(),
             QStringList({"Message: " + nestedFilled, "Message: The label qmx.y does not exist."}));
}

void TestMessageService::statusTextKeptForTheCommand_data()
{
    // A script of steps: "open" and "close" a command scope; "s<n> <p1>"
    // shows status line n with p1; "e<n>" shows error n (answered OK);
    // "set <code> <text>" changes the source's text of code, as a user may
    // change it in the host.
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("status");

    const QString load = QStringLiteral("text kxqmrs0405 3 0 11");
    const QString ready = QStringLiteral("text kxqmrs0401 3 0 11");
    QTest::newRow("the percentages of one command")
        << QStringList {"open", "s5 10%", "s5 20%", "s5 30%", "close"} << QStringList {load}
        << QStringList {"Loading the design 10%", "Loading the design 20%",
                        "Loading the design 30%"};
    // Texts are kept per code: going back and forth between two status lines costs one request for
    // each.
    QTest::newRow("each code once in a command")
        << QStringList {"open", "s5 10%", "s1", "s5 20%", "s1", "close"}
        << QStringList {load, ready}
        << QStringList {"Loading the design 10%", "Ready", "Loading the design 20%", "Ready"};
    QTest::newRow("a text changed during a command is not seen in it")
        << QStringList {"open", "s5 1", "set kxqmrs0405 Reading %s", "s5 2", "close"}
        << QStringList {load} << QStringList {"Loading the design 1", "Loading the design 2"};
    QTest::newRow("a text changed between two commands is seen in the second")
        << QStringList {"open", "s5 1", "close", "set kxqmrs0405 Reading %s", "open", "s5 2",
                        "s5 3", "close"}
        << QStringList {load, load}
        << QStringList {"Loading the design 1", "Reading 2", "Reading 3"};
    // Closing the inner scope does not drop the kept text, so "s5 c" needs no request. The outer
    // close drops it, and "s5 d" makes the second one.
    QTest::newRow("a nested command belongs to the outer one")
        << QStringList {"open", "s5 a", "open", "s5 b", "close", "s5 c", "close", "open",
                        "s5 d", "close"}
        << QStringList {load, load}
        << QStringList {"Loading the design a", "Loading the design b", "Loading the design c",
                        "Loading the design d"};
    QTest::newRow("the first text of a nested command stays for the outer one")
        << QStringList {"open", "open", "s5 a", "close", "set kxqmrs0405 Reading %s", "s5 b",
                        "close"}
        << QStringList {load} << QStringList {"Loading the design a", "Loading the design b"};
    QTest::newRow("outside a command every line asks")
        << QStringList {"s5 a", "s5 b"} << QStringList {load, load}
        << QStringList {"Loading the design a", "Loading the design b"};
    QTest::newRow("after a command the next line asks")
        << QStringList {"open", "s5 a", "close", "set kxqmrs0405 Reading %s", "s5 b"}
        << QStringList {load, load} << QStringList {"Loading the design a", "Reading b"};
    // Both lifetimes side by side: the status text is fetched once per command, the error text
    // once for the run. The second "e3" neither asks nor shows "Changed".
    QTest::newRow("errors keep their text for the run")
        << QStringList {"open", "e3", "s5 a", "close", "set kxqmrs0101 Changed", "open", "e3",
                        "s5 b", "close"}
        << QStringList {"text kxqmrs0101 3 0 11", load, load}
        << QStringList {"Loading the design a", "Loading the design b"};
}

void TestMessageService::statusTextKeptForTheCommand()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, status);

    m_texts.texts.insert("kxqmrs0401", "Ready");
    // Used as a stack: "close" destroys the scope opened last, so scopes end in the reverse order
    // of their opening, as nested commands do.
    std::vector<std::unique_ptr<CommandScope>> open;
    QStringList boxes;
    for (const QString &step : std::as_const(script)) {
        if (step == QLatin1String("open")) {
            open.push_back(std::make_unique<CommandScope>());
        } else if (step == QLatin1String("close")) {
            // Destroying the scope is what ends the command.
            open.pop_back();
        } else if (step.startsWith(QLatin1String("set "))) {
            // "set kxqmrs0405 Reading %s" splits into the code, field 1, and everything from field
            // 2 on, so the new text may contain spaces. This branch must stand before the last
            // one, as "set" also begins with s.
            const QString code = step.section(QLatin1Char(' '), 1, 1);
            m_texts.texts.insert(code, step.section(QLatin1Char(' '), 2));
        } else if (step.startsWith(QLatin1Char('e'))) {
            // Holds for the second "e3" too, after its text was changed in the source, because the
            // first one is kept.
            m_prompts->expectMessage(QStringLiteral("A number was expected in argument."), vbOKOnly);
            glShowMessage(kMsgError, step.mid(1).toInt(), vbOKOnly);
        } else {
            // "s5 10%" gives number 5 and p1 "10%"; "s1" has no second field and gives an empty
            // p1.
            const QString number = step.section(QLatin1Char(' '), 0, 0).mid(1);
            glShowMessage(kMsgStatus, number.toInt(), -1, step.section(QLatin1Char(' '), 1));
        }
    }
    QVERIFY(!gbCommandOpen());
    QCOMPARE(m_texts.asked, asked);
    QCOMPARE(m_mainWindow->statusTexts, status);
}

void TestMessageService::statusLineWhileFetchingNotKept()
{
    // Fetching the question's title raises a status line, which shows its
    // code meanwhile; the status line later in the command asks for its text.
    m_texts.texts.insert("kxqmrs0403", "Reading the texts from the host...");
    // Lets the hook raise its status line once.
    bool raised = false;
    // The hook also runs for the later text requests, so it checks the code and stays quiet for
    // those.
    m_texts.whileFetching = [&raised](const QString &code) {
        if (code == QLatin1String("qmfrm.DelGroup") && !raised) {
            raised = true;
            glShowMessage(kMsgStatus, 3, -1);
        }
    };
    m_prompts->expectMessage(QStringLiteral("Delete group 2 with everything in it?"), 52, vbYes);

    // Opened before the question, so the nested status line and the two later ones belong to the
    // same command. Otherwise the test could not tell whether the code shown meanwhile had been
    // kept for it.
    const CommandScope command;
    QCOMPARE(glShowMessage(kMsgQuestion, 1, 52, QStringLiteral("2")), qint32(vbYes));
    glShowMessage(kMsgStatus, 3, -1);
    glShowMessage(kMsgStatus, 3, -1);

    QCOMPARE(m_mainWindow->statusTexts,
             QStringList({"kxqmrs0403", "Reading the texts from the host...",
                          "Reading the texts from the host..."}));
    // Three status lines, one request: the first came during a fetch and showed its code, the
    // second asked, the third used the text kept for the command.
    QCOMPARE(m_texts.asked,
             QStringList({"label qmfrm.DelGroup 11", "text qmrs0001 5 0 11",
                          "text kxqmrs0403 3 0 11"}));
}

// No window system is needed, since boxes and the main window are doubles.
QTEST_GUILESS_MAIN(TestMessageService)
#include "tst_messageservice.moc"
