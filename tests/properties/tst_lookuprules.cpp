// The sheet's rules of the label search boxes, the icon choice with its
// preview and the documentation text, run through the sheet's rule table
// over controls held in memory, the focus moved as a user moves it, with
// the program's checks against the simulated host and scripted host
// sessions: which texts survive which focus moves, what the host is asked,
// and what the preview, the size boxes and the documentation flags show.

#include "DesignBuilder.h"
#include "MemorySheetControls.h"
#include "SheetHostFixture.h"

#include "model/ModelArrays.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/PropertySheet.h"
#include "validation/LabelSearchBoxes.h"
#include "validation/PropertyChecks.h"
#include "validation/SheetCallbacks.h"
#include "vemosim/ScriptedProvider.h"

#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::test;

namespace {

const QString kWindow = QStringLiteral("frm_Properties");
const QString kIcon = QStringLiteral("txtIcon");
const QString kIconZoom = QStringLiteral("cmdIconZoom");
const QString kPreview = QStringLiteral("imgIcon");
const QString kPreviewFrame = QStringLiteral("fraIconPreview");
const QString kWidth = QStringLiteral("txtPictureWidth");
const QString kHeight = QStringLiteral("txtPictureHeight");

constexpr quint8 kError = 2;
constexpr qint32 kNoLabelWithText = 26; // qmrs0125
constexpr qint32 kUnknownIcon = 36; // qmrs0139

QString blanks(qsizetype n)
{
    return QString(n, QLatin1Char(' '));
}

// A message as "kind.number p1".
QStringList shown(const RecordingMessageService &messages)
{
    QStringList texts;
    for (const RecordingMessageService::Record &r : messages.records)
        texts << QStringLiteral("%1.%2 %3").arg(r.kind).arg(r.number).arg(r.p1);
    return texts;
}

sim::SessionExpectation iconAnswer(const std::optional<QString> &icon)
{
    sim::SessionExpectation e;
    e.call = QStringLiteral("select.icon");
    if (icon) {
        e.answer.kind = sim::SessionAnswer::Kind::Icon;
        e.answer.icon = *icon;
    }
    return e;
}

sim::SessionExpectation documentation(const QString &call, const std::optional<QString> &text)
{
    sim::SessionExpectation e;
    e.call = call;
    if (text) {
        e.answer.kind = sim::SessionAnswer::Kind::Text;
        e.answer.text = *text;
    }
    return e;
}

} // namespace

class TestLookupRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void searchBoxes_data();
    void searchBoxes();
    void searchBoxKeys_data();
    void searchBoxKeys();
    void pastedSearchTextStopsAtTheColumnWidth();

    void iconChoice_data();
    void iconChoice();
    void leavingTheIconBox_data();
    void leavingTheIconBox();
    void iconNameIsCutAtSixteen();
    void ctrlBInTheIconBoxChoosesAnIcon();
    void previewClicks();

    void documentationFlags_data();
    void documentationFlags();

private:
    void makeSheet(const QString &kind);
    void expect(sim::SessionExpectation expectation) { m_sessions->expect(std::move(expectation)); }
    QStringList calls(const QString &function) const { return m_host.calls(function); }

    SheetHostFixture m_host;
    std::shared_ptr<sim::ScriptedProvider> m_sessions;
    std::unique_ptr<NodeTree> m_tree;
    std::unique_ptr<MemorySheetControls> m_controls;
    std::unique_ptr<PropertySheet> m_sheet;
    std::unique_ptr<PropertyChecks> m_checks;
    SheetChecks *m_previousChecks = nullptr;
};

void TestLookupRules::init()
{
    QVERIFY2(m_host.setUp(), qPrintable(m_host.reason()));
    // The host again, with its sessions answered from the test's script.
    m_sessions = std::make_shared<sim::ScriptedProvider>();
    sim::VemoSimulator::Config config = m_host.dictionary.config();
    config.sessionProvider = m_sessions;
    m_host.host = std::make_shared<sim::VemoSimulator>(config);
    goVemoApplication = m_host.host;
    m_host.answers = sim::CatalogueAnswers::of(*m_host.host);
    QVERIFY(m_host.answers && m_host.answers->setInstallFolder(gsInstallPath).ok());
    gFormContext.iSessionType = 1;
    m_checks = std::make_unique<PropertyChecks>();
    m_previousChecks = installSheetChecks(m_checks.get());
}

