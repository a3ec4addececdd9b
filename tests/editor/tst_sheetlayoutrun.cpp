// The property sheet's controls as they stand in the shown window, opened
// from the main window on the demo form: on every kind of sheet and every
// page of the field sheet, each shown control lies inside its frame at no
// less than its least height, no two shown controls of a frame overlap,
// and the rows of a frame follow each other without a gap, also when the
// rules hide controls (the picture's size rows, the drag-and-drop box) or
// show the default value's list in place of its box; Tab moves through the
// controls in the order they stand on the screen; the control the rules
// show in a place that two share is the one the mouse and the keys reach
// there.

#include "EditorRunFixture.h"

#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "validation/SheetInventory.h"
#include "properties/WidgetSheetControls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

using namespace qme;
using namespace qme::test;

namespace {

// More than the rows' spacing and less than the smallest row: a row whose
// controls are all hidden would leave at least its own height.
constexpr int kLargestGap = 10;

struct Interval
{
    int top;
    int bottom;
};

} // namespace

class TestSheetLayoutRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void shownControlsFitTheirFrames_data();
    void shownControlsFitTheirFrames();
    void tabFollowsTheScreen_data();
    void tabFollowsTheScreen();
    void readOnlyZoomButtonsShowTheirState();
    void defaultValueShownInItsPlace_data();
    void defaultValueShownInItsPlace();

private:
    PropertySheetDialog *openActive(const QString &key);

    EditorRunFixture f;
};

void TestSheetLayoutRun::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
}

void TestSheetLayoutRun::cleanup()
{
    f.tearDown();
}

// The sheet of the node of key, opened from the shown main window and
// active; null when it does not open or does not become active.
PropertySheetDialog *TestSheetLayoutRun::openActive(const QString &key)
{
    frm_QuillmarEditor &w = f.open();
    w.show();
    w.tvwGroups().setSelectedItem(w.tvwGroups().node(key));
    w.mShowProperties();
    auto *dialog = w.findChild<PropertySheetDialog *>(QString::fromLatin1(kSheetWindowName));
    if (!dialog)
        return nullptr;
    dialog->activateWindow();
    return QTest::qWaitForWindowActive(dialog) ? dialog : nullptr;
}

void TestSheetLayoutRun::shownControlsFitTheirFrames_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("hide");
    QTest::addColumn<QStringList>("show");

    QTest::newRow("form") << "g_0" << 0 << QStringList() << QStringList();
    QTest::newRow("group") << "g_1" << 0 << QStringList() << QStringList();
    for (int page = 1; page <= 7; ++page)
        QTest::addRow("field page %d", page) << "f_2" << page << QStringList() << QStringList();
    QTest::newRow("field, the default value's list") << "f_2" << 1 << QStringList {"txtDefaultValue"}
                                                      << QStringList {"cboDefaultValue"};
    QTest::newRow("field of an enumerated domain") << "f_5" << 1 << QStringList() << QStringList();
    QTest::newRow("field, without the values shown for reading")
        << "f_2" << 1
        << QStringList {"lblFieldIdLabel", "lblFieldId", "lblUUIDLabel", "lblUUID", "lblCommandLabel",
                        "lblCommand"}
        << QStringList();
    QTest::newRow("field, without the table's default") << "f_2" << 1
        << QStringList {"chkDefault", "lblTableDefault", "lblTableDefaultVal"} << QStringList();
    QTest::newRow("picture") << "p_14" << 0 << QStringList() << QStringList();
    QTest::newRow("picture, without its size rows")
        << "p_14" << 0
        << QStringList {"lblPictureWidth", "txtPictureWidth", "lblPictureHeight", "txtPictureHeight"}
        << QStringList();
    QTest::newRow("picture, without drag and drop and behind")
        << "p_14" << 0 << QStringList {"chkDragDropPict", "chkImmediateBehindPict"} << QStringList();
}

