// The sheet's label look-ups, creation and resets over controls held in
// memory, against the simulated host with a fresh dictionary per case: the
// host calls, the boxes shown in order with the host's texts, the controls
// and the label rows afterwards; a failed call or a failed creation counts
// as no label, and every failed creation leaves the host's write
// transaction closed.

#include "DesignBuilder.h"
#include "LogLines.h"
#include "MemorySheetControls.h"
#include "SheetHostFixture.h"

#include "host/Catalogue.h"
#include "host/HostTexts.h"
#include "host/Kirv.h"
#include "host/TableDescriptions.h"
#include "model/MessageService.h"
#include "model/TextSource.h"
#include "platform/NodeTree.h"
#include "properties/PropertySheet.h"
#include "validation/SetBackValues.h"
#include "validation/globals.h"
#include "vemosim/KirvService.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::test;

namespace {

// The host calls a label look-up or creation may send. get.label is the
// form package's only: the texts of the boxes are the tools package's.
const QStringList kLabelFunctions
    = {QStringLiteral("get.label"),         QStringLiteral("get.group.labels"),
       QStringLiteral("search.existing.labels"), QStringLiteral("kxscm.dll.comm.get.orig.vrc"),
       QStringLiteral("comp.label.dims"),   QStringLiteral("comp.seak"),
       QStringLiteral("insert.kxadv140"),   QStringLiteral("execute.kirv.set"),
       QStringLiteral("am_abort_transaction")};

// Blanks hold the place of the host's output arguments in the expected call texts; a result comes
// back in the width of its placeholder.
QString blanks(qint32 n)
{
    return QString(n, QLatin1Char(' '));
}

// The call text of a field or picture label look-up.
QString getLabel(const QString &code, int length, int height)
{
    // The code is padded to 17 characters, so "dmorno" is followed by 11 blanks, and the
    // description's place is 70 blanks. Both texts are filled in by one arg call, and the two
    // numbers then take %3 and %4 in turn.
    return QStringLiteral("get.label(\"2\",\"dm\",\"%1\",\"%2\",%3,%4,1,0,1)")
        .arg(code.leftJustified(17), blanks(70))
        .arg(length)
        .arg(height);
}

QString getGroupLabels(const QString &code)
{
    // The widths of the two outputs come from glGetFieldLength, tdsc first and fdsc second, so
    // this is called from a test body and not from a _data slot, which Qt Test runs before init.
    return QStringLiteral("get.group.labels(\"2\",\"dm\",\"%1\",40,\"%2\",\"%3\")")
        .arg(code.leftJustified(17),
             blanks(glGetFieldLength(QStringLiteral("grouplabelset"), QStringLiteral("tdsc"))),
             blanks(glGetFieldLength(QStringLiteral("grouplabelset"), QStringLiteral("fdsc"))));
}

// The four calls of a creation before its commit, in the demo VRC.
QStringList creationCalls(const QString &code, const QString &desc, int length,
                          const QString &seak)
{
    // The order is the one the sheet must keep: the VRC to create in, the measured size, the
    // search key, then the insert that uses all three. In the insert the description and key are
    // filled in last and together, so a percent sign in the description is not taken for a
    // placeholder. The height is fixed at 1, which suits the one-line texts used here.
    return {QStringLiteral("kxscm.dll.comm.get.orig.vrc(\"dm\",\"D01 \",\"00\",\"    \",\"  \","
                           "\"    \",\"  \",\"    \")"),
            QStringLiteral("comp.label.dims(\"%1\",0,0)").arg(desc),
            QStringLiteral("comp.seak(\"%1\")").arg(desc),
            QStringLiteral("insert.kxadv140(\"2\",\"dm\",\"%1\",%2,1,\"D01 \",\"00\",\"    \",\"%3\","
                           "\"%4\")")
                .arg(code)
                .arg(length)
                .arg(desc, seak)};
}

// Not a call text as sent: labelCalls puts this in place of a commit, whose buffer is not
// compared. It must stay the same object on both sides of a comparison.
const QString kCommit = QStringLiteral("execute.kirv.set(…,1,0)");
// Compared as sent. The cases expect it after a creation that failed, and its absence after one
// that was committed.
const QString kAbort = QStringLiteral("am_abort_transaction()");

// Records every message the sheet shows as "kind.number/buttons p1|p2|p3"
// and shows it as the program does, with the host's texts, through the
// scripted prompts.
class HostMessages : public MessageService
{
public:
    // The members are built before this body runs, so both installs hand out pointers to finished
    // objects. What was installed before is kept for the destructor.
    HostMessages()
    {
        m_previousTexts = installTextSource(&m_texts);
        m_previous = installMessageService(this);
    }
    // Puts the earlier service and text source back in the reverse order of installing. The body
    // runs before the members are destroyed, so neither global is left pointing at a dead object.
    ~HostMessages() override
    {
        installMessageService(m_previous);
        installTextSource(m_previousTexts);
    }
    // The installed pointers are the address of this one object and its text source; a copy would
    // put the earlier ones back a second time.
    HostMessages(const HostMessages &) = delete;
    HostMessages &operator=(const HostMessages &) = delete;

    qint32 showMessage(quint8 kind, qint32 number, qint16 buttons, const QString &p1,
                       const QString &p2, const QString &p3) override
    {
        // Recorded before the box is shown, so a message is in the list whatever the prompts make
        // of it. The three parameters go in with one arg call, which leaves a percent sign inside
        // a parameter alone.
        shown << QStringLiteral("%1.%2/%3 %4|%5|%6").arg(kind).arg(number).arg(buttons).arg(p1, p2,
                                                                                            p3);
        // The scripted answer goes back to the sheet, which is how a case agrees to or declines a
        // creation.
        return m_service.showMessage(kind, number, buttons, p1, p2, p3);
    }

    // Holds the messages of one case in the order shown; init makes a new recorder, so nothing is
    // carried over from the case before.
    QStringList shown;

private:
    HostTextSource m_texts;
    HostTextMessageService m_service;
    // Both pointers are null until the constructor stores what the install functions return.
    TextSource *m_previousTexts = nullptr;
    MessageService *m_previous = nullptr;
};

// What a case sets in the field's boxes before the look-up, as the fill
// leaves them.
struct FieldBoxes
{
    // The defaults are a label the seed has, dmorno at 5 x 1 with the text "Order". SO and MO have
    // equal sizes, so a look-up with nothing changed needs one call and the MO follows the SO.
    QString code = QStringLiteral("dmorno");
    QString lengthSO = QStringLiteral("5");
    QString heightSO = QStringLiteral("1");
    QString lengthMO = QStringLiteral("5");
    QString heightMO = QStringLiteral("1");
    // When linked, the MO length box is asked as it stands; when not, the display length below can
    // take its place.
    bool linked = false;
    // An empty package makes the field a mere label, for which the MO follows the SO whatever the
    // two sizes are.
    QString domainPackage = QStringLiteral("dm");
    // Larger than the default MO length on purpose: an unlinked MO of 20 is looked up at 35, while
    // its box goes on showing 20.
    QString maxDispLen = QStringLiteral("35");
    QString search;
};

// The field's label controls after a look-up, in one text.
QString fieldState(const SheetControls &c)
{
    // Eight values with seven bars between them: code, SO length, height and text, the same three
    // for the MO, then the search text. A plain look-up of dmorno gives
    // "dmorno|5|1|Order|5|1|Order|", the bar at the end standing before an empty search text.
    QStringList parts;
    for (const char *name : {"txtLabelCode", "txtLabelLengthSO", "txtLabelHeightSO",
                             "lblLabelDescSOText", "txtLabelLengthMO", "txtLabelHeightMO",
                             "lblLabelDescMOText", "txtLabelSearchString"})
        parts << c.text(QString::fromLatin1(name));
    return parts.join(QLatin1Char('|'));
}

} // namespace

