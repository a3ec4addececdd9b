#include "properties/WidgetSheetControls.h"

#include "platform/Environment.h"
#include "platform/KeyCodes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>

namespace qme {

namespace {

using K = SheetControlKind;

constexpr int kTabCount = 7;

QString tabCaptionName(int tab)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(kSheetTabStripName)).arg(tab);
}

// The tab (1 to 7) a tab caption name stands for, 0 for any other name.
int tabOfCaption(const QString &name)
{
    for (int tab = 1; tab <= kTabCount; ++tab) {
        if (name == tabCaptionName(tab))
            return tab;
    }
    return 0;
}

// The modifier mask the key rules compare whole: Shift 1, Ctrl 2, Alt 4.
// Backtab is Tab with Shift; the keypad flag is no modifier; Meta adds a
// bit no rule asks for, so that no rule takes a key held with it.
int shiftMaskOf(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    return (modifiers & Qt::ShiftModifier || event->key() == Qt::Key_Backtab ? 1 : 0)
           | (modifiers & Qt::ControlModifier ? 2 : 0) | (modifiers & Qt::AltModifier ? 4 : 0)
           | (modifiers & Qt::MetaModifier ? 8 : 0);
}

// The keys the window's key preview acts on, which no widget or shortcut
// may claim before it: Page Up and Page Down, Tab with Ctrl, Enter, Ctrl+B.
bool isPreviewKey(const QKeyEvent *event)
{
    const int mask = shiftMaskOf(event);
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return mask == 0;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return mask == 2 || mask == 3;
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    case Qt::Key_B: return mask == 2;
    default: return false;
    }
}

// The character a key types, 0 for none: Ctrl with a letter gives the
// control characters 1 to 26 (Ctrl+C 3, Ctrl+V 22, Ctrl+X 24); a key that
// types one character gives it, also one that shows nothing (a zero-width
// space, a direction mark, a code point that is no character).
int characterOf(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::AltModifier)
        return 0;
    if (modifiers & Qt::ControlModifier) {
        const int key = event->key();
        return key >= Qt::Key_A && key <= Qt::Key_Z ? key - Qt::Key_A + 1 : 0;
    }
    switch (event->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    default: break;
    }
    const QString text = event->text();
    return text.size() == 1 && text.at(0).category() != QChar::Other_Control ? text.at(0).unicode() : 0;
}

