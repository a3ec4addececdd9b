/*
 * Turns the field and group tables, the alignment grid and the node tree into a plan of positioned
 * elements: frames, labels, controls, tabs and the window's size. mBuildPreview makes the form
 * frame, walks the tree through mBuildPreviewGroup, then evens out frame widths and centres the
 * window. Each group call hands its alignment lines to mBuildPreviewFields, which passes cells to
 * mPlaceItem and on to mCreateControl. The row counter, the control number and the widest column
 * travel by reference through these calls, while the plan's state keeps tabs and strip columns. In
 * the single occurrence form groups nest in frames; otherwise most fields stand side by side in
 * one strip.
 */
#include "preview/PreviewBuild.h"

#include "host/HostTexts.h"
#include "layout/Alignment.h"
#include "layout/globals.h"
#include "model/FieldPresence.h"
#include "model/Items.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/ViewFields.h"
#include "store/LabelFetchers.h"

#include <cmath>
#include <cstdlib>

namespace qme {

namespace {

// Positions and sizes in the plan are twips. A grid row r becomes r * kRow and a grid column x
// becomes x * kColumn, so row 2, column 10 lies at 780 down and 1200 across, before the small
// offsets of each kind of element.
constexpr qint32 kRow = 390; // one row
constexpr qint32 kColumn = 120; // one character column
constexpr qint32 kLabelLine = 225; // one label line
constexpr qint32 kComboHeight = 315; // the template combo box's height
constexpr qint32 kPictureHeight = 270; // the template picture's height
// All strip labels share one height and all strip controls another, 390 apart, which is one row.
// mPlaceItem overwrites the grid positions with these.
constexpr qint32 kStripHeaderTop = 690;
constexpr qint32 kStripControlTop = 1080;
constexpr qint32 kFormFrameWidth = 2160; // Frame1(0), the template
constexpr qint32 kFormFrameHeight = 780;

// Blanks removed from both ends; other white space stays.
QString trimBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    // The bound is from, not 0, so a text of blanks alone ends with from equal to to and yields an
    // empty string.
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

// A code made of blanks alone counts as no code. The answer decides whether the line under a label
// is visible; the line element is added either way.
bool hasLabelCode(const tField &field)
{
    return !QString(field.sLabelCode).remove(QLatin1Char(' ')).isEmpty();
}

// The domain of an index: null for index 0 of an empty domain list (a
// field without domain); false for an index outside the list.
bool domainAt(qint32 index, const tDomain *&domain)
{
    // Cleared first, so a caller never sees a stale pointer. A true result may still come with a
    // null domain, and callers must test for it before reading from the domain.
    domain = nullptr;
    if (index == 0 && gaDomains.empty())
        return true;
    if (index < 0 || size_t(index) >= gaDomains.size())
        return false;
    domain = &gaDomains[size_t(index)];
    return true;
}

bool isDisplayField(const tField &field)
{
    // The cast turns a negative type into a huge number, so this one test refuses both ends of the
    // range.
    if (size_t(field.lFieldType) >= gaFieldTypes.size())
        return false;
    const QString &name = gaFieldTypes[field.lFieldType].sName;
    return name == QLatin1String("display") || name == QLatin1String("display.alone");
}

} // namespace

// One cell entry of the alignment grid, in grid columns. A labelX or fieldX of -1 means that the
// item has no label or no control there; mPlaceItem then leaves that part out.
struct PreviewBuilder::Item
{
    qint32 field = 0;
    qint32 labelX = -1;
    qint32 fieldX = -1;
    qint32 extraLines = 0;
};

// The steps run only when the build calls them, not here. The builder tests each one before the
// call, so a host may leave either empty: no labels are fetched then, or a repeating group's tab
// reads "[]".
PreviewHostSteps gPreviewHostSteps()
{
    PreviewHostSteps steps;
    steps.fetchMultiOccLabels = [] { gFetchFieldLabels(1, false); };
    steps.repeatingGroupCaption = [] { return gsGetLabel(QStringLiteral("qmprop.repe"), 11); };
    return steps;
}

// Rounds to the nearest whole number, a tie going to the even one: 5 / 2 gives 2 and 7 / 2 gives
// 4. The denominator must be positive, since the tests on the remainder rely on it.
qint32 glRoundHalfEven(qint64 numerator, qint64 denominator)
{
    // floor division, then the remainder decides
    qint64 quotient = numerator / denominator;
    qint64 remainder = numerator % denominator;
    // C++ division cuts towards zero, so a negative numerator needs one step down to reach the
    // floor. For -3 / 2 the quotient -1 and remainder -1 become -2 and 1; the tie then stays at
    // the even -2.
    if (remainder < 0) {
        --quotient;
        remainder += denominator;
    }
    const qint64 twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && (quotient % 2) != 0))
        ++quotient;
    return qint32(quotient);
}

