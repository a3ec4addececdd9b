// The property sheet's checks that ask the host (the message code, the zoom
// target as a session and as a menu with its parallel menus, the domain,
// the table-field name) while another program holds the editor's
// dictionary file exclusively, past the host's wait: OK waits once, one box
// says that the dictionary is in use, every box keeps what was typed, the
// field stays what it was, nothing is stored and the sheet stays open on
// the box. Once the lock is gone, OK checks and stores the typed value.

#include "LockWaits.h"
#include "SheetRun.h"
#include "TwoEditorsSupport.h"

#include "host/CallPath.h"
#include "host/globals.h"
#include "model/Items.h"
#include "model/globals.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "properties/WidgetSheetControls.h"
#include "vemosim/HostErrors.h"

#include <memory>

#include <QLineEdit>
#include <QTabBar>

using namespace qme;
using namespace qme::test;

namespace {

using HeldLock = DictionaryLockHolder::Lock;

const QString kWindow = QStringLiteral("frm_Properties");
const QString kTabs = QStringLiteral("tabProperties");
const QString kOtherConnection = QStringLiteral("another program");
// The host's wait for a lock.
constexpr int kBusyTimeout = 600;

// A box set to a value, as typing it sets it.
struct Typed
{
    QString box;
    QString text;
};

using TypedList = QList<Typed>;

// What a click of the sheet's button meets: nothing, another program's
// lock, or the host's refusal of the message look-up.
enum class Fault { None, Lock, MessageRefused };

} // namespace

Q_DECLARE_METATYPE(TypedList)
Q_DECLARE_METATYPE(Fault)

class TestSheetChecksInUse : public TwoEditorsTest
{
    Q_OBJECT

private Q_SLOTS:
    void init() { setUpRun(); }
    void cleanup()
    {
        leaveTheDictionaryFile();
        tearDownRun();
    }

    void hostCheckUnderALockKeepsWhatWasTyped_data();
    void hostCheckUnderALockKeepsWhatWasTyped();
    void iconLeftUnderALockKeepsItsName();
    void buttonRetriedStoresAsWithoutTheFault_data();
    void buttonRetriedStoresAsWithoutTheFault();

private:
    // The editor on the demo form over a dictionary file, the host waiting
    // kBusyTimeout ms for a lock; null when it could not be started.
    frm_QuillmarEditor *openOnADictionaryFile();
    // Another program takes an exclusive lock on that file (m_holder).
    bool lockDictionary();
    void leaveTheDictionaryFile();
    // The demo's f_2 on the sheet: its label code and its message retyped
    // as a user types them, then the button clicked; with a fault, once
    // under it (one box) and once more without it. The design is saved
    // then: its rows, or none when a step did not go as it should.
    QStringList typeClickAndSave(const QString &button, Fault fault);

    std::unique_ptr<QTemporaryDir> m_folder;
    QSqlDatabase m_other;
    std::unique_ptr<DictionaryLockHolder> m_holder;
};

frm_QuillmarEditor *TestSheetChecksInUse::openOnADictionaryFile()
{
    // The wait holds for the connections opened after it.
    sim::Dictionary::setBusyTimeout(kBusyTimeout);
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid())
        return nullptr;
    m_other = openDictionaryFile(*m_folder, kOtherConnection);
    if (!m_other.isOpen())
        return nullptr;
    frm_QuillmarEditor &w = f.open();
    if (w.programEnded())
        return nullptr;
    // The start-up's read snapshot ends.
    QCoreApplication::processEvents();
    return &w;
}

bool TestSheetChecksInUse::lockDictionary()
{
    m_holder = takeLock(*m_folder, HeldLock::Exclusive);
    if (!m_holder->held())
        qWarning("no lock: %s", qPrintable(m_holder->why()));
    return m_holder->held();
}

void TestSheetChecksInUse::leaveTheDictionaryFile()
{
    if (!m_folder)
        return;
    m_holder.reset();
    closeDictionaryFile(m_other, kOtherConnection);
    m_folder.reset();
    sim::Dictionary::setBusyTimeout(5000);
}