// Qt Test runs init and cleanup around each data row, while a _data slot runs once before them and
// so must not use the host or the sheet. A case builds the sheet with makeSheet, fills the boxes,
// scripts the expected prompts, runs one or more sheet methods, and then compares result, calls,
// messages and controls. The prompts have to be scripted before the sheet method runs, since the
// answer is needed while it is running.
class TestLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void hostKnowsTheTexts();
    void fieldLookup_data();
    void fieldLookup();
    void creationRefused();
    void creationAgreed();
    void creationInTheOriginalVrc();
    void creationWithAQuoteIsFoundAgain();
    void groupAndPictureCreation_data();
    void groupAndPictureCreation();
    void failedCreation_data();
    void failedCreation();
    void groupAndPictureLookups_data();
    void groupAndPictureLookups();
    void failedLabelCalls_data();
    void failedLabelCalls();
    void refusedForALock_data();
    void refusedForALock();
    void lengthZeroIsFoundWithoutACall();
    void resets();
    void fieldSearch_data();
    void fieldSearch();
    void searchOnEachKind_data();
    void searchOnEachKind();

private:
    // To be called before setField, setLookup or runLookup, which use the controls or the sheet
    // without testing for null. A case calls it once: a second call would replace the controls
    // while the earlier sheet still stood on them.
    PropertySheet &makeSheet();
    // Sets the code, search text and (field, picture) length of a kind's
    // look-up; its descriptions read "shown before".
    void setLookup(const QString &kind, const QString &code, const QString &search,
                   const QString &length);
    // The kind's label controls in one text.
    QString kindState(const QString &kind) const;
    // Returns the sheet's own result; for a field that is a sum of bits, 1 for the SO and 2 for
    // the MO, and 0 means no label.
    qint32 runLookup(const QString &kind);
    void setField(const FieldBoxes &boxes);
    // The calls of kLabelFunctions since the log was cleared, the update
    // buffer of a commit left out.
    QStringList labelCalls() const;
    // Reads the dictionary's database directly, so building an expectation adds no host call to
    // the log. A code without a text comes back as itself.
    QString hostText(const QString &code) const;
    void expectBox(const QString &code, int style, int answer, const QStringList &parameters);
    // Expects the boxes of messages recorded as HostMessages records them;
    // a question is answered with answer.
    void expectShown(const QStringList &records, int answer = vbOK);
    // Rows of kxadv140 for a code of the demo package in language 2.
    QList<QVariantMap> labelRows(const QString &code) const;

    // The members are declared in the order they are built, so destroying them in reverse gives
    // the same order in which cleanup releases them: sheet, controls, tree, messages, host.
    SheetHostFixture m_host;
    std::unique_ptr<HostMessages> m_messages;
    std::unique_ptr<NodeTree> m_tree;
    std::unique_ptr<MemorySheetControls> m_controls;
    std::unique_ptr<PropertySheet> m_sheet;
};

// A failed set-up leaves this function at once, and Qt Test then skips the case and reports the
// host's reason.
void TestLabels::init()
{
    QVERIFY2(m_host.setUp(), qPrintable(m_host.reason()));
    gResetKirvModule();
    gFormContext.iSessionType = 1;
    // Made after the host is set up and released before it is torn down, so the recorder's whole
    // life lies within that of the host it takes its texts from.
    m_messages = std::make_unique<HostMessages>();
    // Switched on for the cases that compare the "New label" lines of the log; cleanup switches it
    // off again.
    gbLogging = true;
}

// One TestLabels object serves all cases, so whatever a case leaves in the members or in the
// globals has to be undone here.
void TestLabels::cleanup()
{
    // Asked first, while the platform still exists, but judged at the very end: a failing QVERIFY
    // returns at once and would skip the release of everything below it.
    const bool allShown = m_host.platform->prompts.verifyAllShown();
    // The sheet goes first because it was built on the controls; the recorder goes after them and
    // before the host.
    m_sheet.reset();
    m_controls.reset();
    m_tree.reset();
    m_messages.reset();
    gbLogging = false;
    gResetKirvModule();
    // This global and the set-back values outlive the sheet. Some cases set a code to be put back
    // for the picture, which must not reach the next case.
    gsOldPictLabelCode.clear();
    gClearSetBackValues();
    m_host.tearDown();
    QVERIFY(allShown);
}

PropertySheet &TestLabels::makeSheet()
{
    // The field shown lies in slot 1 on a string domain without a display
    // format, so that its display length is the box's.
    m_tree = std::make_unique<NodeTree>();
    // The builder is a local that writes into the tree and the field slots; what it built stays
    // after it has gone.
    DesignBuilder design(*m_tree);
    design.field(design.form(), 1, 10);
    // Slot 1 is the field placed just above, and the sheet's mlIndex below must name the same
    // slot, or the look-ups would work on another field than the one prepared.
    DesignBuilder::fieldAt(1).nDomainIndex = design.domain(QStringLiteral("orno"), 6);
    m_controls = std::make_unique<MemorySheetControls>();
    m_sheet = std::make_unique<PropertySheet>(*m_controls, [] { return QSize(12000, 12000); });
    m_sheet->vars.mlIndex = 1;
    return *m_sheet;
}

// Fills the boxes through the controls, as a user's input would, and leaves the description texts
// alone; setLookup sets those itself when a case needs to see whether they change.
void TestLabels::setField(const FieldBoxes &boxes)
{
    MemorySheetControls &c = *m_controls;
    // The link box first: checking it fills the MO length.
    c.setValue(QStringLiteral("chkLinkLabLenToDispLen"), boxes.linked ? 1 : 0);
    c.setText(QStringLiteral("txtLabelCode"), boxes.code);
    c.setText(QStringLiteral("txtLabelLengthSO"), boxes.lengthSO);
    c.setText(QStringLiteral("txtLabelHeightSO"), boxes.heightSO);
    c.setText(QStringLiteral("txtLabelLengthMO"), boxes.lengthMO);
    c.setText(QStringLiteral("txtLabelHeightMO"), boxes.heightMO);
    c.setText(QStringLiteral("txtDomainPackage"), boxes.domainPackage);
    c.setText(QStringLiteral("txtMaxDispLen"), boxes.maxDispLen);
    c.setText(QStringLiteral("txtLabelSearchString"), boxes.search);
    // Setting the boxes may itself lead to host calls. Clearing the log last makes labelCalls
    // begin with the look-up under test.
    m_host.host->clearCallLog();
}

// Reduces the host's log to what the cases compare, keeping the order. Leaving out other functions
// means that a case does not depend on the tables and texts the sheet reads along the way.
QStringList TestLabels::labelCalls() const
{
    QStringList calls;
    for (const QString &call : m_host.calls()) {
        // The name is the text before the first bracket; an entry without a bracket is taken
        // whole, since left with a negative count returns the entire string.
        const QString function = call.left(call.indexOf(QLatin1Char('(')));
        // A warning about a missing size reads its column name, "Multi-occurrence" for example,
        // through get.label as well. Those calls carry another package than "dm" and are dropped,
        // so that they are not counted as label look-ups.
        if (!kLabelFunctions.contains(function)
            || (function == QLatin1String("get.label")
                && !call.startsWith(QLatin1String("get.label(\"2\",\"dm\","))))
            continue;
        // A commit is recognised by its ending and replaced by kCommit. An execute.kirv.set with
        // any other ending stays as sent and would make the comparison fail.
        calls << (function == QLatin1String("execute.kirv.set")
                          && call.endsWith(QLatin1String(",1,0)"))
                      ? kCommit
                      : call);
    }
    return calls;
}

QString TestLabels::hostText(const QString &code) const
{
    // Messages and questions lie in two tables, and the union lets one look-up serve both. The
    // code is bound twice because each half of the union has its own placeholder.
    QSqlQuery query(m_host.dictionary.shared()->database());
    query.prepare(QStringLiteral("SELECT mess FROM kxadv450 WHERE clan = '2' AND cpac = 'kx' "
                                 "AND cmes = ? UNION ALL SELECT ques FROM sim_questions "
                                 "WHERE clan = '2' AND cpac = 'kx' AND cque = ?"));
    query.addBindValue(code);
    query.addBindValue(code);
    // Falling back to the code keeps expectBox usable for a missing text; hostKnowsTheTexts checks
    // on its own that the texts used here exist.
    if (!query.exec() || !query.next())
        return code;
    return query.value(0).toString();
}

