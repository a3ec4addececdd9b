// The preview window's geometry rules without a window: the scroll bars,
// the corner filler and the widening beside the vertical bar, the scrolling
// keys and the way a scroll value moves the content frame.

#include "preview/PreviewGeometry.h"

#include <QtTest>

using namespace qme;

namespace {

constexpr qint32 kBar = 255; // 17 pixels
constexpr qint32 kBorderWidth = 60;
constexpr qint32 kBorderHeight = 300;

PreviewResizeInput window(qint32 width, qint32 height, qint32 contentWidth, qint32 contentHeight)
{
    PreviewResizeInput in;
    in.windowWidth = width;
    in.windowHeight = height;
    in.contentWidth = contentWidth;
    in.contentHeight = contentHeight;
    in.barThickness = kBar;
    in.borderWidth = kBorderWidth;
    in.borderHeight = kBorderHeight;
    return in;
}

} // namespace

class tst_PreviewGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void barsNeeded_data();
    void barsNeeded();
    void barPlaces();
    void keys_data();
    void keys();
    void contentMapping();
};

void tst_PreviewGeometry::barsNeeded_data()
{
    QTest::addColumn<qint32>("width");
    QTest::addColumn<qint32>("height");
    QTest::addColumn<qint32>("contentWidth");
    QTest::addColumn<qint32>("contentHeight");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<qint32>("finalWidth");

    // The first fixture's window: the content fits.
    QTest::newRow("content fits") << 3130 << 2110 << 3080 << 1760 << false << false << 3130;
    // Taller than the screen: the window widens beside the vertical bar.
    QTest::newRow("taller") << 3050 << 12000 << 3000 << 15000 << true << false
                            << 3000 + kBar + kBorderWidth;
    // Wider only: the horizontal bar alone, no filler.
    QTest::newRow("wider") << 12000 << 950 << 15000 << 600 << false << true << 12000;
    // Both ways: the window widens beyond the screen beside the vertical
    // bar, and then the content fits its width.
    QTest::newRow("both ways") << 12000 << 12000 << 15000 << 15000 << true << false
                               << 15000 + kBar + kBorderWidth;
}

void tst_PreviewGeometry::barsNeeded()
{
    QFETCH(qint32, width);
    QFETCH(qint32, height);
    QFETCH(qint32, contentWidth);
    QFETCH(qint32, contentHeight);
    QFETCH(bool, vertical);
    QFETCH(bool, horizontal);
    QFETCH(qint32, finalWidth);
    const PreviewResizeResult r = gPreviewResize(window(width, height, contentWidth, contentHeight));
    QCOMPARE(r.vScrollNeeded, vertical);
    QCOMPARE(r.hScrollNeeded, horizontal);
    QCOMPARE(r.fillerVisible, vertical);
    QCOMPARE(r.windowWidth, finalWidth);
    // The fixed point: one more Resize changes nothing.
    PreviewResizeInput again = window(r.windowWidth, height, contentWidth, contentHeight);
    again.vScrollVisible = r.vScrollNeeded;
    again.hScrollVisible = r.hScrollNeeded;
    const PreviewResizeResult same = gPreviewResizeOnce(again);
    QCOMPARE(same.windowWidth, r.windowWidth);
    QCOMPARE(same.vScrollNeeded, r.vScrollNeeded);
    QCOMPARE(same.hScrollNeeded, r.hScrollNeeded);
}

void tst_PreviewGeometry::barPlaces()
{
    const PreviewResizeResult r = gPreviewResizeOnce(window(6000, 4000, 100, 100));
    QCOMPARE(r.vScroll.left, 6000 - kBar - kBorderWidth);
    QCOMPARE(r.vScroll.top, 0);
    QCOMPARE(r.hScroll.top, 4000 - kBar - kBorderHeight);
    QCOMPARE(r.hScroll.left, 0);
    QCOMPARE(r.filler.width, kBar + kBorderWidth + 300);
    QCOMPARE(r.filler.height, kBar + kBorderHeight + 300);
    // The bars stop 300 twips short of the corner.
    QCOMPARE(r.hScroll.width, 6000 - r.filler.width);
    QCOMPARE(r.vScroll.height, 4000 - r.filler.height);
    QCOMPARE(r.filler.left, r.vScroll.left);
    QCOMPARE(r.filler.top, r.hScroll.top);
    // A window smaller than the filler: bars of length 0.
    const PreviewResizeResult tiny = gPreviewResizeOnce(window(200, 200, 100, 100));
    QCOMPARE(tiny.hScroll.width, 0);
    QCOMPARE(tiny.vScroll.height, 0);
}

