/*
 * Keeps the controls of a sheet as plain records in one list, with a hash from name to position,
 * so that the sheet's rules can run without widgets. Setters called by code and actions of the
 * user change the same records; clicks and changes leave through runClick and runChange to the
 * sink, whose handlers may call back into the sheet before the call returns. A user action goes
 * through userFocus first and carries on only when the focus ended on its control. An unknown name
 * ends the program through qFatal.
 */
#include "MemorySheetControls.h"

#include <QtGlobal>

#include <utility>

namespace qme::test {

namespace {

// kSheetTabCaptions must have at least this many entries, as the constructor reads one for each
// tab.
constexpr int kTabCount = 7;

bool isList(SheetControlKind kind)
{
    return kind == SheetControlKind::DropDownList || kind == SheetControlKind::ComboBox;
}

// Tab 3 gives "tabProperties(3)". Captions and the strip share the kind TabStrip, so value and
// setValue look for the parenthesis to tell them apart.
QString tabCaptionName(int tab)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(kSheetTabStripName)).arg(tab);
}

} // namespace

// The order is window, rows, captions, index. Nothing is added to m_controls after this, so the
// positions in m_index and the references from at() stay valid while handlers run. When two
// entries share a name, the index finds the later one.
MemorySheetControls::MemorySheetControls(std::span<const SheetControlRow> rows)
    : m_focus([this](const QString &control) { m_active = control; })
{
    Control window;
    window.name = QLatin1String(kSheetWindowName);
    window.kind = SheetControlKind::Window;
    // The window starts hidden, yet its controls can take the focus: reachable() stops at the
    // window without testing it.
    window.visible = false;
    m_controls.append(window);
    for (const SheetControlRow &row : rows) {
        Control c;
        c.name = QLatin1String(row.name);
        c.kind = row.kind;
        c.container = QLatin1String(row.container);
        // A row's initial text wins over its caption. Its first character is read to see whether
        // it is empty, so initialText must not be null.
        c.text = row.initialText[0] ? QLatin1String(row.initialText) : QLatin1String(row.caption);
        c.maxLength = row.maxLength;
        c.visible = !row.hidden;
        c.enabled = !row.disabled;
        c.readOnly = row.readOnly;
        // Tabs count from 1; the default value 0 would be a tab that setValue refuses.
        if (row.kind == SheetControlKind::TabStrip)
            c.value = 1;
        m_controls.append(c);
    }
    // The tab captions exist whether or not a small table has the strip.
    for (int tab = 1; tab <= kTabCount; ++tab) {
        Control caption;
        caption.name = tabCaptionName(tab);
        caption.kind = SheetControlKind::TabStrip;
        caption.container = QLatin1String(kSheetTabStripName);
        // The captions are stored from 0, so tab 1 reads entry 0 and tab 7 entry 6.
        caption.text = QLatin1String(kSheetTabCaptions[tab - 1]);
        m_controls.append(caption);
    }
    for (int i = 0; i < m_controls.size(); ++i)
        m_index.insert(m_controls[i].name, i);
    // The preview's cursors, as the widget sheet's build gives them: the
    // preview starts at the picture's own size, showing that a click
    // stretches it.
    for (const auto &[control, shape] : {std::pair {"cmdDummyStretchCursor", Qt::SizeFDiagCursor},
                                         std::pair {"cmdDummyUnstretchCursor", Qt::ArrowCursor},
                                         std::pair {"imgIcon", Qt::SizeFDiagCursor}}) {
        // A small table may lack these controls, so they are looked up in the index and skipped;
        // at() would end the program.
        if (const auto it = m_index.constFind(QLatin1String(control)); it != m_index.constEnd())
            m_controls[*it].cursor = shape;
    }
}

// The focus protocol gets the same sink as the clicks and changes raised here. With a null sink
// runClick and runChange do nothing.
void MemorySheetControls::setEventSink(SheetEventSink *sink)
{
    m_sink = sink;
    m_focus.setEventSink(sink);
}

// The lookup behind nearly all the methods: callers get a live record and need no check of their
// own. Code that is unsure of a name asks hasControl first.
MemorySheetControls::Control &MemorySheetControls::at(const QString &name)
{
    const auto it = m_index.constFind(name);
    if (it == m_index.constEnd())
        qFatal("The property sheet has no control named \"%s\"", qPrintable(name));
    return m_controls[*it];
}

// The cast only reuses the lookup above, which changes no control.
const MemorySheetControls::Control &MemorySheetControls::at(const QString &name) const
{
    return const_cast<MemorySheetControls *>(this)->at(name);
}