// Turns the records a case expects in HostMessages into scripted boxes, so that one list serves
// both as the script and as the comparison afterwards. An empty list scripts nothing.
void TestLabels::expectShown(const QStringList &records, int answer)
{
    for (const QString &record : records) {
        // "kind.number/buttons p1|p2|p3"
        const qsizetype dot = record.indexOf(QLatin1Char('.'));
        // In "3.10/48 Multi-occurrence||" the dot is at 1, the slash at 4 and the first blank at
        // 7. That gives kind 3, number 10, style 48 and the parameters "Multi-occurrence", "" and
        // "". Later blanks belong to the parameters, but a bar inside a parameter would split it.
        const qsizetype slash = record.indexOf(QLatin1Char('/'));
        const qsizetype blank = record.indexOf(QLatin1Char(' '));
        const quint8 kind = quint8(record.left(dot).toInt());
        const qint32 number = record.mid(dot + 1, slash - dot - 1).toInt();
        // The question these cases record is number 9, whose text has the code qmrs0011, so every
        // question record is given that code; another question would need its own code here.
        const QString code = kind == kMsgQuestion ? QStringLiteral("qmrs0011")
                                                  : msGetMessageCode(kind, number);
        expectBox(code, record.mid(slash + 1, blank - slash - 1).toInt(),
                  kind == kMsgQuestion ? answer : vbOK, record.mid(blank + 1).split(QLatin1Char('|')));
    }
}

// Scripts one box with the text the host holds, its placeholders filled in. Just the first two
// parameters are used, and value gives an empty text where the list is shorter, as with the single
// search text of searchOnEachKind.
void TestLabels::expectBox(const QString &code, int style, int answer,
                           const QStringList &parameters)
{
    m_host.platform->prompts.expectMessage(
        gsFillMessageParameters(hostText(code), parameters.value(0), parameters.value(1)), style,
        answer);
}

// The key stops at the code, so the rows of all sizes of a label come back; dmorno may have
// several. An unknown code gives an empty list.
QList<QVariantMap> TestLabels::labelRows(const QString &code) const
{
    QList<QVariantMap> rows;
    m_host.dictionary.shared()->select(
        QStringLiteral("kxadv140"), {QStringLiteral("2"), QStringLiteral("dm"), code}, &rows);
    return rows;
}

// ---- The host's side -------------------------------------------------------------------

void TestLabels::hostKnowsTheTexts()
{
    // The other cases take their expected boxes from these texts. A missing one would show up here
    // under its code, and not as a puzzling mismatch in a look-up.
    for (const char *code : {"qmrs0208", "qmrs0201", "qmrs0125"})
        QVERIFY2(gbGetMessageVrc(QStringLiteral("kx"), QString::fromLatin1(code)), code);
    QString question;
    QVERIFY(gbGetQuestionVrc(QStringLiteral("2"), QStringLiteral("kx"), QStringLiteral("qmrs0011"),
                             0, question));
    // The text must still hold its placeholders at this point, since code and search text are
    // filled in when the box is shown.
    QVERIFY(question.contains(QLatin1String("%s")));
    // These two texts are the column names in the warnings about a missing size, and the rows
    // below write them out in full.
    QCOMPARE(gsGetLabel(QStringLiteral("kxadv308.inso"), 1), QStringLiteral("Single occurrence"));
    QCOMPARE(gsGetLabel(QStringLiteral("kxadv308.inmo"), 11), QStringLiteral("Multi-occurrence"));
    // Reading texts must not itself show a message, or the recorded lists of the other cases would
    // hold more than the sheet's own boxes.
    QCOMPARE(m_messages->shown, QStringList());
}

// ---- The field's label ------------------------------------------------------------------

void TestLabels::fieldLookup_data()
{
    QTest::addColumn<FieldBoxes>("boxes");
    QTest::addColumn<bool>("getSO");
    QTest::addColumn<bool>("mainTable");
    // A second size of dmorno, 35 x 1, "Order number".
    QTest::addColumn<bool>("secondSize");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("messages");
    // The controls afterwards as fieldState gives them.
    QTest::addColumn<QString>("after");
    // Bit 1 stands for the SO and bit 2 for the MO looked up by itself. An MO that merely follows
    // the SO does not set bit 2, so equal sizes give 1 and two separate finds give 3.
    QTest::addColumn<int>("result");

    const QString so = getLabel(QStringLiteral("dmorno"), 5, 1);
    const QString moUnknown = QStringLiteral("3.10/48 Multi-occurrence||");
    FieldBoxes same;
    QTest::newRow("same sizes: one call, the MO follows the SO")
        << same << true << true << false << QStringList {so} << QStringList {}
        << "dmorno|5|1|Order|5|1|Order|" << 1;

    // Both lengths are 0, so the sizes are still equal and the MO follows: the result is 1
    // although nothing was asked and no text is shown.
    FieldBoxes noSO = same;
    noSO.lengthSO = QStringLiteral("0");
    noSO.lengthMO = QStringLiteral("0");
    QTest::newRow("SO length 0: no call, no text, the boxes keep their numbers")
        << noSO << true << true << false << QStringList {} << QStringList {}
        << "dmorno|0|1||0|1||" << 1;

    // The MO differs from the SO in length, 20 against 5, so it gets a call of its own. Being
    // unlinked, it is asked at 35, and in both rows the box keeps its 20.
    FieldBoxes wider = same;
    wider.lengthMO = QStringLiteral("20");
    QTest::newRow("unlinked MO 20 asks the display length 35, unknown there")
        << wider << true << true << false
        << QStringList {so, getLabel(QStringLiteral("dmorno"), 35, 1)} << QStringList {moUnknown}
        << "dmorno|5|1|Order|20|1||" << 1;
    // The same boxes with a 35 x 1 label in the dictionary: the second call now finds "Order
    // number", no warning comes, and bit 2 is set.
    QTest::newRow("unlinked MO 20 asks the display length 35, known there")
        << wider << true << true << true
        << QStringList {so, getLabel(QStringLiteral("dmorno"), 35, 1)} << QStringList {}
        << "dmorno|5|1|Order|20|1|Order number|" << 3;

    // 25 x 1, a size dmorno does not have (the seed has it at 20 x 1 too).
    FieldBoxes linkedWider = wider;
    // The second size exists at 35 x 1 in this row too, so asking with the display length by
    // mistake would find a text. The expected warning shows that 25 was asked.
    linkedWider.lengthMO = QStringLiteral("25");
    linkedWider.linked = true;
    QTest::newRow("linked MO 25 is asked as it stands")
        << linkedWider << true << true << true
        << QStringList {so, getLabel(QStringLiteral("dmorno"), 25, 1)} << QStringList {moUnknown}
        << "dmorno|5|1|Order|25|1||" << 1;

    // The sizes differ, 0 against 5, so the MO is treated by itself. It is not raised to the
    // display length here, and a length of 0 counts as found without a call, which makes the
    // result 3.
    FieldBoxes zeroMO = same;
    zeroMO.lengthMO = QStringLiteral("0");
    QTest::newRow("unlinked MO 0: no MO call, found without a text")
        << zeroMO << true << true << false << QStringList {so} << QStringList {}
        << "dmorno|5|1|Order|0|1||" << 3;

    // The boxes are equal at 0, so the MO follows the SO; because it is linked, its box then takes
    // 35 although the SO stays at 0.
    FieldBoxes linkedZero = noSO;
    linkedZero.linked = true;
    QTest::newRow("linked MO 0 following the SO takes the maximum display length")
        << linkedZero << true << true << false << QStringList {} << QStringList {}
        << "dmorno|0|1||35|1||" << 1;

    // The MO differs in both length and height and a 35 x 1 label exists, so any MO step would
    // leave a trace in the calls or the boxes. Without a main table none is expected.
    FieldBoxes higher = same;
    higher.lengthMO = QStringLiteral("20");
    higher.heightMO = QStringLiteral("2");
    QTest::newRow("no main table: the MO controls untouched")
        << higher << true << false << true << QStringList {so} << QStringList {}
        << "dmorno|5|1|Order|20|2||" << 1;

    // The heights differ, 2 against 1, which would otherwise lead to an MO call. For a mere label
    // the MO takes height 1 and the text "Order" from the SO, and the linked length of 0 becomes
    // 35.
    FieldBoxes labelOnly = higher;
    labelOnly.domainPackage.clear();
    labelOnly.linked = true;
    labelOnly.lengthMO = QStringLiteral("0");
    QTest::newRow("label only: the MO follows the SO whatever the sizes")
        << labelOnly << true << true << false << QStringList {so} << QStringList {}
        << "dmorno|5|1|Order|35|1|Order|" << 1;

    // The lengths 20 and 30 differ, so an MO step would need a second call. The single expected
    // call shows that the look-up stops once the SO is not found.
    FieldBoxes unknown = same;
    unknown.code = QStringLiteral("dmxyz");
    unknown.lengthSO = QStringLiteral("20");
    unknown.lengthMO = QStringLiteral("30");
    QTest::newRow("unknown code without search text: warning 10, no MO step")
        << unknown << true << true << false
        << QStringList {getLabel(QStringLiteral("dmxyz"), 20, 1)}
        << QStringList {"3.10/48 Single occurrence||"} << "dmxyz|20|1||30|1||" << 0;

    // With getSO off the SO boxes keep what they held, including the empty description, and the
    // result can hold only the MO's bit.
    QTest::newRow("MO only, known") << wider << false << true << true
                                    << QStringList {getLabel(QStringLiteral("dmorno"), 35, 1)}
                                    << QStringList {} << "dmorno|5|1||20|1|Order number|" << 2;
    FieldBoxes unknownWider = wider;
    unknownWider.code = QStringLiteral("dmxyz");
    QTest::newRow("MO only, unknown code: no word of the SO size")
        << unknownWider << false << true << false
        << QStringList {getLabel(QStringLiteral("dmxyz"), 35, 1)} << QStringList {moUnknown}
        << "dmxyz|5|1||20|1||" << 0;
}

