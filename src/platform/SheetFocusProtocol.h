#pragma once

// The order in which a sheet's focus events run, shared by every
// implementation of SheetControls so that they cannot drift apart.

#include "platform/SheetControls.h"

#include <QString>

#include <functional>

namespace qme {

// Whether controls of a kind take the focus: every control the user edits
// or presses, and the tab strip; labels, frames and images never take it.
bool sheetKindTakesFocus(SheetControlKind kind);
// Whether controls of a kind hold a text the user types (text boxes and
// combo boxes).
bool sheetKindIsBox(SheetControlKind kind);

// Keeps the control that last had the focus inside the sheet window (the
// remembered control) and runs LostFocus and GotFocus when the focus arrives
// at another control:
// - the remembered control's LostFocus runs first, while the focus already
//   lies on the receiving control, then the receiver's GotFocus;
// - arriving at the remembered control itself runs nothing (the focus came
//   back to where it was, or nothing changed);
// - a focus move asked for while a focus rule runs waits until that rule
//   returns; the control that was receiving the focus then loses it (its
//   LostFocus runs, never its GotFocus) and the asked-for control gets
//   GotFocus. No focus rule runs inside another.
// - rules that keep sending the focus on (more than a hundred moves for one
//   arrival) end the move: the focus is put, without rules, on the control
//   the first rule asked for, and the sink hears sheetFocusNotSettled.
class SheetFocusProtocol
{
public:
    // Puts the real focus on a control without running any rule; the
    // implementation's own focus tracking must not report this move back.
    using MoveFocus = std::function<void(const QString &control)>;

    explicit SheetFocusProtocol(MoveFocus moveFocus);

    void setEventSink(SheetEventSink *sink) { m_sink = sink; }

    // The focus has reached control (the user moved it, or it came back to
    // the window): runs the rules. Inside a focus rule the move is queued.
    void arrived(const QString &control);
    // Code asks for the focus on control: it is moved at once, or when the
    // running focus rule returns.
    void request(const QString &control);
    // The window was hidden: nothing is remembered any more, so the next
    // focus on any control runs no LostFocus.
    void forget();

    const QString &remembered() const { return m_remembered; }
    bool inFocusRule() const { return m_inRule; }

private:
    // Runs one focus rule; returns the move asked for during it, if any.
    bool runRule(SheetEvent event, const QString &control, QString &asked);

    MoveFocus m_moveFocus;
    SheetEventSink *m_sink = nullptr;
    QString m_remembered;
    bool m_inRule = false;
    bool m_hasPending = false;
    QString m_pending;
};

} // namespace qme
