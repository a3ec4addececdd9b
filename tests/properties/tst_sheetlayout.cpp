// The arrangement of the sheet's controls inside their containers: every
// control that lies in a frame has exactly one place, in the arrangement of
// its own frame; no name is placed that the frame does not hold; and the
// cells of a frame's grid never overlap, apart from the controls that stand
// side by side in one cell and the one that lies over another.

#include "validation/SheetInventory.h"
#include "properties/SheetLayout.h"

#include <QHash>
#include <QRect>
#include <QSet>
#include <QtTest>

using namespace qme;

namespace {

// The grid area of a cell: rows down, columns across, the rest of the row
// reaching to the last column.
QRect areaOf(const SheetLayoutCell &cell)
{
    const int span = cell.columnSpan == kSheetRestOfRow ? kSheetLayoutColumns - cell.column
                                                        : cell.columnSpan;
    return QRect(cell.column, cell.row, span, cell.rowSpan);
}

} // namespace

class TestSheetLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyFramedControlHasOnePlace();
    void everyPlacedNameLiesInItsFrame();
    void cellsDoNotOverlap_data();
    void cellsDoNotOverlap();
};

void TestSheetLayout::everyFramedControlHasOnePlace()
{
    QHash<QString, int> places;
    QHash<QString, QString> placedIn;
    for (const SheetLayout &layout : sheetLayouts()) {
        for (const SheetLayoutCell &cell : layout.cells) {
            const QString name = QString::fromLatin1(cell.control);
            ++places[name];
            placedIn.insert(name, QString::fromLatin1(layout.container));
        }
    }
    int framed = 0;
    for (const SheetControlRow &row : sheetInventory()) {
        if (QLatin1String(row.container) == QLatin1String(kSheetWindowName))
            continue;
        ++framed;
        const QString name = QString::fromLatin1(row.name);
        QVERIFY2(places.value(name) == 1,
                 qPrintable(QStringLiteral("%1 has %2 places").arg(name).arg(places.value(name))));
        QCOMPARE(placedIn.value(name), QString::fromLatin1(row.container));
    }
    // Nothing is placed beyond the framed controls.
    QCOMPARE(places.size(), framed);
}

void TestSheetLayout::everyPlacedNameLiesInItsFrame()
{
    QSet<QString> arranged;
    for (const SheetLayout &layout : sheetLayouts()) {
        const QString container = QString::fromLatin1(layout.container);
        QVERIFY2(!arranged.contains(container), qPrintable(container + QStringLiteral(" twice")));
        arranged.insert(container);
        const SheetControlRow *frame = findSheetControl(container);
        QVERIFY2(frame, qPrintable(container));
        QVERIFY(frame->kind == SheetControlKind::Frame || frame->kind == SheetControlKind::BorderlessFrame);
        QCOMPARE(findSheetLayout(container), &layout);
        for (const SheetLayoutCell &cell : layout.cells) {
            const SheetControlRow *row = findSheetControl(QString::fromLatin1(cell.control));
            QVERIFY2(row, cell.control);
            QCOMPARE(QString::fromLatin1(row->container), container);
        }
    }
    // Every frame that holds controls has an arrangement.
    for (const SheetControlRow &row : sheetInventory()) {
        if (QLatin1String(row.container) != QLatin1String(kSheetWindowName))
            QVERIFY2(arranged.contains(QString::fromLatin1(row.container)), row.container);
    }
    QCOMPARE(findSheetLayout(u"frm_Properties"), nullptr);
}

void TestSheetLayout::cellsDoNotOverlap_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(sheetLayouts().size()); ++i)
        QTest::newRow(sheetLayouts()[i].container) << i;
}

void TestSheetLayout::cellsDoNotOverlap()
{
    QFETCH(int, index);
    const SheetLayout &layout = sheetLayouts()[index];
    // The grid's items: one per cell that a control opens, the controls
    // beside it sharing its area.
    QHash<int, QRect> items; // by row * 100 + column
    for (const SheetLayoutCell &cell : layout.cells) {
        const QRect area = areaOf(cell);
        QVERIFY2(cell.row >= 0 && cell.column >= 0 && area.width() >= 1 && area.height() >= 1, cell.control);
        QVERIFY2(area.right() < kSheetLayoutColumns, cell.control);
        const int anchor = cell.row * 100 + cell.column;
        if (cell.over || items.contains(anchor)) {
            // Beside or over another control: the same area as that one.
            QVERIFY2(items.contains(anchor), cell.control);
            QCOMPARE(items.value(anchor), area);
            continue;
        }
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            QVERIFY2(!it.value().intersects(area), cell.control);
        items.insert(anchor, area);
    }
}

QTEST_GUILESS_MAIN(TestSheetLayout)
#include "tst_sheetlayout.moc"