void TestLabels::fieldLookup()
{
    QFETCH(FieldBoxes, boxes);
    QFETCH(bool, getSO);
    QFETCH(bool, mainTable);
    QFETCH(bool, secondSize);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, messages);
    QFETCH(QString, after);
    QFETCH(int, result);

    // Emptied before the sheet is built, so the sheet has no main table from the start.
    if (!mainTable)
        gsMainTable.clear();
    if (secondSize) {
        // The added row shares its code with the seed's "Order" and differs in length, 35 against
        // 5, so the size asked decides which text is found.
        QVERIFY(m_host.dictionary.insert(
            QStringLiteral("kxadv140"),
            {{{"clan", "2"}, {"cpac", "dm"}, {"clab", "dmorno"}, {"lhgt", 1}, {"leng", 35},
              {"vers", "D01"}, {"rele", "00"}, {"cust", ""}, {"desc", "Order number"},
              {"seak", "ORDERNUMBE"}}}));
    }
    PropertySheet &sheet = makeSheet();
    setField(boxes);
    // Has to come before the look-up: the boxes are answered from the script while mlGetLabelData
    // is running.
    expectShown(messages);

    QCOMPARE(sheet.mlGetLabelData(getSO), result);
    QCOMPARE(labelCalls(), calls);
    QCOMPARE(m_messages->shown, messages);
    QCOMPARE(fieldState(*m_controls), after);
}

// ---- Creation ------------------------------------------------------------------------------

void TestLabels::creationRefused()
{
    // The code is unknown, but a search text is given, so the sheet offers to create the label in
    // place of the warning that fieldLookup expects for an unknown code.
    PropertySheet &sheet = makeSheet();
    FieldBoxes boxes;
    boxes.code = QStringLiteral("dmdlvnote");
    boxes.lengthSO = boxes.lengthMO = QStringLiteral("20");
    boxes.search = QStringLiteral("Delivery note");
    setField(boxes);
    expectBox(QStringLiteral("qmrs0011"), 52, vbNo,
              {QStringLiteral("dmdlvnote"), QStringLiteral("Delivery note")});

    QCOMPARE(sheet.mlGetLabelData(true), 0);
    QCOMPARE(m_messages->shown,
             QStringList {QStringLiteral("0.9/52 dmdlvnote|Delivery note|")});
    // Declining ends the matter after the one SO look-up: no creation call, no transaction to
    // abort, and no look-up for the MO.
    QCOMPARE(labelCalls(), QStringList {getLabel(QStringLiteral("dmdlvnote"), 20, 1)});
    // The search text is emptied by the refusal, while code and sizes stay as typed.
    QCOMPARE(fieldState(*m_controls), QStringLiteral("dmdlvnote|20|1||20|1||"));
    QVERIFY(labelRows(QStringLiteral("dmdlvnote")).isEmpty());
}

// The created label takes the size measured by the host, not the size typed: "Delivery note" has
// 13 characters, so the 20 in both boxes becomes 13. The search key in the insert is "DELIVERYNO",
// the text in capitals without its blank, cut to ten characters.
void TestLabels::creationAgreed()
{
    PropertySheet &sheet = makeSheet();
    FieldBoxes boxes;
    boxes.code = QStringLiteral("dmdlvnote");
    boxes.lengthSO = boxes.lengthMO = QStringLiteral("20");
    boxes.search = QStringLiteral("Delivery note");
    setField(boxes);
    expectBox(QStringLiteral("qmrs0011"), 52, vbYes,
              {QStringLiteral("dmdlvnote"), QStringLiteral("Delivery note")});

    // The MO sizes equal the SO sizes the look-up began with, so the MO
    // follows the new SO label (compared with 13 x 1 it would be looked up
    // by itself).
    QCOMPARE(sheet.mlGetLabelData(true), 1);
    QCOMPARE(labelCalls(),
             QStringList {getLabel(QStringLiteral("dmdlvnote"), 20, 1)}
                 + creationCalls(QStringLiteral("dmdlvnote"), QStringLiteral("Delivery note"), 13,
                                 QStringLiteral("DELIVERYNO"))
                 + QStringList {kCommit});
    // Unlike after a refusal, the search text is still in its box, the last part of this state.
    QCOMPARE(fieldState(*m_controls),
             QStringLiteral("dmdlvnote|13|1|Delivery note|13|1|Delivery note|Delivery note"));
    QCOMPARE(logLines(QStringLiteral("New label")), QStringList {QStringLiteral("New label inserted")});
    const QList<QVariantMap> rows = labelRows(QStringLiteral("dmdlvnote"));
    // Exactly one row shows that the MO, which follows the SO, did not insert a label of its own.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("leng")).toInt(), 13);
    QCOMPARE(rows.first().value(QStringLiteral("lhgt")).toInt(), 1);
    QVERIFY(!m_host.answers->inWriteTransaction());
}

void TestLabels::creationInTheOriginalVrc()
{
    // Tells the host that the objects of dm in D01 00 come from L01 00. This must stand before the
    // look-up, as the creation asks for the original VRC first and inserts into it.
    sim::CatalogueAnswers::VrcFacts facts {QStringLiteral("dm"), QStringLiteral("D01"),
                                           QStringLiteral("00"), QString(), true, 1700,
                                           QStringLiteral("dm"), QStringLiteral("L01"),
                                           QStringLiteral("00"), QString()};
    QVERIFY(m_host.answers->setVrcFacts(facts).ok());
    PropertySheet &sheet = makeSheet();
    FieldBoxes boxes;
    boxes.code = QStringLiteral("dmdlvnote");
    boxes.search = QStringLiteral("Delivery note");
    setField(boxes);
    expectBox(QStringLiteral("qmrs0011"), 52, vbYes,
              {QStringLiteral("dmdlvnote"), QStringLiteral("Delivery note")});

    // Masked to the SO's bit, since this case is about where the label is created and leaves the
    // MO's outcome open.
    QCOMPARE(sheet.mlGetLabelData(true) & 1, 1);
    const QStringList inserts = m_host.calls(QStringLiteral("insert.kxadv140"));
    QCOMPARE(inserts.size(), 1);
    // The host's outputs come back in the widths of their placeholders.
    QVERIFY2(inserts.first().contains(
                 QLatin1String("\"dm\",\"dmdlvnote\",13,1,\"L01 \",\"00\",\"    \",")),
             qPrintable(inserts.first()));
    // The call carries "L01 " with its padding, while the row holds the version without the blank.
    QCOMPARE(labelRows(QStringLiteral("dmdlvnote")).value(0).value(QStringLiteral("vers")).toString(),
             QStringLiteral("L01"));
}

