/*
 * Turns a finished preview plan into a live window and lets the user scroll, switch tabs and
 * select nodes in it. The launcher makes the window and hands it a plan; the load measures the
 * borders, makes the widgets of the plan's elements inside their containers and then lays out the
 * scroll bars. Two maps filled on the way serve the events: m_elements finds a widget by kind and
 * index, m_clickKeys holds the node key that a click selects. Keys pass through one event filter
 * and set the scroll bar values, whose change signals move the content. Plan measures are twips
 * and become pixels when a widget is placed.
 */
#include "preview/PreviewDialog.h"

#include "host/globals.h"
#include "model/MainWindowServices.h"
#include "model/Fonts.h"
#include "model/Messages.h"
#include "model/globals.h"
#include "platform/Environment.h"
#include "platform/PlainText.h"
#include "platform/Platform.h"
#include "preview/PreviewBuild.h"
#include "preview/globals.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>

namespace qme {

namespace {

int px(qint32 twips)
{
    return twipsToPixels(twips);
}

// A size in pixels; a negative size is drawn as 0.
int pxSize(qint32 twips)
{
    return qMax(0, twipsToPixels(twips));
}

// Left and top may be negative and are kept so; width and height are cut at 0.
QRect pxRect(qint32 left, qint32 top, qint32 width, qint32 height)
{
    return QRect(px(left), px(top), pxSize(width), pxSize(height));
}

// The small picture every previewed picture shows.
QPixmap placeholderPicture()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(Qt::darkGray);
    p.drawRect(1, 1, 13, 13);
    p.fillRect(3, 8, 4, 5, Qt::darkGreen);
    p.fillRect(8, 5, 5, 8, Qt::darkBlue);
    p.setBrush(Qt::yellow);
    p.drawEllipse(3, 3, 3, 3);
    return pixmap;
}

QIcon previewWindowIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::darkBlue, 2));
    p.setBrush(Qt::white);
    p.drawRect(3, 3, 26, 26);
    p.fillRect(7, 8, 18, 3, Qt::darkBlue);
    p.fillRect(7, 15, 12, 3, Qt::darkGray);
    p.fillRect(7, 22, 15, 3, Qt::darkGray);
    return QIcon(pixmap);
}

// A combo box whose list opening is the preview's DropDown.
class PreviewCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // Runs before the list opens; an empty function is skipped and the list still opens.
    std::function<void()> dropDown;
    void showPopup() override
    {
        if (dropDown)
            dropDown();
        QComboBox::showPopup();
    }
};

// Inserts and lookups in m_elements both go through this key, so a form frame is also found when a
// group frame of its index is asked for. A second element with the same key replaces the first in
// the map, though both widgets stay in the window.
QPair<int, qint32> elementKey(PreviewKind kind, qint32 index)
{
    // Frame1(0) and the group frames share the array.
    const PreviewKind k = kind == PreviewKind::FormFrame ? PreviewKind::GroupFrame : kind;
    return {int(k), index};
}

} // namespace