// Grid rows needed for a number of text lines. The tie rule makes the steps uneven: 0 lines give 0
// rows, 1 gives 1, 2, 3 and 4 all give 2, 5 gives 3 and 6 gives 4.
qint32 glPreviewRows(qint32 labelLines)
{
    // n / 2 + 0.5 = (n + 1) / 2
    return glRoundHalfEven(qint64(labelLines) + 1, 2);
}

PreviewBuilder::PreviewBuilder(const NodeTree &tree, bool singleOcc, const PreviewMetrics &metrics,
                               PreviewHostSteps host)
    : m_tree(tree), m_metrics(metrics), m_host(std::move(host))
{
    m_plan.singleOcc = singleOcc;
}

// Returns the position of the new element in the plan. Callers keep this number rather than a
// pointer, because later calls append to the same container and a pointer into it may not outlive
// that.
qint32 PreviewBuilder::mAdd(PreviewElement element)
{
    m_plan.elements.push_back(std::move(element));
    return qint32(m_plan.elements.size() - 1);
}

// Looks a frame up by group index, 0 being the form frame; null when that group has no frame yet.
// Fetch the pointer again after any mAdd instead of holding it across the call.
PreviewElement *PreviewBuilder::mFrame(qint32 index)
{
    const auto it = m_frames.constFind(index);
    return it == m_frames.cend() ? nullptr : &at(*it);
}

qint32 PreviewBuilder::mTwipsOfChars(qint64 characters) const
{
    return qint32(characters * m_metrics.charWidth * m_metrics.twipsPerPixel);
}

// Keeps one free column to the right of the element. The content width only grows here, so the
// order in which elements are placed does not matter.
void PreviewBuilder::mWiden(const PreviewElement &element)
{
    m_plan.contentWidth = qMax(m_plan.contentWidth, element.left + element.width + kColumn);
}

// Lists the described values with their numbers, so gaps in the domain do not shift them:
// descriptions at 1 and 4 give two items carrying 1 and 4. A field without domain gives an empty
// list and still succeeds.
bool PreviewBuilder::mFillEnumCombo(qint16 nDomainIndex, QList<QPair<QString, qint32>> &items)
{
    items.clear();
    const tDomain *domain = nullptr;
    if (!domainAt(nDomainIndex, domain))
        return false;
    if (!domain)
        return true;
    for (qint32 v = 1; v <= 255; ++v) {
        const QString &text = domain->aConstDesc[size_t(v)];
        if (!text.isEmpty())
            items.append({text, v});
    }
    return true;
}

// ---- The whole build -----------------------------------------------------------------

