// The checks of the label boxes over the sheet's controls in memory and the
// simulated host with a fresh dictionary per case: the size boxes' label
// texts and the host calls they make (none for a size left unchanged); the
// label codes with the sheet's look-ups and resets recorded, so that what
// the check itself changes shows; the group's column count; the search
// boxes; and what a refusal puts back when the last accepted value belongs
// to another record.

#include "CheckHostFixture.h"
#include "DesignBuilder.h"
#include "FakeSheetCallbacks.h"
#include "model/HostFill.h"
#include "platform/NodeTree.h"
#include "properties/PropertySheet.h"
#include "validation/LabelChecks.h"
#include "validation/OldValues.h"
#include "validation/PropertyChecks.h"
#include "validation/SetBackValues.h"
#include "validation/globals.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

const QString kCode = QStringLiteral("txtLabelCode");
const QString kLengthSO = QStringLiteral("txtLabelLengthSO");
const QString kHeightSO = QStringLiteral("txtLabelHeightSO");
const QString kLengthMO = QStringLiteral("txtLabelLengthMO");
const QString kHeightMO = QStringLiteral("txtLabelHeightMO");
// This one and kLabelOnly are check boxes: the tests set and read them as numbers with setValue()
// and value(), the others as texts.
const QString kLink = QStringLiteral("chkLinkLabLenToDispLen");
const QString kLabelOnly = QStringLiteral("chkNoControl");
const QString kPictCode = QStringLiteral("txtLabelCodePict");
const QString kPictLength = QStringLiteral("txtLabelLenPict");
const QString kPictHeight = QStringLiteral("txtLabelHghtPict");
const QString kGroupCode = QStringLiteral("txtGroupLabelCode");
const QString kGroupCols = QStringLiteral("txtGroupCols");

// Written into the description labels before a size check. It lets a row tell a description that
// was left alone from one that was emptied, which would otherwise look the same.
const QString kShownBefore = QStringLiteral("shown before");
const QStringList kDescriptions
    = {QStringLiteral("lblLabelDescSOText"), QStringLiteral("lblLabelDescMOText"),
       QStringLiteral("lblLabelDescTextPict")};

// The size checks by box name.
bool checkSize(SheetControls &c, const QString &box)
{
    if (box == kLengthSO)
        return mbValidateLabelLengthSO(c);
    if (box == kHeightSO)
        return mbValidateLabelHeightSO(c);
    if (box == kLengthMO)
        return mbValidateLabelLengthMO(c);
    if (box == kHeightMO)
        return mbValidateLabelHeightMO(c);
    if (box == kPictLength)
        return mbValidateLabelLenPict(c);
    // The last size is taken for a name that matches none of the tests above, so a misspelled box
    // name in a row would run the picture height check instead of being reported.
    return mbValidateLabelHghtPict(c);
}

// The counterpart of checkSize(), with the boxes in the same order; a new size box has to be added
// to both. It returns the address, so sizes() can set the noted value before the check and read it
// again afterwards.
QString *notedSize(const QString &box)
{
    if (box == kLengthSO)
        return &gsOldLabelLengthSO;
    if (box == kHeightSO)
        return &gsOldLabelHeightSO;
    if (box == kLengthMO)
        return &gsOldLabelLengthMO;
    if (box == kHeightMO)
        return &gsOldLabelHeightMO;
    if (box == kPictLength)
        return &gsOldLabelLenPict;
    return &gsOldLabelHghtPict;
}

// The arguments of a label look-up as the call log shows them.
QString labelCall(const QString &code, int length, int height)
{
    // The code is padded to 17 characters, so dmamnt gets 11 blanks, and 70 blanks follow as the
    // next argument. Each further arg() fills the lowest marker left: the length goes to %3 and
    // the height to %4, so the two calls must not change places.
    return QStringLiteral("get.label(\"2\",\"dm\",\"%1\",\"%2\",%3,%4,1,0,1)")
        .arg(code.leftJustified(17), QString(70, QLatin1Char(' ')))
        .arg(length)
        .arg(height);
}

} // namespace

class TestLabelChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sizes_data();
    void sizes();
    void fieldLabelCode_data();
    void fieldLabelCode();
    void newCodeLinksTheMoLengthThroughTheSheet_data();
    void newCodeLinksTheMoLengthThroughTheSheet();
    void groupLabelCode_data();
    void groupLabelCode();
    void pictureLabelCode_data();
    void pictureLabelCode();
    void pictureCodeAcceptedIsWhatARefusalPutsBack();
    void codeNotAnsweredStaysAsTyped_data();
    void codeNotAnsweredStaysAsTyped();
    void groupColumns_data();
    void groupColumns();
    void groupColumnsAcrossGroups();
    void searchBoxesAreEmptied_data();
    void searchBoxesAreEmptied();

