/*
 * Holds the arithmetic of the preview's scrolling, free of widgets: where the bars and the corner
 * filler go, which bars are needed, how far the content is shifted for a bar value, and what a key
 * does to the two values. Lengths are twips. The functions keep no state, so the caller passes in
 * the last bar states and stores the result.
 */
#include "preview/PreviewGeometry.h"

#include <Qt>

#include <cmath>

namespace qme {

PreviewResizeResult gPreviewResizeOnce(const PreviewResizeInput &in)
{
    PreviewResizeResult out;
    out.windowWidth = in.windowWidth;
    const qint32 w = in.windowWidth;
    const qint32 h = in.windowHeight;
    const qint32 bar = in.barThickness;

    out.vScroll.width = bar;
    out.vScroll.top = 0;
    out.vScroll.left = w - bar - in.borderWidth;
    out.hScroll.height = bar;
    out.hScroll.left = 0;
    out.hScroll.top = h - bar - in.borderHeight;
    out.filler.height = bar + in.borderHeight + 300;
    out.filler.width = bar + in.borderWidth + 300;
    out.hScroll.width = qMax(0, w - out.filler.width);
    out.vScroll.height = qMax(0, h - out.filler.height);
    out.filler.left = out.vScroll.left;
    out.filler.top = out.hScroll.top;

    // The bar's thickness cancels out: with the vertical bar shown, content wider than the window
    // less its border needs the horizontal bar. With window 6000, bar 255 and border 120, left is
    // 5625; content 5900 gives 5645 and needs it, 5870 gives 5615 and does not.
    out.hScrollNeeded = in.contentWidth > w
        || (in.vScrollVisible && in.contentWidth - out.vScroll.width > out.vScroll.left);
    // Uses the horizontal result just found, so this order matters.
    out.vScrollNeeded = in.contentHeight > h
        || (out.hScrollNeeded && in.contentHeight - out.hScroll.height > out.hScroll.top);
    out.fillerVisible = out.vScrollNeeded;
    if (out.vScrollNeeded)
        out.windowWidth = in.contentWidth + out.vScroll.width + in.borderWidth;
    return out;
}

PreviewResizeResult gPreviewResize(PreviewResizeInput input)
{
    PreviewResizeResult out = gPreviewResizeOnce(input);
    // The widened window raises Resize again; the second run finds the
    // width right. A few more runs at most settle the bars.
    for (int run = 0; run < 4; ++run) {
        // Content 9000 by 8000 in a window 6000 by 4000, bar 255, borders 120: the first run needs
        // both bars and sets the width to 9375, the second drops the horizontal bar, the third
        // changes nothing and the loop ends.
        if (out.windowWidth == input.windowWidth && out.vScrollNeeded == input.vScrollVisible
            && out.hScrollNeeded == input.hScrollVisible)
            break;
        input.windowWidth = out.windowWidth;
        input.vScrollVisible = out.vScrollNeeded;
        input.hScrollVisible = out.hScrollNeeded;
        out = gPreviewResizeOnce(input);
    }
    return out;
}

namespace {

qint32 contentOffset(qint32 value, qint32 distance)
{
    // The product is formed in double because two 32-bit values could overflow. Value 0 gives 0,
    // the full value gives minus the distance.
    return qint32(std::nearbyint(-(double(value) * distance / kPreviewScrollMax)));
}

} // namespace

qint32 glPreviewContentLeft(qint32 value, qint32 contentWidth, qint32 hScrollWidth,
                            qint32 vScrollWidth, bool vScrollVisible)
{
    // At the full value the content's right edge meets the end of the horizontal bar, or lies one
    // bar thickness further when no vertical bar takes that space.
    const qint32 distance = contentWidth - hScrollWidth - (vScrollVisible ? 0 : vScrollWidth);
    return contentOffset(value, distance);
}

qint32 glPreviewContentTop(qint32 value, qint32 contentHeight, qint32 vScrollHeight,
                           qint32 hScrollHeight, bool hScrollVisible)
{
    const qint32 distance = contentHeight - vScrollHeight - (hScrollVisible ? 0 : hScrollHeight);
    return contentOffset(value, distance);
}

PreviewKeyResult gPreviewKey(int qtKey, qint32 vValue, qint32 hValue)
{
    PreviewKeyResult out;
    // Assumed for the listed keys; the default branch takes it back. Results are held between 0
    // and kPreviewScrollMax.
    out.handled = true;
    out.vValue = vValue;
    out.hValue = hValue;
    switch (qtKey) {
    case Qt::Key_Home:
        out.vValue = 0;
        break;
    case Qt::Key_End:
        out.vValue = kPreviewScrollMax;
        break;
    case Qt::Key_PageUp:
        out.vValue = qMax(0, vValue - kPreviewLargeChange);
        break;
    case Qt::Key_PageDown:
        out.vValue = qMin(kPreviewScrollMax, vValue + kPreviewLargeChange);
        break;
    case Qt::Key_Up:
        out.vValue = qMax(0, vValue - kPreviewSmallChange);
        break;
    case Qt::Key_Down:
        out.vValue = qMin(kPreviewScrollMax, vValue + kPreviewSmallChange);
        break;
    case Qt::Key_Left:
        out.hValue = qMax(0, hValue - kPreviewSmallChange);
        break;
    case Qt::Key_Right:
        out.hValue = qMin(kPreviewScrollMax, hValue + kPreviewSmallChange);
        break;
    case Qt::Key_Escape:
        out.close = true;
        break;
    default:
        out.handled = false;
        break;
    }
    return out;
}

} // namespace qme