// Turns away kinds without entries, so the list methods can use items and itemData directly.
MemorySheetControls::Control &MemorySheetControls::list(const QString &name)
{
    Control &c = at(name);
    if (!isList(c.kind))
        qFatal("The sheet's control \"%s\" is no list", qPrintable(name));
    return c;
}

const MemorySheetControls::Control &MemorySheetControls::list(const QString &name) const
{
    return const_cast<MemorySheetControls *>(this)->list(name);
}

bool MemorySheetControls::hasControl(const QString &name) const
{
    return m_index.contains(name);
}

SheetControlKind MemorySheetControls::kind(const QString &name) const
{
    return at(name).kind;
}

QString MemorySheetControls::container(const QString &name) const
{
    return at(name).container;
}

// A drop-down list stores no text of its own: it answers the selected entry, or an empty string at
// index -1. Other kinds, the combo box among them, answer their stored text.
QString MemorySheetControls::text(const QString &name) const
{
    const Control &c = at(name);
    if (c.kind == SheetControlKind::DropDownList)
        return c.listIndex >= 0 ? c.items.at(c.listIndex) : QString();
    return c.text;
}

// For a drop-down list this is a selection, so a new entry runs Click through setListIndex. For a
// box a new text runs Change; other kinds just store it. Setting what is already there runs
// nothing.
void MemorySheetControls::setText(const QString &name, const QString &text)
{
    Control &c = at(name);
    if (c.kind == SheetControlKind::DropDownList) {
        // A list the user only picks from shows one of its entries.
        const int index = c.items.indexOf(text);
        // With duplicate entries indexOf finds the first one. A text that is not in the list
        // leaves the selection as it was.
        if (index < 0) {
            qWarning("\"%s\" is no entry of the list %s", qPrintable(text), qPrintable(name));
            return;
        }
        setListIndex(name, index);
        return;
    }
    if (c.text == text)
        return;
    c.text = text;
    c.allSelected = false;
    if (sheetKindIsBox(c.kind))
        runChange(name);
}

int MemorySheetControls::value(const QString &name) const
{
    const Control &c = at(name);
    if (c.kind != SheetControlKind::CheckBox && c.kind != SheetControlKind::OptionButton
        && !(c.kind == SheetControlKind::TabStrip && !name.contains(u'(')))
        qFatal("The sheet's control \"%s\" has no value", qPrintable(name));
    return c.value;
}

// The range is checked first, then an unchanged value returns without an event. The new value is
// stored before Click runs, so a handler that reads the control sees it.
void MemorySheetControls::setValue(const QString &name, int value)
{
    Control &c = at(name);
    switch (c.kind) {
    case SheetControlKind::CheckBox:
        if (value < 0 || value > 2)
            qFatal("A check box holds 0, 1 or 2, not %d (%s)", value, qPrintable(name));
        if (c.value == value)
            return;
        c.value = value;
        runClick(name);
        return;
    case SheetControlKind::OptionButton:
        if (value != 0 && value != 1)
            qFatal("An option button holds 0 or 1, not %d (%s)", value, qPrintable(name));
        if (c.value == value)
            return;
        // Clearing an option runs no Click and selects no neighbour, so a group can end up with
        // none selected.
        if (value == 0) {
            c.value = 0;
            return;
        }
        selectOption(c);
        runClick(name);
        return;
    case SheetControlKind::TabStrip:
        // A tab caption has no value; leaving the switch leads to the qFatal below.
        if (name.contains(u'('))
            break;
        if (value < 1 || value > kTabCount)
            qFatal("The tab strip has tabs 1 to %d, not %d", kTabCount, value);
        if (c.value == value)
            return;
        c.value = value;
        runClick(name);
        return;
    default:
        break;
    }
    qFatal("The sheet's control \"%s\" has no value", qPrintable(name));
}

// The group is the set of option buttons with the same container. The loop clears the given option
// too, so its 1 must be set afterwards. The neighbours that lose their mark run no Click.
void MemorySheetControls::selectOption(Control &option)
{
    for (Control &other : m_controls) {
        if (other.kind == SheetControlKind::OptionButton && other.container == option.container)
            other.value = 0;
    }
    option.value = 1;
}

bool MemorySheetControls::enabled(const QString &name) const
{
    return at(name).enabled;
}

void MemorySheetControls::setEnabled(const QString &name, bool enabled)
{
    at(name).enabled = enabled;
}