private:
    // Valid only between init() and cleanup(), as the controls belong to the fixture that is set
    // up and torn down there.
    SheetControls &c() { return *m_fixture.controls; }
    // The calls into the sheet, without the display-length reads.
    QStringList sheetCalls() const;

    CheckHostFixture m_fixture;
    std::unique_ptr<FakeSheetCallbacks> m_sheet;
};

void TestLabelChecks::init()
{
    QVERIFY2(m_fixture.setUp(), qPrintable(m_fixture.reason()));
    // Created after the fixture and, in cleanup(), destroyed before it, so the controls are there
    // for as long as the sheet is.
    m_sheet = std::make_unique<FakeSheetCallbacks>();
}

void TestLabelChecks::cleanup()
{
    m_sheet.reset();
    m_fixture.tearDown();
}

// Works on a copy, so the recorded list itself stays complete. The reads of the display length
// change nothing in the sheet, and leaving them out keeps the expected lists from depending on how
// often a check reads it.
QStringList TestLabelChecks::sheetCalls() const
{
    QStringList calls = m_sheet->calls;
    calls.removeAll(QStringLiteral("mCalculateFieldLength"));
    return calls;
}

// ---- Sizes -----------------------------------------------------------------------------

void TestLabelChecks::sizes_data()
{
    // QVariantMap carries the few boxes in which a row differs from the common start in sizes().
    // The type of each value matters there: a number goes to a check box, a text to a text box.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("noted");
    QTest::addColumn<QString>("typed");
    // Boxes that differ from the field "dmamnt" 6 x 1 in both views, linked
    // off, display length 12, and the picture "dmitem" 4 x 1. The label
    // "dmamnt" exists in the lengths 6, 12 (as long as the field) and 20.
    QTest::addColumn<QVariantMap>("setup");
    QTest::addColumn<QString>("boxAfter");
    QTest::addColumn<QString>("moLengthAfter");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("descBox");
    QTest::addColumn<QString>("desc");

    const QString so = QStringLiteral("lblLabelDescSOText");
    const QString mo = QStringLiteral("lblLabelDescMOText");
    const QString pict = QStringLiteral("lblLabelDescTextPict");
    const QString amount = QStringLiteral("dmamnt");

    // The typed 6 equals the noted 6, so there is no call, and the description still shows the
    // text from before.
    QTest::newRow("SO length left unchanged: nothing asked") << kLengthSO << "6"
                                                             << "6" << QVariantMap() << "6"
                                                             << "6"
                                                             << "" << so << kShownBefore;
    QTest::newRow("SO length changed: asked with the SO height")
        << kLengthSO << "6"
        << "20" << QVariantMap() << "20"
        << "6" << labelCall(amount, 20, 1) << so << "Amount";
    // A label has one text for each size, so changing the height asks with the length as well.
    // That is read from its own box, here 20, and not from a noted value.
    QTest::newRow("SO height changed: asked with the SO length")
        << kHeightSO << "2"
        << "1" << QVariantMap {{kLengthSO, "20"}} << "1"
        << "6" << labelCall(amount, 20, 1) << so << "Amount";
    // A length of 0 means no label text, so the description is emptied. In the next two rows,
    // without a code or without a length, it is left as it was.
    QTest::newRow("length 0: empty text, nothing asked") << kLengthSO << "6"
                                                         << "0" << QVariantMap() << "0"
                                                         << "6"
                                                         << "" << so << "";
    QTest::newRow("no label code: nothing asked") << kLengthSO << "6"
                                                  << "20" << QVariantMap {{kCode, ""}} << "20"
                                                  << "6"
                                                  << "" << so << kShownBefore;
    // The empty text differs from the noted 6 and is accepted and noted, but it gives no length to
    // ask with.
    QTest::newRow("emptied box: nothing asked") << kLengthSO << "6"
                                                << "" << QVariantMap() << ""
                                                << "6"
                                                << "" << so << kShownBefore;
    // The four conditions are a height of 1, the link off, a length above 0 and one below the
    // display length. Then 8 is raised to 12, written into the box and used for the look-up, which
    // finds a text in that length.
    QTest::newRow("MO of one line shorter than the field: the field's length, written back")
        << kLengthMO << "6"
        << "8" << QVariantMap() << "12"
        << "12" << labelCall(amount, 12, 1) << mo << "Amount";
    // 15 is more than 12, so it is asked for as typed. The label has no text in that length, and
    // the description is emptied instead of keeping the earlier one.
    QTest::newRow("MO of one line longer than the field stays")
        << kLengthMO << "6"
        << "15" << QVariantMap() << "15"
        << "15" << labelCall(amount, 15, 1) << mo << "";
    // With a height of 2 the label is not bound to the length of the field, so 8 is kept and sent
    // although it is less than 12.
    QTest::newRow("MO of two lines stays") << kLengthMO << "6"
                                           << "8" << QVariantMap {{kHeightMO, "2"}} << "8"
                                           << "8" << labelCall(amount, 8, 2) << mo << "";
    QTest::newRow("MO linked: its own length") << kLengthMO << "6"
                                               << "8" << QVariantMap {{kLink, 1}} << "8"
                                               << "8" << labelCall(amount, 8, 1) << mo << "";
    // 0 is below the display length as well but is not raised to 12. The test for 0 has to come
    // before the one for a short label.
    QTest::newRow("MO length 0: nothing asked") << kLengthMO << "6"
                                                << "0" << QVariantMap() << "0"
                                                << "0"
                                                << "" << mo << "";
    // The look-up uses the same raised length of 12, yet the length box keeps its 8: only the
    // check of the length itself may write there.
    QTest::newRow("MO height: asked with the MO length, not written back")
        << kHeightMO << "2"
        << "1" << QVariantMap {{kLengthMO, "8"}} << "1"
        << "8" << labelCall(amount, 12, 1) << mo << "Amount";
    QTest::newRow("picture length changed")
        << kPictLength << "20"
        << "4" << QVariantMap() << "4"
        << "6" << labelCall(QStringLiteral("dmitem"), 4, 1) << pict << "Item";
    // The blanks around the code are removed for the look-up only. With them the padded argument
    // would begin with a blank and name another label.
    QTest::newRow("picture code asked for without its blanks")
        << kPictLength << "20"
        << "4" << QVariantMap {{kPictCode, " dmitem "}} << "4"
        << "6" << labelCall(QStringLiteral("dmitem"), 4, 1) << pict << "Item";
    // Blanks alone count as no code. The typed 4 is replaced by 0, the call is left out, and the
    // noted 20 stays as it was.
    QTest::newRow("no picture code: length 0") << kPictLength << "20"
                                               << "4" << QVariantMap {{kPictCode, "  "}} << "0"
                                               << "6"
                                               << "" << pict << kShownBefore;
    // The height falls back to 1 and not to 0, as the length does in the row above.
    QTest::newRow("no picture code: height 1") << kPictHeight << "1"
                                               << "3" << QVariantMap {{kPictCode, ""}} << "1"
                                               << "6"
                                               << "" << pict << kShownBefore;
}

