#pragma once

// The preview plan: everything the preview window shows, computed without a
// window. Every element has its kind, the index of its template array, its
// container, its rectangle in twips relative to that container, its text,
// Tag and flags; the plan also holds the sizes of the content frame and the
// window, the tab pages and the column strip of the multi-occurrence view.
// The window only renders a plan.

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace qme {

enum class PreviewKind {
    GroupFrame, // Frame1(group index)
    FormFrame, // Frame1(0): the top level, never shown
    Strip, // the column strip of the multi-occurrence view
    Label, // Label1
    Line, // Line1: a label's or check box's underline
    TextBox, // Text1
    CheckBox, // chk1
    OptionButton, // opt1
    ComboBox, // Combo1
    Picture, // Pict1
    ZoomButton, // cmd1
};

// The template array of a kind ("Frame1", "Label1", ...); the strip is
// "fraStrip".
QString gsPreviewArrayName(PreviewKind kind);

// Where an element stands: the content frame, a group frame by its index,
// or the column strip.
struct PreviewContainer
{
    enum Kind { Content, Frame, Strip };
    Kind kind = Content;
    qint32 frameIndex = 0; // for Frame

    static PreviewContainer content() { return {}; }
    static PreviewContainer frame(qint32 index) { return {Frame, index}; }
    static PreviewContainer strip() { return {Strip, 0}; }
    bool operator==(const PreviewContainer &other) const
    {
        return kind == other.kind && (kind != Frame || frameIndex == other.frameIndex);
    }
};

struct PreviewElement
{
    PreviewKind kind = PreviewKind::Label;
    qint32 index = 0; // element index; a frame's group index
    PreviewContainer container;
    // The rectangle in twips relative to the container; a line runs from
    // (left, top) to (left + width, top + height).
    qint32 left = 0;
    qint32 top = 0;
    qint32 width = 0;
    qint32 height = 0;
    QString caption; // caption, label text or a combo box's shown text
    QString tag; // the field or group index as decimal text
    bool visible = false;
    bool enabled = true;
    bool border = false; // frames: a single border
    bool bold = false; // column headers of the strip
    bool windowBackground = false; // text boxes of display fields
    qint32 control = 0; // the field's lControl (fields only)
    QList<QPair<QString, qint32>> items; // combo boxes: text and item data
};

struct PreviewTab
{
    QString caption;
    qint32 group = 0; // the group index of the tab page's frame
};

// The window state the build keeps; the window reads what it needs.
struct PreviewWindowState
{
    qint32 mlBorderWidth = 0;
    qint32 mlBorderHeight = 0;
    qint32 mlTopMargin = 200;
    qint32 mlTabCount = 0;
    qint32 mlCurrentTab = 0;
    std::vector<qint32> maTabGroup;
    bool mbTabPages = false;
    qint32 mlStripColumn = 1;
};

// The smallest size of the content frame.
inline constexpr qint32 kPreviewMinContentWidth = 2595;
inline constexpr qint32 kPreviewMinContentHeight = 1545;

struct PreviewPlan
{
    bool singleOcc = true;
    // The elements in the order they were made; frames are found by
    // group index, other elements by kind and index.
    std::vector<PreviewElement> elements;
    qint32 contentWidth = kPreviewMinContentWidth;
    qint32 contentHeight = kPreviewMinContentHeight;
    qint32 windowLeft = 0;
    qint32 windowTop = 0;
    qint32 windowWidth = 0;
    qint32 windowHeight = 0;
    std::vector<PreviewTab> tabs;
    qint32 tabStripLeft = 0;
    qint32 tabStripTop = 0;
    qint32 tabStripWidth = 0;
    qint32 tabStripHeight = 0;
    bool tabStripVisible = false;
    PreviewWindowState state;

    // The element of that kind and index; null when none was made.
    const PreviewElement *find(PreviewKind kind, qint32 index) const;
    PreviewElement *find(PreviewKind kind, qint32 index);
    const PreviewElement *frame(qint32 groupIndex) const
    {
        return find(PreviewKind::GroupFrame, groupIndex);
    }
    const PreviewElement *strip() const { return find(PreviewKind::Strip, 0); }
};

// The plan as text, one line per element and a few lines of window state,
// for comparing plans in tests and for the log.
QString gsPrintPreviewPlan(const PreviewPlan &plan);
QString gsPrintPreviewElement(const PreviewElement &element);

} // namespace qme