void TestSheetChecksInUse::hostCheckUnderALockKeepsWhatWasTyped_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("page"); // the page of the checked box
    // Set before the lock is taken, as the user prepares the sheet.
    QTest::addColumn<TypedList>("prepared");
    // Typed while the dictionary is locked; the last is the checked box.
    QTest::addColumn<TypedList>("typed");
    // What the field record holds once OK has stored the sheet.
    QTest::addColumn<QString>("stored");
    // The host's box that OK shows then as it does without a lock, with
    // its parameter; none when empty.
    QTest::addColumn<QStringList>("afterTheLock");
    // Given after that OK where the label the field then has lacks the
    // one-line multi-occurrence size of the field's length, which OK
    // refuses: the next OK stores.
    QTest::addColumn<TypedList>("toStore");

    QTest::newRow("message code")
        << "f_1" << 5 << TypedList {}
        << TypedList {{QStringLiteral("txtMessage"), QStringLiteral("dmord0001")}}
        << "message dmord0001" << QStringList() << TypedList {};
    QTest::newRow("zoom target, a session")
        << "f_2" << 6 << TypedList {}
        << TypedList {{QStringLiteral("txtFieldZoomTo"), QStringLiteral("dmord1120m000")}}
        << "zoom dmord1120m000" << QStringList() << TypedList {};
    QTest::newRow("zoom target, a menu with its parallel menus")
        << "f_2" << 6 << TypedList {{QStringLiteral("cboFieldZoom"), QStringLiteral("Menu")}}
        << TypedList {{QStringLiteral("txtZoomToParallelMenus"), QStringLiteral("2")},
                      {QStringLiteral("txtFieldZoomTo"), QStringLiteral("dmordordmenu1")}}
        << "zoom dmordordmenu1 2" << QStringList() << TypedList {};
    const Typed twoLines {QStringLiteral("txtLabelHeightMO"), QStringLiteral("2")};
    QTest::newRow("domain")
        << "f_6" << 1 << TypedList {{QStringLiteral("chkNoControl"), QStringLiteral("0")}}
        << TypedList {{QStringLiteral("txtDomainPackage"), QStringLiteral("dm")},
                      {QStringLiteral("txtDomainCode"), QStringLiteral("dsca")}}
        << "domain dmdsca"
        // The heading's MO label, linked to the display length by the
        // domain, is not known in that size: two lines high it is stored.
        << QStringList {QStringLiteral("qmrs0208"), QStringLiteral("Multi-occurrence")}
        << TypedList {twoLines};
    QTest::newRow("table-field name")
        << "f_4" << 1 << TypedList {}
        << TypedList {{QStringLiteral("txtFieldName"), QStringLiteral("dmcom010.cuno")}}
        << "name dmcom010.cuno"
        // The new name's label is not known in the field's MO size.
        << QStringList {QStringLiteral("qmrs0208"), QStringLiteral("Multi-occurrence")}
        << TypedList {twoLines};
}