void TestLabelChecks::sizes()
{
    QFETCH(QString, box);
    QFETCH(QString, noted);
    QFETCH(QString, typed);
    QFETCH(QVariantMap, setup);
    QFETCH(QString, boxAfter);
    QFETCH(QString, moLengthAfter);
    QFETCH(QString, asked);
    QFETCH(QString, descBox);
    QFETCH(QString, desc);

    // The common start for the rows. The order matters: these values first, then the differences
    // of the row, then the noted size and, last, the typed text, so a later step may overwrite an
    // earlier one but not the other way round.
    c().setText(kCode, QStringLiteral("dmamnt"));
    for (const QString &size : {kLengthSO, kLengthMO})
        c().setText(size, QStringLiteral("6"));
    for (const QString &size : {kHeightSO, kHeightMO, kPictHeight})
        c().setText(size, QStringLiteral("1"));
    c().setText(kPictCode, QStringLiteral("dmitem"));
    c().setText(kPictLength, QStringLiteral("4"));
    for (const QString &label : kDescriptions)
        c().setText(label, kShownBefore);
    // The display length the sheet reports to the checks. The MO rows are built around it: 8 is
    // shorter than 12 and 15 is longer.
    m_sheet->fieldLength = 12;
    for (auto it = setup.cbegin(); it != setup.cend(); ++it) {
        // Tells check boxes from text boxes by the type alone. A height written as a number in a
        // row instead of as a quoted text would be set as a value and not as the text the check
        // reads.
        if (it.value().typeId() == QMetaType::Int)
            c().setValue(it.key(), it.value().toInt());
        else
            c().setText(it.key(), it.value().toString());
    }
    *notedSize(box) = noted;
    c().setText(box, typed);
    m_fixture.forget();

    // The size checks answer true in each of these rows, also where they correct or reset the box;
    // none of them holds the user back.
    QVERIFY(checkSize(c(), box));
    QCOMPARE(c().text(box), boxAfter);
    // Compared in the SO and picture rows too, where it shows that these checks leave the MO
    // length alone.
    QCOMPARE(c().text(kLengthMO), moLengthAfter);
    QCOMPARE(c().text(descBox), desc);
    QCOMPARE(m_fixture.calls(), asked.isEmpty() ? QStringList() : QStringList {asked});
    // The last accepted value takes the box's text, except where a missing
    // picture code reset the box.
    const bool pictureReset
        = box.endsWith(QLatin1String("Pict")) && c().text(kPictCode).trimmed().isEmpty();
    // A reset picture box is not noted, so the noted value and the box differ afterwards: in the
    // row for the length the box holds 0 while 20 stays noted.
    QCOMPARE(*notedSize(box), pictureReset ? noted : boxAfter);
    QCOMPARE(m_fixture.messages(), QStringList());
}