frm_Preview::frm_Preview(QWidget *owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frm_Preview"));
    // Closing frees the window, so nobody may keep a plain pointer to it; the launcher holds a
    // QPointer, which turns null by itself.
    setAttribute(Qt::WA_DeleteOnClose);
    // The window is as wide as its content while the vertical bar shows,
    // which can be many times the screen: its background is painted by
    // paintEvent only where the screen shows it, not filled for the whole
    // window at its first expose.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowIcon(previewWindowIcon());

    // There is no layout: the content, the filler and the bars are siblings placed by hand. The
    // content is made first and so starts below the others.
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("fraFrame1"));
    m_content->resize(pxSize(kPreviewMinContentWidth), pxSize(kPreviewMinContentHeight));
    m_filler = new QWidget(this);
    m_filler->setObjectName(QStringLiteral("fraFrame2"));
    // The filler lies over the content in the corner between the bars; filling its own background
    // keeps the content from showing through there.
    m_filler->setAutoFillBackground(true);
    m_filler->hide();
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_vScroll->setObjectName(QStringLiteral("VScroll1"));
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_hScroll->setObjectName(QStringLiteral("HScroll1"));
    for (QScrollBar *bar : {m_vScroll, m_hScroll}) {
        bar->hide();
        bar->setEnabled(false);
    }
    connect(m_hScroll, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(m_vScroll, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
    // Only the window itself is filtered from here; its children get the filter at the end of
    // mRender, once they exist.
    installEventFilter(this);
}

frm_Preview::~frm_Preview() = default;

PreviewPlan gBuildPreviewPlan()
{
    PreviewMetrics metrics;
    metrics.charWidth = glCharWidth;
    metrics.twipsPerPixel = kTwipsPerPixel;
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the plan is built for 800 by 600 pixels. The builder measures in
    // twips, so both sides are converted below.
    const QSize screenSize = screen ? screen->geometry().size() : QSize(800, 600);
    metrics.screenWidth = pixelsToTwips(screenSize.width());
    metrics.screenHeight = pixelsToTwips(screenSize.height());
    PreviewBuilder builder(mainWindowServices().tvwGroups(), gbPreviewSingleOcc, metrics,
                           gPreviewHostSteps());
    builder.mBuildPreview();
    // Moves the plan out, which leaves the builder without it; this must stay its last use.
    return builder.takePlan();
}

void frm_Preview::Form_Load()
{
    Form_Load(gBuildPreviewPlan());
}

void frm_Preview::Form_Load(PreviewPlan plan)
{
    // The borders need the platform window.
    winId();
    // The frame less the client area gives the borders. At 15 twips to the pixel, a frame 416 wide
    // around a client of 400 makes a border width of 240 twips.
    const QRect frame = frameGeometry();
    const qint32 borderWidth = pixelsToTwips(frame.width() - width());
    const qint32 borderHeight = pixelsToTwips(frame.height() - height());

    for (QScrollBar *bar : {m_vScroll, m_hScroll}) {
        bar->setRange(0, kPreviewScrollMax);
        bar->setSingleStep(kPreviewSmallChange);
        bar->setPageStep(kPreviewLargeChange);
        bar->setValue(0);
    }
    m_content->move(0, 0);
    setWindowTitle(gFormContext.sFormDescription);

    // The plan replaces the whole state, so the measured borders are written into it afterwards.
    // mRender and Form_Resize both subtract them from the window's outer size to get the client
    // size.
    m_plan = std::move(plan);
    m_plan.state.mlBorderWidth = borderWidth;
    m_plan.state.mlBorderHeight = borderHeight;
    mRender();
    Form_Resize();

    glShowMessage(4, 1, -1);
    busyPointer().setBusy(false);
}

QWidget *frm_Preview::element(PreviewKind kind, qint32 index) const
{
    // Gives null for a key that was never inserted; callers have to test for it.
    return m_elements.value(elementKey(kind, index));
}

// Null means that the strip or frame has not been made yet. An element is therefore rendered only
// if its container stands before it in the plan.
QWidget *frm_Preview::mContainer(const PreviewContainer &container) const
{
    switch (container.kind) {
    case PreviewContainer::Content:
        break;
    case PreviewContainer::Strip:
        return element(PreviewKind::Strip, 0);
    case PreviewContainer::Frame:
        return element(PreviewKind::GroupFrame, container.frameIndex);
    }
    return m_content;
}

void frm_Preview::mRender()
{
    m_content->resize(pxSize(m_plan.contentWidth), pxSize(m_plan.contentHeight));
    // The tab strip comes before the elements because later siblings are stacked above earlier
    // ones: the tab pages then lie over its panel.
    mRenderTabStrip();
    for (const PreviewElement &e : m_plan.elements) {
        QWidget *parent = mContainer(e.container);
        // An element without its container is left out, and so is whatever names that element as
        // its container, since it never enters m_elements.
        if (!parent)
            continue;
        QWidget *widget = mMakeWidget(e, parent);
        if (e.kind == PreviewKind::Strip)
            widget->setObjectName(QStringLiteral("fraStrip"));
        else
            widget->setObjectName(
                QStringLiteral("%1(%2)").arg(gsPreviewArrayName(e.kind)).arg(e.index));
        // TabStrip1_Click reads this property back to form the node key of a page.
        widget->setProperty("Tag", e.tag);
        if (e.kind == PreviewKind::Line) {
            // A horizontal line from its start to its end point.
            widget->setGeometry(px(e.left), px(e.top), pxSize(e.width), 1);
        } else {
            widget->setGeometry(pxRect(e.left, e.top, e.width, e.height));
        }
        if (goFonts)
            goFonts->SetDefaultFont(widget);
        // Bold is added to the font the widget has by now; set before SetDefaultFont, it could be
        // lost again.
        if (e.bold) {
            QFont font = widget->font();
            font.setBold(true);
            widget->setFont(font);
        }
        widget->setEnabled(e.enabled);
        widget->setVisible(e.visible);
        m_elements.insert(elementKey(e.kind, e.index), widget);
    }
    if (!m_plan.tabs.empty()) {
        if (QWidget *first = element(PreviewKind::GroupFrame, m_plan.tabs.front().group))
            first->raise();
    }
    // The window sees every key before its controls.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    const PreviewWindowState &s = m_plan.state;
    // The plan holds the outer width. With 9375 twips and a border of 120 the client gets 9255,
    // which is 617 pixels at 15 twips each.
    setFixedSize(pxSize(m_plan.windowWidth - s.mlBorderWidth),
                 pxSize(m_plan.windowHeight - s.mlBorderHeight));
    move(px(m_plan.windowLeft), px(m_plan.windowTop));
}

void frm_Preview::mRenderTabStrip()
{
    // Without a visible strip m_tabStrip and m_tabBar stay null.
    if (!m_plan.tabStripVisible)
        return;
    m_tabStrip = new QWidget(m_content);
    m_tabStrip->setObjectName(QStringLiteral("TabStrip1"));
    m_tabStrip->setGeometry(pxRect(m_plan.tabStripLeft, m_plan.tabStripTop, m_plan.tabStripWidth,
                                   m_plan.tabStripHeight));
    m_tabBar = new QTabBar(m_tabStrip);
    m_tabBar->setObjectName(QStringLiteral("TabStrip1Tabs"));
    m_tabBar->setExpanding(false);
    for (const PreviewTab &tab : m_plan.tabs)
        m_tabBar->addTab(literalCaption(tab.caption));
    // Asked for only after the tabs are added, because the height hint depends on them. The panel
    // takes what is left below the bar, at least 0.
    const int barHeight = m_tabBar->sizeHint().height();
    m_tabBar->setGeometry(0, 0, m_tabStrip->width(), barHeight);
    auto *panel = new QFrame(m_tabStrip);
    panel->setObjectName(QStringLiteral("TabStrip1Panel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(0, barHeight, m_tabStrip->width(), qMax(0, m_tabStrip->height() - barHeight));
    m_tabBar->raise();
    // tabBarClicked also comes for the tab that is already current, so its node can be selected
    // again. The index counts from 0 and is -1 beside the tabs, while the plan's tabs count from
    // 1.
    connect(m_tabBar, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            TabStrip1_Click(index + 1);
    });
}

// Captions and label texts are texts of the design and the host: each
// widget shows them as they stand, markup and "&" included.
QWidget *frm_Preview::mMakeWidget(const PreviewElement &e, QWidget *parent)
{
    // Node keys are a prefix and the element's tag: f_ for fields, g_ for groups, p_ for pictures.
    const QString fieldKey = QStringLiteral("f_") + e.tag;
    switch (e.kind) {
    case PreviewKind::GroupFrame:
    case PreviewKind::FormFrame:
        if (e.border) {
            auto *box = new QGroupBox(literalCaption(e.caption), parent);
            mWatch(box, QStringLiteral("g_") + e.tag);
            return box;
        } else {
            auto *frame = new QFrame(parent);
            frame->setFrameShape(QFrame::NoFrame);
            // A form frame without a border gets no key, so a press on it selects nothing by
            // itself.
            if (e.kind == PreviewKind::GroupFrame)
                mWatch(frame, QStringLiteral("g_") + e.tag);
            return frame;
        }
    case PreviewKind::Strip: {
        auto *frame = new QFrame(parent);
        frame->setFrameShape(e.border ? QFrame::Box : QFrame::NoFrame);
        return frame;
    }
    case PreviewKind::Label: {
        QLabel *label = newPlainLabel(e.caption, parent);
        label->setAttribute(Qt::WA_TranslucentBackground);
        mWatch(label, fieldKey);
        return label;
    }
    // Lines are not watched. Qt passes a press that a plain widget ignores on to its parent, so a
    // press on a line counts for the frame around it if that one is watched.
    case PreviewKind::Line: {
        auto *line = new QWidget(parent);
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        // The line is nothing but its background, one pixel high, so the text colour is put in the
        // background's role.
        palette.setColor(QPalette::Window, palette.color(QPalette::WindowText));
        line->setPalette(palette);
        return line;
    }
    case PreviewKind::TextBox: {
        auto *text = new QLineEdit(parent);
        text->setReadOnly(true);
        if (e.windowBackground) {
            QPalette palette = text->palette();
            palette.setColor(QPalette::Base, this->palette().color(QPalette::Window));
            text->setPalette(palette);
        }
        mWatch(text, fieldKey);
        return text;
    }
    case PreviewKind::CheckBox: {
        auto *box = new QCheckBox(literalCaption(e.caption), parent);
        box->setChecked(true);
        m_clickKeys.insert(box, fieldKey);
        box->setCursor(Qt::PointingHandCursor);
        connect(box, &QCheckBox::clicked, this, [this, box, fieldKey] {
            // The click has already toggled the box; this puts the mark back. setChecked raises no
            // clicked signal, so the handler does not call itself.
            box->setChecked(true);
            mSelectNode(fieldKey);
        });
        return box;
    }
    case PreviewKind::OptionButton: {
        auto *option = new QRadioButton(literalCaption(e.caption), parent);
        // Radio buttons of one parent exclude each other by default in Qt: checking this one
        // clears a sibling made earlier. A click cannot clear a checked one, so no reset is needed
        // as for the check box.
        option->setChecked(true);
        option->setCursor(Qt::PointingHandCursor);
        m_clickKeys.insert(option, fieldKey);
        connect(option, &QRadioButton::clicked, this, [this, fieldKey] { mSelectNode(fieldKey); });
        return option;
    }
    case PreviewKind::ComboBox: {
        auto *combo = new PreviewCombo(parent);
        for (const auto &item : e.items)
            combo->addItem(item.first, item.second);
        combo->setCurrentIndex(e.items.isEmpty() ? -1 : 0);
        combo->setCursor(Qt::PointingHandCursor);
        m_clickKeys.insert(combo, fieldKey);
        // Opening the list selects the node, not the press; eventFilter leaves combo boxes alone
        // for this reason.
        combo->dropDown = [this, fieldKey] { mSelectNode(fieldKey); };
        return combo;
    }
    case PreviewKind::Picture: {
        auto *picture = new QLabel(parent);
        picture->setFrameShape(QFrame::Box);
        picture->setPixmap(placeholderPicture());
        picture->setAlignment(Qt::AlignCenter);
        mWatch(picture, QStringLiteral("p_") + e.tag);
        return picture;
    }
    case PreviewKind::ZoomButton:
        return new QPushButton(literalCaption(e.caption), parent);
    }
    return new QWidget(parent);
}

void frm_Preview::mWatch(QWidget *widget, const QString &nodeKey)
{
    widget->setCursor(Qt::PointingHandCursor);
    m_clickKeys.insert(widget, nodeKey);
}

void frm_Preview::mSelectNode(const QString &key)
{
    mainWindowServices().SetFocusToNode(key);
}

// ---- Geometry --------------------------------------------------------------------------

void frm_Preview::Form_Resize()
{
    // A minimized or maximized window keeps its last arrangement.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        return;
    const PreviewWindowState &s = m_plan.state;
    PreviewResizeInput in;
    in.windowWidth = m_plan.windowWidth;
    in.windowHeight = m_plan.windowHeight;
    in.contentWidth = m_plan.contentWidth;
    in.contentHeight = m_plan.contentHeight;
    in.barThickness = pixelsToTwips(style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    in.borderWidth = s.mlBorderWidth;
    in.borderHeight = s.mlBorderHeight;
    in.vScrollVisible = m_bars.vScrollNeeded;
    in.hScrollVisible = m_bars.hScrollNeeded;
    // Settles the bars in one call, as this class handles no resize event that would run the rule
    // again after setFixedSize. The scroll handlers read m_bars, so it has to be stored before
    // they run below.
    m_bars = gPreviewResize(in);
    if (m_bars.windowWidth != m_plan.windowWidth) {
        m_plan.windowWidth = m_bars.windowWidth;
        setFixedSize(pxSize(m_plan.windowWidth - s.mlBorderWidth), height());
    }
    const PreviewRect &v = m_bars.vScroll;
    const PreviewRect &h = m_bars.hScroll;
    const PreviewRect &f = m_bars.filler;
    m_vScroll->setGeometry(pxRect(v.left, v.top, v.width, v.height));
    m_hScroll->setGeometry(pxRect(h.left, h.top, h.width, h.height));
    m_filler->setGeometry(pxRect(f.left, f.top, f.width, f.height));

    // A needed bar keeps its value and moves the content by it again; a
    // bar not needed goes back to 0. Setting a value a bar already has
    // raises no change, so the rule runs here.
    for (QScrollBar *bar : {m_hScroll, m_vScroll}) {
        const bool needed = bar == m_hScroll ? m_bars.hScrollNeeded : m_bars.vScrollNeeded;
        bar->setEnabled(needed);
        bar->setVisible(needed);
        if (!needed) {
            // Blocked because the change handler is called right below in either case; with the
            // signal it would run twice.
            const QSignalBlocker block(bar);
            bar->setValue(0);
        }
        if (bar == m_hScroll)
            HScroll1_Change();
        else
            VScroll1_Change();
    }
    m_filler->setVisible(m_bars.fillerVisible);
}

void frm_Preview::HScroll1_Change()
{
    m_content->hide();
    const qint32 left = glPreviewContentLeft(m_hScroll->value(), m_plan.contentWidth,
                                             m_bars.hScroll.width, m_bars.vScroll.width,
                                             m_bars.vScrollNeeded);
    m_content->move(px(left), m_content->y());
    m_content->show();
    // The bars lie over the content's edges and must stay above it after every move.
    m_hScroll->raise();
    m_vScroll->raise();
}

void frm_Preview::VScroll1_Change()
{
    const qint32 top = glPreviewContentTop(m_vScroll->value(), m_plan.contentHeight,
                                           m_bars.vScroll.height, m_bars.hScroll.height,
                                           m_bars.hScrollNeeded);
    m_content->move(m_content->x(), px(top));
    m_vScroll->raise();
    m_hScroll->raise();
}

bool frm_Preview::Form_KeyDown(int key)
{
    const PreviewKeyResult r = gPreviewKey(key, m_vScroll->value(), m_hScroll->value());
    if (!r.handled)
        return false;
    if (r.close) {
        // close() frees the window through deleteLater, so the object still lives while this key
        // event returns.
        close();
        return true;
    }
    // The bar that the key does not concern gets its old value back, which raises no change
    // signal.
    m_vScroll->setValue(r.vValue);
    m_hScroll->setValue(r.hValue);
    return true;
}

void frm_Preview::TabStrip1_Click(qint32 tab)
{
    PreviewWindowState &s = m_plan.state;
    // The tab number counts from 1 and indexes maTabGroup directly, so anything else is refused
    // before the array is read.
    if (tab < 1 || size_t(tab) > m_plan.tabs.size())
        return;
    if (tab != s.mlCurrentTab) {
        if (s.mlCurrentTab >= 1 && size_t(s.mlCurrentTab) <= m_plan.tabs.size()) {
            if (QWidget *page = element(PreviewKind::GroupFrame, s.maTabGroup[size_t(s.mlCurrentTab)]))
                page->hide();
        }
        s.mlCurrentTab = tab;
        if (QWidget *page = element(PreviewKind::GroupFrame, s.maTabGroup[size_t(tab)])) {
            page->show();
            page->raise();
        }
    }
    // Outside the test above, so a click on the current tab still selects its group's node.
    if (const QWidget *page = element(PreviewKind::GroupFrame, s.maTabGroup[size_t(tab)]))
        mSelectNode(QStringLiteral("g_") + page->property("Tag").toString());
}

// ---- Events ------------------------------------------------------------------------------

bool frm_Preview::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps a handled key from the focused control; an arrow key, for example,
    // scrolls the preview and does not change a combo box.
    if (event->type() == QEvent::KeyPress) {
        if (Form_KeyDown(static_cast<QKeyEvent *>(event)->key()))
            return true;
    } else if (event->type() == QEvent::MouseButtonPress) {
        const auto it = m_clickKeys.constFind(watched);
        // Buttons and combo boxes report through clicked and showPopup. Swallowing their press
        // here would keep them from ever doing so.
        if (it != m_clickKeys.cend() && !qobject_cast<QAbstractButton *>(watched)
            && !qobject_cast<QComboBox *>(watched)) {
            // The click is the element's own: the frame around it does
            // not see it as well.
            mSelectNode(*it);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The window's rectangle that lies on its screen.
QRect frm_Preview::mOnScreen() const
{
    const QScreen *shown = screen();
    if (!shown)
        return rect();
    const QRect area = shown->geometry();
    // Expressed in window coordinates. With the client area at (100, 50) on a screen of 1920 by
    // 1080 the screen starts at (-100, -50), so a window 5000 by 700 has its left 1820 by 700
    // pixels on it.
    return QRect(mapFromGlobal(area.topLeft()), area.size()) & rect();
}

void frm_Preview::paintEvent(QPaintEvent *event)
{
    const QRegion background = event->region() & mOnScreen();
    if (background.isEmpty())
        return;
    QPainter painter(this);
    const QBrush brush = palette().brush(backgroundRole());
    for (const QRect &r : background)
        painter.fillRect(r, brush);
    // Only ever grows; moveEvent subtracts it to find what has not been painted yet.
    m_backgroundPainted += background;
}

// A move that brings a part of the window onto the screen whose background
// was never painted paints it now.
void frm_Preview::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    const QRegion unpainted = QRegion(mOnScreen()) - m_backgroundPainted;
    if (!unpainted.isEmpty())
        update(unpainted);
}

void frm_Preview::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void frm_Preview::Form_Unload()
{
    // Further close events do nothing, so mToggleEnablingQME is called at most once for each
    // window.
    if (m_unloaded)
        return;
    m_unloaded = true;
    MainWindowServices &main = mainWindowServices();
    main.mToggleEnablingQME();
    gbPreviewOpen = false;
    main.setFocus();
}

// ---- Launcher ----------------------------------------------------------------------------

void PreviewLauncher::showModeless(PreviewPlan plan)
{
    // The earlier window is deleted later and not closed, so its Form_Unload does not run and the
    // main window is not toggled in between.
    if (m_window)
        m_window->deleteLater();
    auto *window = new frm_Preview(m_owner);
    m_window = window;
    // Loaded before it is shown, so it appears with its final size, place and content.
    window->Form_Load(std::move(plan));
    window->show();
    window->activateWindow();
}

void PreviewLauncher::setFocus()
{
    if (!m_window)
        return;
    m_window->activateWindow();
    m_window->setFocus();
}

} // namespace qme
