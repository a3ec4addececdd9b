/*
 * Checks the services the program reaches through functions such as prompts(), settingsStore(),
 * help() and files(), along with Qt classes made directly. A test that goes through those
 * functions declares a TestPlatform first, which supplies the doubles and a folder of its own; the
 * help, pointer and clock tests do without one. Bigger tables live in a _data method whose rows
 * the method of the same name fetches. Some tests change state of the whole process, namely the
 * desktop's handler for file URLs, TMPDIR and TZ, so the order of setting, using and restoring
 * matters there.
 */
#include "PlatformDoubles.h"
#include "platform/QtPlatform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

using namespace qme;
using namespace qme::test;

// Takes the file URLs the desktop would open, instead of the desktop.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    // The handler is registered for the whole process and calls the slot by its name, so "open"
    // must remain a slot. The destructor takes it out again, before Qt could call an object that
    // is gone.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

class TestServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scriptedPromptsAnswersInOrder();
    void informingBoxesWaitWhileHeld();
    void scriptedPromptsReportsWhatWasNotExpected_data();
    void scriptedPromptsReportsWhatWasNotExpected();
    void settingsStoreRoundTrip();
    void tempPathHasNoTrailingSeparator();
    void helpPagesLieBesideTheHelpFile();
    void helpTopicsNameAPageOfTheFolder_data();
    void helpTopicsNameAPageOfTheFolder();
    void helpTopicUrlsKeepTheAnchor_data();
    void helpTopicUrlsKeepTheAnchor();
    void helpOpensOnlyPagesOfTheFolderThatExist();
    void doublesRecordWhatTheyWereAsked();
    void busyPointerIsOneState();
    void twipsAndPixels();
    void systemClockGivesTheLocalTime_data();
    void systemClockGivesTheLocalTime();
};

void TestServices::scriptedPromptsAnswersInOrder()
{
    TestPlatform platform;
    // An expectation needs only part of the text: "Save changes" matches the longer question
    // below. The style must agree as a number, and 35 is vbYesNoCancel (3) plus vbQuestion (32).
    platform.prompts.expectMessage("Save changes", vbYesNoCancel + vbQuestion, vbNo);
    platform.prompts.expectInput("Automation Class", "Vemo.Simulator");
    QCOMPARE(prompts().messageBox("Save changes to the form?", 35, ""), int(vbNo));
    QCOMPARE(prompts().inputBox("Automation Class", "Vemo Environment", "x"),
             QString("Vemo.Simulator"));
    QVERIFY(platform.prompts.verifyAllShown());
    // Message and input boxes share one list in the order shown, so index 1 is the input box.
    QCOMPARE(platform.prompts.shown().at(1).preset, QString("x"));
}

// Boxes with OK alone wait while a holder lives and show, in their order,
// when the outermost one ends; a question is shown at once all the same.
void TestServices::informingBoxesWaitWhileHeld()
{
    TestPlatform platform;
    QStringList seen;
    platform.prompts.whileShown = [&](const ScriptedPrompts::Shown &box) { seen << box.text; };
    platform.prompts.expectMessage("Store anyway?", vbYesNo + vbQuestion, vbNo);
    platform.prompts.expectMessage("first", vbOKOnly);
    platform.prompts.expectMessage("second", vbExclamation);
    platform.prompts.expectMessage("after", vbOKOnly);
    {
        const InformingBoxesHeld outer;
        // A held box returns vbOK at once, before it has been shown; the caller can't tell the
        // difference.
        QCOMPARE(prompts().messageBox("first", vbOKOnly, ""), int(vbOK));
        {
            const InformingBoxesHeld inner;
            QCOMPARE(prompts().messageBox("second", vbExclamation, ""), int(vbOK));
        }
        // The inner holder has ended here, yet nothing shows, because the outer one still lives.
        QVERIFY(seen.isEmpty());
        QCOMPARE(prompts().messageBox("Store anyway?", vbYesNo + vbQuestion, ""), int(vbNo));
        QCOMPARE(seen, QStringList {"Store anyway?"});
    }
    // The question came first although "first" and "second" were asked for earlier; those two
    // followed when outer went out of scope.
    QCOMPARE(seen, (QStringList {"Store anyway?", "first", "second"}));
    prompts().messageBox("after", vbOKOnly, "");
    QCOMPARE(seen.size(), 4);
    QVERIFY(platform.prompts.verifyAllShown());
}