void TestSheetChecksInUse::hostCheckUnderALockKeepsWhatWasTyped()
{
    QFETCH(QString, node);
    QFETCH(int, page);
    QFETCH(TypedList, prepared);
    QFETCH(TypedList, typed);
    QFETCH(QString, stored);
    QFETCH(QStringList, afterTheLock);
    QFETCH(TypedList, toStore);

    const InstalledPropertyChecks checks;
    frm_QuillmarEditor *run = openOnADictionaryFile();
    QVERIFY(run);
    PropertySheetDialog &dialog = openSheetDialog(*run, node);
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    PropertySheet &sheet = dialog.sheet();
    WidgetSheetControls &c = dialog.controls();
    const qint32 slot = glKeyIndex(node);
    const auto set = [&c](const Typed &value) {
        if (c.kind(value.box) == SheetControlKind::CheckBox)
            c.setValue(value.box, value.text.toInt());
        else
            c.setText(value.box, value.text);
    };
    for (const Typed &value : prepared)
        set(value);
    QVERIFY(f.platform->prompts.verifyAllShown());
    c.setValue(kTabs, page == 1 ? 2 : 1);
    QCOMPARE(f.platform->prompts.shown().size(), 0);

    // What the field's record holds of the stored value.
    const auto recordHolds = [&]() -> QString {
        const tField &field = gaFields[size_t(slot)];
        const QString kind = stored.section(QLatin1Char(' '), 0, 0);
        if (kind == QLatin1String("message"))
            return kind + QLatin1Char(' ') + field.sMessage;
        if (kind == QLatin1String("zoom")) {
            const QString target = kind + QLatin1Char(' ') + field.sZoomTo;
            return field.sZoomToParallelMenus.trimmed().isEmpty()
                           || field.sZoomToParallelMenus == QLatin1String("1")
                ? target
                : target + QLatin1Char(' ') + field.sZoomToParallelMenus;
        }
        if (kind == QLatin1String("domain")) {
            const qint16 domain = field.nDomainIndex;
            return kind + QLatin1Char(' ')
                + (domain > 0 && size_t(domain) < gaDomains.size()
                       ? gaDomains[size_t(domain)].sDomain
                       : QString());
        }
        return kind + QLatin1Char(' ') + field.sFieldName;
    };
    const QString before = recordHolds();
    QVERIFY(before != stored);
    const bool tableFieldBefore = sheet.vars.mbCurrentIsTableField;
    const QString domainBefore = c.text(QStringLiteral("txtDomainCode"));
    const bool designChanged = gbDesignChanged;

    QVERIFY(lockDictionary());
    for (const Typed &value : typed)
        set(value);
    f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    const LockWaits waits;
    sheet.sheetClick(QStringLiteral("cmdOk"));

    // One wait, one box, the sheet open on the checked box as typed.
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 1);
    QCOMPARE(waits.count(), quint64(1));
    QVERIFY(c.visible(kWindow));
    for (const Typed &value : typed)
        QCOMPARE(c.text(value.box), value.text);
    QCOMPARE(c.value(kTabs), page);
    QCOMPARE(c.activeControl(), typed.last().box);
    // Nothing stored, and the field is what it was.
    QCOMPARE(recordHolds(), before);
    QCOMPARE(gbDesignChanged, designChanged);
    QCOMPARE(sheet.vars.mbCurrentIsTableField, tableFieldBefore);
    if (typed.last().box == QLatin1String("txtFieldName"))
        QCOMPARE(c.text(QStringLiteral("txtDomainCode")), domainBefore);

    // The lock gone, OK checks the same values and stores them.
    QVERIFY(m_holder->release());
    if (!afterTheLock.isEmpty())
        f.expectHostBox(afterTheLock.first(), vbExclamation, vbOK, afterTheLock.mid(1));
    sheet.sheetClick(QStringLiteral("cmdOk"));
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 1 + (afterTheLock.isEmpty() ? 0 : 1));
    if (!toStore.isEmpty()) {
        // OK stays on the sheet.
        QVERIFY(c.visible(kWindow));
        for (const Typed &value : toStore)
            set(value);
        sheet.sheetClick(QStringLiteral("cmdOk"));
        QCOMPARE(f.platform->prompts.shown().size(), 2);
    }
    QVERIFY(!c.visible(kWindow));
    QCOMPARE(recordHolds(), stored);
}

// An icon name typed on the picture sheet and left while the dictionary is
// locked: one box, the name stays as typed with the focus back in its box,
// and the size boxes stay as they were. Left again once the lock is gone,
// the name is taken and its picture shown.
void TestSheetChecksInUse::iconLeftUnderALockKeepsItsName()
{
    const QString icon = QStringLiteral("txtIcon");
    const QString name = QStringLiteral("txtFieldNamePict");
    const InstalledPropertyChecks checks;
    frm_QuillmarEditor *run = openOnADictionaryFile();
    QVERIFY(run);
    PropertySheetDialog &dialog = openSheetDialog(*run, QStringLiteral("p_14"));
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    WidgetSheetControls &c = dialog.controls();
    QCOMPARE(c.text(icon), QStringLiteral("ordlogo"));
    const QStringList sizes {QStringLiteral("txtPictureWidth"), QStringLiteral("txtPictureHeight")};
    QStringList sizesBefore;
    for (const QString &box : sizes)
        sizesBefore << c.text(box) << QString::number(c.enabled(box));

    c.widget(icon)->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(c.activeControl(), icon);
    auto *line = qobject_cast<QLineEdit *>(c.widget(icon));
    QVERIFY(line);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("ordtruck"));

    QVERIFY(lockDictionary());
    f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    c.widget(name)->setFocus(Qt::TabFocusReason);
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 1);
    QTRY_COMPARE(c.activeControl(), icon);
    QCOMPARE(c.text(icon), QStringLiteral("ordtruck"));
    QStringList sizesAfter;
    for (const QString &box : sizes)
        sizesAfter << c.text(box) << QString::number(c.enabled(box));
    QCOMPARE(sizesAfter, sizesBefore);

    QVERIFY(m_holder->release());
    const qsizetype mark = f.callMark();
    c.widget(name)->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(c.activeControl(), name);
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 1);
    QCOMPARE(c.text(icon), QStringLiteral("ordtruck"));
    // Asked and taken: its picture is fetched for the preview.
    const QStringList asked = f.calls({QStringLiteral("validate.iconname"), QStringLiteral("get.picture")}, mark);
    QCOMPARE(asked.size(), 2);
    QVERIFY2(asked.at(1).startsWith(QStringLiteral("get.picture(\"form_dm\",\"ordtruck\"")),
             qPrintable(asked.at(1)));
    dialog.sheet().cmdCancel_Click();
}