// ---- Label codes -----------------------------------------------------------------------

void TestLabelChecks::fieldLabelCode_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("lengthSO");
    QTest::addColumn<QString>("lengthMO");
    QTest::addColumn<int>("labelOnly");
    // What the recorded sheet answers for the look-up: 1 for a label that exists and 0 for one
    // that does not. The host is not asked in this test.
    QTest::addColumn<qint32>("found");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("lengthSOAfter");
    QTest::addColumn<int>("linkAfter");
    QTest::addColumn<QStringList>("calls");

    const QString old = QStringLiteral("dmorno");
    const QString amount = QStringLiteral("dmamnt");
    // The order is part of the expectation: the label is read first, and the boxes are enabled
    // according to the result only after that.
    const QStringList lookUpAndEnable = {"mlGetLabelData 1", "mEnableFields 1"};

    // Both lengths are 0, so the new code gets an SO length of 20 and the link box is checked.
    // This happens before the look-up, which needs a length to find a text.
    QTest::newRow("new code without lengths: SO 20, MO linked")
        << old << amount << "0"
        << "0" << 0 << 1 << true << amount << "20" << 1 << lookUpAndEnable;
    // The refusal undoes nothing: code, length and link stay. What is missing compared with the
    // row above is the enabling of the boxes and the noting of the code.
    QTest::newRow("unknown new code: kept as typed, 20 and the link stay")
        << old << amount << "0"
        << "0" << 0 << 0 << false << amount << "20" << 1 << QStringList {"mlGetLabelData 1"};
    QTest::newRow("new code with its lengths: they stay")
        << old << amount << "6"
        << "6" << 0 << 1 << true << amount << "6" << 0 << lookUpAndEnable;
    QTest::newRow("unchanged: nothing looked up")
        << amount << amount << "6"
        << "6" << 0 << 1 << true << amount << "6" << 0 << QStringList {"mEnableFields 1"};
    QTest::newRow("emptied: the label reset")
        << old << ""
        << "6"
        << "6" << 0 << 1 << true << ""
        << "6" << 0 << QStringList {"mResetLabelProps", "mEnableFields 1"};
    // This row and the one for an unchanged blank belong together. The comparison with the last
    // code comes first, so a blank that is new is looked up like any other code.
    QTest::newRow("one blank is a new code") << old << " "
                                             << "6"
                                             << "6" << 0 << 1 << true << " "
                                             << "6" << 0 << lookUpAndEnable;
    // Here the blank equals the last code, so there is no look-up, and the check then treats it as
    // an empty code and resets the label.
    QTest::newRow("unchanged blank: the label reset")
        << " "
        << " "
        << "6"
        << "6" << 0 << 1 << true << " "
        << "6" << 0 << QStringList {"mResetLabelProps", "mEnableFields 1"};
    // The check box changes only the argument of the enabling call, from 1 to 0, and the unchanged
    // code is again not looked up.
    QTest::newRow("label only: the fields enabled as without a domain")
        << amount << amount << "6"
        << "6" << 1 << 1 << true << amount << "6" << 0 << QStringList {"mEnableFields 0"};
}