// The quotation marks have to survive being put into a call text twice, once in the creation and
// once in the search; the stored description and the text found again must both equal what was
// typed.
void TestLabels::creationWithAQuoteIsFoundAgain()
{
    const QString text = QStringLiteral("Say \"hi\"");
    PropertySheet &sheet = makeSheet();
    FieldBoxes boxes;
    boxes.code = QStringLiteral("dmsay");
    boxes.search = text;
    setField(boxes);
    expectBox(QStringLiteral("qmrs0011"), 52, vbYes, {QStringLiteral("dmsay"), text});
    QCOMPARE(sheet.mlGetLabelData(true) & 1, 1);
    QCOMPARE(labelRows(QStringLiteral("dmsay")).value(0).value(QStringLiteral("desc")).toString(),
             text);

    // Found again by its text on a fresh field.
    FieldBoxes fresh;
    // The code is emptied so that "dmsay" can come from the search alone. The display length of 5
    // equals the SO length, so the MO follows and needs neither a look-up nor a scripted warning.
    fresh.code.clear();
    fresh.maxDispLen = QStringLiteral("5");
    setField(fresh);
    sheet.mGetLabelDataWithDesc(text);
    QCOMPARE(m_controls->text(QStringLiteral("txtLabelCode")), QStringLiteral("dmsay"));
    // Trimmed because this comparison is about the text and not about any padding around it.
    QCOMPARE(m_controls->text(QStringLiteral("lblLabelDescSOText")).trimmed(), text);
}

void TestLabels::groupAndPictureCreation_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    // The order matters: the test writes the code into the first control and the search text into
    // the second. The column "after" lists the expected values in the same order.
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("group") << "group" << "dmgrp.new" << "New group"
                           << QStringList {"txtGroupLabelCode", "txtLabelSearchGroups",
                                           "lblGroupFrameDescText", "lblGroupTabDescText"}
                           << QStringList {"dmgrp.new", "", "New group", "New group"};
    // The picture starts at length 20 and ends at 4, the measured length of "Logo"; a group has no
    // size boxes to correct.
    QTest::newRow("picture") << "picture" << "dmpic.new" << "Logo"
                             << QStringList {"txtLabelCodePict", "txtLabelSearchPict",
                                             "lblLabelDescTextPict", "txtLabelLenPict",
                                             "txtLabelHghtPict"}
                             << QStringList {"dmpic.new", "", "Logo", "4", "1"};
}

void TestLabels::groupAndPictureCreation()
{
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(QStringList, controls);
    QFETCH(QStringList, after);

    PropertySheet &sheet = makeSheet();
    MemorySheetControls &c = *m_controls;
    const bool group = kind == QLatin1String("group");
    c.setText(controls.at(0), code);
    c.setText(controls.at(1), text);
    // The picture's look-up needs a size. A length of 0 would count as found without a call, and
    // no creation would be offered.
    if (!group) {
        c.setText(QStringLiteral("txtLabelLenPict"), QStringLiteral("20"));
        c.setText(QStringLiteral("txtLabelHghtPict"), QStringLiteral("1"));
    }
    m_host.host->clearCallLog();
    expectBox(QStringLiteral("qmrs0011"), 52, vbYes, {code, text});

    QCOMPARE(group ? sheet.mlGetGroupLabelData() : sheet.mlGetPictLabelData(), 1);
    QStringList state;
    for (const QString &control : controls)
        state << c.text(control);
    QCOMPARE(state, after);
    // The first call is the look-up that found nothing and is skipped. The expected key is not cut
    // to ten characters here, so a new row needs a text that fits: "New group" gives "NEWGROUP"
    // and length 9.
    QCOMPARE(labelCalls().mid(1),
             creationCalls(code, text, qint32(text.size()), text.toUpper().remove(QLatin1Char(' ')))
                 + QStringList {kCommit});
    QCOMPARE(labelRows(code).size(), 1);
    QVERIFY(!m_host.answers->inWriteTransaction());
}

// The field goes through all three failures, while group and picture take one each.
void TestLabels::failedCreation_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("failure");

    for (const char *failure : {"refused insert", "failed insert call", "failed commit"})
        QTest::addRow("field, %s", failure) << "field" << failure;
    QTest::newRow("group, failed insert call") << "group" << "failed insert call";
    QTest::newRow("picture, failed commit") << "picture" << "failed commit";
}

void TestLabels::failedCreation()
{
    QFETCH(QString, kind);
    QFETCH(QString, failure);

    makeSheet();
    // "Order" measures 5 x 1, a size dmorno has: the insert of the refused
    // creation meets that row.
    const bool refused = failure == QLatin1String("refused insert");
    // The refused insert needs a code that already has the measured size, the other two failures
    // one that has no rows at all.
    const QString code = refused ? QStringLiteral("dmorno") : QStringLiteral("dmnew");
    const QString text = QStringLiteral("Order");
    // Length 30 is a size neither code has, so the look-up misses and the question is reached even
    // for dmorno.
    setLookup(kind, code, text, QStringLiteral("30"));
    const QString before = kindState(kind);
    const qsizetype rowsBefore = labelRows(code).size();

    // The failures are set after the boxes are filled and before the look-up runs, so that they
    // strike the creation and nothing in the preparation.
    if (failure == QLatin1String("failed commit"))
        sim::KirvService::of(*m_host.host)->injectCommitFailure(1, 101);
    if (failure == QLatin1String("failed insert call"))
        m_host.host->injectHostError(kLibExtInt, QStringLiteral("insert.kxadv140"));
    expectBox(QStringLiteral("qmrs0011"), 52, vbYes, {code, text});
    // A failed call is reported in a critical box naming the call; a refused insert and a failed
    // commit are reported as a Kirv error.
    if (failure == QLatin1String("failed insert call"))
        m_host.platform->prompts.expectMessage(QStringLiteral("insert.kxadv140("), vbCritical);
    else
        m_host.platform->prompts.expectMessage(QStringLiteral("KIrv error occurred : "), vbOKOnly);

    QCOMPARE(runLookup(kind), 0);

    // Nothing shown as created; the field keeps its search text, the
    // group and picture empty theirs as after any question.
    QString expected = before;
    // In the states of group and picture the search text is the second part, so "dmnew|Order|shown
    // before|shown before" becomes "dmnew||shown before|shown before".
    if (kind != QLatin1String("field"))
        expected.replace(QLatin1Char('|') + text + QLatin1Char('|'), QStringLiteral("||"));
    QCOMPARE(kindState(kind), expected);
    // The four creation calls are expected for all three failures. The commit is added only where
    // the insert succeeded, and the abort ends each list, which closes the transaction.
    QStringList calls = creationCalls(code, text, 5, QStringLiteral("ORDER"));
    if (failure == QLatin1String("failed commit"))
        calls << kCommit;
    calls << kAbort;
    QCOMPARE(labelCalls().mid(1), calls);
    // The question comes first; the later messages depend on the kind of failure and are checked
    // through the scripted boxes.
    QCOMPARE(m_messages->shown.value(0), QStringLiteral("0.9/52 %1|%2|").arg(code, text));
    QCOMPARE(logLines(QStringLiteral("New label")),
             QStringList {QStringLiteral("New label not inserted")});
    QCOMPARE(labelRows(code).size(), rowsBefore);
    // Guards the set-up itself: the refused insert must have found a row to collide with, and the
    // other cases must have started without one.
    QCOMPARE(rowsBefore > 0, refused);
    QVERIFY(!m_host.answers->inWriteTransaction());
}

