#include "platform/SheetFocusProtocol.h"

#include <QtGlobal>

#include <utility>

namespace qme {

namespace {
// Rules that keep sending the focus elsewhere would never settle (two boxes
// that each refuse because of the other); after this many moves for one
// arrival the move is ended instead.
constexpr int kMaxChainedMoves = 100;
} // namespace

bool sheetKindTakesFocus(SheetControlKind kind)
{
    switch (kind) {
    case SheetControlKind::CheckBox:
    case SheetControlKind::OptionButton:
    case SheetControlKind::TextBox:
    case SheetControlKind::MultiLineTextBox:
    case SheetControlKind::DropDownList:
    case SheetControlKind::ComboBox:
    case SheetControlKind::Button:
    case SheetControlKind::ZoomButton:
    case SheetControlKind::TabStrip:
        return true;
    default:
        return false;
    }
}

bool sheetKindIsBox(SheetControlKind kind)
{
    return kind == SheetControlKind::TextBox || kind == SheetControlKind::MultiLineTextBox
           || kind == SheetControlKind::ComboBox;
}

SheetFocusProtocol::SheetFocusProtocol(MoveFocus moveFocus) : m_moveFocus(std::move(moveFocus)) { }

bool SheetFocusProtocol::runRule(SheetEvent event, const QString &control, QString &asked)
{
    m_inRule = true;
    m_hasPending = false;
    if (m_sink) {
        if (event == SheetEvent::LostFocus)
            m_sink->sheetLostFocus(control);
        else
            m_sink->sheetGotFocus(control);
    }
    m_inRule = false;
    const bool hasPending = std::exchange(m_hasPending, false);
    asked = std::exchange(m_pending, QString());
    return hasPending;
}

void SheetFocusProtocol::arrived(const QString &control)
{
    if (m_inRule) {
        m_pending = control;
        m_hasPending = true;
        return;
    }
    QString losing = m_remembered;
    QString receiving = control;
    // The control the first rule sent the focus to (a box that refused its
    // value): where the focus stays when the rules do not settle.
    QString firstAsked;
    for (int moves = 0; receiving != losing; ++moves) {
        if (moves > kMaxChainedMoves) {
            m_moveFocus(firstAsked);
            m_remembered = firstAsked;
            if (m_sink)
                m_sink->sheetFocusNotSettled(firstAsked);
            return;
        }
        m_remembered = receiving;
        QString asked;
        const bool moved = (!losing.isEmpty() && runRule(SheetEvent::LostFocus, losing, asked)
                            && asked != receiving)
                           || (runRule(SheetEvent::GotFocus, receiving, asked) && asked != receiving);
        if (!moved)
            break;
        if (firstAsked.isEmpty())
            firstAsked = asked;
        m_moveFocus(asked);
        losing = receiving;
        receiving = asked;
    }
}

void SheetFocusProtocol::request(const QString &control)
{
    if (m_inRule) {
        m_pending = control;
        m_hasPending = true;
        return;
    }
    m_moveFocus(control);
    arrived(control);
}

void SheetFocusProtocol::forget()
{
    m_remembered.clear();
}

} // namespace qme
