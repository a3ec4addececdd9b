#pragma once

// The geometry rules of the preview window, in twips and without a window:
// where the scroll bars and the corner filler go and which bars are needed
// (the window's Resize), how a scroll value moves the content frame, and
// what the scrolling keys do to the values.

#include <QtGlobal>

namespace qme {

inline constexpr qint32 kPreviewScrollMax = 100;
inline constexpr qint32 kPreviewSmallChange = 5;
inline constexpr qint32 kPreviewLargeChange = 20;

struct PreviewRect
{
    qint32 left = 0;
    qint32 top = 0;
    qint32 width = 0;
    qint32 height = 0;
};

struct PreviewResizeInput
{
    qint32 windowWidth = 0; // outer size
    qint32 windowHeight = 0;
    qint32 contentWidth = 0; // fraFrame1
    qint32 contentHeight = 0;
    qint32 barThickness = 0; // VScroll1's width and HScroll1's height
    qint32 borderWidth = 0; // mlBorderWidth
    qint32 borderHeight = 0; // mlBorderHeight
    bool vScrollVisible = false; // before this Resize
    bool hScrollVisible = false;
};

struct PreviewResizeResult
{
    qint32 windowWidth = 0; // widened beside a shown vertical bar
    PreviewRect vScroll; // VScroll1
    PreviewRect hScroll; // HScroll1
    PreviewRect filler; // fraFrame2
    bool vScrollNeeded = false;
    bool hScrollNeeded = false;
    bool fillerVisible = false;
};

// One run of the Resize steps.
PreviewResizeResult gPreviewResizeOnce(const PreviewResizeInput &input);
// The Resize steps run again after the window was widened, until the width
// no longer changes.
PreviewResizeResult gPreviewResize(PreviewResizeInput input);

// The content frame's Left for HScroll1 at value, and its Top for VScroll1
// at value: -(value / 100) x D rounded to whole twips, D the content size
// less the bar's length, less the other bar's thickness while that bar is
// hidden.
qint32 glPreviewContentLeft(qint32 value, qint32 contentWidth, qint32 hScrollWidth,
                            qint32 vScrollWidth, bool vScrollVisible);
qint32 glPreviewContentTop(qint32 value, qint32 contentHeight, qint32 vScrollHeight,
                           qint32 hScrollHeight, bool hScrollVisible);

// What a key does to the scroll values. Esc closes the window.
struct PreviewKeyResult
{
    bool handled = false;
    bool close = false;
    qint32 vValue = 0;
    qint32 hValue = 0;
};
PreviewKeyResult gPreviewKey(int qtKey, qint32 vValue, qint32 hValue);

} // namespace qme