void PreviewBuilder::mBuildPreview()
{
    PreviewWindowState &s = m_plan.state;
    const bool so = m_plan.singleOcc;
    if (!so && m_host.fetchMultiOccLabels)
        m_host.fetchMultiOccLabels();

    // A copy, so that an empty group list gives a default form instead of reading the front of an
    // empty container.
    const tGroup form = gaGroups.empty() ? tGroup() : gaGroups.front();
    s.mlTabCount = 0;
    s.mlStripColumn = 1;
    // Set before the tree is walked, because mPlaceItem and mBuildPreviewGroup read it while
    // placing fields and measuring the content.
    s.mbTabPages = form.iNrOfSubGroups > 1 && form.bNewPage && so;

    PreviewElement formFrame;
    formFrame.kind = PreviewKind::FormFrame;
    formFrame.width = kFormFrameWidth;
    formFrame.height = kFormFrameHeight;
    m_frames.insert(0, mAdd(formFrame));

    if (!so) {
        PreviewElement strip;
        strip.kind = PreviewKind::Strip;
        strip.left = 80;
        strip.top = s.mlTopMargin + 3900;
        strip.width = 120;
        strip.height = 1950;
        m_strip = mAdd(strip);
    }
    // Tabs are numbered from 1, so slot 0 stays unused and the list has room for one tab for each
    // group but the first.
    s.maTabGroup.assign(gaGroups.size(), 0);

    // From here a failing step is passed over.
    if (const Node *root = m_tree.node(QStringLiteral("g_0")); root && !gaGroups.empty()) {
        qint32 lNextControl = 0;
        qint32 lRows = 0;
        // The result is dropped on purpose of the rule above: what was added before a failure
        // stays in the plan, and the widths and the window are still worked out from it.
        mBuildPreviewGroup(root, 0, lNextControl, lRows);
    }

    // One width per group level, across the whole form.
    for (size_t level = 1; level <= gaGroups.size(); ++level) {
        // Frames of 2400 and 3600 at one level both end at 3600. A level counts as found even when
        // its groups have no frame, so groups left out of this form do not stop the walk; the
        // first level without any group does.
        bool found = false;
        qint32 widest = 0;
        std::vector<PreviewElement *> frames;
        for (size_t g = 0; g < gaGroups.size(); ++g) {
            if (gaGroups[g].Grpi == -1 || size_t(gaGroups[g].lGroupLevel) != level)
                continue;
            found = true;
            if (PreviewElement *frame = mFrame(qint32(g)); frame && g > 0) {
                // These pointers stay good until the widths are set, since nothing is added to the
                // plan within this loop.
                widest = qMax(widest, frame->width);
                frames.push_back(frame);
            }
        }
        if (!found)
            break;
        for (PreviewElement *frame : frames)
            frame->width = widest;
    }

    // The window over the content frame, centred on the screen.
    m_plan.windowWidth = qMin(m_plan.contentWidth + 50, m_metrics.screenWidth);
    m_plan.windowHeight = qMin(m_plan.contentHeight + 350, m_metrics.screenHeight);
    m_plan.windowTop = (m_metrics.screenHeight - m_plan.windowHeight) / 2;
    m_plan.windowLeft = (m_metrics.screenWidth - m_plan.windowWidth) / 2;

    m_plan.tabStripVisible = s.mlTabCount > 0;
    if (m_plan.tabStripVisible) {
        m_plan.tabStripLeft = 50;
        m_plan.tabStripTop = 50;
        m_plan.tabStripWidth = m_plan.contentWidth - 130;
        m_plan.tabStripHeight = m_plan.contentHeight - 150;
        // Matches the frames' visibility: the group walk shows the first page's frame and hides
        // those of the later pages.
        s.mlCurrentTab = 1;
    }
}

// ---- One group node --------------------------------------------------------------------