void TestSheetLayoutRun::shownControlsFitTheirFrames()
{
    QFETCH(QString, key);
    QFETCH(int, page);
    QFETCH(QStringList, hide);
    QFETCH(QStringList, show);

    frm_QuillmarEditor &w = f.open();
    w.show();
    NodeTree &tree = w.tvwGroups();
    QVERIFY2(tree.node(key), qPrintable(key));
    tree.setSelectedItem(tree.node(key));
    w.mShowProperties();
    auto *dialog = w.findChild<PropertySheetDialog *>(QString::fromLatin1(kSheetWindowName));
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    WidgetSheetControls &c = dialog->controls();
    if (page > 0)
        c.setValue(QStringLiteral("tabProperties"), page);
    for (const QString &name : std::as_const(hide))
        c.setVisible(name, false);
    for (const QString &name : std::as_const(show))
        c.setVisible(name, true);
    QCoreApplication::processEvents();

    // The shown controls of every shown frame, by frame.
    QHash<QString, QList<QWidget *>> shown;
    for (const SheetControlRow &row : sheetInventory()) {
        const QString container = QString::fromLatin1(row.container);
        if (container == QLatin1String(kSheetWindowName) || !c.widget(container)->isVisible())
            continue;
        QWidget *widget = c.widget(QString::fromLatin1(row.name));
        if (widget->isVisible())
            shown[container].append(widget);
    }
    QVERIFY(!shown.isEmpty());
    for (const QString &name : std::as_const(hide))
        QVERIFY(!c.widget(name)->isVisible());

    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        const QWidget *frame = c.widget(it.key());
        const QList<QWidget *> &widgets = *it;
        QList<Interval> rows;
        for (int i = 0; i < widgets.size(); ++i) {
            const QRect place = widgets[i]->geometry();
            const QString where = QStringLiteral("%1 at %2,%3 %4x%5 in %6 %7x%8")
                                      .arg(widgets[i]->objectName())
                                      .arg(place.x())
                                      .arg(place.y())
                                      .arg(place.width())
                                      .arg(place.height())
                                      .arg(it.key())
                                      .arg(frame->width())
                                      .arg(frame->height());
            QVERIFY2(frame->rect().contains(place), qPrintable(where));
            // Not squashed below the least height it needs.
            QVERIFY2(!place.isEmpty() && place.height() >= widgets[i]->minimumSizeHint().height(),
                     qPrintable(where));
            for (int j = i + 1; j < widgets.size(); ++j) {
                QVERIFY2(!place.intersects(widgets[j]->geometry()),
                         qPrintable(where + QStringLiteral(" overlaps ") + widgets[j]->objectName()));
            }
            rows.append({place.top(), place.bottom()});
        }
        // The rows the shown controls fill, from the top down.
        std::sort(rows.begin(), rows.end(), [](const Interval &a, const Interval &b) { return a.top < b.top; });
        int bottom = rows.front().bottom;
        for (const Interval &row : std::as_const(rows)) {
            QVERIFY2(row.top - bottom <= kLargestGap,
                     qPrintable(QStringLiteral("%1: a gap of %2 pixels above %3")
                                    .arg(it.key())
                                    .arg(row.top - bottom)
                                    .arg(row.top)));
            bottom = std::max(bottom, row.bottom);
        }
    }
    dialog->sheet().cmdCancel_Click();
}

void TestSheetLayoutRun::tabFollowsTheScreen_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("order");

    // From the first box of the sheet, Tab after Tab. The field is a table
    // field, whose domain boxes are disabled and passed over.
    QTest::newRow("field, general page")
        << "f_1"
        << QStringList {"txtFieldName", "cmdFieldNameZoom", "txtElement", "cboFieldType", "chkDefault"};
    QTest::newRow("group")
        << "g_1"
        << QStringList {"txtLabelSearchGroups", "cmdLabelSearchGroups", "txtGroupLabelCode",
                        "cmdGroupLabelsZoom"};
}

void TestSheetLayoutRun::tabFollowsTheScreen()
{
    QFETCH(QString, key);
    QFETCH(QStringList, order);

    PropertySheetDialog *dialog = openActive(key);
    QVERIFY(dialog);
    WidgetSheetControls &c = dialog->controls();
    c.setFocus(order.first());
    QCOMPARE(c.activeControl(), order.first());
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(c.activeControl(), order.at(i));
    }
}

// Read-only mode leaves only the label zooms usable; the others are drawn
// as disabled: their magnifying glass in grey, not in the black of a
// button that can be pressed.
void TestSheetLayoutRun::readOnlyZoomButtonsShowTheirState()
{
    frm_QuillmarEditor &w = f.open(QStringLiteral("r"));
    QVERIFY(!w.programEnded());
    w.tvwGroups().setSelectedItem(w.tvwGroups().node(QStringLiteral("f_1")));
    w.mShowProperties();
    auto *dialog = w.findChild<PropertySheetDialog *>(QStringLiteral("frm_Properties"));
    QVERIFY(dialog);
    // The darkest grey of the picture the button shows in its state.
    const auto darkest = [](const QToolButton *button) {
        const QImage picture = button->icon()
                                   .pixmap(button->iconSize(), button->isEnabled() ? QIcon::Normal
                                                                                  : QIcon::Disabled)
                                   .toImage();
        int lowest = 255;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) > 200)
                    lowest = std::min(lowest, qGray(picture.pixel(x, y)));
        return lowest;
    };
    const QStringList zooms {"cmdFieldNameZoom", "cmdDomainZoom", "cmdLabelsZoom",
                             "cmdMessageZoom", "cmdZoomSearchDesc", "cmdZoomFieldZoom",
                             "cmdZoomSessionTable"};
    for (const QString &zoom : zooms) {
        const auto *button = qobject_cast<QToolButton *>(dialog->controls().widget(zoom));
        QVERIFY2(button, qPrintable(zoom));
        const bool usable = zoom == QLatin1String("cmdLabelsZoom");
        QCOMPARE(button->isEnabled(), usable);
        if (usable)
            QVERIFY2(darkest(button) < 64, qPrintable(zoom));
        else
            QVERIFY2(darkest(button) > 128, qPrintable(zoom));
    }
    dialog->sheet().cmdCancel_Click();
}

