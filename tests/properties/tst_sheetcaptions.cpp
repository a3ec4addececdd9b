// The property sheet's captions and version gating over the memory sheet,
// against the simulated host with its bundled seed: every label code of the
// sheet is known to the host; per run (form version, tools release, session
// script TIV) the controls hidden, the string type frame's rows, the
// captions translated with one get.label call each, and those that keep
// their codes; a translation made again after copies stood in for the
// host's texts.

#include "HostStartupReset.h"
#include "MemorySheetControls.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "TableDescriptionsSetup.h"
#include "VemoDictionaryFixture.h"
#include "host/CallPath.h"
#include "host/HostTexts.h"
#include "host/globals.h"
#include "model/CommandScope.h"
#include "model/MessageService.h"
#include "model/RegistrySettings.h"
#include "model/globals.h"
#include "properties/SheetCaptions.h"
#include "validation/SheetInventory.h"
#include "vemosim/VemoSimulator.h"

#include <QSqlQuery>
#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::CallLogEntry;
using sim::VemoSimulator;
using sim::test::VemoDictionaryFixture;

namespace {

// The captions of the window kinds, which the sheet asks at every opening.
const QStringList kKindCaptions {"qmfrm.PropForm", "qmfrm.PropGroup", "qmfrm.PropField",
                                 "qmfrm.PropPict"};

// The design geometry of the string type frame and the check box below it.
constexpr int kStringTypeDesignHeight = 1750;
constexpr int kSegmentedDesignTop = 4000;

bool isLabelCode(const QString &caption)
{
    for (const char *prefix : {"kx", "qm", "FF", "do", "te"}) {
        if (caption.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

bool hasCaption(SheetControlKind kind)
{
    using K = SheetControlKind;
    return kind == K::Label || kind == K::FramedLabel || kind == K::CheckBox || kind == K::Frame
        || kind == K::OptionButton || kind == K::Button;
}

QString tabName(int tab)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(kSheetTabStripName)).arg(tab);
}

} // namespace

class TestSheetCaptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void everyCaptionCodeKnownToTheHost();
    void demoCaptions();
    void gatingAndCaptions_data();
    void gatingAndCaptions();
    void gatingNeverShowsAControl();
    void translatedAgainAfterCopiesStoodIn();

private:
    // Sets the run's form version, tools release and session TIV.
    void setRun(int formVersion, int toolsRelease, int sessionTiv);
    // The seed's text of a label of the tools package in the base language;
    // "" when the seed has none.
    QString seededLabel(const QString &code) const;
    // The host calls from entry `from` on, as their call texts.
    QStringList callsFrom(qsizetype from) const;
    // The code a get.label call asked for.
    static QString askedCode(const QString &callText);

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMainWindow> m_mainWindow;
    HostTextSource m_texts;
    TextSource *m_previousTexts = nullptr;
    HostTextMessageService m_service;
    MessageService *m_previousService = nullptr;
    VemoDictionaryFixture m_fixture;
    std::shared_ptr<VemoSimulator> m_host;
};

void TestSheetCaptions::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_mainWindow = std::make_unique<RecordingMainWindow>();
    m_previousTexts = installTextSource(&m_texts);
    m_previousService = installMessageService(&m_service);
    resetHostStartupGlobals();
    gbMissingLabelReported = false;
    gsUserLanguage = QStringLiteral("2");
    gFormContext.sFormLanguage = QStringLiteral("2");

    QVERIFY2(m_fixture.create(1, VemoDictionaryFixture::Contents::Seeded),
             qPrintable(m_fixture.reason()));
    m_host = std::make_shared<VemoSimulator>(m_fixture.config());
    goVemoApplication = m_host;
    setRun(13, 2020, 1300);
}

void TestSheetCaptions::cleanup()
{
    // A label the host does not know shows a warning no test expects.
    QVERIFY(m_platform->prompts.verifyAllShown());
    m_host.reset();
    resetHostStartupGlobals();
    m_fixture = VemoDictionaryFixture();
    gcolMessageTexts.clear();
    gbMissingLabelReported = false;
    installMessageService(m_previousService);
    installTextSource(m_previousTexts);
    m_mainWindow.reset();
    m_platform.reset();
}

