#pragma once

// The property sheet's controls as Qt widgets, reached by name.

#include "platform/SheetControls.h"
#include "platform/SheetFocusProtocol.h"
#include "properties/SheetBuilder.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QComboBox;
class QInputMethodEvent;
class QKeyEvent;
class QMenu;
class QWidget;

namespace qme {

// Builds the controls of rows inside window and dispatches their events
// with the semantics SheetControls states:
// - user signals are connected once per kind of control (clicked, activated,
//   textEdited, tabBarClicked); values set by code block the widget's
//   signals and run the rule here;
// - one event filter per sheet handles the focus (SheetFocusProtocol), the
//   keys (KeyDown and KeyPress before the control, Esc as cmdCancel's
//   Click, which the dialog never sees), text inserted by a paste or a drop
//   (character by character through KeyPress and the maximum length), and
//   mouse presses whose focus move was refused;
// - own enabled and visible are the widget's own settings, but for a control
//   that another lies over (the default value's box under the list of an
//   enumerated domain's constants): while the one over it is shown, it is
//   hidden on the screen, keeps the visible setting the rules gave it, and
//   the focus asked for it goes to the one shown in its place;
// - geometry is held in twips; the window's own controls are placed by it,
//   controls inside frames by the frames' layouts. "frm_Properties" is the
//   window's outer frame.
class WidgetSheetControls : public QObject, public SheetControls
{
    Q_OBJECT

public:
    WidgetSheetControls(QWidget *window, std::span<const SheetControlRow> rows);
    ~WidgetSheetControls() override;

    // The widget of a control, for the window that shows them.
    QWidget *widget(const QString &name) const;
    // Whether the sheet is showing or hiding a control at this moment: the
    // mouse "enters" whatever appears under it then without moving.
    bool changingVisibility() const { return m_changingVisibility > 0; }

    void setEventSink(SheetEventSink *sink) override;

    bool hasControl(const QString &name) const override;
    SheetControlKind kind(const QString &name) const override;
    QString container(const QString &name) const override;

    QString text(const QString &name) const override;
    void setText(const QString &name, const QString &text) override;
    int value(const QString &name) const override;
    void setValue(const QString &name, int value) override;

    bool enabled(const QString &name) const override;
    void setEnabled(const QString &name, bool enabled) override;
    bool visible(const QString &name) const override;
    void setVisible(const QString &name, bool visible) override;

    int listCount(const QString &name) const override;
    QString listText(const QString &name, int index) const override;
    int itemData(const QString &name, int index) const override;
    int listIndex(const QString &name) const override;
    void setListIndex(const QString &name, int index) override;
    void addItem(const QString &name, const QString &text, int data) override;
    void removeItem(const QString &name, int index) override;
    void clearList(const QString &name) override;

    QString tag(const QString &name) const override;
    void setTag(const QString &name, const QString &tag) override;

    void setFocus(const QString &name) override;
    QString activeControl() const override;
    bool canTakeFocus(const QString &name) const override;
    void selectAllText(const QString &name) override;
    void setTabStop(const QString &name, bool tabStop) override;

    int left(const QString &name) const override;
    int top(const QString &name) const override;
    int width(const QString &name) const override;
    int height(const QString &name) const override;
    void setLeft(const QString &name, int twips) override;
    void setTop(const QString &name, int twips) override;
    void setWidth(const QString &name, int twips) override;
    void setHeight(const QString &name, int twips) override;

    void setPicture(const QString &name, const QString &path) override;
    bool stretch(const QString &name) const override;
    void setStretch(const QString &name, bool stretched) override;
    void setCursorFrom(const QString &name, const QString &from) override;
    void repaint(const QString &name) override;
    void yield() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Control
    {
        QString name;
        SheetControlKind kind = SheetControlKind::Label;
        QString container;
        QPointer<QWidget> widget;
        int maxLength = 0;
        int value = 0;     // a check box's, an option button's, the tab strip's
        QString tag;
        bool tabStop = true;
        QString over;       // the control lying over this one, if any
        QStringList beneath; // the controls this one lies over
        bool shown = true;  // the visible setting of a control with one over it
        int geometry[4] = {0, 0, 0, 0}; // left, top, width, height in twips
    };
    enum Edge { Left, Top, Width, Height };

    Control &at(const QString &name);
    const Control &at(const QString &name) const;
    QComboBox *list(const QString &name) const;
    // The control a widget belongs to (the widget itself or a parent), or null.
    Control *controlOf(QObject *object);
    int geometryOf(const Control &control, Edge edge) const;
    void setGeometryOf(Control &control, Edge edge, int twips);
    void placeWindow();
    void placeControl(const Control &control);
    bool reachable(const Control &control) const;
    // The control the user meets in the place of control: the one lying
    // over it while that one is shown, else control itself.
    const Control &inPlaceOf(const Control &control) const;
    // Shows a control that another lies over when the rules show it and
    // the one over it is hidden.
    void showBeneath(const Control &control);

    void connectUserSignals();
    void userClicked(Control &control);
    void userPicked(Control &control);
    void userEdited(Control &control);
    void userChangedTab(int index);
    void runClick(const QString &name);
    void runChange(const QString &name);

    bool focusIn(Control &control, Qt::FocusReason reason);
    bool mousePress(Control &control);
    bool keyPress(Control *control, QKeyEvent *event);
    // Inserts the text of one key that types more than one character here:
    // each character passes the key preview and KeyPress, as a typed
    // character does, and the maximum length; Change runs for each one that
    // went in.
    void typeText(Control &box, const QString &text);
    // Inserts text typed other than by a key: each character passes KeyPress
    // and the maximum length; Change runs once when anything went in.
    void insertText(Control &box, const QString &text);
    // One character at the box's cursor, without its own change signals.
    void insertCharacter(Control &box, QChar character);
    // An input method's event for the box: a committed text is inserted as
    // a paste, its composition left to the box.
    bool inputMethod(QObject *receiver, Control &box, QInputMethodEvent *event);
    bool contextMenu(Control &box, const QPoint &globalPos);

    QWidget *m_window;
    SheetWidgets m_widgets;
    QList<Control> m_controls;
    QHash<QString, int> m_index;
    SheetEventSink *m_sink = nullptr;
    SheetFocusProtocol m_focus;
    bool m_movingFocus = false;
    int m_changingVisibility = 0;
    QString m_windowTag;
    int m_windowGeometry[4] = {-1, -1, -1, -1};
};

} // namespace qme