// The default value's box and the list of an enumerated domain's
// constants share one place. The one the rules show stands there: the
// mouse finds it at its middle and at its right end, and the other one
// neither shows nor takes a click there. The list of the status field is
// reached by Shift+Tab from "Use default", opened by a click on its arrow,
// and a constant picked in it by the mouse or by the keys puts its name
// into the default value.
void TestSheetLayoutRun::defaultValueShownInItsPlace_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("other");

    QTest::newRow("enumerated domain") << "f_5" << "cboDefaultValue" << "txtDefaultValue";
    QTest::newRow("string domain") << "f_2" << "txtDefaultValue" << "cboDefaultValue";
}

void TestSheetLayoutRun::defaultValueShownInItsPlace()
{
    QFETCH(QString, key);
    QFETCH(QString, shown);
    QFETCH(QString, other);

    PropertySheetDialog *dialog = openActive(key);
    QVERIFY(dialog);
    WidgetSheetControls &c = dialog->controls();
    c.setValue(QStringLiteral("tabProperties"), 1);
    QCoreApplication::processEvents();

    QWidget *frame = c.widget(QStringLiteral("fraDefault"));
    QWidget *control = c.widget(shown);
    QVERIFY(control->isVisible());
    QVERIFY(!control->visibleRegion().isEmpty());
    // The widget a mouse at a point of the control meets, and the point in
    // that widget.
    const auto under = [&](const QPoint &point) {
        const QPoint inFrame = control->mapTo(frame, point);
        QWidget *there = frame->childAt(inFrame);
        return std::pair {there, there ? there->mapFrom(frame, inFrame) : QPoint()};
    };
    const QPoint middle = control->rect().center();
    const QPoint rightEnd(control->width() - 6, control->height() / 2);
    for (const QPoint &point : {middle, rightEnd}) {
        QWidget *there = under(point).first;
        QVERIFY2(there && (there == control || control->isAncestorOf(there)),
                 qPrintable(QStringLiteral("%1 at %2,%3 of %4")
                                .arg(there ? there->metaObject()->className() : "nothing")
                                .arg(point.x())
                                .arg(point.y())
                                .arg(shown)));
    }
    // The rules' own states are as they set them: the box stays visible to
    // them also where the list stands over it.
    QVERIFY(c.visible(shown));
    QCOMPARE(c.visible(QStringLiteral("txtDefaultValue")), true);
    if (shown == QLatin1String("txtDefaultValue")) {
        QVERIFY(!c.visible(other));
        dialog->sheet().cmdCancel_Click();
        return;
    }

    auto *list = qobject_cast<QComboBox *>(control);
    QVERIFY(list);
    QVERIFY(c.enabled(shown));
    QCOMPARE(c.value(QStringLiteral("chkDefault")), 1);
    QCOMPARE(c.text(other), QStringLiteral("dmstat.open"));
    QCOMPARE(list->currentText(), QStringLiteral("Open"));

    // Shift+Tab from "Use default" goes into the list, not the box.
    c.setFocus(QStringLiteral("chkDefault"));
    QCOMPARE(c.activeControl(), QStringLiteral("chkDefault"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(c.activeControl(), shown);

    // The mouse: a click on the arrow opens the list, a click on an entry
    // picks it.
    const auto [arrow, atArrow] = under(rightEnd);
    QTest::mouseClick(arrow, Qt::LeftButton, Qt::NoModifier, atArrow);
    QTRY_VERIFY(list->view()->isVisible());
    const QModelIndex closed = list->model()->index(list->findText(QStringLiteral("Closed")), 0);
    QVERIFY(closed.isValid());
    QWidget *entries = list->view()->viewport();
    QWidget *popup = entries->window();
    const QPoint entry = list->view()->visualRect(closed).center();
    // The release of the click that opened the list picks nothing for a
    // moment; a move across the entries ends that moment as a hand does.
    // The moves go to the pop-up's window and leave the cursor where it is:
    // a disabled box of the next sheet under the cursor would open its help.
    QTest::mouseMove(popup->windowHandle(), entries->mapTo(popup, entry + QPoint(0, -12)));
    QTest::mouseMove(popup->windowHandle(), entries->mapTo(popup, entry));
    QTest::mouseClick(entries, Qt::LeftButton, Qt::NoModifier, entry);
    QTRY_VERIFY(!list->view()->isVisible());
    QCOMPARE(list->currentText(), QStringLiteral("Closed"));
    QCOMPARE(c.text(other), QStringLiteral("dmstat.closed"));

    // The keys: Up picks the entry above.
    QCOMPARE(c.activeControl(), shown);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(list->currentText(), QStringLiteral("Released"));
    QCOMPARE(c.text(other), QStringLiteral("dmstat.released"));
    dialog->sheet().cmdCancel_Click();
}

QTEST_MAIN(TestSheetLayoutRun)
#include "tst_sheetlayoutrun.moc"
