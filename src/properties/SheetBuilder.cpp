#include "properties/SheetBuilder.h"

#include "platform/SheetFocusProtocol.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace qme {

namespace {

using K = SheetControlKind;

// The zoom buttons' picture: a small magnifying glass, drawn here so that
// the program carries no image file for it.
QIcon zoomIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.6));
    painter.drawEllipse(QRectF(2.5, 2.5, 8, 8));
    painter.setPen(QPen(Qt::black, 2.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 10), QPointF(14, 14));
    return QIcon(pixmap);
}

// More controls than fit one column of a page go into several columns.
constexpr int kRowsPerColumn = 12;

QWidget *makeWidget(const SheetControlRow &row, QWidget *window, const QIcon &zoom)
{
    const QString caption = QString::fromLatin1(row.caption);
    switch (row.kind) {
    case K::Label:
    case K::FramedLabel: {
        auto *label = new QLabel(caption, window);
        if (row.kind == K::FramedLabel)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return label;
    }
    case K::Image:
        return new QLabel(window);
    case K::CheckBox:
        return new QCheckBox(caption, window);
    case K::OptionButton:
        return new QRadioButton(caption, window);
    case K::TextBox: {
        auto *box = new QLineEdit(QString::fromLatin1(row.initialText), window);
        box->setReadOnly(row.readOnly);
        return box;
    }
    case K::MultiLineTextBox: {
        auto *box = new QPlainTextEdit(QString::fromLatin1(row.initialText), window);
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

    // Then each frame's controls into the frame's layout, in table order.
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
    for (auto it = children.cbegin(); it != children.cend(); ++it) {
        QWidget *frame = made.controls.value(it.key());
        auto *grid = new QGridLayout(frame);
        grid->setContentsMargins(6, 6, 6, 6);
        grid->setVerticalSpacing(2);
        const QList<QWidget *> &widgets = *it;
        const int columns = std::max<int>(1, (widgets.size() + kRowsPerColumn - 1) / kRowsPerColumn);
        const int perColumn = (widgets.size() + columns - 1) / columns;
        for (int i = 0; i < widgets.size(); ++i)
            grid->addWidget(widgets[i], i % perColumn, i / perColumn);
        grid->setRowStretch(perColumn, 1);
    }
    // setParent hid the moved widgets; give them their own visibility back.
    for (const SheetControlRow &row : rows)
        made.controls.value(QString::fromLatin1(row.name))->setVisible(!row.hidden);
    return made;
}

} // namespace qme
