#include "properties/SheetBuilder.h"

#include "platform/PlainText.h"
#include "platform/SheetFocusProtocol.h"
#include "properties/SheetLayout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace qme {

namespace {

using K = SheetControlKind;

// The zoom buttons' picture: a small magnifying glass, drawn here so that
// the program carries no image file for it; a disabled button shows it in
// grey (the style's own disabled form of a black picture stays black).
QPixmap magnifyingGlass(const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.6));
    painter.drawEllipse(QRectF(2.5, 2.5, 8, 8));
    painter.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 10), QPointF(14, 14));
    return pixmap;
}

QIcon zoomIcon()
{
    QIcon icon(magnifyingGlass(Qt::black));
    icon.addPixmap(magnifyingGlass(QColor(160, 160, 160)), QIcon::Disabled);
    return icon;
}

// A box for a number of a few digits or a short code: as wide as its
// longest text, not the whole row.
class ShortLineEdit : public QLineEdit
{
public:
    ShortLineEdit(int characters, const QString &text, QWidget *parent)
        : QLineEdit(text, parent), m_characters(characters)
    {
        setSizePolicy(QSizePolicy::Fixed, sizePolicy().verticalPolicy());
    }

    QSize sizeHint() const override
    {
        // A line edit's hint is the width of 17 'x' plus its margins and
        // frame; those margins with room for the box's characters instead.
        QSize hint = QLineEdit::sizeHint();
        const QFontMetrics metrics(font());
        hint.setWidth(hint.width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'))
                      + (m_characters + 1) * metrics.horizontalAdvance(QLatin1Char('M')));
        return hint;
    }

private:
    int m_characters;
};

// Boxes of at most this many characters are short boxes.
constexpr int kShortBoxLength = 3;

// A multi-line box asks for a few lines' height rather than a scroll
// area's large default, so that the rows below it keep their room.
class FewLinesTextEdit : public QPlainTextEdit
{
public:
    FewLinesTextEdit(const QString &text, QWidget *parent) : QPlainTextEdit(text, parent)
    {
        setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    }

    QSize sizeHint() const override
    {
        constexpr int kLines = 3;
        const QSize hint = QPlainTextEdit::sizeHint();
        const int margin = int(document()->documentMargin());
        return {hint.width(), kLines * fontMetrics().lineSpacing() + 2 * (frameWidth() + margin)};
    }
};

// Spacing inside a container: small enough that the fullest page fits its
// fixed frame.
constexpr int kMargin = 6;
constexpr int kRowSpacing = 4;
constexpr int kColumnSpacing = 6;

QWidget *makeWidget(const SheetControlRow &row, QWidget *window, const QIcon &zoom)
{
    const QString caption = QString::fromLatin1(row.caption);
    switch (row.kind) {
    case K::Label:
    case K::FramedLabel: {
        // Labels show field names, label texts and host answers: every text
        // as it stands.
        QLabel *label = newPlainLabel(caption, window);
        if (row.kind == K::FramedLabel)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return label;
    }
    case K::Image: {
        // At its own size a picture is drawn from the top left and clipped
        // by the control; the picture never sizes the control.
        QLabel *image = newPlainLabel(QString(), window);
        image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        image->setMinimumSize(32, 32);
        return image;
    }
    case K::CheckBox:
        return new QCheckBox(caption, window);
    case K::OptionButton:
        return new QRadioButton(caption, window);
    case K::TextBox: {
        const QString text = QString::fromLatin1(row.initialText);
        QLineEdit *box = row.maxLength > 0 && row.maxLength <= kShortBoxLength
                             ? new ShortLineEdit(row.maxLength, text, window)
                             : new QLineEdit(text, window);
        box->setReadOnly(row.readOnly);
        return box;
    }
    case K::MultiLineTextBox: {
        auto *box = new FewLinesTextEdit(QString::fromLatin1(row.initialText), window);
        box->setReadOnly(row.readOnly);
        box->setTabChangesFocus(true);
        return box;
    }
    case K::DropDownList:
    case K::ComboBox: {
        auto *list = new QComboBox(window);
        list->setEditable(row.kind == K::ComboBox);
        if (list->isEditable()) {
            list->setInsertPolicy(QComboBox::NoInsert);
            list->setEditText(QString::fromLatin1(row.initialText));
        }
        return list;
    }
    case K::Button: {
        auto *button = new QPushButton(caption, window);
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    }
    case K::ZoomButton: {
        auto *button = new QToolButton(window);
        button->setIcon(zoom);
        button->setText(QStringLiteral("..."));
        return button;
    }
    case K::Frame:
        return new QGroupBox(caption, window);
    case K::BorderlessFrame:
        return new QFrame(window);
    case K::TabStrip: {
        auto *tabs = new QTabBar(window);
        for (const char *tab : kSheetTabCaptions)
            tabs->addTab(QString::fromLatin1(tab));
        // Every tab stays in view, its caption shortened when space is short.
        tabs->setUsesScrollButtons(false);
        tabs->setElideMode(Qt::ElideRight);
        tabs->setExpanding(false);
        return tabs;
    }
    case K::Window:
        break;
    }
    qFatal("The sheet's control \"%s\" has a kind no widget is made for", row.name);
}

