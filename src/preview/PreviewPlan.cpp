/*
 * Looks up elements in a preview plan and writes a plan as text. gsPrintPreviewPlan puts the
 * window state and the tabs first, then hands the elements in plan order to gsPrintPreviewElement,
 * which builds its line from the array name, the container's name and the quoted caption. Printing
 * leaves the plan as it is, so equal plans give equal text.
 */
#include "preview/PreviewPlan.h"

#include <QStringList>

namespace qme {

QString gsPreviewArrayName(PreviewKind kind)
{
    // Without a default label, a compiler can warn when a new kind has no name here.
    switch (kind) {
    // Both frame kinds print as Frame1, so only the index tells the form frame from a group frame.
    case PreviewKind::GroupFrame:
    case PreviewKind::FormFrame:
        return QStringLiteral("Frame1");
    case PreviewKind::Strip:
        return QStringLiteral("fraStrip");
    case PreviewKind::Label:
        return QStringLiteral("Label1");
    case PreviewKind::Line:
        return QStringLiteral("Line1");
    case PreviewKind::TextBox:
        return QStringLiteral("Text1");
    case PreviewKind::CheckBox:
        return QStringLiteral("chk1");
    case PreviewKind::OptionButton:
        return QStringLiteral("opt1");
    case PreviewKind::ComboBox:
        return QStringLiteral("Combo1");
    case PreviewKind::Picture:
        return QStringLiteral("Pict1");
    case PreviewKind::ZoomButton:
        return QStringLiteral("cmd1");
    }
    return QString();
}

const PreviewElement *PreviewPlan::find(PreviewKind kind, qint32 index) const
{
    // A linear search: should two elements share kind and index, the one made first is returned.
    for (const PreviewElement &e : elements) {
        if (e.kind == kind && e.index == index)
            return &e;
    }
    return nullptr;
}

PreviewElement *PreviewPlan::find(PreviewKind kind, qint32 index)
{
    // std::as_const picks the const overload; without it this function would call itself without
    // end. The pointer aims into the elements vector, so adding elements can leave it dangling.
    return const_cast<PreviewElement *>(std::as_const(*this).find(kind, index));
}

namespace {

QString containerText(const PreviewContainer &c)
{
    switch (c.kind) {
    case PreviewContainer::Content:
        return QStringLiteral("fraFrame1");
    case PreviewContainer::Strip:
        return QStringLiteral("fraStrip");
    case PreviewContainer::Frame:
        break;
    }
    return QStringLiteral("Frame1(%1)").arg(c.frameIndex);
}

// Takes a copy, so the caption in the plan keeps its line break while the printed element stays on
// one line.
QString quoted(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString gsPrintPreviewElement(const PreviewElement &e)
{
    QString line = gsPreviewArrayName(e.kind);
    // The strip prints without an index.
    if (e.kind != PreviewKind::Strip)
        line += QStringLiteral("(%1)").arg(e.index);
    line += QStringLiteral(" in ") + containerText(e.container);
    // A line prints its end point instead of its size: left 100, top 50, width 300, height 0 gives
    // "100,50 to 400,50".
    if (e.kind == PreviewKind::Line) {
        line += QStringLiteral(" %1,%2 to %3,%4")
                    .arg(e.left)
                    .arg(e.top)
                    .arg(e.left + e.width)
                    .arg(e.top + e.height);
    } else {
        line += QStringLiteral(" %1,%2 %3x%4").arg(e.left).arg(e.top).arg(e.width).arg(e.height);
    }
    line += QLatin1Char(' ') + quoted(e.caption);
    line += QStringLiteral(" tag=") + e.tag;
    QStringList flags;
    // The first flag is always printed; those after it appear only when they apply.
    flags << (e.visible ? QStringLiteral("visible") : QStringLiteral("hidden"));
    if (!e.enabled)
        flags << QStringLiteral("disabled");
    if (e.border)
        flags << QStringLiteral("border");
    if (e.bold)
        flags << QStringLiteral("bold");
    if (e.windowBackground)
        flags << QStringLiteral("window-background");
    // The control number is printed for these field kinds alone.
    switch (e.kind) {
    case PreviewKind::TextBox:
    case PreviewKind::CheckBox:
    case PreviewKind::OptionButton:
    case PreviewKind::ComboBox:
    case PreviewKind::Picture:
        flags << QStringLiteral("control=%1").arg(e.control);
        break;
    default:
        break;
    }
    if (e.kind == PreviewKind::ComboBox) {
        QStringList items;
        // The number is filled in first and the text last, so a percent marker within the text is
        // not replaced. The pair "Yes" and 1 prints as 1="Yes".
        for (const auto &item : e.items)
            items << QStringLiteral("%1=%2").arg(item.second).arg(quoted(item.first));
        flags << QStringLiteral("items[%1]").arg(items.join(QLatin1Char(',')));
    }
    return line + QLatin1Char(' ') + flags.join(QLatin1Char(' '));
}

QString gsPrintPreviewPlan(const PreviewPlan &plan)
{
    QStringList lines;
    const PreviewWindowState &s = plan.state;
    lines << QStringLiteral("view %1").arg(plan.singleOcc ? QStringLiteral("SO")
                                                           : QStringLiteral("MO"));
    lines << QStringLiteral("content %1x%2").arg(plan.contentWidth).arg(plan.contentHeight);
    lines << QStringLiteral("window %1,%2 %3x%4")
                 .arg(plan.windowLeft)
                 .arg(plan.windowTop)
                 .arg(plan.windowWidth)
                 .arg(plan.windowHeight);
    lines << QStringLiteral("strip column %1").arg(s.mlStripColumn);
    if (plan.tabStripVisible) {
        lines << QStringLiteral("TabStrip1 %1,%2 %3x%4 current %5")
                     .arg(plan.tabStripLeft)
                     .arg(plan.tabStripTop)
                     .arg(plan.tabStripWidth)
                     .arg(plan.tabStripHeight)
                     .arg(s.mlCurrentTab);
    } else {
        lines << QStringLiteral("TabStrip1 hidden");
    }
    // Tabs are listed even when the strip is hidden, numbered from 1 although the vector counts
    // from 0.
    for (size_t t = 0; t < plan.tabs.size(); ++t) {
        lines << QStringLiteral("tab %1 %2 group %3")
                     .arg(t + 1)
                     .arg(quoted(plan.tabs[t].caption))
                     .arg(plan.tabs[t].group);
    }
    for (const PreviewElement &e : plan.elements)
        lines << gsPrintPreviewElement(e);
    // join puts breaks only between lines, so the last one is added here.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace qme
