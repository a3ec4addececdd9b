#pragma once

// Small designs for the preview build: records and nodes made with the
// design builder, the layout grid built by hand (no layout run), the
// metrics of the tests (a character 8 pixels wide, 15 twips a pixel, a
// screen of 12000 x 12000 twips) and no host.

#include "DesignBuilder.h"
#include "layout/globals.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "preview/PreviewBuild.h"
#include "properties/globals.h"

#include <QFile>
#include <QList>
#include <QString>

namespace qme::test {

// One item of a cell: its field, label column, control column and end.
struct GridItem
{
    qint32 field = 0;
    qint32 labelX = -1;
    qint32 fieldX = -1;
    qint32 end = 0;
};

inline tAlignColumn gridCell(const QList<GridItem> &items)
{
    tAlignColumn cell;
    cell.aField = {0};
    cell.aLabelX = {0};
    cell.aFieldX = {0};
    cell.aFieldEnd = {0};
    cell.aFlags = {0};
    for (const GridItem &item : items) {
        cell.aField.push_back(item.field);
        cell.aLabelX.push_back(item.labelX);
        cell.aFieldX.push_back(item.fieldX);
        cell.aFieldEnd.push_back(item.end);
        cell.aFlags.push_back(0);
    }
    return cell;
}

// A row of cells from column 1, with its label lines above.
inline tAlignRow gridRow(const QList<tAlignColumn> &cells, qint32 extraLines = 0)
{
    tAlignRow row;
    row.iFirstColumn = 1;
    row.iExtraLines = extraLines;
    row.aColumns.push_back(tAlignColumn());
    for (const tAlignColumn &cell : cells)
        row.aColumns.push_back(cell);
    return row;
}

inline tAlignLine gridLine(const QList<tAlignRow> &rows)
{
    tAlignLine line;
    line.aRows.push_back(tAlignRow());
    for (const tAlignRow &row : rows)
        line.aRows.push_back(row);
    return line;
}

// A line of one row with one item.
inline tAlignLine oneItemLine(const GridItem &item, qint32 extraLines = 0)
{
    return gridLine({gridRow({gridCell({item})}, extraLines)});
}

// The grid of group index: its column grid ends at lastEnd; its lines.
inline void setGrid(qint32 group, qint32 lastEnd, const QList<tAlignLine> &lines)
{
    if (gaAlignment.size() <= size_t(group))
        gaAlignment.resize(size_t(group) + 1);
    tAlignGroup &g = gaAlignment[size_t(group)];
    g.aLines.clear();
    tAlignLine columnGrid;
    tAlignRow grid;
    grid.aColumns.resize(2);
    grid.aColumns[1].iEnd = lastEnd;
    columnGrid.aRows.push_back(grid);
    g.aLines.push_back(columnGrid);
    for (const tAlignLine &line : lines)
        g.aLines.push_back(line);
}

class PreviewDesign
{
public:
    explicit PreviewDesign(qint32 groups = 10, qint32 slots = 20)
        : PreviewDesign(m_ownTree, groups, slots)
    {
    }
    // The design in another tree (a main window's).
    PreviewDesign(NodeTree &mainTree, qint32 groups, qint32 slots)
        : tree(mainTree), builder(mainTree, groups, slots)
    {
        gaAlignment.clear();
        gaAlignment.resize(size_t(groups));
        setGrid(0, 1, {});
        // The host's view fields are known and none: no host is asked.
        gsHostViewFields = QString(kHostViewFieldsWidth, QLatin1Char(' '));
        glHostViewFieldCount = 0;
        gaFieldTypes.assign(4, tEnumEntry());
        gaFieldTypes[1].sName = QStringLiteral("input");
        gaFieldTypes[2].sName = QStringLiteral("display");
        gaFieldTypes[3].sName = QStringLiteral("display.alone");
    }
    ~PreviewDesign()
    {
        gaAlignment.clear();
        gsHostViewFields.clear();
    }

    // A group in both views, its level from its parent.
    Node *group(Node *parent, qint32 index, const QString &frameText = QString(),
                bool box = false)
    {
        Node *node = builder.group(parent, index);
        tGroup &g = DesignBuilder::groupAt(index);
        const qint32 parentIndex = parent->key().mid(2).toInt();
        g.lParentGroup = qint16(parentIndex + 1);
        g.lGroupLevel = qint16(DesignBuilder::groupAt(parentIndex).lGroupLevel + 1);
        g.bGroupInSingleOcc = true;
        g.bGroupInMultiOcc = true;
        g.bShowGroupBox = box;
        g.sFrameDesc = frameText;
        return node;
    }

    // A text field (control 0) of group index in both views, with a domain
    // of data type 6, a label code and a label beside it.
    Node *field(Node *parent, qint32 slot, qint32 groupIndex, const QString &label = {},
                qint16 length = 10, qint32 control = 0, qint16 dataType = 6)
    {
        Node *node = builder.field(parent, slot, qint16(slot * 10), control);
        tField &f = DesignBuilder::fieldAt(slot);
        f.Grpi = qint16(groupIndex + 1);
        f.sDomainPackage = QStringLiteral("dm");
        f.sDomainCode = QStringLiteral("d%1").arg(dataType);
        f.nDomainIndex = builder.domain(f.sDomainCode, dataType);
        f.iFieldLength = length;
        f.sLabelCode = QStringLiteral("lbl");
        f.sLabelDescSO = label;
        f.sLabelDescMO = label;
        f.iLabelLengthSO = qint16(label.size());
        f.iLabelHeightSO = 1;
        f.lLabelPosition = 1;
        f.bFieldInSingleOcc = true;
        f.bFieldInMultiOcc = true;
        return node;
    }

    static PreviewMetrics metrics() { return {8, 15, 12000, 12000}; }

    PreviewPlan build(bool singleOcc)
    {
        PreviewHostSteps host;
        host.fetchMultiOccLabels = [this] { ++labelFetches; };
        host.repeatingGroupCaption = [] { return QStringLiteral("Repeating group"); };
        PreviewBuilder b(tree, singleOcc, metrics(), host);
        b.mBuildPreview();
        return b.takePlan();
    }

private:
    NodeTree m_ownTree;

public:
    NodeTree &tree;
    DesignBuilder builder;
    int labelFetches = 0;
};

// The fixture of the first plans: the form holds group 1 ("Head", with a
// group box) holding text field 1 of length 10, labelled "Name".
struct FixtureA : PreviewDesign
{
    FixtureA() { make(); }
    explicit FixtureA(NodeTree &mainTree) : PreviewDesign(mainTree, 10, 20) { make(); }
    void make()
    {
        Node *g1 = group(builder.form(), 1, QStringLiteral(" Head "), true);
        field(g1, 1, 1, QStringLiteral("Name"));
        setGrid(1, 22, {oneItemLine({1, 1, 12, 21})});
    }
};

inline QString readGolden(const QString &name)
{
    QFile file(QStringLiteral(QME_PREVIEW_GOLDEN_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("(no golden file %1)").arg(name);
    return QString::fromUtf8(file.readAll());
}

} // namespace qme::test