void TestServices::scriptedPromptsReportsWhatWasNotExpected_data()
{
    QTest::addColumn<int>("scenario");
    QTest::addColumn<QString>("report");
    QTest::newRow("unexpected box") << 0 << "unexpected message box";
    QTest::newRow("wrong text") << 1 << "was expected";
    QTest::newRow("wrong style") << 2 << "was expected";
    QTest::newRow("unexpected input") << 3 << "unexpected input box";
    QTest::newRow("left over") << 4 << "never shown";
}

void TestServices::scriptedPromptsReportsWhatWasNotExpected()
{
    QFETCH(int, scenario);
    QFETCH(QString, report);
    QStringList reports;
    {
        // Hides the function prompts() inside this block. The block ends before the reports are
        // counted, since the destructor is what reports a box that never came.
        ScriptedPrompts prompts;
        prompts.report = [&](const QString &why) { reports.append(why); };
        switch (scenario) {
        case 0: prompts.messageBox("surprise", 0, ""); break;
        case 1:
            prompts.expectMessage("expected text", 0);
            prompts.messageBox("other text", 0, "");
            break;
        // The text agrees and only the style differs, 16 against 48, so the report must come from
        // the style.
        case 2:
            prompts.expectMessage("text", 16);
            prompts.messageBox("text", 48, "");
            break;
        case 3: prompts.inputBox("surprise", "", ""); break;
        case 4: prompts.expectMessage("never comes", 0); break;
        }
    } // the destructor checks what is left over
    // Exactly one report also means that a box which did not match uses up its expectation;
    // otherwise the destructor would report it again as never shown.
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().contains(report), qPrintable(reports.first()));
}

void TestServices::settingsStoreRoundTrip()
{
    TestPlatform platform;
    const QString app = "Quillmar Editor\\Enums\\Language.2";
    SettingsStore &store = settingsStore();
    QCOMPARE(store.value(app, "FieldTypes", "3", "none"), QString("none"));
    QVERIFY(store.setValue(app, "FieldTypes", "3", "label=field;x"));
    QVERIFY(store.setValue(app, "FieldTypes", "1", "  input  "));
    QVERIFY(store.setValue(app, "ZoomTypes", "1", "session"));
    // Overwrites the value set first. The entry keeps its place, so allValues() below gives "3"
    // before "1": the order of first writing, not of the names.
    QVERIFY(store.setValue(app, "FieldTypes", "3", "label"));
    // The section is found whatever its case. The blanks around "  input  " checked below must
    // survive the round trip as well.
    QCOMPARE(store.value(app, "fieldtypes", "3", "none"), QString("label"));
    const QList<QPair<QString, QString>> all = store.allValues(app, "FieldTypes");
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.at(0), qMakePair(QString("3"), QString("label")));
    QCOMPARE(all.at(1), qMakePair(QString("1"), QString("  input  ")));
    QVERIFY(store.allValues(app, "Nothing").isEmpty());
    QVERIFY(QFile::exists(platform.root() + "/config/Vemo/settings.ini"));
}

void TestServices::tempPathHasNoTrailingSeparator()
{
    TestPlatform platform; // points TMPDIR into its folder
    // Set after TestPlatform has pointed TMPDIR at its folder, or that would overwrite it. Callers
    // append "/name" to tempPath(), so a separator left at the end would be doubled.
    qputenv("TMPDIR", QFile::encodeName(platform.root() + "/tmp/"));
    QtFiles files;
    QCOMPARE(files.tempPath(), platform.root() + "/tmp");
    QVERIFY(!files.openWithViewer(platform.root() + "/no such file"));
}

void TestServices::helpPagesLieBesideTheHelpFile()
{
    // Only the extension is cut off, in either case, and the folder need not exist: the result is
    // worked out from the text alone.
    QCOMPARE(QtHelp::pageFolder("/opt/qme/hlpqme20.chm"), QString("/opt/qme/hlpqme20"));
    QCOMPARE(QtHelp::pageFolder("/opt/qme/hlpqmej0.CHM"), QString("/opt/qme/hlpqmej0"));
    // Missing pages and topics that leave the folder show nothing and do not fail.
    QtHelp help;
    help.showTopic("/nonexistent/hlpqme20.chm", "../../etc/passwd");
    help.showContents("/nonexistent/hlpqme20.chm");
}