bool MemorySheetControls::visible(const QString &name) const
{
    return at(name).visible;
}

void MemorySheetControls::setVisible(const QString &name, bool visible)
{
    Control &c = at(name);
    c.visible = visible;
    // Hiding the window drops the focus here and in the protocol together. Showing it again does
    // not bring the focus back.
    if (c.kind == SheetControlKind::Window && !visible) {
        m_active.clear();
        m_focus.forget();
    }
}

int MemorySheetControls::listCount(const QString &name) const
{
    return list(name).items.size();
}

// An index outside the list answers an empty string here, while itemData ends the program for it.
QString MemorySheetControls::listText(const QString &name, int index) const
{
    const Control &c = list(name);
    return index >= 0 && index < c.items.size() ? c.items.at(index) : QString();
}

int MemorySheetControls::itemData(const QString &name, int index) const
{
    const Control &c = list(name);
    if (index < 0 || index >= c.items.size())
        qFatal("The list %s has no entry %d", qPrintable(name), index);
    return c.itemData.at(index);
}

int MemorySheetControls::listIndex(const QString &name) const
{
    return list(name).listIndex;
}

// Index -1 means no selection, so a list of three entries accepts -1 to 2. Selecting the current
// entry again runs nothing, unlike pick().
void MemorySheetControls::setListIndex(const QString &name, int index)
{
    Control &c = list(name);
    if (index < -1 || index >= c.items.size())
        qFatal("The list %s has no entry %d", qPrintable(name), index);
    if (c.listIndex == index)
        return;
    c.listIndex = index;
    // A combo box's text follows the selection and is emptied at -1. This runs Click but no
    // Change.
    if (c.kind == SheetControlKind::ComboBox)
        c.text = index >= 0 ? c.items.at(index) : QString();
    runClick(name);
}

// items and itemData run in parallel: whatever adds or removes an entry must do so in both. Adding
// does not move the selection.
void MemorySheetControls::addItem(const QString &name, const QString &text, int data)
{
    Control &c = list(name);
    c.items.append(text);
    c.itemData.append(data);
}

void MemorySheetControls::removeItem(const QString &name, int index)
{
    Control &c = list(name);
    if (index < 0 || index >= c.items.size())
        qFatal("The list %s has no entry %d", qPrintable(name), index);
    c.items.removeAt(index);
    c.itemData.removeAt(index);
    // Keeps the selection on the same entry: with entry 3 selected, removing entry 1 makes it 2,
    // and removing entry 3 itself leaves -1. No Click runs.
    if (c.listIndex == index)
        c.listIndex = -1;
    else if (c.listIndex > index)
        --c.listIndex;
}

void MemorySheetControls::clearList(const QString &name)
{
    Control &c = list(name);
    c.items.clear();
    c.itemData.clear();
    c.listIndex = -1;
}

QString MemorySheetControls::tag(const QString &name) const
{
    return at(name).tag;
}

void MemorySheetControls::setTag(const QString &name, const QString &tag)
{
    at(name).tag = tag;
}

// A kind that takes no focus ends the program, but a disabled or hidden control is passed over
// silently. m_active is not set here: the callback that the constructor gave the protocol does
// that.
void MemorySheetControls::setFocus(const QString &name)
{
    if (!sheetKindTakesFocus(at(name).kind))
        qFatal("The sheet's control \"%s\" takes no focus", qPrintable(name));
    if (!canTakeFocus(name))
        return;
    m_focus.request(name);
}

QString MemorySheetControls::activeControl() const
{
    return m_active;
}

bool MemorySheetControls::canTakeFocus(const QString &name) const
{
    const Control &c = at(name);
    return sheetKindTakesFocus(c.kind) && reachable(c);
}

// Walks from the control through its containers up to the window, so an enabled box in a hidden
// frame is not reachable. Each chain of containers must lead to the window, or at() ends the
// program.
bool MemorySheetControls::reachable(const Control &control) const
{
    for (const Control *c = &control; c->kind != SheetControlKind::Window;
         c = &at(c->container)) {
        if (!c->enabled || !c->visible)
            return false;
    }
    return true;
}

void MemorySheetControls::selectAllText(const QString &name)
{
    Control &c = at(name);
    if (!sheetKindIsBox(c.kind))
        return;
    // The selection is all or nothing. Calling this on a disabled or empty box drops a selection
    // made earlier.
    c.allSelected = c.enabled && !c.text.isEmpty();
}

