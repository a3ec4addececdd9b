#pragma once

// What the tests of the layout calculation share: a fixture with the
// platform doubles and the main window's seam over a plain NodeTree (the
// main tree tvwGroups), no host at all, and readers that show the grid and
// the records as short texts.
//
// Header only, for the test executables of this folder.

#include "DesignBuilder.h"
#include "FakeModelHost.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "TableDescriptionsSetup.h"
#include "host/HostTables.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "layout/Alignment.h"
#include "layout/AlignmentSteps.h"
#include "layout/globals.h"
#include "model/Links.h"
#include "model/ModelArrays.h"
#include "model/SavePreparation.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "store/DomainFetchers.h"

#include <memory>

#include <QStringList>
#include <QtTest>

namespace qme::test {

using Spec = DesignBuilder::FieldSpec;

// The domains every design of these tests may name (package "dm"): text
// (data type 6), a check-box enumeration of 2 constants, an enumeration of
// 3 constants for option sets, multi-line text (data type 10).
inline const QString kText = QStringLiteral("str");
inline const QString kYesNo = QStringLiteral("yesno");
inline const QString kKind = QStringLiteral("kind");
inline const QString kMemo = QStringLiteral("memo");

class LayoutFixture
{
public:
    void setUp()
    {
        platform = std::make_unique<TestPlatform>();
        messages = std::make_unique<RecordingMessageService>();
        window = std::make_unique<RecordingMainWindow>();
        modelHost = std::make_unique<FakeModelHost>();
        gsTempPath = platform->files->tempPath();
        gbLogging = false;
        gbPreviewLayout = false;
        gbOutOfResources = false;
        gbOmodOverflow = false;
        goVemoApplication.reset();
        glFormVersion = 13;
        // The descriptions the start-up registers; the fetchers read the
        // widths of their batch records from them.
        registerTableDescriptions();
        gResetModelArrays();
        gaAlignment.clear();
        builder = std::make_unique<DesignBuilder>(window->groups);
        builder->domain(kText, 6);
        builder->domain(kYesNo, 7, 2);
        builder->domain(kKind, 7, 3);
        builder->domain(kMemo, 10);
    }

    void tearDown()
    {
        QVERIFY(platform->prompts.verifyAllShown());
        QVERIFY2(messages->records.isEmpty(), "the calculation showed a message");
        builder.reset();
        gaAlignment.clear();
        gResetModelArrays();
        gbPreviewLayout = false;
        gResetTableDescriptions();
        glBytesPerChar = 0;
        glSessionTiv = 0;
        glBackendGeneration = 0;
        glFormVersion = 0;
        modelHost.reset();
        window.reset();
        messages.reset();
        platform.reset();
    }

    NodeTree &tree() { return window->groups; }
    DesignBuilder &b() { return *builder; }
    Node *form() { return builder->form(); }

    // The first pass alone, after the entry's own preparation: the cells
    // as row building leaves them.
    void runFirstPass()
    {
        builder->finish();
        gFetchDomains();
        gFetchEnumConstants();
        QVERIFY(gRebuildPointers());
        mPrepareAlignmentGrid();
        mBuildAlignmentRows(tree().node(QStringLiteral("g_0")));
    }

    void calculate()
    {
        builder->finish();
        QVERIFY(gCalculateAlignment());
    }