void TestLookupRules::cleanup()
{
    installSheetCallbacks(nullptr);
    installSheetControls(nullptr);
    installSheetChecks(m_previousChecks);
    m_checks.reset();
    m_sheet.reset();
    m_controls.reset();
    m_tree.reset();
    const QString verdict = m_sessions->verdict();
    m_host.tearDown();
    m_sessions.reset();
    QCOMPARE(verdict, QString());
}

// A sheet of the kind ("field", "picture" or "group") with its frames
// shown, on a design of a picture in slot 1 and fields in slots 2 to 6:
// "dmord100.dlad" three times (slots 2, 3, 4), "dmord100.note" (5) and
// "dmord100.orno" (6).
void TestLookupRules::makeSheet(const QString &kind)
{
    m_tree = std::make_unique<NodeTree>();
    DesignBuilder design(*m_tree);
    design.picture(design.form(), 1, 10);
    DesignBuilder::fieldAt(1).sIconName = QStringLiteral("ordlogo");
    const QStringList names = {"dmord100.dlad", "dmord100.dlad", "dmord100.dlad", "dmord100.note",
                               "dmord100.orno"};
    for (qsizetype i = 0; i < names.size(); ++i)
        design.field(design.form(), qint32(i) + 2, qint16(20 + 10 * i), 5, names.at(i));

    m_controls = std::make_unique<MemorySheetControls>();
    m_sheet = std::make_unique<PropertySheet>(*m_controls, [] { return QSize(12000, 12000); });
    installSheetControls(m_controls.get());
    installSheetCallbacks(m_sheet.get());
    MemorySheetControls &c = *m_controls;
    for (const char *frame : {"tabProperties", "fraGroups", "fraPictures"})
        c.setVisible(QString::fromLatin1(frame), false);
    if (kind == QLatin1String("group")) {
        c.setTag(kWindow, kGroupSheet);
        c.setVisible(QStringLiteral("fraGroups"), true);
        m_sheet->vars.mlIndex = 0;
    } else if (kind == QLatin1String("picture")) {
        c.setTag(kWindow, kPictureSheet);
        c.setVisible(QStringLiteral("fraPictures"), true);
        m_sheet->vars.mlIndex = 1;
    } else {
        c.setTag(kWindow, kFieldSheet);
        c.setVisible(QStringLiteral("tabProperties"), true);
        for (int page = 1; page <= 7; ++page)
            c.setVisible(QStringLiteral("fraProperties(%1)").arg(page), page == 2);
        m_sheet->vars.mlIndex = 2;
    }
    c.setWidth(kPreviewFrame, 1500);
    c.setHeight(kPreviewFrame, 1200);
    m_host.host->clearCallLog();
}

// Each search box with its button and code box, and a control of the same
// sheet that is neither.
void TestLookupRules::searchBoxes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("codeBox");
    QTest::addColumn<QString>("elsewhere");
    QTest::newRow("field") << "field" << "txtLabelSearchString" << "cmdLabelSearch" << "txtLabelCode"
                           << "txtLabelLengthSO";
    QTest::newRow("picture") << "picture" << "txtLabelSearchPict" << "cmdLabelSearchPict"
                             << "txtLabelCodePict" << "txtFieldNamePict";
    QTest::newRow("group") << "group" << "txtLabelSearchGroups" << "cmdLabelSearchGroups"
                           << "txtGroupLabelCode" << "txtGroupCols";
}