QString MemorySheetControls::selectedText(const QString &name) const
{
    const Control &c = at(name);
    return c.allSelected ? c.text : QString();
}

void MemorySheetControls::setTabStop(const QString &name, bool tabStop)
{
    at(name).tabStop = tabStop;
}

bool MemorySheetControls::tabStop(const QString &name) const
{
    return at(name).tabStop;
}

int MemorySheetControls::left(const QString &name) const { return at(name).left; }
int MemorySheetControls::top(const QString &name) const { return at(name).top; }
int MemorySheetControls::width(const QString &name) const { return at(name).width; }
int MemorySheetControls::height(const QString &name) const { return at(name).height; }
void MemorySheetControls::setLeft(const QString &name, int twips) { at(name).left = twips; }
void MemorySheetControls::setTop(const QString &name, int twips) { at(name).top = twips; }
void MemorySheetControls::setWidth(const QString &name, int twips) { at(name).width = twips; }
void MemorySheetControls::setHeight(const QString &name, int twips) { at(name).height = twips; }

void MemorySheetControls::setPicture(const QString &name, const QString &path)
{
    Control &c = at(name);
    if (c.kind != SheetControlKind::Image)
        qFatal("The sheet's control \"%s\" shows no picture", qPrintable(name));
    // Only the path is kept; no file is read.
    c.picture = path;
}

QString MemorySheetControls::picture(const QString &name) const
{
    return at(name).picture;
}

bool MemorySheetControls::stretch(const QString &name) const
{
    const Control &c = at(name);
    if (c.kind != SheetControlKind::Image)
        qFatal("The sheet's control \"%s\" shows no picture", qPrintable(name));
    return c.stretched;
}

void MemorySheetControls::setStretch(const QString &name, bool stretched)
{
    Control &c = at(name);
    if (c.kind != SheetControlKind::Image)
        qFatal("The sheet's control \"%s\" shows no picture", qPrintable(name));
    c.stretched = stretched;
}

// Copies the shape as it is now; a later change of the other control's cursor does not carry over.
void MemorySheetControls::setCursorFrom(const QString &name, const QString &from)
{
    at(name).cursor = at(from).cursor;
}

int MemorySheetControls::cursorShape(const QString &name) const
{
    return at(name).cursor;
}

void MemorySheetControls::repaint(const QString &name)
{
    ++at(name).repaints;
}

int MemorySheetControls::repaints(const QString &name) const
{
    return at(name).repaints;
}

// The count goes up first, so a hook that reads yields() finds its own yield counted.
void MemorySheetControls::yield()
{
    ++m_yields;
    if (onYield)
        onYield();
}

void MemorySheetControls::runClick(const QString &name)
{
    if (m_sink)
        m_sink->sheetClick(name);
}

void MemorySheetControls::runChange(const QString &name)
{
    if (m_sink)
        m_sink->sheetChange(name);
}

// False means the action must stop: the control is unreachable, or a handler moved the focus on. A
// reachable label or frame gives true with the focus left where it was.
bool MemorySheetControls::userFocus(const QString &name)
{
    const Control &c = at(name);
    if (!reachable(c))
        return false;
    if (!sheetKindTakesFocus(c.kind))
        return true;
    // Set before arrived(), so that handlers run by the move already see the new control. One that
    // sends the focus elsewhere changes m_active again, which the comparison below detects.
    m_active = name;
    m_focus.arrived(name);
    return m_active == name;
}

void MemorySheetControls::click(const QString &name)
{
    if (!userFocus(name))
        return;
    Control &c = at(name);
    switch (c.kind) {
    case SheetControlKind::CheckBox:
        // A grey box becomes checked, as a two-state click box does.
        c.value = c.value == 1 ? 0 : 1;
        break;
    // Unlike setValue, a click on the option already selected still runs Click.
    case SheetControlKind::OptionButton:
        selectOption(c);
        break;
    case SheetControlKind::TabStrip:
    case SheetControlKind::TextBox:
    case SheetControlKind::MultiLineTextBox:
    case SheetControlKind::DropDownList:
    case SheetControlKind::ComboBox:
        // The press only moved the focus.
        return;
    default:
        break;
    }
    runClick(name);
}

// Separate from click(), which for the strip stops after the focus move because it does not know
// the tab.
void MemorySheetControls::clickTab(int tab)
{
    const QString strip = QLatin1String(kSheetTabStripName);
    if (tab < 1 || tab > kTabCount)
        qFatal("The tab strip has tabs 1 to %d, not %d", kTabCount, tab);
    if (!userFocus(strip))
        return;
    at(strip).value = tab;
    runClick(strip);
}

