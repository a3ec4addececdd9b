#include "platform/SheetFocusProtocol.h"

#include <QtGlobal>

#include <utility>

namespace qme {

namespace {
// Rules that keep sending the focus elsewhere would never settle; a real
// window would hang as well, so this is a fault of the rules.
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
    for (int moves = 0; receiving != losing; ++moves) {
        if (moves > kMaxChainedMoves)
            qFatal("The sheet's focus rules keep moving the focus (last to %s)",
                   qPrintable(receiving));
        m_remembered = receiving;
        QString asked;
        if (!losing.isEmpty() && runRule(SheetEvent::LostFocus, losing, asked) && asked != receiving) {
            m_moveFocus(asked);
            losing = receiving;
            receiving = asked;
            continue;
        }
        if (runRule(SheetEvent::GotFocus, receiving, asked) && asked != receiving) {
            m_moveFocus(asked);
            losing = receiving;
            receiving = asked;
            continue;
        }
        break;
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