void TestSheetCaptions::setRun(int formVersion, int toolsRelease, int sessionTiv)
{
    registerTableDescriptions(1, sessionTiv);
    glFormVersion = formVersion;
    glToolsRelease = toolsRelease;
}

QString TestSheetCaptions::seededLabel(const QString &code) const
{
    QSqlQuery query(m_fixture.shared()->database());
    query.prepare(QStringLiteral(
        "SELECT \"desc\" FROM kxadv140 WHERE clan = '2' AND cpac = 'kx' AND clab = ?"));
    query.addBindValue(code);
    if (!query.exec() || !query.next())
        return QString();
    return query.value(0).toString().trimmed();
}

QStringList TestSheetCaptions::callsFrom(qsizetype from) const
{
    QStringList texts;
    const QList<CallLogEntry> &log = m_host->callLog();
    for (qsizetype i = from; i < log.size(); ++i) {
        if (log.at(i).kind == CallLogEntry::Kind::ExecFunction)
            texts << log.at(i).callText;
    }
    return texts;
}

QString TestSheetCaptions::askedCode(const QString &callText)
{
    // get.label("2","kx","qmprop.segm      ",...)
    return callText.section(QLatin1Char(','), 2, 2).remove(QLatin1Char('"')).trimmed();
}

// Every label code the sheet shows, the seven tabs and the four window
// captions: the host has a text for each, and gives it.
void TestSheetCaptions::everyCaptionCodeKnownToTheHost()
{
    QStringList codes;
    for (const SheetControlRow &row : sheetInventory()) {
        if (hasCaption(row.kind) && isLabelCode(QLatin1String(row.caption)))
            codes << QLatin1String(row.caption);
    }
    QCOMPARE(codes.size(), 132);
    for (const char *tab : kSheetTabCaptions)
        codes << QLatin1String(tab);
    codes << kKindCaptions;
    codes.removeDuplicates();

    QStringList missing;
    for (const QString &code : std::as_const(codes)) {
        const QString text = gsGetLabel(code, 11);
        if (text == code || text.isEmpty() || text != seededLabel(code))
            missing << code + QStringLiteral(" -> ") + text;
    }
    QCOMPARE(missing, QStringList());
    QVERIFY(!gbMissingLabelReported);
}

// The demo run: a few captions as the user reads them, and those that are
// no label code left as they are.
void TestSheetCaptions::demoCaptions()
{
    MemorySheetControls controls;
    mApplyVersionGating(controls);
    mTranslateCaptions(controls);

    const QList<std::pair<QString, QString>> expected {
        {"chkRichView", "Rich view"},
        {"optStrUrlArea", "URL or text area"},
        {tabName(3), "Position"},
        {"cmdOk", "OK"},
        {"fraMaxDispLen", "Maximum display length"},
        {"cmdNext", "&>>"},
        {"cmdPrev", "&<<"},
        {"cmdDummyStretchCursor", "Command1"},
        {"cmdDummyUnstretchCursor", "Command2"},
        {"lblFieldId", ""},
        {"lblUUID", ""},
        {"txtElement", "1"},
        {"cboDefaultValue", "cboDefaultValue"},
    };
    for (const auto &[name, text] : expected)
        QCOMPARE(controls.text(name), text);
}