bool PreviewBuilder::mBuildPreviewGroup(const Node *oNode, qint32 lContainerIndex,
                                        qint32 &lNextControl, qint32 &lRows)
{
    // Walks the children of one node. Field children draw alignment lines, group children get a
    // frame and a call of their own, and afterwards the container's frame is sized from the rows
    // used. A false result ends the whole walk, as each caller passes it on.
    PreviewWindowState &s = m_plan.state;
    const bool so = m_plan.singleOcc;
    const tGroup &form = gaGroups.front();
    const qint32 n = glKeyIndex(oNode->key());
    qint32 nLine = 1;
    qint32 previousGroup = 0;
    qint32 lMaxEnd = 0;
    qint32 r = 0;

    const int count = oNode->childCount();
    const Node *child = oNode->firstChild();
    for (int i = 0; i < count && child; ++i, child = child->next()) {
        const qint32 k = glKeyIndex(child->key());
        if (!gbIsGroupKey(child->key())) {
            if (k < 0 || size_t(k) >= gaFields.size())
                return false;
            const qint32 g = gaFields[size_t(k)].Grpi - 1;
            if (g != previousGroup)
                nLine = 1;
            previousGroup = g;
            if (!mBuildPreviewFields(g, nLine, lContainerIndex, lNextControl, lRows, lMaxEnd))
                return false;
            r = lRows;
            ++nLine;
            continue;
        }

        if (k < 0 || size_t(k) >= gaGroups.size())
            return false;
        const tGroup &group = gaGroups[size_t(k)];
        if (!(so ? group.bGroupInSingleOcc : group.bGroupInMultiOcc))
            continue;
        if (size_t(k) >= gaAlignment.size())
            return false;
        const tAlignGroup &grid = gaAlignment[size_t(k)];
        if (grid.aLines.empty() || grid.aLines.front().aRows.empty()
            || grid.aLines.front().aRows.front().aColumns.empty())
            return false;
        const qint32 columns = grid.aLines.front().aRows.front().aColumns.back().iEnd + 1;
        const qint32 lines = qint32(grid.aLines.size()) - 1;

        const bool tabPage = form.bNewPage && group.lGroupLevel == 1 && form.iNrOfSubGroups > 1 && so;
        if (tabPage) {
            // Each page starts at the same height, whatever the rows used by the pages before it.
            lRows = 1;
            r = 1;
        }
        // A group gets one frame only. This also keeps the frame table from being overwritten and
        // stops a tree that leads back to a group already entered.
        if (m_frames.contains(k))
            return false;
        PreviewElement frame;
        frame.kind = PreviewKind::GroupFrame;
        frame.index = k;
        frame.tag = QString::number(k);
        frame.border = group.bShowGroupBox && !tabPage;
        bool tabMade = false;
        if (group.lParentGroup == 1 || lContainerIndex == 0) {
            if (tabPage) {
                ++s.mlTabCount;
                // mlTabCount has just been raised, so it is the slot to fill, and it must lie
                // inside the list sized by the number of groups.
                if (size_t(s.mlTabCount) >= s.maTabGroup.size())
                    return false;
                s.maTabGroup[size_t(s.mlTabCount)] = k;
                m_plan.tabs.push_back({QString(), k});
                tabMade = true;
            }
            r = qMax(r, lRows);
            frame.left = 80;
            frame.top = r * kRow + s.mlTopMargin;
        } else {
            // Read before the new frame is added, as the pointer leads into the plan's own
            // elements.
            const PreviewElement *container = mFrame(lContainerIndex);
            if (!container)
                return false;
            frame.container = PreviewContainer::frame(lContainerIndex);
            frame.left = container->left + (group.bShowGroupBox ? 80 : 0);
            frame.top = lRows * kRow + s.mlTopMargin;
        }
        frame.width = columns * kColumn;
        frame.height = lines * kRow;
        // Outside the single occurrence form the group frames are in the plan but hidden. Among
        // tab pages only the first is visible.
        frame.visible = so && !(tabPage && s.mlTabCount > 1);
        if (tabPage) {
            // The caption below goes to the last tab in the list, which is this group's only if
            // one was pushed above.
            if (!tabMade)
                return false;
            m_plan.tabs.back().caption = group.bRepeatingGroup
                ? QLatin1Char('[')
                    + (m_host.repeatingGroupCaption ? m_host.repeatingGroupCaption() : QString())
                    + QLatin1Char(']')
                : trimBlanks(group.sTabDesc);
        } else {
            frame.caption = trimBlanks(group.sFrameDesc);
        }
        m_frames.insert(k, mAdd(frame));

        if (so) {
            // The nested call counts its rows from 0 within its own frame and sets that frame's
            // height. The frame is therefore looked up afresh afterwards, and its lower edge is
            // turned back into rows of this level.
            qint32 rows = 0;
            if (!mBuildPreviewGroup(child, k, lNextControl, rows))
                return false;
            const PreviewElement &built = *mFrame(k);
            // A frame at top 480 with height 1170 gives (480 + 1170 - 120) / 390 = 3.92, so the
            // next item continues from row 4.
            lRows = glRoundHalfEven(qint64(built.top) + built.height - 120, kRow);
            // Here the nested call gets container 0 and this call's own counters, so its fields go
            // on below in the same rows instead of inside a frame.
            r = lRows;
        } else if (!mBuildPreviewGroup(child, 0, lNextControl, lRows)) {
            return false;
        }
    }

    // The frame of this call's container takes its height and width.
    PreviewElement *frame = mFrame(lContainerIndex);
    if (!frame)
        return false;
    if (so)
        ++lRows;
    // Assigned, not raised: this replaces any height that nested groups added to the frame while
    // it was open. The extra 1560 leaves room for the strip, and only the root node's call adds
    // it, once the strip holds a field.
    frame->height = lRows * kRow + (!so && n == 0 && s.mlStripColumn > 1 ? 1560 : 0);
    frame->width = qMax(frame->width, (lMaxEnd + 3) * kColumn);
    const qint32 margin = kRow + s.mlTopMargin;
    if (so && n > 0) {
        m_plan.contentHeight = qMax(m_plan.contentHeight, frame->top + frame->height + margin);
        m_plan.contentWidth = qMax(m_plan.contentWidth, frame->left + frame->width + kColumn);
    } else {
        if (!s.mbTabPages)
            m_plan.contentHeight = qMax(m_plan.contentHeight, frame->height + margin);
        if (so)
            m_plan.contentWidth = qMax(m_plan.contentWidth, frame->left + frame->width + kColumn);
    }
    if (!so) {
        PreviewElement &strip = mStrip();
        strip.visible = s.mlStripColumn > 1;
        strip.border = false;
        // Each group call moves the strip below the rows used so far. The root's call ends last,
        // so its value stands.
        strip.top = (lRows + 1) * kRow;
    }

    // The enclosing frames grow by this one.
    const PreviewElement *inner = mFrame(n);
    if (!inner)
        return false;
    // Climbs from this group to the outermost frame. The widths last, since the outer call later
    // takes a maximum; the heights last only until that call sets its own, but the content size
    // has by then taken them in.
    while (inner->container.kind == PreviewContainer::Frame) {
        PreviewElement *outer = mFrame(inner->container.frameIndex);
        if (!outer)
            return false;
        outer->height += inner->height + s.mlTopMargin;
        outer->width = qMax(outer->width, inner->width + 240);
        m_plan.contentHeight = qMax(m_plan.contentHeight, outer->top + outer->height + margin);
        m_plan.contentWidth = qMax(m_plan.contentWidth, outer->left + outer->width + kColumn);
        inner = outer;
    }
    return true;
}

