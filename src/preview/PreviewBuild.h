#pragma once

// The preview build: from the main tree, the layout grid gaAlignment and the
// model it writes a preview plan. One column of the layout is 120 twips,
// one row 390 twips, one label line 225 twips.
//
// The builder keeps the window state of the preview (mlTabCount,
// mlStripColumn, ...) in its plan; it reads the records and the grid and
// changes nothing in the design but the multi-occurrence label texts that
// its label fetch brings. The metrics of the screen and the two steps that
// ask the host are given to it, so that a test can build a plan without a
// window or a host.
//
// A step that fails (a node key without a node, a group, field or domain
// index outside its array, a grid line or row that is not there) ends the
// walk of the tree at that point; what was made stays and the build goes on
// with the width evening and the window's size.

#include "preview/PreviewPlan.h"

#include <QHash>
#include <QString>

#include <functional>

namespace qme {

class Node;
class NodeTree;

struct PreviewMetrics
{
    qint32 charWidth = 0; // glCharWidth: the widest character, pixels
    qint32 twipsPerPixel = 15;
    qint32 screenWidth = 0; // twips
    qint32 screenHeight = 0;
};

// The two steps of the build that ask the host.
struct PreviewHostSteps
{
    // Fetches the missing multi-occurrence label texts (MO view only).
    std::function<void()> fetchMultiOccLabels;
    // The caption of a repeating group's tab, without the brackets.
    std::function<QString()> repeatingGroupCaption;
};

// The production steps: gFetchFieldLabels(1, False) and
// gsGetLabel("qmprop.repe", 11).
PreviewHostSteps gPreviewHostSteps();

// R(n): the rows that n label lines take, n / 2 + 0.5 rounded half to even.
qint32 glPreviewRows(qint32 labelLines);
// numerator / denominator rounded to the nearest integer, a half to the
// even one (denominator above 0).
qint32 glRoundHalfEven(qint64 numerator, qint64 denominator);

class PreviewBuilder
{
public:
    PreviewBuilder(const NodeTree &tree, bool singleOcc, const PreviewMetrics &metrics,
                   PreviewHostSteps host);

    // The whole build; the plan is in plan() afterwards.
    void mBuildPreview();

    // The walk of one group node. False when a step failed: the walk ends.
    bool mBuildPreviewGroup(const Node *oNode, qint32 lContainerIndex, qint32 &lNextControl,
                            qint32 &lRows);
    // One alignment line of group nGroupIndex. False when a step failed.
    bool mBuildPreviewFields(qint32 nGroupIndex, qint32 nLine, qint32 lContainerIndex,
                             qint32 &lNextControl, qint32 &lRows, qint32 &lMaxEnd);

    // The items of an enumerated domain: each value 1 to 255 with a
    // description, in the order of the values. False for a domain index
    // outside gaDomains.
    static bool mFillEnumCombo(qint16 nDomainIndex, QList<QPair<QString, qint32>> &items);

    const PreviewPlan &plan() const { return m_plan; }
    PreviewPlan takePlan() { return std::move(m_plan); }

private:
    struct Item; // one item of a cell while it is placed

    bool mPlaceItem(const Item &item, qint32 lContainerIndex, qint32 &lNextControl,
                    qint32 lRows, qint32 &rowHeight, bool &lineOutsideStrip);
    // The control of a field (the control step): the element made, or -1.
    // False when a step failed.
    bool mCreateControl(qint32 f, qint32 n, qint32 x, qint32 r, bool inStrip,
                        qint32 lContainerIndex, qint32 &lNextControl, qint32 &rowHeight,
                        qint32 &made);
    // Adds an element and returns its position in the plan.
    qint32 mAdd(PreviewElement element);
    PreviewElement &at(qint32 position) { return m_plan.elements[size_t(position)]; }
    PreviewElement *mFrame(qint32 index);
    PreviewElement &mStrip() { return at(m_strip); }
    // The widening rule: the content frame at least as wide as the element
    // plus 120 twips.
    void mWiden(const PreviewElement &element);
    qint32 mTwipsOfChars(qint64 characters) const;

    const NodeTree &m_tree;
    PreviewMetrics m_metrics;
    PreviewHostSteps m_host;
    PreviewPlan m_plan;
    QHash<qint32, qint32> m_frames; // group index to position; 0 the form level
    qint32 m_strip = -1;
};

} // namespace qme