void TestSheetCaptions::gatingAndCaptions_data()
{
    QTest::addColumn<int>("formVersion");
    QTest::addColumn<int>("toolsRelease");
    QTest::addColumn<int>("sessionTiv");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<int>("stringTypeHeight");
    QTest::addColumn<int>("segmentedTop");
    QTest::addColumn<int>("labelCalls");
    QTest::addColumn<QStringList>("keptCodes");

    // The captions of the controls form version 8 lacks; lblCommand, hidden
    // with them, has none.
    const QStringList version8Kept {"chkDashboard",    "lblCommandLabel",  "lblFieldIdLabel",
                                    "chkInitHidden",   "lblInitHidden",    "lblUUIDLabel",
                                    "lblPictureWidth", "lblPictureHeight", "chkDragDropPict"};
    const QStringList version8Hidden {"chkDashboard",         "lblCommand",
                                      "lblCommandLabel",      "lblFieldIdLabel",
                                      "lblFieldId",           "chkInitHidden",
                                      "lblUUIDLabel",         "lblUUID",
                                      "lblInitHidden",        "chkInitHiddenOverview",
                                      "chkInitHiddenDetails", "chkDragDropPict"};
    const QStringList oldSessionAndTools {"optStrUrlArea", "chkSelection", "txtParentTable",
                                          "cmdParentTableZoom", "lblParentTable"};

    QTest::newRow("the demo: version 13, tools 2020, TIV 1300")
        << 13 << 2020 << 1300 << QStringList() << kStringTypeDesignHeight << kSegmentedDesignTop
        << 139 << QStringList();
    QTest::newRow("version 8, tools 2019, TIV 1074")
        << 8 << 2019 << 1074 << version8Hidden + oldSessionAndTools << 1350 << 3600 << 127
        << version8Kept + QStringList {"optStrUrlArea", "lblParentTable", "chkSelection"};
    QTest::newRow("version 12, tools 2020, TIV 1075")
        << 12 << 2020 << 1075 << QStringList {"chkDragDropPict"} << kStringTypeDesignHeight
        << kSegmentedDesignTop << 138 << QStringList {"chkDragDropPict"};
    QTest::newRow("version 8, tools 2020, TIV 1075")
        << 8 << 2020 << 1075 << version8Hidden << kStringTypeDesignHeight << kSegmentedDesignTop
        << 130 << version8Kept;
}

// One run: the gating, then the translation as the sheet's first load does
// them; every caption is then the host's text, its code when kept, or the
// design caption when it is no code.
void TestSheetCaptions::gatingAndCaptions()
{
    QFETCH(int, formVersion);
    QFETCH(int, toolsRelease);
    QFETCH(int, sessionTiv);
    QFETCH(QStringList, hidden);
    QFETCH(int, stringTypeHeight);
    QFETCH(int, segmentedTop);
    QFETCH(int, labelCalls);
    QFETCH(QStringList, keptCodes);

    setRun(formVersion, toolsRelease, sessionTiv);
    MemorySheetControls controls;
    controls.setHeight(QStringLiteral("fraStringType"), kStringTypeDesignHeight);
    controls.setTop(QStringLiteral("chkSegmented"), kSegmentedDesignTop);

    const qsizetype beforeGating = m_host->callLog().size();
    mApplyVersionGating(controls);
    QCOMPARE(callsFrom(beforeGating), QStringList());

    QStringList hiddenNow;
    for (const SheetControlRow &row : sheetInventory()) {
        const QString name = QLatin1String(row.name);
        if (!controls.visible(name) && !row.hidden)
            hiddenNow << name;
        if (row.hidden)
            QVERIFY2(!controls.visible(name), qPrintable(name));
    }
    hiddenNow.sort();
    hidden.sort();
    QCOMPARE(hiddenNow, hidden);
    QCOMPARE(controls.height(QStringLiteral("fraStringType")), stringTypeHeight);
    QCOMPARE(controls.top(QStringLiteral("chkSegmented")), segmentedTop);

    const qsizetype beforeTranslation = m_host->callLog().size();
    mTranslateCaptions(controls);
    const QStringList calls = callsFrom(beforeTranslation);
    QCOMPARE(calls.filter(QRegularExpression(QStringLiteral("^get\\.label\\("))).size(),
             labelCalls);
    QCOMPARE(calls.size(), labelCalls);
    // The controls in the form's order, then the tabs: the first caption is
    // the Help button's, the last seven the tabs'.
    QCOMPARE(askedCode(calls.first()), QStringLiteral("qmmnu.Help"));
    for (int tab = 1; tab <= 7; ++tab)
        QCOMPARE(askedCode(calls.at(calls.size() - 8 + tab)),
                 QLatin1String(kSheetTabCaptions[tab - 1]));

    QStringList keptNow;
    for (const SheetControlRow &row : sheetInventory()) {
        const QString name = QLatin1String(row.name);
        const QString caption = QLatin1String(row.caption);
        const QString text = controls.text(name);
        if (!hasCaption(row.kind) || !isLabelCode(caption)) {
            const QString design = *row.initialText ? QLatin1String(row.initialText) : caption;
            QVERIFY2(text == design, qPrintable(name + QStringLiteral(": ") + text));
        } else if (text == caption) {
            keptNow << name;
        } else {
            QVERIFY2(text == seededLabel(caption), qPrintable(name + QStringLiteral(": ") + text));
        }
    }
    keptNow.sort();
    keptCodes.sort();
    QCOMPARE(keptNow, keptCodes);
    for (int tab = 1; tab <= 7; ++tab)
        QCOMPARE(controls.text(tabName(tab)), seededLabel(kSheetTabCaptions[tab - 1]));

    // Hidden or not, these two are translated in every run.
    QCOMPARE(controls.text(QStringLiteral("chkRichView")), QStringLiteral("Rich view"));
    QCOMPARE(controls.text(QStringLiteral("chkInitHiddenOverview")),
             seededLabel(QStringLiteral("qmprop.inmo")));
}