void tst_PreviewGeometry::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<qint32>("vBefore");
    QTest::addColumn<qint32>("hBefore");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<qint32>("vAfter");
    QTest::addColumn<qint32>("hAfter");
    QTest::newRow("Home") << int(Qt::Key_Home) << 40 << 30 << true << 0 << 30;
    QTest::newRow("End") << int(Qt::Key_End) << 40 << 30 << true << 100 << 30;
    QTest::newRow("Page Up at 10") << int(Qt::Key_PageUp) << 10 << 0 << true << 0 << 0;
    QTest::newRow("Page Up at 50") << int(Qt::Key_PageUp) << 50 << 0 << true << 30 << 0;
    QTest::newRow("Page Down at 90") << int(Qt::Key_PageDown) << 90 << 0 << true << 100 << 0;
    QTest::newRow("Page Down at 0") << int(Qt::Key_PageDown) << 0 << 0 << true << 20 << 0;
    QTest::newRow("Up at 3") << int(Qt::Key_Up) << 3 << 0 << true << 0 << 0;
    QTest::newRow("Down at 98") << int(Qt::Key_Down) << 98 << 0 << true << 100 << 0;
    QTest::newRow("Down at 40") << int(Qt::Key_Down) << 40 << 0 << true << 45 << 0;
    QTest::newRow("Left at 3") << int(Qt::Key_Left) << 0 << 3 << true << 0 << 0;
    QTest::newRow("Left at 50") << int(Qt::Key_Left) << 0 << 50 << true << 0 << 45;
    QTest::newRow("Right at 97") << int(Qt::Key_Right) << 0 << 97 << true << 0 << 100;
    QTest::newRow("Right at 50") << int(Qt::Key_Right) << 7 << 50 << true << 7 << 55;
    QTest::newRow("other key") << int(Qt::Key_A) << 40 << 30 << false << 40 << 30;
}

void tst_PreviewGeometry::keys()
{
    QFETCH(int, key);
    QFETCH(qint32, vBefore);
    QFETCH(qint32, hBefore);
    QFETCH(bool, handled);
    QFETCH(qint32, vAfter);
    QFETCH(qint32, hAfter);
    const PreviewKeyResult r = gPreviewKey(key, vBefore, hBefore);
    QCOMPARE(r.handled, handled);
    QVERIFY(!r.close);
    QCOMPARE(r.vValue, vAfter);
    QCOMPARE(r.hValue, hAfter);
    QVERIFY(gPreviewKey(Qt::Key_Escape, 0, 0).close);
}

void tst_PreviewGeometry::contentMapping()
{
    // D = content height - bar height, less the other bar while it is hidden.
    QCOMPARE(glPreviewContentTop(40, 15000, 11000, kBar, false),
             qRound(-0.4 * (15000 - 11000 - kBar)));
    QCOMPARE(glPreviewContentTop(40, 15000, 11000, kBar, true), qRound(-0.4 * (15000 - 11000)));
    QCOMPARE(glPreviewContentTop(0, 15000, 11000, kBar, false), 0);
    QCOMPARE(glPreviewContentTop(100, 15000, 11000, kBar, true), -4000);
    QCOMPARE(glPreviewContentLeft(50, 20000, 9000, kBar, true), -5500);
    // -5372.5 goes to the even whole twip.
    QCOMPARE(glPreviewContentLeft(50, 20000, 9000, kBar, false), -5372);
    // A half twip goes to the even one.
    QCOMPARE(glPreviewContentLeft(1, 150, 0, 0, true), -2);
    QCOMPARE(glPreviewContentLeft(5, 1010, 0, 0, true), -50);
}

QTEST_MAIN(tst_PreviewGeometry)
#include "tst_geometry.moc"