// Any kind other than "field" and "group" is taken as the picture. The group has no size, so its
// length is ignored.
void TestLabels::setLookup(const QString &kind, const QString &code, const QString &search,
                           const QString &length)
{
    MemorySheetControls &c = *m_controls;
    if (kind == QLatin1String("field")) {
        FieldBoxes boxes;
        boxes.code = code;
        boxes.lengthSO = length;
        // Differs from the lengths the cases pass for the SO, 5 and 30, so the MO does not simply
        // follow and needs a call of its own once the SO is found.
        boxes.lengthMO = QStringLiteral("40");
        boxes.search = search;
        setField(boxes);
        // Written after setField. A text that still reads "shown before" afterwards was left
        // alone, and an empty one was cleared; without this mark the two would look the same.
        c.setText(QStringLiteral("lblLabelDescSOText"), QStringLiteral("shown before"));
        c.setText(QStringLiteral("lblLabelDescMOText"), QStringLiteral("shown before"));
    } else if (kind == QLatin1String("group")) {
        c.setText(QStringLiteral("txtGroupLabelCode"), code);
        c.setText(QStringLiteral("txtLabelSearchGroups"), search);
        c.setText(QStringLiteral("lblGroupFrameDescText"), QStringLiteral("shown before"));
        c.setText(QStringLiteral("lblGroupTabDescText"), QStringLiteral("shown before"));
    } else {
        c.setText(QStringLiteral("txtLabelCodePict"), code);
        c.setText(QStringLiteral("txtLabelSearchPict"), search);
        c.setText(QStringLiteral("lblLabelDescTextPict"), QStringLiteral("shown before"));
        c.setText(QStringLiteral("txtLabelLenPict"), length);
        c.setText(QStringLiteral("txtLabelHghtPict"), QStringLiteral("1"));
    }
    m_host.host->clearCallLog();
}

QString TestLabels::kindState(const QString &kind) const
{
    const MemorySheetControls &c = *m_controls;
    if (kind == QLatin1String("field"))
        return fieldState(c);
    // The search text is the second part for group and picture but the last one in fieldState,
    // which matters to cases that edit the text.
    QStringList names;
    if (kind == QLatin1String("group"))
        names = {"txtGroupLabelCode", "txtLabelSearchGroups", "lblGroupFrameDescText",
                 "lblGroupTabDescText"};
    else
        names = {"txtLabelCodePict", "txtLabelSearchPict", "lblLabelDescTextPict",
                 "txtLabelLenPict", "txtLabelHghtPict"};
    QStringList parts;
    for (const QString &name : names)
        parts << c.text(name);
    return parts.join(QLatin1Char('|'));
}

qint32 TestLabels::runLookup(const QString &kind)
{
    if (kind == QLatin1String("field"))
        return m_sheet->mlGetLabelData(true);
    if (kind == QLatin1String("group"))
        return m_sheet->mlGetGroupLabelData();
    return m_sheet->mlGetPictLabelData();
}

// ---- Groups and pictures ---------------------------------------------------------------

void TestLabels::groupAndPictureLookups_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("length");
    // An int column, which is why the rows convert vbNo.
    QTest::addColumn<int>("answer"); // to question 9; 0 when none is asked
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("result");

    // A group has two texts, one for the frame and one for the tab; the search text plays no part
    // when the code is found, and its box is emptied.
    QTest::newRow("group found, texts trimmed, search emptied")
        << "group" << "dmgrp.ovw" << "Orders" << "" << 0 << QStringList {}
        << "dmgrp.ovw||Order overview|Orders" << 1;
    QTest::newRow("group of a plain label: its text twice")
        << "group" << "dmhdg.det" << "" << "" << 0 << QStringList {}
        << "dmhdg.det||Order details|Order details" << 1;
    // Without a search text there is nothing to create from, so a warning comes in place of the
    // question, and both old descriptions stay.
    QTest::newRow("group unknown without search text: warning 1, code kept")
        << "group" << "dmgrp.xyz" << "" << "" << 0 << QStringList {"3.1/48 dmgrp.xyz||"}
        << "dmgrp.xyz||shown before|shown before" << 0;
    QTest::newRow("group unknown, creation declined: search emptied")
        << "group" << "dmgrp.xyz" << "New group" << "" << int(vbNo)
        << QStringList {"0.9/52 dmgrp.xyz|New group|"}
        << "dmgrp.xyz||shown before|shown before" << 0;
    QTest::newRow("picture found, sizes kept, search emptied")
        << "picture" << "dmitem" << "Items" << "4" << 0 << QStringList {}
        << "dmitem||Item|4|1" << 1;
    // The test stores "dmitem" as the picture's set-back value, and an unknown code gives way to
    // it. The group row above has no such value and keeps its code.
    QTest::newRow("picture unknown without search text: its own code back")
        << "picture" << "dmxyz" << "" << "4" << 0 << QStringList {"3.1/48 dmxyz||"}
        << "dmitem||shown before|4|1" << 0;
    QTest::newRow("picture unknown, creation declined: search emptied, code left to the caller")
        << "picture" << "dmxyz" << "Logo" << "4" << int(vbNo)
        << QStringList {"0.9/52 dmxyz|Logo|"} << "dmxyz||shown before|4|1" << 0;
}

void TestLabels::groupAndPictureLookups()
{
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(QString, search);
    QFETCH(QString, length);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(QString, after);
    QFETCH(int, result);

    makeSheet();
    // Set for all rows, though just the picture's box has a set-back value here. It must be there
    // before the look-up, which puts it into the box.
    gSetSetBack(QStringLiteral("txtLabelCodePict"), QStringLiteral("dmitem"));
    setLookup(kind, code, search, length);
    expectShown(messages, answer);

    QCOMPARE(runLookup(kind), result);
    QCOMPARE(kindState(kind), after);
    QCOMPARE(m_messages->shown, messages);
    // One look-up and nothing else, which also shows that a declined creation sends no creation
    // call.
    QCOMPARE(labelCalls(), QStringList {kind == QLatin1String("group")
                                            ? getGroupLabels(code)
                                            : getLabel(code, length.toInt(), 1)});
}

// ---- Failed label calls --------------------------------------------------------------------

void TestLabels::failedLabelCalls_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("search");
    // Also the number of label calls expected in all, since nothing more is asked after the
    // failing one.
    QTest::addColumn<int>("nth"); // the label call that fails; 0 none
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("result");

    // The field: dmorno at 5 x 1 with the MO at 40 x 1, descriptions
    // "shown before".
    QTest::newRow("field SO call: no word of the size, nothing more asked")
        << "field" << "" << 1 << "dmorno|5|1|shown before|40|1|shown before|" << 0;
    QTest::newRow("field SO call with a search text: no question, the text kept")
        << "field" << "Order" << 1 << "dmorno|5|1|shown before|40|1|shown before|Order" << 0;
    // The SO call succeeds and gives bit 1 and the text "Order". The MO call then fails: its old
    // description is cleared, and the warning about a missing size stays away because a failure
    // says nothing about the size.
    QTest::newRow("field MO call: no MO text, bit 2 off, no warning")
        << "field" << "" << 2 << "dmorno|5|1|Order|40|1||" << 1;
    // A failed call puts the picture's code back as an unknown code does, but the search text
    // stays for another try.
    QTest::newRow("picture: its own code back, the search text kept")
        << "picture" << "Logo" << 1 << "dmitem|Logo|shown before|5|1" << 0;
    QTest::newRow("group: no warning, no question, the search text kept")
        << "group" << "New group" << 1 << "dmorno|New group|shown before|shown before" << 0;
}