// Whether a box's own editing inserts a key's text, as Qt's boxes decide:
// a text that starts with a format character whatever the modifiers; else
// none while Ctrl alone or Ctrl and Shift are held; else a text that starts
// with a printable or private-use character or with a character of two
// units.
bool keyInsertsText(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0);
    if (first.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse
           || (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

} // namespace

WidgetSheetControls::WidgetSheetControls(QWidget *window, std::span<const SheetControlRow> rows)
    : m_window(window),
      m_widgets(buildSheetWidgets(window, rows)),
      m_focus([this](const QString &control) {
          m_movingFocus = true;
          at(control).widget->setFocus(Qt::OtherFocusReason);
          // The focus put on a control brings its window forward, as after a
          // host session that gave the main window the focus (its activation
          // may still be on its way).
          if (m_window->isVisible())
              m_window->activateWindow();
          m_movingFocus = false;
      })
{
    Control self;
    self.name = QLatin1String(kSheetWindowName);
    self.kind = K::Window;
    self.widget = window;
    m_controls.append(self);
    for (const SheetControlRow &row : rows) {
        Control c;
        c.name = QLatin1String(row.name);
        c.kind = row.kind;
        c.container = QLatin1String(row.container);
        c.widget = m_widgets.controls.value(c.name);
        c.maxLength = row.maxLength;
        if (row.kind == K::TabStrip)
            c.value = 1;
        const QSize hint = c.widget->sizeHint();
        c.geometry[Width] = pixelsToTwips(hint.width());
        c.geometry[Height] = pixelsToTwips(hint.height());
        m_controls.append(c);
    }
    if (m_widgets.tabBar) {
        for (int tab = 1; tab <= kTabCount; ++tab) {
            Control caption;
            caption.name = tabCaptionName(tab);
            caption.kind = K::TabStrip;
            caption.container = QLatin1String(kSheetTabStripName);
            caption.widget = m_widgets.tabBar;
            m_controls.append(caption);
        }
    }
    for (int i = 0; i < m_controls.size(); ++i)
        m_index.insert(m_controls[i].name, i);
    for (auto it = m_widgets.beneath.cbegin(); it != m_widgets.beneath.cend(); ++it) {
        at(it.key()).beneath = *it;
        for (const QString &name : *it) {
            Control &covered = at(name);
            covered.over = it.key();
            covered.shown = !covered.widget->isHidden();
            showBeneath(covered);
        }
    }
    for (const Control &c : std::as_const(m_controls)) {
        if (c.container == QLatin1String(kSheetWindowName))
            placeControl(c);
    }

    window->installEventFilter(this);
    for (const Control &c : std::as_const(m_controls)) {
        if (c.kind == K::Window || tabOfCaption(c.name))
            continue;
        c.widget->installEventFilter(this);
        if (auto *plain = qobject_cast<QPlainTextEdit *>(c.widget.data()))
            plain->viewport()->installEventFilter(this);
        if (auto *combo = qobject_cast<QComboBox *>(c.widget.data()); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }
    connectUserSignals();
}

WidgetSheetControls::~WidgetSheetControls()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

QWidget *WidgetSheetControls::widget(const QString &name) const
{
    return at(name).widget;
}

void WidgetSheetControls::setEventSink(SheetEventSink *sink)
{
    m_sink = sink;
    m_focus.setEventSink(sink);
}

WidgetSheetControls::Control &WidgetSheetControls::at(const QString &name)
{
    const auto it = m_index.constFind(name);
    if (it == m_index.constEnd())
        qFatal("The property sheet has no control named \"%s\"", qPrintable(name));
    return m_controls[*it];
}

const WidgetSheetControls::Control &WidgetSheetControls::at(const QString &name) const
{
    return const_cast<WidgetSheetControls *>(this)->at(name);
}

QComboBox *WidgetSheetControls::list(const QString &name) const
{
    auto *combo = qobject_cast<QComboBox *>(at(name).widget.data());
    if (!combo)
        qFatal("The sheet's control \"%s\" is no list", qPrintable(name));
    return combo;
}

WidgetSheetControls::Control *WidgetSheetControls::controlOf(QObject *object)
{
    for (; object && object != m_window; object = object->parent()) {
        const auto it = m_index.constFind(object->objectName());
        if (it != m_index.constEnd() && m_controls[*it].widget == object)
            return &m_controls[*it];
    }
    return nullptr;
}

bool WidgetSheetControls::hasControl(const QString &name) const
{
    return m_index.contains(name);
}

SheetControlKind WidgetSheetControls::kind(const QString &name) const
{
    return at(name).kind;
}

QString WidgetSheetControls::container(const QString &name) const
{
    return at(name).container;
}

// --- Text -------------------------------------------------------------------

QString WidgetSheetControls::text(const QString &name) const
{
    const Control &c = at(name);
    if (const int tab = tabOfCaption(name))
        return m_widgets.tabBar->tabText(tab - 1);
    QWidget *w = c.widget;
    switch (c.kind) {
    case K::Window: return w->windowTitle();
    case K::Label:
    case K::FramedLabel: return static_cast<QLabel *>(w)->text();
    case K::CheckBox:
    case K::OptionButton:
    case K::Button:
    case K::ZoomButton: return static_cast<QAbstractButton *>(w)->text();
    case K::TextBox: return static_cast<QLineEdit *>(w)->text();
    case K::MultiLineTextBox: return static_cast<QPlainTextEdit *>(w)->toPlainText();
    case K::DropDownList: {
        auto *combo = static_cast<QComboBox *>(w);
        return combo->currentIndex() >= 0 ? combo->currentText() : QString();
    }
    case K::ComboBox: return static_cast<QComboBox *>(w)->currentText();
    case K::Frame: return static_cast<QGroupBox *>(w)->title();
    default: return w->windowTitle();
    }
}

void WidgetSheetControls::setText(const QString &name, const QString &text)
{
    Control &c = at(name);
    if (const int tab = tabOfCaption(name)) {
        m_widgets.tabBar->setTabText(tab - 1, text);
        return;
    }
    QWidget *w = c.widget;
    switch (c.kind) {
    case K::Window: w->setWindowTitle(text); return;
    case K::Label:
    case K::FramedLabel: static_cast<QLabel *>(w)->setText(text); return;
    case K::CheckBox:
    case K::OptionButton:
    case K::Button:
    case K::ZoomButton: static_cast<QAbstractButton *>(w)->setText(text); return;
    case K::Frame: static_cast<QGroupBox *>(w)->setTitle(text); return;
    case K::DropDownList: {
        const int index = static_cast<QComboBox *>(w)->findText(text, Qt::MatchExactly);
        if (index < 0) {
            qWarning("\"%s\" is no entry of the list %s", qPrintable(text), qPrintable(name));
            return;
        }
        setListIndex(name, index);
        return;
    }
    case K::TextBox:
    case K::MultiLineTextBox:
    case K::ComboBox: {
        if (this->text(name) == text)
            return;
        {
            const QSignalBlocker blocker(w);
            if (c.kind == K::TextBox)
                static_cast<QLineEdit *>(w)->setText(text);
            else if (c.kind == K::MultiLineTextBox)
                static_cast<QPlainTextEdit *>(w)->setPlainText(text);
            else
                static_cast<QComboBox *>(w)->setEditText(text);
        }
        runChange(name);
        return;
    }
    default:
        // Frames without a border and images have no caption to show.
        w->setWindowTitle(text);
        return;
    }
}

// --- Values -----------------------------------------------------------------

namespace {

void showCheckState(QCheckBox *box, int value)
{
    const QSignalBlocker blocker(box);
    box->setTristate(value == 2);
    box->setCheckState(value == 2 ? Qt::PartiallyChecked : value == 1 ? Qt::Checked : Qt::Unchecked);
}

} // namespace

int WidgetSheetControls::value(const QString &name) const
{
    const Control &c = at(name);
    switch (c.kind) {
    case K::CheckBox: return c.value;
    case K::OptionButton: return static_cast<QRadioButton *>(c.widget.data())->isChecked() ? 1 : 0;
    case K::TabStrip:
        if (!tabOfCaption(name))
            return c.value;
        break;
    default: break;
    }
    qFatal("The sheet's control \"%s\" has no value", qPrintable(name));
}

void WidgetSheetControls::setValue(const QString &name, int value)
{
    Control &c = at(name);
    switch (c.kind) {
    case K::CheckBox:
        if (value < 0 || value > 2)
            qFatal("A check box holds 0, 1 or 2, not %d (%s)", value, qPrintable(name));
        if (c.value == value)
            return;
        c.value = value;
        showCheckState(static_cast<QCheckBox *>(c.widget.data()), value);
        runClick(name);
        return;
    case K::OptionButton: {
        if (value != 0 && value != 1)
            qFatal("An option button holds 0 or 1, not %d (%s)", value, qPrintable(name));
        auto *option = static_cast<QRadioButton *>(c.widget.data());
        if (option->isChecked() == (value == 1))
            return;
        QButtonGroup *group = m_widgets.optionGroups.value(c.container);
        {
            const QSignalBlocker blocker(option);
            // An exclusive group keeps one button checked; clearing the
            // selected one needs the group opened for a moment.
            if (group && value == 0)
                group->setExclusive(false);
            option->setChecked(value == 1);
            if (group)
                group->setExclusive(true);
        }
        if (value == 1)
            runClick(name);
        return;
    }
    case K::TabStrip:
        if (tabOfCaption(name))
            break;
        if (value < 1 || value > kTabCount)
            qFatal("The tab strip has tabs 1 to %d, not %d", kTabCount, value);
        if (c.value == value)
            return;
        c.value = value;
        {
            const QSignalBlocker blocker(c.widget.data());
            m_widgets.tabBar->setCurrentIndex(value - 1);
        }
        runClick(name);
        return;
    default:
        break;
    }
    qFatal("The sheet's control \"%s\" has no value", qPrintable(name));
}

// --- Own state --------------------------------------------------------------

bool WidgetSheetControls::enabled(const QString &name) const
{
    if (const int tab = tabOfCaption(name))
        return m_widgets.tabBar->isTabEnabled(tab - 1);
    return !at(name).widget->testAttribute(Qt::WA_ForceDisabled);
}

void WidgetSheetControls::setEnabled(const QString &name, bool enabled)
{
    if (const int tab = tabOfCaption(name)) {
        m_widgets.tabBar->setTabEnabled(tab - 1, enabled);
        return;
    }
    QWidget *widget = at(name).widget;
    widget->setEnabled(enabled);
    // Qt takes the focus out of a disabled window (a host session locks the
    // sheet while it runs). For the sheet the focus never left: enabled
    // again, the window gives it back to the control it remembers, and no
    // rule runs.
    if (widget == m_window && enabled && !m_focus.remembered().isEmpty()) {
        const Control &remembered = at(m_focus.remembered());
        if (reachable(remembered)) {
            m_movingFocus = true;
            remembered.widget->setFocus(Qt::OtherFocusReason);
            m_movingFocus = false;
        }
    }
}

bool WidgetSheetControls::visible(const QString &name) const
{
    if (const int tab = tabOfCaption(name))
        return m_widgets.tabBar->isTabVisible(tab - 1);
    const Control &c = at(name);
    return c.over.isEmpty() ? !c.widget->isHidden() : c.shown;
}

void WidgetSheetControls::setVisible(const QString &name, bool visible)
{
    if (const int tab = tabOfCaption(name)) {
        m_widgets.tabBar->setTabVisible(tab - 1, visible);
        return;
    }
    ++m_changingVisibility;
    Control &c = at(name);
    if (c.over.isEmpty()) {
        c.widget->setVisible(visible);
    } else {
        c.shown = visible;
        showBeneath(c);
    }
    for (const QString &covered : std::as_const(c.beneath))
        showBeneath(at(covered));
    --m_changingVisibility;
}

void WidgetSheetControls::showBeneath(const Control &control)
{
    control.widget->setVisible(control.shown && at(control.over).widget->isHidden());
}

const WidgetSheetControls::Control &WidgetSheetControls::inPlaceOf(const Control &control) const
{
    if (control.over.isEmpty())
        return control;
    const Control &over = at(control.over);
    return over.widget->isHidden() ? control : over;
}

bool WidgetSheetControls::reachable(const Control &control) const
{
    for (const Control *c = &control; c->kind != K::Window; c = &at(c->container)) {
        if (c->widget->testAttribute(Qt::WA_ForceDisabled) || c->widget->isHidden())
            return false;
    }
    return true;
}

// --- Lists ------------------------------------------------------------------

int WidgetSheetControls::listCount(const QString &name) const
{
    return list(name)->count();
}

QString WidgetSheetControls::listText(const QString &name, int index) const
{
    return list(name)->itemText(index);
}

int WidgetSheetControls::itemData(const QString &name, int index) const
{
    QComboBox *combo = list(name);
    if (index < 0 || index >= combo->count())
        qFatal("The list %s has no entry %d", qPrintable(name), index);
    return combo->itemData(index).toInt();
}

int WidgetSheetControls::listIndex(const QString &name) const
{
    return list(name)->currentIndex();
}

void WidgetSheetControls::setListIndex(const QString &name, int index)
{
    QComboBox *combo = list(name);
    if (index < -1 || index >= combo->count())
        qFatal("The list %s has no entry %d", qPrintable(name), index);
    if (combo->currentIndex() == index)
        return;
    {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(index);
    }
    runClick(name);
}

void WidgetSheetControls::addItem(const QString &name, const QString &text, int data)
{
    QComboBox *combo = list(name);
    const QSignalBlocker blocker(combo);
    const int selected = combo->currentIndex();
    const QString editText = combo->currentText();
    combo->addItem(text, data);
    // A list filled afresh has no entry selected, whatever Qt picked.
    if (combo->currentIndex() != selected) {
        combo->setCurrentIndex(selected);
        if (combo->isEditable())
            combo->setEditText(editText);
    }
}

void WidgetSheetControls::removeItem(const QString &name, int index)
{
    QComboBox *combo = list(name);
    if (index < 0 || index >= combo->count())
        qFatal("The list %s has no entry %d", qPrintable(name), index);
    const QSignalBlocker blocker(combo);
    const bool wasSelected = combo->currentIndex() == index;
    combo->removeItem(index);
    if (wasSelected)
        combo->setCurrentIndex(-1);
}

void WidgetSheetControls::clearList(const QString &name)
{
    QComboBox *combo = list(name);
    const QSignalBlocker blocker(combo);
    combo->clear();
}

QString WidgetSheetControls::tag(const QString &name) const
{
    return at(name).tag;
}

void WidgetSheetControls::setTag(const QString &name, const QString &tag)
{
    at(name).tag = tag;
}

// --- Focus ------------------------------------------------------------------

void WidgetSheetControls::setFocus(const QString &name)
{
    if (!sheetKindTakesFocus(at(name).kind) || tabOfCaption(name))
        qFatal("The sheet's control \"%s\" takes no focus", qPrintable(name));
    const Control &c = inPlaceOf(at(name));
    if (!reachable(c))
        return;
    m_focus.request(c.name);
}

QString WidgetSheetControls::activeControl() const
{
    if (m_window->isHidden())
        return {};
    QWidget *active = QApplication::activeWindow();
    if (active && active != m_window)
        return {};
    Control *c = const_cast<WidgetSheetControls *>(this)->controlOf(m_window->focusWidget());
    return c ? c->name : QString();
}

bool WidgetSheetControls::canTakeFocus(const QString &name) const
{
    const Control &c = at(name);
    return sheetKindTakesFocus(c.kind) && !tabOfCaption(name) && reachable(inPlaceOf(c));
}

void WidgetSheetControls::selectAllText(const QString &name)
{
    const Control &c = at(name);
    if (!sheetKindIsBox(c.kind) || c.widget->testAttribute(Qt::WA_ForceDisabled) || text(name).isEmpty())
        return;
    if (auto *line = qobject_cast<QLineEdit *>(c.widget.data()))
        line->selectAll();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(c.widget.data()))
        plain->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(c.widget.data()); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void WidgetSheetControls::setTabStop(const QString &name, bool tabStop)
{
    Control &c = at(name);
    c.tabStop = tabStop;
    if (sheetKindTakesFocus(c.kind))
        c.widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

// --- Geometry ---------------------------------------------------------------

int WidgetSheetControls::geometryOf(const Control &control, Edge edge) const
{
    if (control.kind != K::Window)
        return control.geometry[edge];
    const QRect outer = m_window->frameGeometry();
    const int pixels[4] = {outer.x(), outer.y(), outer.width(), outer.height()};
    // The twips last set, while the window still stands where they put it.
    const int set = m_windowGeometry[edge];
    if (set >= 0 && twipsToPixels(set) == pixels[edge])
        return set;
    return pixelsToTwips(pixels[edge]);
}

void WidgetSheetControls::setGeometryOf(Control &control, Edge edge, int twips)
{
    if (control.kind == K::Window) {
        m_windowGeometry[edge] = twips;
        placeWindow();
        return;
    }
    control.geometry[edge] = twips;
    if (control.container == QLatin1String(kSheetWindowName))
        placeControl(control);
}

void WidgetSheetControls::placeWindow()
{
    const QRect outer = m_window->frameGeometry();
    const QRect inner = m_window->geometry();
    const auto pixels = [this](Edge edge, int current) {
        return m_windowGeometry[edge] >= 0 ? twipsToPixels(m_windowGeometry[edge]) : current;
    };
    const int width = pixels(Width, outer.width()) - (outer.width() - inner.width());
    const int height = pixels(Height, outer.height()) - (outer.height() - inner.height());
    m_window->setFixedSize(width, height);
    m_window->move(pixels(Left, outer.x()), pixels(Top, outer.y()));
}

void WidgetSheetControls::placeControl(const Control &control)
{
    int height = twipsToPixels(control.geometry[Height]);
    // The tab strip stands above the page frames at its own height; the
    // strip's height in twips is what the sheet reads back.
    if (control.kind == K::TabStrip)
        height = control.widget->sizeHint().height();
    control.widget->setGeometry(twipsToPixels(control.geometry[Left]), twipsToPixels(control.geometry[Top]),
                                twipsToPixels(control.geometry[Width]), height);
}

int WidgetSheetControls::left(const QString &name) const { return geometryOf(at(name), Left); }
int WidgetSheetControls::top(const QString &name) const { return geometryOf(at(name), Top); }
int WidgetSheetControls::width(const QString &name) const { return geometryOf(at(name), Width); }
int WidgetSheetControls::height(const QString &name) const { return geometryOf(at(name), Height); }
void WidgetSheetControls::setLeft(const QString &name, int twips) { setGeometryOf(at(name), Left, twips); }
void WidgetSheetControls::setTop(const QString &name, int twips) { setGeometryOf(at(name), Top, twips); }
void WidgetSheetControls::setWidth(const QString &name, int twips) { setGeometryOf(at(name), Width, twips); }
void WidgetSheetControls::setHeight(const QString &name, int twips) { setGeometryOf(at(name), Height, twips); }

void WidgetSheetControls::setPicture(const QString &name, const QString &path)
{
    const Control &c = at(name);
    if (c.kind != K::Image)
        qFatal("The sheet's control \"%s\" shows no picture", qPrintable(name));
    auto *image = static_cast<QLabel *>(c.widget.data());
    const QPixmap picture = path.isEmpty() ? QPixmap() : QPixmap(path);
    if (picture.isNull())
        image->clear();
    else
        image->setPixmap(picture);
}

bool WidgetSheetControls::stretch(const QString &name) const
{
    const Control &c = at(name);
    if (c.kind != K::Image)
        qFatal("The sheet's control \"%s\" shows no picture", qPrintable(name));
    return static_cast<const QLabel *>(c.widget.data())->hasScaledContents();
}

void WidgetSheetControls::setStretch(const QString &name, bool stretched)
{
    const Control &c = at(name);
    if (c.kind != K::Image)
        qFatal("The sheet's control \"%s\" shows no picture", qPrintable(name));
    static_cast<QLabel *>(c.widget.data())->setScaledContents(stretched);
}

void WidgetSheetControls::setCursorFrom(const QString &name, const QString &from)
{
    at(name).widget->setCursor(at(from).widget->cursor());
}

void WidgetSheetControls::repaint(const QString &name)
{
    at(name).widget->repaint();
}

void WidgetSheetControls::yield()
{
    QCoreApplication::processEvents();
}

// --- User signals -----------------------------------------------------------

void WidgetSheetControls::connectUserSignals()
{
    for (Control &c : m_controls) {
        if (tabOfCaption(c.name))
            continue;
        const QString name = c.name;
        switch (c.kind) {
        case K::CheckBox:
        case K::OptionButton:
        case K::Button:
        case K::ZoomButton:
            connect(static_cast<QAbstractButton *>(c.widget.data()), &QAbstractButton::clicked, this,
                    [this, name] { userClicked(at(name)); });
            break;
        case K::TextBox:
            connect(static_cast<QLineEdit *>(c.widget.data()), &QLineEdit::textEdited, this,
                    [this, name] { runChange(name); });
            break;
        case K::MultiLineTextBox:
            // Code sets the text with the box's signals blocked, so every
            // change seen here is the user's.
            connect(static_cast<QPlainTextEdit *>(c.widget.data()), &QPlainTextEdit::textChanged, this,
                    [this, name] { runChange(name); });
            break;
        case K::ComboBox:
            connect(static_cast<QComboBox *>(c.widget.data())->lineEdit(), &QLineEdit::textEdited, this,
                    [this, name] { runChange(name); });
            [[fallthrough]];
        case K::DropDownList:
            connect(static_cast<QComboBox *>(c.widget.data()), &QComboBox::activated, this,
                    [this, name] { runClick(name); });
            break;
        case K::TabStrip:
            connect(m_widgets.tabBar, &QTabBar::tabBarClicked, this,
                    [this](int index) { userChangedTab(index); });
            // The arrow keys and the wheel select a tab without a click; a
            // click's own change finds its tab selected already.
            connect(m_widgets.tabBar, &QTabBar::currentChanged, this, [this](int index) {
                if (index + 1 != at(QLatin1String(kSheetTabStripName)).value)
                    userChangedTab(index);
            });
            break;
        default:
            break;
        }
    }
}

void WidgetSheetControls::userClicked(Control &control)
{
    if (control.kind == K::CheckBox) {
        // A click toggles between unchecked and checked; a grey box becomes
        // checked.
        control.value = control.value == 1 ? 0 : 1;
        showCheckState(static_cast<QCheckBox *>(control.widget.data()), control.value);
    }
    runClick(control.name);
}

void WidgetSheetControls::userChangedTab(int index)
{
    if (index < 0)
        return;
    Control &strip = at(QLatin1String(kSheetTabStripName));
    strip.value = index + 1;
    runClick(strip.name);
}

void WidgetSheetControls::runClick(const QString &name)
{
    if (m_sink)
        m_sink->sheetClick(name);
}

void WidgetSheetControls::runChange(const QString &name)
{
    if (m_sink)
        m_sink->sheetChange(name);
}

// --- Events -----------------------------------------------------------------

bool WidgetSheetControls::focusIn(Control &control, Qt::FocusReason reason)
{
    if (m_movingFocus)
        return false;
    // Showing and activating the window, or closing a pop-up, give the focus
    // back to the control Qt remembers; only a control other than the one
    // the sheet remembers runs the rules. Qt's own choice of a first control
    // for a window shown afresh is undone: until the sheet or the user puts
    // the focus somewhere, no control has it. The control never sees this
    // focus arriving: a box would start its caret on it and, having lost
    // the focus before it came, never stop it.
    const bool byActivation = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
                              || QApplication::activeWindow() != m_window;
    if (byActivation && m_focus.remembered().isEmpty()) {
        m_movingFocus = true;
        control.widget->clearFocus();
        m_movingFocus = false;
        return true;
    }
    if (byActivation && m_focus.remembered() == control.name)
        return false;
    m_focus.arrived(control.name);
    return false;
}

bool WidgetSheetControls::mousePress(Control &control)
{
    // Qt has moved the focus before the press reaches the control; when the
    // rules sent it elsewhere, the press does nothing more.
    if (!sheetKindTakesFocus(control.kind) || !(control.widget->focusPolicy() & Qt::ClickFocus))
        return false;
    if (controlOf(QApplication::focusWidget()) == &control)
        return false;
    if (m_sink)
        m_sink->sheetPressWithoutClick(control.name);
    return true;
}

namespace {

// The editor inside a box: its line edit or its plain text editor.
QLineEdit *lineEditOf(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line;
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->lineEdit();
    return nullptr;
}

int selectedLength(QWidget *box)
{
    if (QLineEdit *line = lineEditOf(box))
        return line->selectedText().size();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        return plain->textCursor().selectedText().size();
    return 0;
}

// The Paste of a box's standard context menu. Newer Qt names its actions;
// older Qt only gives the text it translated in the box's own context,
// followed by the shortcut after a tab.
QAction *pasteActionOf(const QMenu &menu, const QWidget &box)
{
    if (auto *named = menu.findChild<QAction *>(QStringLiteral("edit-paste")))
        return named;
    const char *context = qobject_cast<const QPlainTextEdit *>(&box) ? "QWidgetTextControl"
                                                                      : "QLineEdit";
    const QString text = QCoreApplication::translate(context, "&Paste");
    for (QAction *action : menu.actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) == text)
            return action;
    }
    return nullptr;
}

bool isReadOnly(QWidget *box)
{
    if (QLineEdit *line = lineEditOf(box))
        return line->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        return plain->isReadOnly();
    return true;
}

} // namespace

bool WidgetSheetControls::keyPress(Control *control, QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The dialog never sees Esc: it is the Cancel button's.
        const QString cancel = QStringLiteral("cmdCancel");
        if (hasControl(cancel) && canTakeFocus(cancel))
            runClick(cancel);
        return true;
    }
    // With no control focused the window's own key rules still see the key;
    // a key a control left comes up to the window too, and is not seen again.
    if (!control && QApplication::focusWidget() && QApplication::focusWidget() != m_window)
        return false;
    const QString name = control ? control->name : QString::fromLatin1(kSheetWindowName);
    int keyCode = giKeyCode(event->key());
    int shift = shiftMaskOf(event);
    if (keyCode != 0 && m_sink) {
        m_sink->sheetKeyDown(name, keyCode, shift);
        if (keyCode == 0)
            return true;
        // A rule that took the focus from the control (Ctrl+B's host
        // session leaves no window active when it ends) has used the key:
        // the control would leave it to the window, whose rules would run
        // once more for the control it remembers.
        if (control && controlOf(QApplication::focusWidget()) != control)
            return true;
    }
    const int typed = characterOf(event);
    if (typed == 0) {
        if (!control || !sheetKindIsBox(control->kind) || isReadOnly(control->widget))
            return false;
        // Shift+Insert and the other paste keys that give no Ctrl+V: the
        // clipboard's text passes the rules like any paste.
        if (event->matches(QKeySequence::Paste)) {
            insertText(*control, QGuiApplication::clipboard()->text());
            return true;
        }
        // Text the box would insert on its own passes the rules too, each
        // character as a typed one.
        if (keyInsertsText(event)) {
            typeText(*control, event->text());
            return true;
        }
        return false;
    }
    int keyAscii = typed;
    if (m_sink)
        m_sink->sheetKeyPress(name, keyAscii);
    if (keyAscii == 0)
        return true;
    if (!control)
        return false;
    if (!sheetKindIsBox(control->kind) || isReadOnly(control->widget))
        return false;
    if (keyAscii == 22 && typed == 22) {
        // Ctrl+V: the clipboard's text passes the rules like any paste.
        insertText(*control, QGuiApplication::clipboard()->text());
        return true;
    }
    if (keyAscii < 32)
        return false;
    if (control->maxLength > 0
        && text(name).size() - selectedLength(control->widget) >= control->maxLength)
        return true;
    if (keyAscii == typed && keyInsertsText(event))
        return false;
    // The rule typed another character than the key, or the box would not
    // insert the key's character on its own (a code point that is no
    // character): the box takes what the rules let through.
    insertCharacter(*control, QChar(keyAscii));
    runChange(name);
    return true;
}