QStringList TestSheetChecksInUse::typeClickAndSave(const QString &button, Fault fault)
{
    const InstalledPropertyChecks checks;
    frm_QuillmarEditor *run = openOnADictionaryFile();
    if (!run)
        return {};
    PropertySheetDialog &dialog = openSheetDialog(*run, QStringLiteral("f_2"));
    dialog.activateWindow();
    if (!QTest::qWaitForWindowActive(&dialog))
        return {};
    WidgetSheetControls &c = dialog.controls();
    const auto clickTab = [&c](int tab) {
        auto *bar = qobject_cast<QTabBar *>(c.widget(kTabs));
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab - 1).center());
    };
    const auto retype = [&c](const QString &box, const QString &text) {
        c.widget(box)->setFocus(Qt::TabFocusReason);
        auto *line = qobject_cast<QLineEdit *>(c.widget(box));
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
        return c.text(box) == text;
    };
    const auto clickButton = [&c, &button]() {
        QWidget *widget = c.widget(button);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    };
    const QString message = QStringLiteral("dmord0001");
    const QString labelCode = QStringLiteral("dmcuno");

    clickTab(2);
    if (!retype(QStringLiteral("txtLabelCode"), labelCode))
        return {};
    clickTab(5);
    if (!retype(QStringLiteral("txtMessage"), message) || !f.platform->prompts.shown().isEmpty())
        return {};

    if (fault == Fault::Lock) {
        if (!lockDictionary())
            return {};
        f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    } else if (fault == Fault::MessageRefused) {
        f.host->injectHostError(kLibExtInt, QStringLiteral("get.message.vrc"), 1,
                                sim::HostError::Dictionary);
        f.platform->prompts.expectMessage(QStringLiteral("get.message.vrc("), vbCritical);
    }
    if (fault != Fault::None) {
        clickButton();
        f.host->clearInjections();
        // One box; the sheet open on the field with what was typed.
        if (!f.platform->prompts.verifyAllShown() || f.platform->prompts.shown().size() != 1
            || !c.visible(kWindow) || dialog.sheet().vars.mlIndex != 2
            || c.text(QStringLiteral("txtMessage")) != message
            || c.text(QStringLiteral("txtLabelCode")) != labelCode)
            return {};
        if (m_holder && !m_holder->release())
            return {};
        f.platform->prompts.clearShown();
    }
    clickButton();
    if (!f.platform->prompts.verifyAllShown() || !f.platform->prompts.shown().isEmpty())
        return {};
    if (c.visible(kWindow))
        dialog.sheet().cmdCancel_Click();
    run->mnuFSave_Click();
    if (!f.platform->prompts.shown().isEmpty())
        return {};
    return f.designRows();
}

void TestSheetChecksInUse::buttonRetriedStoresAsWithoutTheFault_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Fault>("fault");
    QTest::newRow("OK under a lock") << "cmdOk" << Fault::Lock;
    QTest::newRow("Next, the message look-up refused") << "cmdNext" << Fault::MessageRefused;
}

// A field's label code and message retyped, then OK or Next clicked while
// another program holds the dictionary, or while the host refuses the
// message look-up: one box, the sheet stays on the field as typed. The same
// button clicked again without the fault, and a Save, store the rows that
// the click without any fault stores.
void TestSheetChecksInUse::buttonRetriedStoresAsWithoutTheFault()
{
    QFETCH(QString, button);
    QFETCH(Fault, fault);
    const QStringList without = typeClickAndSave(button, Fault::None);
    QVERIFY(!without.isEmpty());
    leaveTheDictionaryFile();
    tearDownRun();
    setUpRun();
    const QStringList retried = typeClickAndSave(button, fault);
    QVERIFY(!retried.isEmpty());
    for (const QString &row : without)
        QVERIFY2(retried.contains(row), qPrintable(QStringLiteral("not stored: ") + row));
    QCOMPARE(retried, without);
}

QTEST_MAIN(TestSheetChecksInUse)
#include "tst_sheetchecksinuse.moc"