void MemorySheetControls::pick(const QString &name, int index)
{
    Control &c = list(name);
    if (index < 0 || index >= c.items.size())
        qFatal("The list %s has no entry %d", qPrintable(name), index);
    if (!userFocus(name))
        return;
    // Written directly, as setListIndex would return without Click for the entry already selected.
    c.listIndex = index;
    if (c.kind == SheetControlKind::ComboBox)
        c.text = c.items.at(index);
    runClick(name);
}

// Takes each character through the rule, the read-only test, the control character test, the
// selection and the maximum length, in that order. A refused character is skipped and the next one
// still gets its KeyPress.
int MemorySheetControls::insertTyped(Control &box, const QString &text, bool pasted)
{
    int inserted = 0;
    const QString taken
        = pasted ? sheetPastedText(text, box.kind == SheetControlKind::MultiLineTextBox) : text;
    for (const QChar typed : taken) {
        // The handler may change this value: 0 drops the character, and 65 in place of 97 makes a
        // typed "a" go in as "A".
        int keyAscii = typed.unicode();
        if (m_sink && pasted)
            m_sink->sheetPastedKeyPress(box.name, keyAscii);
        else if (m_sink)
            m_sink->sheetKeyPress(box.name, keyAscii);
        // Tested after KeyPress, so a read-only box still runs the rule for a key.
        if (keyAscii == 0 || box.readOnly)
            continue;
        // A typed key below 32 that the rules left (Backspace, Ctrl+C, a
        // tab) is a key: the box inserts no control character it cannot
        // hold, as the widget leaves such a key to the box's own editing.
        if (!gbBoxTakesCharacter(QChar(keyAscii), box.kind == SheetControlKind::MultiLineTextBox))
            continue;
        // The selection must go before the length is tested: with a maximum of 3 and "abc"
        // selected, typing "x" leaves "x", where the full box would otherwise refuse it.
        // Characters refused above leave the selection alone.
        if (box.allSelected) {
            box.text.clear();
            box.allSelected = false;
        }
        // A maximum length of 0 means no limit.
        if (box.maxLength > 0 && box.text.size() >= box.maxLength)
            continue;
        box.text.append(QChar(keyAscii));
        ++inserted;
        // Typing "ab" runs Change twice, after each letter; for a paste the caller runs it once at
        // the end.
        if (!pasted)
            runChange(box.name);
    }
    return inserted;
}

void MemorySheetControls::type(const QString &name, const QString &text)
{
    if (!sheetKindIsBox(at(name).kind))
        qFatal("The sheet's control \"%s\" is no box to type into", qPrintable(name));
    if (!userFocus(name))
        return;
    insertTyped(at(name), text, false);
}

void MemorySheetControls::paste(const QString &name, const QString &text)
{
    if (!sheetKindIsBox(at(name).kind))
        qFatal("The sheet's control \"%s\" is no box to paste into", qPrintable(name));
    if (!userFocus(name))
        return;
    // A paste of which nothing went in leaves the text as it was and runs no Change.
    if (insertTyped(at(name), text, true) > 0)
        runChange(name);
}

// The handler may change keyCode, and the caller gets the result. Without a focused control no
// handler runs and the code comes back unchanged.
int MemorySheetControls::pressKey(int keyCode, int shift)
{
    if (m_sink && !m_active.isEmpty())
        m_sink->sheetKeyDown(m_active, keyCode, shift);
    return keyCode;
}

void MemorySheetControls::moveFocus(const QString &name)
{
    if (!sheetKindTakesFocus(at(name).kind))
        qFatal("The sheet's control \"%s\" takes no focus", qPrintable(name));
    userFocus(name);
}

// Runs the button's Click without moving the focus to it, unlike click(). hasControl must come
// first, as canTakeFocus ends the program for a table without the button.
void MemorySheetControls::pressEscape()
{
    const QString cancel = QStringLiteral("cmdCancel");
    if (hasControl(cancel) && canTakeFocus(cancel))
        runClick(cancel);
}

// Clears the name but does not call forget(), as hiding the window does, so the protocol keeps its
// own state for the return.
void MemorySheetControls::leaveWindow()
{
    m_active.clear();
}

// The return takes the same path as a move by the user, so the protocol hears of it through
// arrived().
void MemorySheetControls::returnTo(const QString &name)
{
    moveFocus(name);
}

} // namespace qme::test