void WidgetSheetControls::typeText(Control &box, const QString &text)
{
    const QString name = box.name;
    for (const QChar typed : text) {
        int keyAscii = typed.unicode();
        if (m_sink)
            m_sink->sheetKeyPress(name, keyAscii);
        // A rule may have moved the focus on, or typed no character.
        if (keyAscii < 32 || controlOf(QApplication::focusWidget()) != &box || isReadOnly(box.widget))
            continue;
        if (box.maxLength > 0 && this->text(name).size() - selectedLength(box.widget) >= box.maxLength)
            continue;
        insertCharacter(box, QChar(keyAscii));
        runChange(name);
    }
}

void WidgetSheetControls::insertCharacter(Control &box, QChar character)
{
    if (QLineEdit *line = lineEditOf(box.widget)) {
        const QSignalBlocker blocker(line);
        line->insert(QString(character));
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(box.widget.data())) {
        const QSignalBlocker blocker(plain);
        plain->insertPlainText(QString(character));
    }
}

bool WidgetSheetControls::inputMethod(QObject *receiver, Control &box, QInputMethodEvent *event)
{
    if (event->commitString().isEmpty() || isReadOnly(box.widget))
        return false;
    // The composition ends in the box as the input method says, without the
    // committed text; that text then passes the rules as a paste does.
    const QString committed = event->commitString();
    QInputMethodEvent ended(event->preeditString(), event->attributes());
    ended.setCommitString(QString(), event->replacementStart(), event->replacementLength());
    QCoreApplication::sendEvent(receiver, &ended);
    insertText(box, committed);
    return true;
}