// A description survives the step from the box to its button and, after a
// search that found nothing, the step away from the button; every other
// way out empties it. A found label fills the code box.
void TestLookupRules::searchBoxes()
{
    QFETCH(QString, kind);
    QFETCH(QString, box);
    QFETCH(QString, button);
    QFETCH(QString, codeBox);
    QFETCH(QString, elsewhere);
    makeSheet(kind);
    MemorySheetControls &c = *m_controls;
    RecordingMessageService &messages = *m_host.messages;
    const QString search = QStringLiteral("search.existing.labels");

    // Entering the box selects its text; leaving the button without a
    // search since then empties it.
    c.setText(box, QStringLiteral("Order"));
    c.moveFocus(box);
    QCOMPARE(c.selectedText(box), QStringLiteral("Order"));
    c.moveFocus(button);
    QCOMPARE(c.text(box), QStringLiteral("Order"));
    c.moveFocus(elsewhere);
    QCOMPARE(c.text(box), QString());

    // Leaving the box for another control.
    c.type(box, QStringLiteral("Customer"));
    QCOMPARE(c.text(box), QStringLiteral("Customer"));
    c.moveFocus(elsewhere);
    QCOMPARE(c.text(box), QString());

    // A click on an empty box's button searches nothing.
    c.click(button);
    QCOMPARE(calls(search), QStringList());
    QCOMPARE(messages.records.size(), 0);

    // A hit: the code box takes the label, the box is emptied.
    c.type(box, QStringLiteral("Customer"));
    c.click(button);
    QCOMPARE(calls(search).size(), 1);
    QVERIFY2(calls(search).constFirst().contains(QStringLiteral("\"Customer") + blanks(62) + '"'),
             qPrintable(calls(search).constFirst()));
    QCOMPARE(c.text(codeBox), QStringLiteral("dmcuno"));
    QCOMPARE(c.text(box), QString());
    QCOMPARE(messages.records.size(), 0);

    // A miss: the text as typed in the message, the focus on the code box
    // and the text kept on the way there.
    c.type(box, QStringLiteral("Nothing like it"));
    c.click(button);
    QCOMPARE(shown(messages),
             QStringList {QStringLiteral("%1.%2 Nothing like it").arg(kError).arg(kNoLabelWithText)});
    QCOMPARE(c.activeControl(), codeBox);
    QCOMPARE(c.text(box), QStringLiteral("Nothing like it"));
    QCOMPARE(c.text(codeBox), QStringLiteral("dmcuno"));
}

// At exactly the width of the description column only Enter and Backspace
// pass; below and above it every key passes.
void TestLookupRules::searchBoxKeys_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("passed");
    QTest::newRow("69, a letter") << 69 << int('x') << int('x');
    QTest::newRow("70, a letter") << 70 << int('x') << 0;
    QTest::newRow("70, a blank") << 70 << int(' ') << 0;
    QTest::newRow("70, Ctrl+V") << 70 << 22 << 0;
    QTest::newRow("70, Ctrl+C") << 70 << 3 << 0;
    QTest::newRow("70, Backspace") << 70 << 8 << 8;
    QTest::newRow("70, Enter") << 70 << 13 << 13;
    QTest::newRow("71, a letter") << 71 << int('x') << int('x');
}

void TestLookupRules::searchBoxKeys()
{
    QFETCH(int, length);
    QFETCH(int, key);
    QFETCH(int, passed);
    // The box's own rule: the window's key rule sees Enter first and uses
    // it up as OK.
    makeSheet(QStringLiteral("field"));
    for (const LabelSearchBox &row : labelSearchBoxes()) {
        m_controls->setText(QString::fromLatin1(row.box), QString(length, QLatin1Char('d')));
        int keyAscii = key;
        mSearchBox_KeyPress(*m_controls, row, keyAscii);
        QCOMPARE(keyAscii, passed);
    }
}

// A paste passes the key rule character by character, as typing does, so
// it stops at the column's width; a longer text (only code can put one
// there) searches nothing and is reported as found nothing.
void TestLookupRules::pastedSearchTextStopsAtTheColumnWidth()
{
    makeSheet(QStringLiteral("field"));
    MemorySheetControls &c = *m_controls;
    const QString box = QStringLiteral("txtLabelSearchString");
    const QString pasted = QString(75, QLatin1Char('p'));
    c.paste(box, pasted);
    QCOMPARE(c.text(box), pasted.left(70));

    c.setText(box, pasted);
    c.click(QStringLiteral("cmdLabelSearch"));
    QCOMPARE(calls(QStringLiteral("search.existing.labels")), QStringList());
    QCOMPARE(shown(*m_host.messages),
             QStringList {QStringLiteral("%1.%2 %3").arg(kError).arg(kNoLabelWithText).arg(pasted)});
    QCOMPARE(c.text(box), pasted);
}