void TestServices::helpTopicsNameAPageOfTheFolder_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("page");
    const QString folder = QStringLiteral("/opt/qme/hlpqme20/");
    QTest::newRow("relative") << "field.htm" << folder + "field.htm";
    // A leading separator means the root of the help folder, not of the file system.
    QTest::newRow("from the root") << "/qme/onlinemanual/to_use_the_quillmar_editor.htm"
                                   << folder + "qme/onlinemanual/to_use_the_quillmar_editor.htm";
    QTest::newRow("backslash root") << "\\qme/a.htm" << folder + "qme/a.htm";
    // Dots are resolved before the place is judged, so "/qme/x/../a.htm" becomes qme/a.htm and
    // stays inside.
    QTest::newRow("dots inside") << "/qme/x/../a.htm" << folder + "qme/a.htm";
    QTest::newRow("leaves the folder") << "../../etc/passwd" << QString();
    // Resolves to /opt/qme/hlpqme20x/a.htm, a neighbour whose path begins with the same characters
    // as the folder. Comparing without the separator after hlpqme20 would let it through.
    QTest::newRow("leaves it from the root") << "/../hlpqme20x/a.htm" << QString();
    QTest::newRow("the folder itself") << "/" << QString();
}

void TestServices::helpTopicsNameAPageOfTheFolder()
{
    QFETCH(QString, topic);
    QFETCH(QString, page);
    QCOMPARE(QtHelp::topicPage("/opt/qme/hlpqme20.chm", topic), page);
}

void TestServices::helpTopicUrlsKeepTheAnchor_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fragment");
    const QString folder = QStringLiteral("/opt/qme/HELP/hlpqme20/");
    QTest::newRow("page and anchor") << "/qme/qme/label.htm#txtLabelCode"
                                     << folder + "qme/qme/label.htm" << "txtLabelCode";
    QTest::newRow("page alone") << "/qme/qme/position.htm" << folder + "qme/qme/position.htm"
                                << QString();
    QTest::newRow("empty anchor") << "/qme/qme/zoom.htm#" << folder + "qme/qme/zoom.htm" << QString();
    // What follows "#" is no part of the path, so its dots are neither resolved nor refused.
    QTest::newRow("anchor that names a path") << "/qme/qme/zoom.htm#../../x"
                                              << folder + "qme/qme/zoom.htm" << "../../x";
    QTest::newRow("leaves the folder") << "/../../etc/passwd#x" << QString() << QString();
    // Without a page there is nothing to open, so an anchor alone gives no valid URL. An empty
    // path in this table stands for that result.
    QTest::newRow("anchor only") << "#txtLabelCode" << QString() << QString();
}

void TestServices::helpTopicUrlsKeepTheAnchor()
{
    QFETCH(QString, topic);
    QFETCH(QString, path);
    QFETCH(QString, fragment);
    const QUrl url = QtHelp::topicUrl("/opt/qme/HELP/hlpqme20.chm", topic);
    if (path.isEmpty()) {
        QVERIFY(!url.isValid());
        return;
    }
    QVERIFY(url.isLocalFile());
    QCOMPARE(url.toLocalFile(), path);
    QCOMPARE(url.fragment(), fragment);
    // QUrl tells an empty fragment from none at all, while fragment() is empty for both. The row
    // "zoom.htm#" therefore needs this check to show that the bare "#" was dropped.
    QCOMPARE(url.hasFragment(), !fragment.isEmpty());
}