// ---- One alignment line ---------------------------------------------------------------

bool PreviewBuilder::mBuildPreviewFields(qint32 nGroupIndex, qint32 nLine, qint32 lContainerIndex,
                                         qint32 &lNextControl, qint32 &lRows, qint32 &lMaxEnd)
{
    if (nGroupIndex < 0 || size_t(nGroupIndex) >= gaAlignment.size())
        return false;
    const tAlignGroup &grid = gaAlignment[size_t(nGroupIndex)];
    if (grid.aLines.size() < 2)
        return true;
    if (nLine < 1 || size_t(nLine) >= grid.aLines.size())
        return false;
    const tAlignLine &line = grid.aLines[size_t(nLine)];

    const qint32 rowsAtEntry = lRows;
    qint32 rowHeight = 1;
    bool outsideStrip = false;
    for (size_t r = 1; r < line.aRows.size(); ++r) {
        const tAlignRow &row = line.aRows[r];
        // Moves past the height of the row before, plus the extra rows this one needs above it.
        // After a row 3 high, a row with 2 extra lines starts 3 + 2 = 5 further down.
        lRows += rowHeight + glPreviewRows(row.iExtraLines);
        rowHeight = 1;
        for (size_t c = size_t(qMax(row.iFirstColumn, 0)); c < row.aColumns.size(); ++c) {
            const tAlignColumn &cell = row.aColumns[c];
            if (cell.aFieldEnd.empty())
                continue; // a cell without items
            lMaxEnd = qMax(lMaxEnd, cell.aFieldEnd.back());
            for (size_t k = 1; k < cell.aFieldX.size(); ++k) {
                if (k >= cell.aField.size() || k >= cell.aLabelX.size())
                    return false;
                Item item;
                item.field = cell.aField[k];
                item.labelX = cell.aLabelX[k];
                item.fieldX = cell.aFieldX[k];
                item.extraLines = row.iExtraLines;
                if (!mPlaceItem(item, lContainerIndex, lNextControl, lRows, rowHeight,
                                outsideStrip))
                    return false;
            }
        }
    }
    // The last row has no successor to move past it. A row 4 high that starts at 5 leaves the
    // counter at 8, and the next line then begins at 9.
    if (rowHeight > 1)
        lRows += rowHeight - 1;
    // Fields in the strip take no rows of the content, so a line with nothing outside the strip
    // gives its rows back.
    if (!m_plan.singleOcc && !outsideStrip)
        lRows = rowsAtEntry;
    return true;
}