    std::unique_ptr<TestPlatform> platform;
    std::unique_ptr<RecordingMessageService> messages;
    std::unique_ptr<RecordingMainWindow> window;
    std::unique_ptr<FakeModelHost> modelHost; // the model's seam: main table
    std::unique_ptr<DesignBuilder> builder;
};

// ---- Field specifications --------------------------------------------------------------

// s with a label of that code beside it when labelLength is above 0; as it
// is otherwise.
inline Spec withLabel(Spec s, const QString &code, qint16 labelLength)
{
    if (labelLength > 0) {
        s.labelCode = code;
        s.labelLength = labelLength;
    }
    return s;
}

// A field with a text domain and a label beside it (no label: length 0).
inline Spec textField(qint16 length, qint16 labelLength = 0)
{
    Spec s;
    s.domain = kText;
    s.length = length;
    return withLabel(s, QStringLiteral("dmlabel"), labelLength);
}

inline Spec behind(Spec s)
{
    s.behind = true;
    return s;
}

inline Spec above(Spec s, qint16 height = 1)
{
    s.labelPosition = 2;
    s.labelHeight = height;
    return s;
}

// A label-only field (no domain, lControl 5).
inline Spec labelOnly(qint16 labelLength, qint16 height = 1)
{
    Spec s;
    s.control = 5;
    s.labelCode = QStringLiteral("dmlabel");
    s.labelLength = labelLength;
    s.labelHeight = height;
    return s;
}

// A check box (lControl 1) over the check-box domain; a label code when
// labelLength is above 0.
inline Spec checkBox(qint16 labelLength = 0)
{
    Spec s;
    s.control = 1;
    s.domain = kYesNo;
    s.length = 1;
    return withLabel(s, QStringLiteral("dmcheck"), labelLength);
}

// An option set (lControl 3) over the enumeration of 3 constants.
inline Spec optionSet(qint16 length, qint16 labelLength = 0)
{
    Spec s;
    s.control = 3;
    s.domain = kKind;
    s.length = length;
    return withLabel(s, QStringLiteral("dmoption"), labelLength);
}

// A picture (lControl 4) without domain package: it keeps its length.
inline Spec picture(qint16 length, qint16 labelLength = 0)
{
    Spec s;
    s.control = 4;
    s.length = length;
    return withLabel(s, QStringLiteral("dmpicture"), labelLength);
}

// ---- Reading the grid ------------------------------------------------------------------

struct ItemPlace
{
    qint32 g = -1, L = 0, r = 0, c = 0, k = 0;
    bool found() const { return g >= 0; }
};

// Where field f stands in the grid.
inline ItemPlace locate(qint32 f)
{
    for (qint32 g = 0; size_t(g) < gaAlignment.size(); ++g) {
        const auto &lines = gaAlignment[size_t(g)].aLines;
        for (qint32 L = 1; size_t(L) < lines.size(); ++L) {
            const auto &rows = lines[size_t(L)].aRows;
            for (qint32 r = 1; size_t(r) < rows.size(); ++r) {
                const auto &cells = rows[size_t(r)].aColumns;
                for (qint32 c = 1; size_t(c) < cells.size(); ++c) {
                    const auto &items = cells[size_t(c)].aField;
                    for (qint32 k = 1; size_t(k) < items.size(); ++k) {
                        if (items[size_t(k)] == f)
                            return {g, L, r, c, k};
                    }
                }
            }
        }
    }
    return {};
}

inline const tAlignColumn &cellOf(const ItemPlace &p)
{
    return gaAlignment[size_t(p.g)].aLines[size_t(p.L)].aRows[size_t(p.r)].aColumns[size_t(p.c)];
}

// "flags label control last | end" of the item of field f.
inline QString itemText(qint32 f)
{
    const ItemPlace p = locate(f);
    if (!p.found())
        return QStringLiteral("not in the grid");
    const tAlignColumn &cell = cellOf(p);
    const size_t k = size_t(p.k);
    return QStringLiteral("%1 %2 %3 %4 | %5")
        .arg(cell.aFlags[k])
        .arg(cell.aLabelX[k])
        .arg(cell.aFieldX[k])
        .arg(cell.aFieldEnd[k])
        .arg(cell.iEnd);
}

// Grid column c of group g as "label control end".
inline QString gridText(qint32 g, qint32 c)
{
    const auto *grid = alignment::gridOf(g);
    if (!grid || size_t(c) >= grid->size())
        return QStringLiteral("no column");
    const tAlignColumn &column = (*grid)[size_t(c)];
    return QStringLiteral("%1 %2 %3")
        .arg(column.aLabelX[1])
        .arg(column.aFieldX[1])
        .arg(column.iEnd);
}

inline qint32 gridColumns(qint32 g)
{
    const auto *grid = alignment::gridOf(g);
    return grid ? qint32(grid->size()) - 1 : -1;
}

// The rows of line L of group g: per row its first column and its cells,
// each the fields of its items; "1:[1,2][3] / 2:[][4]".
inline QString lineShape(qint32 g, qint32 L)
{
    QStringList rows;
    const auto &line = gaAlignment[size_t(g)].aLines[size_t(L)];
    for (size_t r = 1; r < line.aRows.size(); ++r) {
        const tAlignRow &row = line.aRows[r];
        QString text = QString::number(row.iFirstColumn) + QLatin1Char(':');
        for (size_t c = 1; c < row.aColumns.size(); ++c) {
            QStringList fields;
            const auto &items = row.aColumns[c].aField;
            for (size_t k = 1; k < items.size(); ++k)
                fields << QString::number(items[k]);
            text += QLatin1Char('[') + fields.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        rows << text;
    }
    return rows.join(QStringLiteral(" / "));
}

inline QString listText(const std::vector<qint32> &list)
{
    QStringList values;
    for (const qint32 v : list)
        values << QString::number(v);
    return values.join(QLatin1Char(','));
}

// Every value of a grid, one line per line, row and cell, so that two grids
// compare as texts.
inline QString gridDump(const std::vector<tAlignGroup> &grid)
{
    QStringList out;
    const auto values = [](const std::vector<qint32> &list) {
        QStringList v;
        for (const qint32 x : list)
            v << QString::number(x);
        return QLatin1Char('(') + v.join(QLatin1Char(',')) + QLatin1Char(')');
    };
    for (size_t g = 0; g < grid.size(); ++g) {
        const tAlignGroup &entry = grid[g];
        out << QStringLiteral("entry %1 members %2 pos %3")
                   .arg(g)
                   .arg(values(entry.aMembers), values(entry.aPosMembers));
        for (size_t l = 0; l < entry.aLines.size(); ++l) {
            const auto &rows = entry.aLines[l].aRows;
            for (size_t r = 0; r < rows.size(); ++r) {
                out << QStringLiteral(" line %1 row %2 first %3 extra %4")
                           .arg(l)
                           .arg(r)
                           .arg(rows[r].iFirstColumn)
                           .arg(rows[r].iExtraLines);
                for (size_t c = 0; c < rows[r].aColumns.size(); ++c) {
                    const tAlignColumn &cell = rows[r].aColumns[c];
                    out << QStringLiteral("  cell %1 flags %2 field %3 label %4 control %5 "
                                          "last %6 end %7")
                               .arg(c)
                               .arg(values(cell.aFlags), values(cell.aField), values(cell.aLabelX),
                                    values(cell.aFieldX), values(cell.aFieldEnd))
                               .arg(cell.iEnd);
                }
            }
        }
    }
    return out.join(QLatin1Char('\n'));
}

// The layout results of field f: "label control end column line".
inline QString placeText(qint32 f)
{
    const tField &field = gaFields[size_t(f)];
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(field.nLabelXPos)
        .arg(field.iFieldXPos)
        .arg(field.nFieldEndPos)
        .arg(field.iColumnId)
        .arg(field.iFieldYPos);
}

} // namespace qme::test