void TestLabelChecks::fieldLabelCode()
{
    QFETCH(QString, last);
    QFETCH(QString, typed);
    QFETCH(QString, lengthSO);
    QFETCH(QString, lengthMO);
    QFETCH(int, labelOnly);
    QFETCH(qint32, found);
    QFETCH(bool, accepted);
    QFETCH(QString, box);
    QFETCH(QString, lengthSOAfter);
    QFETCH(int, linkAfter);
    QFETCH(QStringList, calls);

    gsOldLabelCode = last;
    c().setText(kCode, typed);
    c().setText(kLengthSO, lengthSO);
    c().setText(kLengthMO, lengthMO);
    c().setValue(kLabelOnly, labelOnly);
    m_sheet->labelDataAnswer = found;
    // The look-up sees the lengths the check gave the new code.
    QStringList seenByTheLookUp;
    // Lengths and link have to be in the boxes when the sheet reads the label. The final values
    // alone would not show whether they were set before or after the call, so the hook copies them
    // during it.
    m_sheet->onGetLabelData = [&](bool) {
        seenByTheLookUp << c().text(kLengthSO) << QString::number(c().value(kLink));
        return found;
    };

    QCOMPARE(mbValidateLabelCode(c()), accepted);
    QCOMPARE(c().text(kCode), box);
    QCOMPARE(c().text(kLengthSO), lengthSOAfter);
    QCOMPARE(c().value(kLink), linkAfter);
    QCOMPARE(sheetCalls(), calls);
    QCOMPARE(gsOldLabelCode, accepted ? typed : last);
    // The list is empty in the rows that make no look-up, and there is nothing to compare for
    // them.
    if (!seenByTheLookUp.isEmpty())
        QCOMPARE(seenByTheLookUp, (QStringList {lengthSOAfter, QString::number(linkAfter)}));
}

// The sheet's own rules: checking the link box puts the field's display
// length into the MO length and checks that box for the new code before the
// code's texts are read; the box is then locked. An unknown code is warned
// of by the sheet's look-up and stays in the box as typed, unnoted, and
// the lengths the new code was given stay.
void TestLabelChecks::newCodeLinksTheMoLengthThroughTheSheet_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("a label of the package") << "dmamnt" << true << "dmamnt" << QStringList();
    // The look-up reports a code it cannot find in the SO size.
    QTest::newRow("an unknown label")
        << "dmnope" << false << "dmnope" << QStringList {"3.10 Single occurrence||"};
}

void TestLabelChecks::newCodeLinksTheMoLengthThroughTheSheet()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, box);
    QFETCH(QStringList, shown);

    // Gives up the recorded sheet before the real one is installed further down, so that its
    // installation and its end do not get mixed up with those of the local sheet.
    m_sheet.reset();
    NodeTree tree;
    DesignBuilder design(tree);
    design.field(design.form(), 1, 10);
    // The field needs a domain for its display length. The field built here has index 1, and
    // mlIndex below points the sheet at the same one.
    DesignBuilder::fieldAt(1).nDomainIndex = design.domain(QStringLiteral("orno"), 6);
    PropertySheet sheet(c(), [] { return QSize(12000, 12000); });
    sheet.vars.mlIndex = 1;
    // The earlier sheet and controls are kept for putting back, as the ones installed here are
    // locals or belong to this row. The checks are installed as well, because the nested check of
    // the MO length runs through them.
    SheetCallbacks *previousSheet = installSheetCallbacks(&sheet);
    SheetControls *previousControls = installSheetControls(&c());
    PropertyChecks checks;
    installSheetChecks(&checks);

    c().setText(QStringLiteral("txtDomainPackage"), QStringLiteral("dm"));
    c().setText(QStringLiteral("txtMaxDispLen"), QStringLiteral("10"));
    c().setText(kCode, QStringLiteral("dmorno"));
    c().setText(kLengthSO, QStringLiteral("0"));
    c().setText(kHeightSO, QStringLiteral("1"));
    c().setText(kLengthMO, QStringLiteral("0"));
    c().setText(kHeightMO, QStringLiteral("1"));
    // Notes dmorno as the accepted code while it is in the box. The typed code may follow only
    // after this, or the check would take it for unchanged.
    gSaveOldValues(c(), QStringLiteral("Field &Properties"));
    c().setText(kCode, typed);
    m_fixture.forget();

    // The answer is only stored here. A failing QCOMPARE leaves the function at once, so comparing
    // before the three calls below would leave the program pointing at a sheet and checks that no
    // longer exist.
    const bool answer = mbValidateLabelCode(c());

    installSheetChecks(nullptr);
    installSheetControls(previousControls);
    installSheetCallbacks(previousSheet);

    QCOMPARE(answer, accepted);
    QCOMPARE(c().text(kCode), box);
    QCOMPARE(m_fixture.messages(), shown);
    // Both lengths began at 0. SO gets the fixed 20, while MO gets the 10 of txtMaxDispLen through
    // the link, also for the unknown code.
    QCOMPARE(c().text(kLengthSO), QStringLiteral("20"));
    QCOMPARE(c().value(kLink), 1);
    QCOMPARE(c().text(kLengthMO), QStringLiteral("10"));
    QVERIFY(!c().enabled(kLengthMO));
    const QStringList calls = m_fixture.calls(QStringLiteral("get.label"));
    // Makes sure that the two positions read below exist, and prints the whole list of calls if
    // they do not. More than two calls are allowed.
    QVERIFY2(calls.size() >= 2, qPrintable(calls.join(QLatin1Char('\n'))));
    // The nested MO check first, with the linked length; then the SO label.
    QCOMPARE(calls.at(0), labelCall(typed, 10, 1));
    QCOMPARE(calls.at(1), labelCall(typed, 20, 1));
    QCOMPARE(gsOldLabelCode, accepted ? typed : QStringLiteral("dmorno"));
    // The linked length was checked and accepted on its own, so it is noted even in the row where
    // the code itself is refused.
    QCOMPARE(gsOldLabelLengthMO, QStringLiteral("10"));
}