// The host's icon choice from the name in the box: a chosen icon goes into
// the box; the preview and the size boxes follow the box's text.
void TestLookupRules::iconChoice_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<std::optional<QString>>("chosen");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("previewed"); // "" when the preview stays as it was
    QTest::newRow("a choice") << "ordlogo" << std::optional<QString>("ordtruck") << "ordtruck"
                              << "ordtruck";
    QTest::newRow("a choice from an empty box") << "" << std::optional<QString>("ordlogo") << "ordlogo"
                                                << "ordlogo";
    QTest::newRow("no choice") << "ordlogo" << std::optional<QString>() << "ordlogo" << "ordlogo";
    QTest::newRow("no choice, no icon") << "" << std::optional<QString>() << "" << "";
}

void TestLookupRules::iconChoice()
{
    QFETCH(QString, before);
    QFETCH(std::optional<QString>, chosen);
    QFETCH(QString, after);
    QFETCH(QString, previewed);
    makeSheet(QStringLiteral("picture"));
    MemorySheetControls &c = *m_controls;
    c.setText(kIcon, before);
    c.setText(kWidth, QStringLiteral("7"));
    c.setText(kHeight, QStringLiteral("3"));
    c.setPicture(kPreview, QStringLiteral("/earlier.png"));
    c.setEnabled(kWidth, before.isEmpty());
    c.setEnabled(kHeight, before.isEmpty());
    expect(iconAnswer(chosen));

    c.click(kIconZoom);

    QCOMPARE(calls(QStringLiteral("select.icon")),
             QStringList {QStringLiteral("select.icon(\"form_dm\",\"%1\")").arg(before.leftJustified(16))});
    QCOMPARE(c.text(kIcon), after);
    // No check of the host's own choice.
    QCOMPARE(calls(QStringLiteral("validate.iconname")), QStringList());
    QCOMPARE(m_host.messages->records.size(), 0);
    if (previewed.isEmpty()) {
        QCOMPARE(c.picture(kPreview), QStringLiteral("/earlier.png"));
        QCOMPARE(c.text(kWidth), QStringLiteral("7"));
        QCOMPARE(c.text(kHeight), QStringLiteral("3"));
    } else {
        QCOMPARE(c.picture(kPreview), gsInstallPath + QStringLiteral("/tmp/%1.png").arg(previewed));
        QCOMPARE(c.width(kPreview), 1500);
        QCOMPARE(c.height(kPreview), 1200);
        QCOMPARE(c.text(kWidth), QStringLiteral("0"));
        QCOMPARE(c.text(kHeight), QStringLiteral("0"));
    }
    QCOMPARE(c.enabled(kWidth), after.isEmpty());
    QCOMPARE(c.enabled(kHeight), after.isEmpty());

    // The picture is fetched once in the run: the same choice again asks
    // the host for no picture.
    const QStringList pictures = calls(QStringLiteral("get.picture"));
    QCOMPARE(pictures.size(), previewed.isEmpty() ? 0 : 1);
    expect(iconAnswer(chosen));
    c.click(kIconZoom);
    QCOMPARE(calls(QStringLiteral("get.picture")), pictures);
}

// Leaving the icon box checks a typed name, unless the focus goes to the
// choice button; the size boxes follow the box's text in every case.
void TestLookupRules::leavingTheIconBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("towards");
    QTest::addColumn<QString>("message"); // "" for none
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("previewed"); // "" when the preview stays as it was
    QTest::addColumn<QString>("focus");
    QTest::newRow("unknown icon") << "nosuchicon" << "txtFieldNamePict"
                                  << QStringLiteral("%1.%2 nosuchicon").arg(kError).arg(kUnknownIcon)
                                  << "" << "" << "txtIcon";
    QTest::newRow("known icon") << "ordtruck" << "txtFieldNamePict" << "" << "ordtruck" << "ordtruck"
                                << "txtFieldNamePict";
    QTest::newRow("emptied") << "" << "txtFieldNamePict" << "" << "" << "" << "txtFieldNamePict";
    QTest::newRow("unknown icon, to the choice") << "nosuchicon" << "cmdIconZoom" << "" << "nosuchicon"
                                                 << "" << "cmdIconZoom";
    QTest::newRow("emptied, to the choice") << "" << "cmdIconZoom" << "" << "" << "" << "cmdIconZoom";
}