void TestLabels::failedLabelCalls()
{
    QFETCH(QString, kind);
    QFETCH(QString, search);
    QFETCH(int, nth);
    QFETCH(QString, after);
    QFETCH(int, result);

    makeSheet();
    gSetSetBack(QStringLiteral("txtLabelCodePict"), QStringLiteral("dmitem"));
    setLookup(kind, QStringLiteral("dmorno"), search, QStringLiteral("5"));
    const QString function
        = kind == QLatin1String("group") ? QStringLiteral("get.group.labels") : QStringLiteral("get.label");
    // The count applies to calls of this one function, so 2 lets the SO look-up through and
    // strikes the MO's.
    m_host.host->injectHostError(kLibExtInt, function, nth);
    m_host.platform->prompts.expectMessage(function + QLatin1Char('('), vbCritical);

    QCOMPARE(runLookup(kind), result);
    QCOMPARE(kindState(kind), after);
    // Only the call path's own message.
    QCOMPARE(m_messages->shown.size(), 1);
    // The record must be that of the failed call. A warning about a missing label, or a question,
    // would carry another kind or number.
    QVERIFY2(m_messages->shown.first().startsWith(QLatin1String("3.3/16 ") + function),
             qPrintable(m_messages->shown.first()));
    QCOMPARE(labelCalls().size(), nth);
}

void TestLabels::refusedForALock_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("creation"); // else the look-up met the lock

    // Gives six rows, a look-up and a creation for each of the three kinds.
    for (const char *kind : {"field", "group", "picture"}) {
        QTest::addRow("%s, look-up", kind) << kind << false;
        QTest::addRow("%s, creation", kind) << kind << true;
    }
}

// The host answers the look-up or the creation of a new code that the
// dictionary is in use: the one box says so, nothing is created, and the
// code and the description stay as typed (the picture's code too, which a
// failed call otherwise puts back), for another try.
void TestLabels::refusedForALock()
{
    QFETCH(QString, kind);
    QFETCH(bool, creation);

    makeSheet();
    gSetSetBack(QStringLiteral("txtLabelCodePict"), QStringLiteral("dmitem"));
    const QString code = QStringLiteral("dmnew");
    const QString text = QStringLiteral("Order");
    setLookup(kind, code, text, QStringLiteral("30"));
    const QString before = kindState(kind);
    const QString lookUp = kind == QLatin1String("group") ? QStringLiteral("get.group.labels")
                                                          : QStringLiteral("get.label");
    if (creation) {
        // The creation needs its question answered first, so the look-up must pass and the insert
        // meets the lock. In the other branch the look-up itself meets it, and no question is
        // scripted.
        m_host.host->injectHostError(kLibExtInt, QStringLiteral("insert.kxadv140"), 1,
                                     kHostDictionaryInUse);
        expectBox(QStringLiteral("qmrs0011"), 52, vbYes, {code, text});
    } else {
        m_host.host->injectHostError(kLibExtInt, lookUp, 1, kHostDictionaryInUse);
    }
    m_host.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);

    QCOMPARE(runLookup(kind), 0);
    // The whole state is compared, so the search text must be kept too, also for group and
    // picture, which empty it after other failed creations.
    QCOMPARE(kindState(kind), before);
    QVERIFY(m_host.platform->prompts.verifyAllShown());
    // The box about the dictionary in use does not pass through the message service, so the
    // recorder sees the question of a creation and nothing for a look-up.
    QCOMPARE(m_messages->shown.size(), creation ? 1 : 0);
    // After the look-up a creation sends its four calls and the abort, without a commit; a look-up
    // that met the lock sends nothing further.
    QCOMPARE(labelCalls().mid(1), creation ? creationCalls(code, text, 5, QStringLiteral("ORDER"))
                                           + QStringList {kAbort}
                                     : QStringList());
    QCOMPARE(labelRows(code).size(), 0);
    QVERIFY(!m_host.answers->inWriteTransaction());
}

void TestLabels::lengthZeroIsFoundWithoutACall()
{
    // A pending host error on get.label never fires: a length of 0 asks
    // nothing and counts as the documented "no label".
    makeSheet();
    FieldBoxes boxes;
    boxes.lengthSO = boxes.lengthMO = QStringLiteral("0");
    setField(boxes);
    m_host.host->injectHostError(kLibExtInt, QStringLiteral("get.label"));

    QCOMPARE(m_sheet->mlGetLabelData(true), 1);
    QCOMPARE(fieldState(*m_controls), QStringLiteral("dmorno|0|1||0|1||"));
    // The description is set to "shown before" here, so the empty text expected below shows that a
    // length of 0 clears it.
    setLookup(QStringLiteral("picture"), QStringLiteral("dmitem"), QString(), QStringLiteral("0"));
    QCOMPARE(m_sheet->mlGetPictLabelData(), 1);
    QCOMPARE(m_controls->text(QStringLiteral("lblLabelDescTextPict")), QString());
    // setLookup has cleared the log, so this covers the picture's look-up. The field's is covered
    // by the message list, which is not cleared and would hold the report of the failed call.
    QCOMPARE(labelCalls(), QStringList());
    QCOMPARE(m_messages->shown, QStringList());
}

void TestLabels::resets()
{
    PropertySheet &sheet = makeSheet();
    MemorySheetControls &c = *m_controls;
    // Both lists start on their second entry, so that the first entry expected after a reset is a
    // real change.
    for (const char *list : {"cboLabelPosition", "cboLabelPosPict"}) {
        c.addItem(QString::fromLatin1(list), QStringLiteral("left"), 1);
        c.addItem(QString::fromLatin1(list), QStringLiteral("above"), 2);
        c.setListIndex(QString::fromLatin1(list), 1);
    }
    // The MO starts at 20 x 2, so that both its length and its height have to move to reach 0 and
    // 1.
    FieldBoxes boxes;
    boxes.lengthMO = QStringLiteral("20");
    boxes.heightMO = QStringLiteral("2");
    setField(boxes);
    c.setText(QStringLiteral("lblLabelDescSOText"), QStringLiteral("Order"));
    c.setText(QStringLiteral("lblLabelDescMOText"), QStringLiteral("Order"));
    c.setText(QStringLiteral("txtGroupLabelCode"), QStringLiteral("dmgrp.ovw"));
    c.setText(QStringLiteral("lblGroupFrameDescText"), QStringLiteral("Order overview"));
    c.setText(QStringLiteral("lblGroupTabDescText"), QStringLiteral("Orders"));
    c.setText(QStringLiteral("txtLabelCodePict"), QStringLiteral("dmitem"));
    c.setText(QStringLiteral("lblLabelDescTextPict"), QStringLiteral("Item"));
    c.setText(QStringLiteral("txtLabelLenPict"), QStringLiteral("4"));
    c.setText(QStringLiteral("txtLabelHghtPict"), QStringLiteral("2"));

    // Empties code, texts and search text and sets the sizes to 0 x 1, not 0 x 0: the height of a
    // label without a text is still 1.
    sheet.mResetLabelProps();
    QCOMPARE(fieldState(c), QStringLiteral("|0|1||0|1||"));
    QCOMPARE(c.listIndex(QStringLiteral("cboLabelPosition")), 0);

    // The group's reset differs from the other two: it clears the frame and tab texts and keeps
    // the code.
    sheet.mResetGroupLabelProps();
    QCOMPARE(c.text(QStringLiteral("txtGroupLabelCode")), QStringLiteral("dmgrp.ovw"));
    QCOMPARE(c.text(QStringLiteral("lblGroupFrameDescText")), QString());
    QCOMPARE(c.text(QStringLiteral("lblGroupTabDescText")), QString());

    // Works on the picture as the field's reset does on the field, the code included.
    sheet.mResetPictLabelProps();
    for (const auto &[control, text] :
         {std::pair {"txtLabelCodePict", ""}, {"lblLabelDescTextPict", ""},
          {"txtLabelLenPict", "0"}, {"txtLabelHghtPict", "1"}})
        QCOMPARE(c.text(QString::fromLatin1(control)), QString::fromLatin1(text));
    QCOMPARE(c.listIndex(QStringLiteral("cboLabelPosPict")), 0);
    // A reset asks the host nothing.
    QCOMPARE(labelCalls(), QStringList());
}