void TestLabelChecks::groupLabelCode_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint32>("found");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("calls");

    const QString old = QStringLiteral("dmgrp.ovw");
    const QString details = QStringLiteral("dmgrp.det");
    QTest::newRow("new code") << old << details << 1 << true << details
                              << QStringList {"mlGetGroupLabelData"};
    // Unlike the code of a field, which stays as typed, an unknown group code is replaced by the
    // last accepted one.
    QTest::newRow("unknown: the earlier code back")
        << old << details << 0 << false << old << QStringList {"mlGetGroupLabelData"};
    QTest::newRow("unchanged") << old << old << 1 << true << old << QStringList();
    // An empty code is accepted without a look-up, and the texts that belonged to the earlier code
    // are reset.
    QTest::newRow("emptied: texts reset")
        << old << "" << 1 << true << "" << QStringList {"mResetGroupLabelProps"};
}

void TestLabelChecks::groupLabelCode()
{
    QFETCH(QString, last);
    QFETCH(QString, typed);
    QFETCH(qint32, found);
    QFETCH(bool, accepted);
    QFETCH(QString, box);
    QFETCH(QStringList, calls);

    gsOldGroupLabelCode = last;
    c().setText(kGroupCode, typed);
    m_sheet->groupLabelDataAnswer = found;
    QCOMPARE(mbValidateGroupLabelCode(c()), accepted);
    QCOMPARE(c().text(kGroupCode), box);
    QCOMPARE(sheetCalls(), calls);
    QCOMPARE(gsOldGroupLabelCode, accepted ? typed : last);
}

void TestLabelChecks::pictureLabelCode_data()
{
    // The code this picture's sheet was filled with, and the code accepted
    // last on whichever picture.
    QTest::addColumn<QString>("filled");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("length");
    QTest::addColumn<qint32>("found");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("lengthAfter");
    QTest::addColumn<QStringList>("calls");

    const QString item = QStringLiteral("dmitem");
    const QString other = QStringLiteral("dmother");
    // The sheet was filled with dmitem, while dmother was accepted last, perhaps on another
    // picture. The refusal gives back the first; the second would put a foreign label on this
    // picture.
    QTest::newRow("unknown: this picture's code back, not the last accepted")
        << item << other << "dmnope"
        << "4" << 0 << false << item << "4" << QStringList {"mlGetPictLabelData"};
    // The length of 20 is given before the look-up, as for a field, and is not taken back when the
    // code is refused, although the code is.
    QTest::newRow("unknown with length 0: the 20 stays")
        << item << other << "dmnope"
        << "0" << 0 << false << item << "20" << QStringList {"mlGetPictLabelData"};
    // Nothing has been accepted yet, so even the code with which the sheet was filled counts as
    // new. The filled code serves only for putting back, not for deciding whether to look up.
    QTest::newRow("the first check of a run looks the code up")
        << item << "" << item << "4" << 1 << true << item << "4"
        << QStringList {"mlGetPictLabelData"};
    QTest::newRow("the code accepted last: nothing looked up")
        << item << item << item << "4" << 1 << true << item << "4" << QStringList();
    QTest::newRow("emptied: the picture label reset")
        << item << item << ""
        << "4" << 1 << true << ""
        << "4" << QStringList {"mResetPictLabelProps"};
}