void WidgetSheetControls::insertText(Control &box, const QString &text)
{
    if (isReadOnly(box.widget))
        return;
    // Each character goes in before the next one reaches the rule, as typed
    // keys do, so that a rule reading the box's text (the display height's
    // two digits) sees the characters already taken. The window's key
    // preview never sees them: a pasted line break is no Enter.
    bool inserted = false;
    const QString taken = sheetPastedText(text, box.kind == K::MultiLineTextBox);
    for (const QChar typed : taken) {
        int keyAscii = typed.unicode();
        if (m_sink)
            m_sink->sheetPastedKeyPress(box.name, keyAscii);
        if (keyAscii == 0)
            continue;
        if (box.maxLength > 0
            && this->text(box.name).size() - selectedLength(box.widget) >= box.maxLength)
            continue;
        insertCharacter(box, QChar(keyAscii));
        inserted = true;
    }
    if (inserted)
        runChange(box.name);
}

bool WidgetSheetControls::contextMenu(Control &box, const QPoint &globalPos)
{
    QMenu *menu = nullptr;
    if (QLineEdit *line = lineEditOf(box.widget))
        menu = line->createStandardContextMenu();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(box.widget.data()))
        menu = plain->createStandardContextMenu(plain->viewport()->mapFromGlobal(globalPos));
    if (!menu)
        return false;
    // The menu's paste passes the rules as typed text does.
    if (QAction *paste = pasteActionOf(*menu, *box.widget)) {
        paste->disconnect();
        const QString name = box.name;
        connect(paste, &QAction::triggered, this,
                [this, name] { insertText(at(name), QGuiApplication::clipboard()->text()); });
    }
    menu->exec(globalPos);
    delete menu;
    return true;
}