// ---- Search by description ---------------------------------------------------------------

namespace {

// The description is padded to 70 characters, and the 17 blanks hold the place of the code that is
// found. A text of 71 characters would not fit its argument.
QString searchCall(const QString &text)
{
    return QStringLiteral("search.existing.labels(\"2\",\"dm\",\"%1\",\"%2\",0,70,0)")
        .arg(text.leftJustified(70), blanks(17));
}

} // namespace

void TestLabels::fieldSearch_data()
{
    QTest::addColumn<FieldBoxes>("boxes");
    QTest::addColumn<bool>("mainTable");
    QTest::addColumn<QStringList>("calls"); // after the search's own
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("after");

    const QString moUnknown = QStringLiteral("3.10/48 Multi-occurrence||");
    // The search for "Order" finds dmorno at 5 x 1, so the SO boxes change from 20 to 5. Whether
    // the MO follows depends on the sizes from before the search: 12 against 20 here, so it is
    // looked up by itself.
    FieldBoxes zeroMO;
    zeroMO.code.clear();
    zeroMO.lengthSO = QStringLiteral("20");
    zeroMO.lengthMO = QStringLiteral("0");
    zeroMO.maxDispLen = QStringLiteral("12");
    zeroMO.search = QStringLiteral("Order");
    QTest::newRow("unlinked MO 0 asks the display length 12")
        << zeroMO << true << QStringList {getLabel(QStringLiteral("dmorno"), 12, 1)}
        << QStringList {moUnknown} << "dmorno|5|1|Order|0|1||";

    // 25 x 1, a size dmorno does not have.
    FieldBoxes heights = zeroMO;
    // The SO starts at 20 x 2 and the MO at 25 x 1. The box's 25 is larger than the display length
    // of 12 and is asked as it stands.
    heights.heightSO = QStringLiteral("2");
    heights.lengthMO = QStringLiteral("25");
    QTest::newRow("the heights differ: the MO looked up by itself")
        << heights << true << QStringList {getLabel(QStringLiteral("dmorno"), 25, 1)}
        << QStringList {moUnknown} << "dmorno|5|1|Order|25|1||";

    QTest::newRow("no main table: only the code and the SO change")
        << heights << false << QStringList {} << QStringList {} << "dmorno|5|1|Order|25|1||";

    // Both lengths are 0 before the search, so the MO follows and takes the text. Its length stays
    // 0, where the look-up by code would have put in the display length.
    FieldBoxes linkedZero = zeroMO;
    linkedZero.lengthSO = QStringLiteral("0");
    linkedZero.linked = true;
    linkedZero.maxDispLen = QStringLiteral("35");
    QTest::newRow("linked MO 0 follows the SO and stays 0")
        << linkedZero << true << QStringList {} << QStringList {} << "dmorno|5|1|Order|0|1|Order|";

    // The MO box holds 3, but its display length of 5 equals the SO length, so it follows and its
    // box becomes 5.
    FieldBoxes follows = zeroMO;
    follows.lengthSO = QStringLiteral("5");
    follows.lengthMO = QStringLiteral("3");
    follows.maxDispLen = QStringLiteral("5");
    QTest::newRow("the MO follows the SO: its length and text")
        << follows << true << QStringList {} << QStringList {} << "dmorno|5|1|Order|5|1|Order|";
}

void TestLabels::fieldSearch()
{
    QFETCH(FieldBoxes, boxes);
    QFETCH(bool, mainTable);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, messages);
    QFETCH(QString, after);

    if (!mainTable)
        gsMainTable.clear();
    PropertySheet &sheet = makeSheet();
    setField(boxes);
    expectShown(messages);

    sheet.mGetLabelDataWithDesc(boxes.search);
    // The search brings the SO's code, size and text by itself, so the calls after it belong to
    // the MO alone.
    QCOMPARE(labelCalls(), QStringList {searchCall(boxes.search)} + calls);
    QCOMPARE(m_messages->shown, messages);
    QCOMPARE(fieldState(*m_controls), after);
    QVERIFY(sheet.vars.mbLabelSearchDone);
    // The MO column's text of the warning is read with option 11.
    const QStringList texts = m_host.calls(QStringLiteral("get.label"))
                                  .filter(QStringLiteral("kxadv308.inmo"));
    // The column name is read for the warning alone: there must be such a call exactly when a
    // message is expected.
    QCOMPARE(texts.isEmpty(), messages.isEmpty());
    for (const QString &text : texts)
        QVERIFY2(text.endsWith(QLatin1String(",11)")), qPrintable(text));
}

void TestLabels::searchOnEachKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("search");
    // False for a text of 71 characters, one more than a description holds: the sheet reports it
    // as not found without asking the host.
    QTest::addColumn<bool>("asks"); // the search is sent
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("focus"); // "" where it was

    const QString longText(71, QLatin1Char('x'));
    QTest::newRow("group found") << "group" << "Order details" << true
                                 << "dmhdg.det||Order details|Order details" << "";
    // The search text is in small letters and finds "Item". The picture's length changes from 30
    // to the label's 4.
    QTest::newRow("picture found") << "picture" << "item" << true << "dmitem||Item|4|1" << "";
    for (const char *kind : {"field", "group", "picture"}) {
        QTest::addRow("%s, nothing found", kind) << kind << "Shipping" << true << "" << "code";
        QTest::addRow("%s, a text longer than any label's", kind)
            << kind << longText << false << "" << "code";
    }
}

void TestLabels::searchOnEachKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, search);
    QFETCH(bool, asks);
    QFETCH(QString, after);
    QFETCH(QString, focus);

    PropertySheet &sheet = makeSheet();
    setLookup(kind, QStringLiteral("dmold"), search, QStringLiteral("30"));
    const QString before = kindState(kind);
    // The focus is placed on a control that is neither a code box nor a search box, so a move to
    // the code box can be told from no move at all.
    m_controls->setFocus(QStringLiteral("cmdHelp"));
    const QString codeBox = kind == QLatin1String("field") ? QStringLiteral("txtLabelCode")
        : kind == QLatin1String("group")                   ? QStringLiteral("txtGroupLabelCode")
                                                           : QStringLiteral("txtLabelCodePict");
    // An empty "after" marks a row in which nothing is found; the state from before the search is
    // expected then, so old code, sizes, descriptions and search text all stay.
    const bool found = !after.isEmpty();
    if (!found)
        expectBox(QStringLiteral("qmrs0125"), 48, vbOK, {search});

    if (kind == QLatin1String("field"))
        sheet.mGetLabelDataWithDesc(search);
    else if (kind == QLatin1String("group"))
        sheet.mGetGroupLabelWithDesc(search);
    else
        sheet.mGetPictLabelWithDesc(search);

    const QStringList calls = labelCalls();
    // Kept apart from the check of the call's text, because first must not be used on an empty
    // list.
    QCOMPARE(calls.isEmpty(), !asks);
    if (asks)
        QCOMPARE(calls.first(), searchCall(search));
    QCOMPARE(kindState(kind), found ? after : before);
    QCOMPARE(m_messages->shown,
             found ? QStringList {} : QStringList {QStringLiteral("2.26/48 %1||").arg(search)});
    // A search without a result leads the user back to the code box of its own kind; a successful
    // one leaves the focus where it was.
    QCOMPARE(m_controls->activeControl(), focus.isEmpty() ? QStringLiteral("cmdHelp") : codeBox);
    // The kind's own search-done flag alone is raised.
    QCOMPARE(sheet.vars.mbLabelSearchDone, kind == QLatin1String("field"));
    QCOMPARE(sheet.vars.mbGroupLabelSearchDone, kind == QLatin1String("group"));
    QCOMPARE(sheet.vars.mbPictLabelSearchDone, kind == QLatin1String("picture"));
}

// Creates the one TestLabels object that serves all cases and runs its private slots. The moc file
// is included below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