bool PreviewBuilder::mPlaceItem(const Item &item, qint32 lContainerIndex, qint32 &lNextControl,
                                qint32 lRows, qint32 &rowHeight, bool &lineOutsideStrip)
{
    // Places the label, control and zoom button of one field. A field that does not belong in this
    // form is passed over with true; false is kept for broken indexes and a field without node.
    PreviewWindowState &s = m_plan.state;
    const bool so = m_plan.singleOcc;
    const qint32 f = item.field;
    if (f < 0 || size_t(f) >= gaFields.size())
        return false;
    const tField &field = gaFields[size_t(f)];
    const Node *node = m_tree.node(field.sNodeKey);
    if (!node)
        return false;
    if (!gbFieldIsPresent(f, node, so))
        return true;

    qint16 viewType = 0;
    qint32 viewParent = 0;
    const bool viewField = gbIsViewField(f, node, false, viewType, viewParent);
    // Outside the single occurrence form, view fields and fields with control 4 keep their grid
    // place; the others go to the strip.
    const bool inStrip = !so && !viewField && field.lControl != 4;
    if (!inStrip)
        lineOutsideStrip = true;
    if (!so && !viewField) {
        const tDomain *domain = nullptr;
        if (!domainAt(field.nDomainIndex, domain))
            return false;
        if (domain && domain->lDataType == 10)
            return true;
    }
    if (s.mbTabPages) {
        const qint32 g = field.Grpi - 1;
        if (g < 0 || size_t(g) >= gaGroups.size())
            return false;
        if (gaGroups[size_t(g)].bVirtualGroup && gaGroups[size_t(g)].lGroupLevel == 1)
            return true;
    }
    ++lNextControl;
    // The label, its line and the control share this number. Option buttons count on from it: with
    // n = 5, three buttons take 5, 6 and 7, a zoom button gets 8 and the next item starts at 9.
    const qint32 n = lNextControl;
    const PreviewContainer container = lContainerIndex > 0
        ? PreviewContainer::frame(lContainerIndex)
        : inStrip ? PreviewContainer::strip() : PreviewContainer::content();
    const QString tag = QString::number(f);

    qint32 label = -1;
    if (item.labelX != -1 && (field.lControl != 3 || inStrip)) {
        QString text = inStrip ? field.sLabelDescMO : field.sLabelDescSO;
        // Each "%" starts a new line, but only as many as the label's height allows. With height
        // 2, "Net%weight%kg" breaks after "Net" and keeps its second "%".
        for (qint32 i = 0; i < field.iLabelHeightSO - 1; ++i) {
            const qsizetype at = text.indexOf(QLatin1Char('%'));
            if (at < 0)
                break;
            text.replace(at, 1, QStringLiteral("\r\n"));
        }
        rowHeight = qMax(rowHeight, glPreviewRows(field.iLabelHeightSO));
        PreviewElement e;
        e.kind = PreviewKind::Label;
        e.index = n;
        e.container = container;
        e.left = item.labelX * kColumn;
        // For label position 2 the label goes up into the extra rows that mBuildPreviewFields left
        // above this row. With 1 extra line, a control in row 7 has its label in row 6.
        const qint32 row = field.lLabelPosition == 2 ? lRows - glPreviewRows(item.extraLines) : lRows;
        e.top = row * kRow - 90;
        e.width = mTwipsOfChars(text.size());
        e.height = field.iLabelHeightSO * kLabelLine;
        e.bold = inStrip;
        e.caption = text;
        e.tag = tag;
        e.visible = true;
        label = mAdd(e);
        if (!inStrip) {
            PreviewElement underline;
            underline.kind = PreviewKind::Line;
            underline.index = n;
            underline.container = container;
            underline.left = e.left;
            underline.top = e.top + 195;
            underline.width = field.iLabelLengthSO * kColumn;
            underline.visible = hasLabelCode(field);
            mAdd(underline);
            mWiden(e);
        }
    }

    qint32 control = -1;
    if (item.fieldX != -1) {
        const qint32 x = item.fieldX * kColumn;
        if (!field.sDomainCode.isEmpty() || field.lControl == 4) {
            if (!mCreateControl(f, n, x, lRows, inStrip, lContainerIndex, lNextControl, rowHeight,
                                control))
                return false;
            if (control >= 0 && !inStrip)
                mWiden(at(control));
        }
        if (field.nZoomField > 1 && !inStrip) {
            PreviewElement zoom;
            zoom.kind = PreviewKind::ZoomButton;
            zoom.index = lNextControl;
            zoom.container = lContainerIndex > 0 ? PreviewContainer::frame(lContainerIndex)
                                                 : PreviewContainer::content();
            // A text box is its field's length plus 90 wide, so the button starts at its right
            // edge. A length of 10 at x = 2400 puts it at 3690.
            zoom.left = x + std::abs(qint32(field.iFieldLength)) * kColumn + 90;
            zoom.top = lRows * kRow - 120;
            zoom.width = 60;
            zoom.height = 285;
            zoom.caption = QStringLiteral("...");
            zoom.tag = tag;
            zoom.visible = true;
            mWiden(at(mAdd(zoom)));
        }
    }

    if (inStrip && (label >= 0 || control >= 0)) {
        // The wider of label and field sets the strip column, and one blank column follows. From
        // column 1, a label of 4 characters over a field of 10 gives w = 10 and left 120; the next
        // field starts at column 12, left 1440, and the strip becomes 13 columns wide.
        qint32 w = 0;
        if (label >= 0)
            w = qint32(trimBlanks(at(label).caption).size());
        if (control >= 0)
            w = qMax(w, qint32(field.iFieldLength));
        const qint32 left = s.mlStripColumn * kColumn;
        if (label >= 0) {
            PreviewElement &e = at(label);
            e.left = left;
            e.top = kStripHeaderTop;
            e.width = mTwipsOfChars(w);
            e.height = kLabelLine;
        }
        if (control >= 0) {
            PreviewElement &e = at(control);
            e.left = left;
            e.top = kStripControlTop;
            e.width = w * kColumn;
        }
        s.mlStripColumn += w + 1;
        mStrip().width = (s.mlStripColumn + 1) * kColumn;
        m_plan.contentWidth = qMax(m_plan.contentWidth, mStrip().width);
    }
    return true;
}