void TestLookupRules::leavingTheIconBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, towards);
    QFETCH(QString, message);
    QFETCH(QString, after);
    QFETCH(QString, previewed);
    QFETCH(QString, focus);
    makeSheet(QStringLiteral("picture"));
    MemorySheetControls &c = *m_controls;
    // The box as the fill left it for the picture's icon.
    c.setText(kIcon, QStringLiteral("ordlogo"));
    c.setText(kWidth, QStringLiteral("0"));
    c.setText(kHeight, QStringLiteral("0"));
    c.setEnabled(kWidth, false);
    c.setEnabled(kHeight, false);
    c.setPicture(kPreview, QStringLiteral("/ordlogo.png"));
    m_sheet->vars.mbValidationFailed = true;

    c.moveFocus(kIcon);
    c.setText(kIcon, typed);
    c.moveFocus(towards);

    QCOMPARE(shown(*m_host.messages), message.isEmpty() ? QStringList() : QStringList {message});
    QCOMPARE(c.text(kIcon), after);
    QCOMPARE(c.activeControl(), focus);
    const bool checked = towards != kIconZoom && !typed.isEmpty();
    QCOMPARE(calls(QStringLiteral("validate.iconname")).size(), checked ? 1 : 0);
    QCOMPARE(c.picture(kPreview), previewed.isEmpty() ? QStringLiteral("/ordlogo.png")
                                                      : gsInstallPath + QStringLiteral("/tmp/%1.png").arg(previewed));
    QCOMPARE(calls(QStringLiteral("get.picture")).size(), previewed.isEmpty() ? 0 : 1);
    // The values stay; only a name zeroes them and locks them.
    QCOMPARE(c.text(kWidth), QStringLiteral("0"));
    QCOMPARE(c.text(kHeight), QStringLiteral("0"));
    QCOMPARE(c.enabled(kWidth), after.trimmed().isEmpty());
    QCOMPARE(c.enabled(kHeight), after.trimmed().isEmpty());
}

void TestLookupRules::iconNameIsCutAtSixteen()
{
    makeSheet(QStringLiteral("picture"));
    MemorySheetControls &c = *m_controls;
    c.setText(kIcon, QString());
    c.type(kIcon, QStringLiteral("abcdefghijklmnopq"));
    QCOMPARE(c.text(kIcon), QStringLiteral("abcdefghijklmnop"));
    c.paste(kIcon, QStringLiteral("xyz"));
    QCOMPARE(c.text(kIcon), QStringLiteral("abcdefghijklmnop"));
}

// The zoom key in the icon box runs the icon choice; the box keeps the
// focus and is not checked on the way.
void TestLookupRules::ctrlBInTheIconBoxChoosesAnIcon()
{
    makeSheet(QStringLiteral("picture"));
    MemorySheetControls &c = *m_controls;
    c.setText(kIcon, QStringLiteral("ordlogo"));
    c.moveFocus(kIcon);
    expect(iconAnswer(QStringLiteral("ordtruck")));
    c.pressKey(66, 2);
    QCOMPARE(calls(QStringLiteral("select.icon")).size(), 1);
    QCOMPARE(c.text(kIcon), QStringLiteral("ordtruck"));
    QCOMPARE(c.activeControl(), kIcon);
    QCOMPARE(calls(QStringLiteral("validate.iconname")), QStringList());
    QCOMPARE(c.picture(kPreview), gsInstallPath + QStringLiteral("/tmp/ordtruck.png"));
}

