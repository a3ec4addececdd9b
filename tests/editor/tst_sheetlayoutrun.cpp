// The property sheet's controls as they stand in the shown window, opened
// from the main window on the demo form: on every kind of sheet and every
// page of the field sheet, each shown control lies inside its frame at no
// less than its least height, no two shown controls of a frame overlap,
// and the rows of a frame follow each other without a gap, also when the
// rules hide controls (the picture's size rows, the drag-and-drop box) or
// show the default value's list in place of its box; Tab moves through the
// controls in the order they stand on the screen.

#include "EditorRunFixture.h"

#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "validation/SheetInventory.h"
#include "properties/WidgetSheetControls.h"

#include <QApplication>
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

private:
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

    frm_QuillmarEditor &w = f.open();
    w.show();
    w.tvwGroups().setSelectedItem(w.tvwGroups().node(key));
    w.mShowProperties();
    auto *dialog = w.findChild<PropertySheetDialog *>(QString::fromLatin1(kSheetWindowName));
    QVERIFY(dialog);
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    WidgetSheetControls &c = dialog->controls();
    c.setFocus(order.first());
    QCOMPARE(c.activeControl(), order.first());
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(c.activeControl(), order.at(i));
    }
}

QTEST_MAIN(TestSheetLayoutRun)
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

#include "tst_sheetlayoutrun.moc"