void TestLabelChecks::pictureLabelCode()
{
    QFETCH(QString, filled);
    QFETCH(QString, last);
    QFETCH(QString, typed);
    QFETCH(QString, length);
    QFETCH(qint32, found);
    QFETCH(bool, accepted);
    QFETCH(QString, box);
    QFETCH(QString, lengthAfter);
    QFETCH(QStringList, calls);

    c().setText(kPictCode, filled);
    // Notes the text the box holds at this moment, so it stands between the filled and the typed
    // code.
    gNoteSetBackValues(c(), QStringLiteral("Picture &Properties"));
    gsOldPictLabelCode = last;
    c().setText(kPictCode, typed);
    c().setText(kPictLength, length);
    m_sheet->pictLabelDataAnswer = found;

    QCOMPARE(mbValidateLabelCodePict(c()), accepted);
    QCOMPARE(c().text(kPictCode), box);
    QCOMPARE(c().text(kPictLength), lengthAfter);
    QCOMPARE(sheetCalls(), calls);
    // Two values are kept side by side. This one decides whether the next check looks the code up,
    // and the one in the line below is what a refusal puts into the box. An acceptance sets both,
    // and a refusal changes neither.
    QCOMPARE(gsOldPictLabelCode, accepted ? typed : last);
    QCOMPARE(gsSetBack(kPictCode), accepted ? typed : filled);
}

void TestLabelChecks::pictureCodeAcceptedIsWhatARefusalPutsBack()
{
    c().setText(kPictCode, QStringLiteral("dmitem"));
    gNoteSetBackValues(c(), QStringLiteral("Picture &Properties"));
    c().setText(kPictCode, QStringLiteral("dmamnt"));
    // Accepted with the answer the recorded sheet gives unless told otherwise. From here on a
    // refusal has to give back dmamnt and no longer dmitem.
    QVERIFY(mbValidateLabelCodePict(c()));

    m_sheet->pictLabelDataAnswer = 0;
    c().setText(kPictCode, QStringLiteral("dmnope"));
    QVERIFY(!mbValidateLabelCodePict(c()));
    QCOMPARE(c().text(kPictCode), QStringLiteral("dmamnt"));

    // The next picture, filled without a label.
    c().setText(kPictCode, QString());
    // A new fill replaces the value to put back, here with the empty text. The last line of the
    // test shows that the code accepted on the picture before is still noted all the same.
    gNoteSetBackValues(c(), QStringLiteral("Picture &Properties"));
    c().setText(kPictCode, QStringLiteral("dmnope"));
    QVERIFY(!mbValidateLabelCodePict(c()));
    QCOMPARE(c().text(kPictCode), QString());
    QCOMPARE(gsOldPictLabelCode, QStringLiteral("dmamnt"));
}

// ---- Group columns ---------------------------------------------------------------------

// A look-up that got no answer (the host refused it, or the dictionary was
// in use) says nothing about the code: the check refuses it for now, and
// the box keeps the code as typed for another try, the last accepted code
// unchanged. An answer that the code is unknown puts the earlier group or
// picture code back; the field's code stays as typed there too.
void TestLabelChecks::codeNotAnsweredStaysAsTyped_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("after");
    const QString typed = QStringLiteral("dmtyped");
    const QString last = QStringLiteral("dmlast");
    // Gives two rows for each of the three boxes. The field's code is expected to stay as typed in
    // both, so only the group and picture rows tell a missing answer from a negative one.
    for (const QString &box : {kCode, kGroupCode, kPictCode}) {
        QTest::addRow("%s, not answered", qPrintable(box)) << box << false << typed;
        QTest::addRow("%s, answered unknown", qPrintable(box))
            << box << true << (box == kCode ? typed : last);
    }
}

void TestLabelChecks::codeNotAnsweredStaysAsTyped()
{
    QFETCH(QString, box);
    QFETCH(bool, answered);
    QFETCH(QString, after);
    const QString last = QStringLiteral("dmlast");
    // Both cases return 0, so the number alone cannot separate them. The difference is the note
    // that an answer was missed, which has to be made during the look-up for the check to see it
    // afterwards.
    const auto lookUp = [answered] {
        if (!answered)
            gNoteHostAnswerMissed();
        return 0;
    };
    // The hook for the field passes a flag that the other two do not have, so it needs a wrapper
    // that drops it.
    m_sheet->onGetLabelData = [lookUp](bool) { return lookUp(); };
    m_sheet->onGetGroupLabelData = lookUp;
    m_sheet->onGetPictLabelData = lookUp;
    gsOldLabelCode = last;
    gsOldGroupLabelCode = last;
    gsOldPictLabelCode = last;
    // The picture code is put back from the value noted at the fill and not from
    // gsOldPictLabelCode, so dmlast has to go through the box once.
    c().setText(kPictCode, last);
    gNoteSetBackValues(c(), QStringLiteral("Picture &Properties"));
    c().setText(box, QStringLiteral("dmtyped"));

    const bool accepted = box == kCode        ? mbValidateLabelCode(c())
                        : box == kGroupCode ? mbValidateGroupLabelCode(c())
                                            : mbValidateLabelCodePict(c());
    QVERIFY(!accepted);
    QCOMPARE(c().text(box), after);
    // The three noted codes are compared in each row, which also shows that the check of one box
    // does not touch the codes of the other two.
    QCOMPARE(gsOldLabelCode, last);
    QCOMPARE(gsOldGroupLabelCode, last);
    QCOMPARE(gsOldPictLabelCode, last);
}