// Each click switches the preview between its own size and stretched, with
// the cursor of the click to come, and fits it to its frame.
void TestLookupRules::previewClicks()
{
    makeSheet(QStringLiteral("picture"));
    MemorySheetControls &c = *m_controls;
    const int stretchCursor = c.cursorShape(QStringLiteral("cmdDummyStretchCursor"));
    const int unstretchCursor = c.cursorShape(QStringLiteral("cmdDummyUnstretchCursor"));
    QVERIFY(stretchCursor != unstretchCursor);
    QVERIFY(!c.stretch(kPreview));
    QCOMPARE(c.cursorShape(kPreview), stretchCursor);

    c.click(kPreview);
    QVERIFY(c.stretch(kPreview));
    QCOMPARE(c.cursorShape(kPreview), unstretchCursor);
    QCOMPARE(c.width(kPreview), 1500);
    QCOMPARE(c.height(kPreview), 1200);

    c.click(kPreview);
    QVERIFY(!c.stretch(kPreview));
    QCOMPARE(c.cursorShape(kPreview), stretchCursor);
}

// The documentation of the shown field: edited, then its existence asked
// for and filed in every field of the record's name; read only in a
// read-only run. A rename typed into the name box but not stored does not
// change the name asked for.
void TestLookupRules::documentationFlags_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("nameBox");
    QTest::addColumn<std::optional<QString>>("saved");
    QTest::addColumn<bool>("available");
    QTest::newRow("a text saved") << " " << "dmord100.dlad" << std::optional<QString>("Street and number")
                                  << true;
    QTest::newRow("an unstored rename") << " " << "dmord100.note"
                                        << std::optional<QString>("Street and number") << true;
    QTest::newRow("editing cancelled") << " " << "dmord100.dlad" << std::optional<QString>() << false;
    QTest::newRow("read-only") << "r" << "dmord100.dlad" << std::optional<QString>() << false;
}

void TestLookupRules::documentationFlags()
{
    QFETCH(QString, mode);
    QFETCH(QString, nameBox);
    QFETCH(std::optional<QString>, saved);
    QFETCH(bool, available);
    makeSheet(QStringLiteral("field"));
    MemorySheetControls &c = *m_controls;
    gFormContext.sEditMode = mode;
    const bool readOnly = mode == QLatin1String("r");
    c.setVisible(QStringLiteral("fraProperties(5)"), true);
    c.setText(QStringLiteral("txtFieldName"), nameBox);
    c.setValue(QStringLiteral("chkDocu"), 0);
    c.setEnabled(QStringLiteral("cmdDocuText"), false);
    // The note field's flags as an earlier question left them.
    DesignBuilder::fieldAt(5).bDocuChecked = true;
    DesignBuilder::fieldAt(5).bDocuAvailable = false;
    expect(documentation(readOnly ? QStringLiteral("read.tech.doc") : QStringLiteral("write.tech.doc"),
                         saved));

    m_sheet->sheetClick(QStringLiteral("cmdDocuText"));

    const QString arguments = QStringLiteral("\"dm\",\"ord\",\"1110m0001\",\"D01 \",\"00\",\"    \","
                                             "\"dmord100.dlad\")");
    if (readOnly) {
        QCOMPARE(m_host.calls(), QStringList {QStringLiteral("read.tech.doc(\"2\",") + arguments});
        for (qint32 slot = 2; slot <= 4; ++slot)
            QVERIFY(!DesignBuilder::fieldAt(slot).bDocuChecked);
        QCOMPARE(c.value(QStringLiteral("chkDocu")), 0);
        QVERIFY(!c.enabled(QStringLiteral("cmdDocuText")));
        return;
    }
    QCOMPARE(m_host.calls(), (QStringList {QStringLiteral("write.tech.doc(\"2\",") + arguments,
                                           QStringLiteral("check.tech.doc.exists(") + arguments}));
    for (qint32 slot = 2; slot <= 4; ++slot) {
        QVERIFY(DesignBuilder::fieldAt(slot).bDocuChecked);
        QCOMPARE(DesignBuilder::fieldAt(slot).bDocuAvailable, available);
    }
    // The other names keep their flags.
    QVERIFY(DesignBuilder::fieldAt(5).bDocuChecked);
    QVERIFY(!DesignBuilder::fieldAt(5).bDocuAvailable);
    QVERIFY(!DesignBuilder::fieldAt(6).bDocuChecked);
    QCOMPARE(c.value(QStringLiteral("chkDocu")), available ? 1 : 0);
    QVERIFY(c.enabled(QStringLiteral("cmdDocuText")));
}

QTEST_MAIN(TestLookupRules)
#include "tst_lookuprules.moc"