// One item of a container's grid: the controls that stand side by side in
// one cell (most often one control alone), or a control that lies over
// another's cell.
struct GridItem
{
    int row;
    int column;
    int rowSpan;
    int columnSpan;
    QList<QWidget *> widgets;
};

// Whether a control may be wider than it asks to be.
bool growsAcross(const QWidget *widget)
{
    return widget->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag;
}

// Whether a control takes all the width it can get (a box, not a check box
// or a button).
bool takesSpareWidth(const QWidget *widget)
{
    return widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
}

// Places a container's controls in a grid by its arrangement. A control the
// arrangement does not name gets a row of its own below the others. Rows
// whose controls are all hidden take no room, and the rows stay at the top
// of the container. A control that lies over the controls of a cell stands
// above them, and beneath gets their names under its own.
// Answers the frame's controls in the order a reader meets them: row by
// row, left to right, the controls of one cell in their order.
QList<QWidget *> placeInGrid(QWidget *frame, const QList<QWidget *> &widgets,
                             const SheetLayout *layout, QHash<QString, QStringList> &beneath)
{
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid->setHorizontalSpacing(kColumnSpacing);
    grid->setVerticalSpacing(kRowSpacing);

    QHash<QString, QWidget *> unplaced;
    for (QWidget *widget : widgets)
        unplaced.insert(widget->objectName(), widget);
    std::vector<GridItem> items;
    QHash<int, std::size_t> itemAt; // by row * columns + column
    QList<std::pair<QWidget *, int>> overs; // a control lying over a cell, and the cell
    int rows = 0;
    if (layout) {
        for (const SheetLayoutCell &cell : layout->cells) {
            QWidget *widget = unplaced.take(QString::fromLatin1(cell.control));
            if (!widget)
                continue;
            const int anchor = cell.row * kSheetLayoutColumns + cell.column;
            if (cell.over) {
                overs.append({widget, anchor});
            } else {
                if (const auto beside = itemAt.constFind(anchor); beside != itemAt.constEnd()) {
                    items[*beside].widgets.append(widget);
                    continue;
                }
                itemAt.insert(anchor, items.size());
            }
            items.push_back({cell.row, cell.column, cell.rowSpan, cell.columnSpan, {widget}});
            rows = std::max(rows, cell.row + cell.rowSpan);
        }
        for (const auto &[over, anchor] : std::as_const(overs)) {
            over->raise();
            if (const auto covered = itemAt.constFind(anchor); covered != itemAt.constEnd()) {
                for (const QWidget *widget : std::as_const(items[*covered].widgets))
                    beneath[over->objectName()].append(widget->objectName());
            }
        }
        for (int column = 0; column < kSheetLayoutColumns; ++column) {
            if (layout->columnStretch[column] > 0)
                grid->setColumnStretch(column, layout->columnStretch[column]);
        }
    }
    for (QWidget *widget : widgets) {
        if (unplaced.contains(widget->objectName()))
            items.push_back({rows++, 0, 1, kSheetRestOfRow, {widget}});
    }

    for (const GridItem &item : items) {
        if (item.widgets.size() == 1) {
            QWidget *widget = item.widgets.front();
            // A control that keeps its width stands at the left of its cell.
            grid->addWidget(widget, item.row, item.column, item.rowSpan, item.columnSpan,
                            growsAcross(widget) ? Qt::Alignment() : Qt::AlignLeft);
            continue;
        }
        auto *beside = new QHBoxLayout;
        beside->setContentsMargins(0, 0, 0, 0);
        beside->setSpacing(kColumnSpacing);
        bool grows = false;
        for (QWidget *widget : item.widgets) {
            beside->addWidget(widget);
            grows = grows || takesSpareWidth(widget);
        }
        if (!grows)
            beside->addStretch(1);
        grid->addLayout(beside, item.row, item.column, item.rowSpan, item.columnSpan);
    }
    grid->setRowStretch(rows, 1);

    std::stable_sort(items.begin(), items.end(), [](const GridItem &a, const GridItem &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    QList<QWidget *> reading;
    for (const GridItem &item : items)
        reading.append(item.widgets);
    return reading;
}

// The window's own controls in the order a reader meets them: the tab strip
// above the pages, the containers of the kinds (one shown at a time), then
// the button row. Controls of the window not named here follow in the
// order of the rows.
constexpr const char *kWindowReadingOrder[] = {
    "tabProperties",    "fraProperties(1)", "fraProperties(2)", "fraProperties(3)",
    "fraProperties(4)", "fraProperties(5)", "fraProperties(6)", "fraProperties(7)",
    "fraForm",          "fraGroups",        "fraPictures",      "cmdPrev",
    "cmdNext",          "cmdOk",            "cmdCancel",        "cmdHelp",
};

// Chains the focus through every control that takes it, in reading order,
// so that Tab follows the screen rather than the order the controls were
// made in.
void chainTabOrder(const SheetWidgets &made, std::span<const SheetControlRow> rows,
                   const QHash<QString, QList<QWidget *>> &reading)
{
    const QString windowName = QString::fromLatin1(kSheetWindowName);
    QList<QWidget *> top;
    for (const char *name : kWindowReadingOrder) {
        if (QWidget *widget = made.controls.value(QString::fromLatin1(name)))
            top.append(widget);
    }
    for (const SheetControlRow &row : rows) {
        QWidget *widget = made.controls.value(QString::fromLatin1(row.name));
        if (QLatin1String(row.container) == windowName && !top.contains(widget))
            top.append(widget);
    }
    QList<QWidget *> chain;
    const std::function<void(QWidget *)> add = [&](QWidget *widget) {
        if (widget->focusPolicy() != Qt::NoFocus)
            chain.append(widget);
        for (QWidget *child : reading.value(widget->objectName()))
            add(child);
    };
    for (QWidget *widget : top)
        add(widget);
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

} // namespace

SheetWidgets buildSheetWidgets(QWidget *window, std::span<const SheetControlRow> rows)
{
    SheetWidgets made;
    made.window = window;
    const QIcon zoom = zoomIcon();
    const QString windowName = QString::fromLatin1(kSheetWindowName);

    // Every widget first, so that a frame may come after its controls.
    for (const SheetControlRow &row : rows) {
        QWidget *widget = makeWidget(row, window, zoom);
        widget->setObjectName(QString::fromLatin1(row.name));
        widget->setFocusPolicy(sheetKindTakesFocus(row.kind) ? Qt::StrongFocus : Qt::NoFocus);
        widget->setEnabled(!row.disabled);
        // Set explicitly, so that a control's own visibility reads right
        // before the window is first shown.
        widget->setVisible(!row.hidden);
        made.controls.insert(widget->objectName(), widget);
        if (row.kind == K::TabStrip)
            made.tabBar = static_cast<QTabBar *>(widget);
    }
    if (const auto stretch = made.controls.constFind(QStringLiteral("cmdDummyStretchCursor"));
        stretch != made.controls.constEnd())
        (*stretch)->setCursor(QCursor(Qt::SizeFDiagCursor));
    if (const auto unstretch = made.controls.constFind(QStringLiteral("cmdDummyUnstretchCursor"));
        unstretch != made.controls.constEnd())
        (*unstretch)->setCursor(QCursor(Qt::ArrowCursor));
    // The icon preview starts at the picture's own size: a click stretches it.
    if (QWidget *preview = made.controls.value(QStringLiteral("imgIcon")))
        preview->setCursor(QCursor(Qt::SizeFDiagCursor));

    // Then each frame's controls into the frame's grid, by its arrangement.
    QHash<QString, QList<QWidget *>> children;
    for (const SheetControlRow &row : rows) {
        const QString container = QString::fromLatin1(row.container);
        if (container == windowName)
            continue;
        QWidget *frame = made.controls.value(container);
        if (!frame)
            qFatal("The sheet's control \"%s\" lies in \"%s\", which the sheet does not have", row.name,
                   row.container);
        QWidget *widget = made.controls.value(QString::fromLatin1(row.name));
        widget->setParent(frame);
        children[container].append(widget);
        if (row.kind == K::OptionButton) {
            QButtonGroup *&group = made.optionGroups[container];
            if (!group) {
                group = new QButtonGroup(frame);
                group->setExclusive(true);
            }
            group->addButton(static_cast<QRadioButton *>(widget));
        }
    }
    QHash<QString, QList<QWidget *>> reading;
    for (auto it = children.cbegin(); it != children.cend(); ++it)
        reading.insert(it.key(), placeInGrid(made.controls.value(it.key()), *it,
                                             findSheetLayout(it.key()), made.beneath));
    chainTabOrder(made, rows, reading);
    // setParent hid the moved widgets; give them their own visibility back.
    for (const SheetControlRow &row : rows)
        made.controls.value(QString::fromLatin1(row.name))->setVisible(!row.hidden);
    return made;
}

} // namespace qme