bool WidgetSheetControls::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(nullptr, static_cast<QKeyEvent *>(event));
        case QEvent::Hide:
            m_focus.forget();
            break;
        case QEvent::Show:
            placeWindow();
            break;
        default:
            break;
        }
        return false;
    }
    Control *control = controlOf(watched);
    if (!control)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == control->widget)
            return focusIn(*control, static_cast<QFocusEvent *>(event)->reason());
        return false;
    case QEvent::MouseButtonPress:
        return mousePress(*control);
    case QEvent::ShortcutOverride:
        // Accepted, the key comes as a key press to the control, where the
        // key preview sees it first.
        if (isPreviewKey(static_cast<QKeyEvent *>(event)))
            event->accept();
        return false;
    case QEvent::KeyPress:
        // A key the focused control leaves passes its frames too; it is
        // handled once, where it was sent.
        if (controlOf(QApplication::focusWidget()) != control || watched != QApplication::focusWidget())
            return false;
        return keyPress(control, static_cast<QKeyEvent *>(event));
    case QEvent::InputMethod:
        // An input method's committed text passes the rules as well.
        if (sheetKindIsBox(control->kind))
            return inputMethod(watched, *control, static_cast<QInputMethodEvent *>(event));
        return false;
    case QEvent::Drop:
        if (sheetKindIsBox(control->kind)) {
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->mimeData()->hasText() && !isReadOnly(control->widget))
                insertText(*control, drop->mimeData()->text());
            drop->acceptProposedAction();
            return true;
        }
        return false;
    case QEvent::ContextMenu:
        if (sheetKindIsBox(control->kind))
            return contextMenu(*control, static_cast<QContextMenuEvent *>(event)->globalPos());
        return false;
    case QEvent::MouseButtonRelease:
        // An image takes no focus: a left click on it is its Click.
        if (control->kind == K::Image && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            runClick(control->name);
            return true;
        }
        // A middle-button paste of the selection passes the rules as well.
        if (sheetKindIsBox(control->kind) && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton) {
            if (QGuiApplication::clipboard()->supportsSelection())
                insertText(*control, QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace qme