void TestServices::helpOpensOnlyPagesOfTheFolderThatExist()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString helpFile = root.filePath("HELP/hlpqme20.chm");
    QVERIFY(QDir(root.path()).mkpath("HELP/hlpqme20/qme/qme"));
    QFile page(root.filePath("HELP/hlpqme20/qme/qme/label.htm"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    // A page of the same name outside the folder.
    QFile outside(root.filePath("HELP/label.htm"));
    // This file exists, so when "/../label.htm" is refused below it is for lying outside the
    // folder and not for being absent.
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();

    // Must be in place before the first showTopic(), or the page would go to the real desktop.
    OpenedUrls opened;
    QtHelp help;
    // Each says what became of the page, and which file it is.
    const HelpPage shown = help.showTopic(helpFile, "/qme/qme/label.htm#txtLabelCode");
    QCOMPARE(shown.outcome, HelpPage::Shown);
    QCOMPARE(shown.path, page.fileName());
    const HelpPage missing = help.showTopic(helpFile, "/qme/qme/missing.htm#txtLabelCode");
    QCOMPARE(missing.outcome, HelpPage::Missing);
    QCOMPARE(missing.path, root.filePath("HELP/hlpqme20/qme/qme/missing.htm"));
    const HelpPage leaving = help.showTopic(helpFile, "/../label.htm");
    QCOMPARE(leaving.outcome, HelpPage::Missing);
    // A topic that leaves the folder gets no path, whereas a page that is merely absent is
    // reported with the path it would have.
    QCOMPARE(leaving.path, QString());
    // The name leads to a folder that does exist, but only a file counts as a page.
    QCOMPARE(help.showTopic(helpFile, "/qme/qme").outcome, HelpPage::Missing);
    QCOMPARE(help.showContents(helpFile).outcome, HelpPage::Missing);
    QCOMPARE(help.showIndex(helpFile).path, root.filePath("HELP/hlpqme20/index.html"));
    // Of the six calls above only the first had a page to show, and only that one reached the
    // desktop.
    QCOMPARE(opened.urls.size(), 1);
    QCOMPARE(opened.urls.first().toLocalFile(), page.fileName());
    QCOMPARE(opened.urls.first().fragment(), QString("txtLabelCode"));
}

void TestServices::doublesRecordWhatTheyWereAsked()
{
    TestPlatform platform;
    qme::help().showTopic("hlpqme20.chm", "field.htm");
    qme::help().showIndex("hlpqme20.chm");
    QCOMPARE(platform.help.calls,
             QStringList({"topic hlpqme20.chm field.htm", "index hlpqme20.chm"}));

    clipboard().setText("<item/>");
    QCOMPARE(clipboard().text(), QString("<item/>"));

    const QString file = files().tempPath() + "/qme.xsl";
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(files().exists(file));
    // The double only notes the file in opened; no viewer is started.
    QVERIFY(files().openWithViewer(file));
    QCOMPARE(platform.files->opened, QStringList {file});
    QVERIFY(files().remove(file));
    QVERIFY(!files().exists(file));
}

void TestServices::busyPointerIsOneState()
{
    QtBusyPointer pointer; // no GUI application here: only the state changes
    pointer.setBusy(true);
    pointer.setBusy(true);
    // One false ends what two calls with true began: the state is a flag and does not count calls,
    // so nested users can't each hold it.
    pointer.setBusy(false);
    QVERIFY(!pointer.isBusy());
}

void TestServices::twipsAndPixels()
{
    // 15 twips make a pixel: 7110 / 15 = 474, and the other way 637 * 15 = 9555.
    QCOMPARE(twipsToPixels(7110), 474);
    QCOMPARE(pixelsToTwips(637), 9555);
}

QTEST_GUILESS_MAIN(TestServices)
// The clock's time is the local time of the zone in force, whatever its
// offset: whole hours, minutes, behind or ahead of UTC, daylight saving.
void TestServices::systemClockGivesTheLocalTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("offset");

    QTest::newRow("UTC") << QByteArray("UTC0") << 0;
    // In a TZ text the sign runs against the usual one: "-5:45" lies ahead of UTC, giving 20700
    // seconds, and "3:30" in the next row lies behind, giving -12600.
    QTest::newRow("ahead, with minutes") << QByteArray("XNT-5:45") << 5 * 3600 + 45 * 60;
    QTest::newRow("behind, with minutes") << QByteArray("XNT3:30") << -(3 * 3600 + 30 * 60);
    // Standard time is 8 hours behind and daylight saving one hour less. It starts on the first
    // day at 0:00 and ends on day 365 at 25:00, which is 0:00 standard time of the new year, so it
    // never stops.
    QTest::newRow("daylight saving all year") << QByteArray("XST8XDT,J1/0,J365/25")
                                              << -7 * 3600;
}

void TestServices::systemClockGivesTheLocalTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, offset);

    const QByteArray previous = qgetenv("TZ");
    // Asked separately because qgetenv() gives an empty array both for an empty variable and for
    // one that isn't set.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone);
    // Makes the C library read TZ anew; it is needed again after the variable is put back.
    tzset();
    SystemClock clock;
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QDateTime first = clock.now();
    const QDateTime second = clock.now();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    // Put back before any check, since a failing QCOMPARE leaves the method at once and later
    // tests would run in the wrong zone.
    if (hadZone)
        qputenv("TZ", previous);
    else
        qunsetenv("TZ");
    tzset();

    for (const QDateTime &now : {first, second}) {
        // The previous zone is in force again by now, so each value has to keep the offset it was
        // taken with.
        QCOMPARE(now.offsetFromUtc(), offset);
        QVERIFY(before <= now.toMSecsSinceEpoch());
        QVERIFY(now.toMSecsSinceEpoch() <= after);
        // The wall time as the log writes it.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(now.toMSecsSinceEpoch(), Qt::UTC)
                                    .addSecs(offset);
        // The expected text comes from the UTC time shifted by the row's offset, without any use
        // of the zone, so a right instant with a wrong wall time is still noticed.
        QCOMPARE(now.toString(QStringLiteral("HH:mm:ss.zzz MM-dd-yyyy")),
                 local.toString(QStringLiteral("HH:mm:ss.zzz MM-dd-yyyy")));
    }
}

#include "tst_services.moc"