// The gating only hides: a control hidden before stays hidden in a run that
// allows it, and one that the run allows is not shown by it.
void TestSheetCaptions::gatingNeverShowsAControl()
{
    setRun(13, 2020, 1300);
    MemorySheetControls controls;
    controls.setVisible(QStringLiteral("chkRichView"), false);
    controls.setVisible(QStringLiteral("optStrUrlArea"), false);
    mApplyVersionGating(controls);

    QVERIFY(!controls.visible(QStringLiteral("chkRichView")));
    QVERIFY(!controls.visible(QStringLiteral("optStrUrlArea")));
    QVERIFY(!controls.visible(QStringLiteral("cmdDummyStretchCursor")));
    QVERIFY(controls.visible(QStringLiteral("chkDashboard")));
}

// A translation made while the dictionary is in use shows the copies of
// earlier runs where there are (else the codes); made again once the host
// answers, every caption is the host's text, also where a copy stood in.
void TestSheetCaptions::translatedAgainAfterCopiesStoodIn()
{
    MemorySheetControls controls;
    mApplyVersionGating(controls);
    const QString control = QStringLiteral("chkSingleOcc");
    const QString controlCode = QStringLiteral("qmprop.inso");
    const QString tabCode = QLatin1String(kSheetTabCaptions[3]);
    QVERIFY(gbSaveRegString(gsLanguageKey(QStringLiteral("2")), controlCode,
                            QStringLiteral("Single (copy)")));
    QVERIFY(gbSaveRegString(gsLanguageKey(QStringLiteral("2")), tabCode,
                            QStringLiteral("Display (copy)")));

    {
        const CommandScope command;
        m_host->injectHostError(kLibExtInt, QStringLiteral("get.label"), 1, kHostDictionaryInUse);
        mTranslateCaptions(controls);
    }
    QCOMPARE(controls.text(control), QStringLiteral("Single (copy)"));
    QCOMPARE(controls.text(tabName(4)), QStringLiteral("Display (copy)"));
    // No copy: the code stood in.
    QCOMPARE(controls.text(QStringLiteral("chkMultiOcc")), QStringLiteral("qmprop.inmo"));

    {
        const CommandScope command;
        mTranslateCaptions(controls);
    }
    QCOMPARE(controls.text(control), seededLabel(controlCode));
    QCOMPARE(controls.text(tabName(4)), seededLabel(tabCode));
    QCOMPARE(controls.text(QStringLiteral("chkMultiOcc")),
             seededLabel(QStringLiteral("qmprop.inmo")));
    QVERIFY(!seededLabel(controlCode).isEmpty());
}

QTEST_GUILESS_MAIN(TestSheetCaptions)
#include "tst_sheetcaptions.moc"