// ---- The control of a field -----------------------------------------------------------

bool PreviewBuilder::mCreateControl(qint32 f, qint32 n, qint32 x, qint32 r, bool inStrip,
                                    qint32 lContainerIndex, qint32 &lNextControl,
                                    qint32 &rowHeight, qint32 &made)
{
    // Stays -1 when the control type has no element, which counts as success. Callers must test it
    // before using it as an index.
    made = -1;
    const tField &field = gaFields[size_t(f)];
    const qint32 wide = std::abs(qint32(field.iFieldLength)) * kColumn;
    const PreviewContainer frameOrContent = lContainerIndex > 0
        ? PreviewContainer::frame(lContainerIndex)
        : PreviewContainer::content();
    PreviewElement e;
    e.index = n;
    e.container = inStrip ? (lContainerIndex > 0 ? frameOrContent : PreviewContainer::strip())
                          : frameOrContent;
    e.tag = QString::number(f);
    e.visible = true;
    e.control = field.lControl;

    const auto textBox = [&](qint32 height) {
        e.kind = PreviewKind::TextBox;
        e.left = x;
        e.top = r * kRow - 120;
        e.width = wide + 90;
        e.height = height;
        e.windowBackground = isDisplayField(field);
    };
    const auto checkBox = [&] {
        e.kind = PreviewKind::CheckBox;
        e.left = x;
        e.top = r * kRow - 75;
        e.width = 240;
        e.height = 185;
    };
    const auto enumCombo = [&]() -> bool {
        e.kind = PreviewKind::ComboBox;
        e.left = x;
        e.top = r * kRow - 120;
        e.width = wide + 240;
        e.height = kComboHeight;
        if (!mFillEnumCombo(field.nDomainIndex, e.items))
            return false;
        e.caption = e.items.isEmpty() ? QString() : e.items.front().first;
        return true;
    };

    // The strip has a single control line, so option buttons become a combo box here and types 7
    // and 8 become plain text boxes.
    if (inStrip) {
        switch (field.lControl) {
        case 0:
        case 6:
        case 7:
        case 8:
            textBox(285);
            break;
        case 1:
            checkBox();
            break;
        case 2:
        case 3:
            if (!enumCombo())
                return false;
            break;
        default:
            return true;
        }
        made = mAdd(e);
        return true;
    }

    switch (field.lControl) {
    case 0:
    case 6: {
        const tDomain *domain = nullptr;
        if (!domainAt(field.nDomainIndex, domain))
            return false;
        textBox(285);
        if (domain && domain->lDataType == 10) {
            // A field 4 rows high gets 4 * 390 - 100 = 1460, and the raised row height makes
            // mBuildPreviewFields start the next row below it.
            e.height = field.iFieldHeight * kRow - 100;
            rowHeight = qMax(rowHeight, qint32(field.iFieldHeight));
        }
        break;
    }
    case 1: {
        checkBox();
        PreviewElement underline;
        underline.kind = PreviewKind::Line;
        underline.index = n;
        underline.container = e.container;
        underline.left = e.left + 240;
        underline.top = e.top + 195;
        underline.width = field.iLabelLengthSO * kColumn - 240;
        underline.visible = hasLabelCode(field);
        // The box is added before its line, so the index handed back is that of the control and
        // the caller widens the content by it.
        made = mAdd(e);
        mAdd(underline);
        return true;
    }
    case 2:
        if (!enumCombo())
            return false;
        break;
    case 3: {
        const tDomain *domain = nullptr;
        if (!domainAt(field.nDomainIndex, domain))
            return false;
        const qint32 buttons = giGetFieldHeight(f);
        qint32 d = 0;
        for (qint32 j = 0; j < buttons; ++j) {
            PreviewElement button;
            button.kind = PreviewKind::OptionButton;
            button.index = lNextControl;
            button.container = frameOrContent;
            button.left = x;
            button.top = r * kRow - 75 + j * kRow;
            button.width = 240 + field.iFieldLength * kColumn + 120;
            button.height = 185;
            button.visible = true;
            button.control = field.lControl;
            button.tag = e.tag;
            // Moves on to the next described value: with texts at 1, 3 and 7, the three buttons
            // take those in turn. The range test comes before the array is read, and without a
            // domain the loop runs past 255.
            do {
                ++d;
            } while (d <= 255 && (!domain || domain->aConstDesc[size_t(d)].isEmpty()));
            // A value within range also proves that there is a domain, as the loop cannot stop
            // there without one. Buttons beyond the last description keep an empty caption.
            if (d <= 255)
                button.caption = domain->aConstDesc[size_t(d)].left(qMax(0, int(field.iFieldLength)));
            // Ends as the index of the last button. All of them share left and width, so widening
            // the content by that one covers the rest.
            made = mAdd(button);
            ++lNextControl;
        }
        rowHeight = qMax(rowHeight, buttons);
        return true;
    }
    case 4:
        e.kind = PreviewKind::Picture;
        e.left = x;
        e.top = r * kRow - 75;
        e.width = wide;
        e.height = kPictureHeight;
        break;
    case 7:
    case 8:
        e.kind = PreviewKind::ComboBox;
        e.left = x;
        e.top = r * kRow - 120;
        e.width = wide + 240;
        e.height = kComboHeight;
        // The domain is not read for these types; the list holds this one entry with value 0.
        e.items = {{QStringLiteral("<empty>"), 0}};
        e.caption = QStringLiteral("<empty>");
        break;
    default:
        return true;
    }
    made = mAdd(e);
    return true;
}

} // namespace qme