void TestLabelChecks::groupColumns_data()
{
    QTest::addColumn<QString>("filled");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("box");

    // The group was filled with 3, while 2 was accepted last, on another group. The typed 0 is
    // refused and 3 comes back.
    QTest::newRow("0: this group's count back, not another group's") << "3"
                                                                     << "2"
                                                                     << "0" << false << "3";
    QTest::newRow("0 in the first check of a run: this group's count back") << "2"
                                                                            << ""
                                                                            << "0" << false << "2";
    QTest::newRow("a letter") << "3"
                              << "2"
                              << "x" << false << "3";
    // The whole text has to be a number. A conversion that stops at the first letter would read 2
    // here and accept it.
    QTest::newRow("a number with a letter after it") << "3"
                                                     << "2"
                                                     << "2x" << false << "3";
    QTest::newRow("below 0") << "3"
                             << "2"
                             << "-1" << false << "3";
    // An empty box is refused like a 0, in contrast to the label codes, where emptying the box is
    // accepted.
    QTest::newRow("emptied") << "3"
                             << "2"
                             << "" << false << "3";
    QTest::newRow("a positive number") << "3"
                                       << "2"
                                       << "4" << true << "4";
    QTest::newRow("unchanged") << "3"
                               << "3"
                               << "3" << true << "3";
}

void TestLabelChecks::groupColumns()
{
    QFETCH(QString, filled);
    QFETCH(QString, last);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, box);

    c().setText(kGroupCols, filled);
    gNoteSetBackValues(c(), QStringLiteral("Group &Properties"));
    // Set after the fill values were noted, so the two can differ as they do when the sheet of
    // another group was used before.
    gsOldGroupCols = last;
    c().setText(kGroupCols, typed);

    QCOMPARE(mbValidateGroupCols(c()), accepted);
    QCOMPARE(c().text(kGroupCols), box);
    // Also after a refusal: the text the box holds again.
    QCOMPARE(gsOldGroupCols, box);
    // The refusal is silent: the box simply shows the earlier count again, without a message.
    QCOMPARE(m_fixture.messages(), QStringList());
    // Compares the full list and not sheetCalls(), so not even a read of the display length is
    // allowed here.
    QCOMPARE(m_sheet->calls, QStringList());
}

// Two groups' sheets one after the other: the second gets its own count
// back, and the count the first accepted is what its refusal gives back.
void TestLabelChecks::groupColumnsAcrossGroups()
{
    c().setText(kGroupCols, QStringLiteral("3"));
    gNoteSetBackValues(c(), QStringLiteral("Group &Properties"));
    c().setText(kGroupCols, QStringLiteral("4"));
    // Accepting 4 also makes it the value to put back, so the 0 that follows brings back 4 and not
    // the 3 the sheet was filled with.
    QVERIFY(mbValidateGroupCols(c()));
    c().setText(kGroupCols, QStringLiteral("0"));
    QVERIFY(!mbValidateGroupCols(c()));
    QCOMPARE(c().text(kGroupCols), QStringLiteral("4"));

    c().setText(kGroupCols, QStringLiteral("2"));
    // Starts the second group with its own 2. Without this note the refusal below would give it
    // the 4 of the first group.
    gNoteSetBackValues(c(), QStringLiteral("Group &Properties"));
    c().setText(kGroupCols, QStringLiteral("0"));
    QVERIFY(!mbValidateGroupCols(c()));
    QCOMPARE(c().text(kGroupCols), QStringLiteral("2"));
}

void TestLabelChecks::searchBoxesAreEmptied_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("field") << "txtLabelSearchString";
    QTest::newRow("group") << "txtLabelSearchGroups";
}

void TestLabelChecks::searchBoxesAreEmptied()
{
    QFETCH(QString, box);
    c().setText(box, QStringLiteral("Amount"));
    // The box is passed by name, so one function serves both search boxes. It answers true, so
    // emptying the box does not count as a refusal.
    QVERIFY(mbClearLabelSearch(c(), box));
    QCOMPARE(c().text(box), QString());
}

QTEST_MAIN(TestLabelChecks)
#include "tst_labelchecks.moc"
