#include "properties/SheetHelpFilter.h"

#include "properties/SheetHelp.h"
#include "properties/WidgetSheetControls.h"
#include "properties/globals.h"

#include <QComboBox>
#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QWidget>

namespace qme {

namespace {

// F1 alone; the keypad flag of some keyboards does not count.
bool isHelpKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_F1
           && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

SheetHelpFilter::SheetHelpFilter(WidgetSheetControls &controls, QWidget *window)
    : m_controls(controls), m_window(window)
{
    if (window)
        window->installEventFilter(this);
    for (const tSubclassEntry &entry : std::as_const(gaSubclass)) {
        QWidget *widget = m_controls.widget(entry.sControl);
        if (!widget)
            continue;
        watch(widget, entry.sControl);
        if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->lineEdit())
            watch(combo->lineEdit(), entry.sControl);
    }
}

SheetHelpFilter::~SheetHelpFilter()
{
    for (auto it = m_watched.cbegin(); it != m_watched.cend(); ++it)
        it.key()->removeEventFilter(this);
    if (m_window)
        m_window->removeEventFilter(this);
}

void SheetHelpFilter::watch(QObject *object, const QString &control)
{
    object->installEventFilter(this);
    m_watched.insert(object, control);
    // A widget that goes before the filter is no longer watched.
    connect(object, &QObject::destroyed, this, [this](QObject *gone) { m_watched.remove(gone); });
}

qsizetype SheetHelpFilter::watchedControls() const
{
    const QList<QString> names = m_watched.values();
    return QSet<QString>(names.cbegin(), names.cend()).size();
}

bool SheetHelpFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Show) {
        m_restingAt = QPointF(QCursor::pos());
        return false;
    }
    const auto found = m_watched.constFind(watched);
    if (found == m_watched.cend())
        return false;
    const QString control = *found;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // F1 belongs to the control's help: no shortcut of another window
        // takes it first.
        if (isHelpKey(static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress:
        if (isHelpKey(static_cast<QKeyEvent *>(event)))
            return glSubclassWndProc(m_controls, control, SubclassMessage::Help) == SubclassAnswer::UsedUp;
        return false;
    case QEvent::Enter:
        // The text line of a combo lies inside the combo, which had its
        // own Enter when the mouse came in. A control shown under a mouse
        // that did not move (a page turned by the keys) was not entered.
        if (watched != m_controls.widget(control) || m_controls.changingVisibility())
            return false;
        // The pointer still where it rested when the window was shown:
        // the window came to the pointer, not the pointer to the control.
        if (m_restingAt
            && static_cast<QEnterEvent *>(event)->globalPosition().toPoint()
                == m_restingAt->toPoint())
            return false;
        m_restingAt.reset();
        glSubclassWndProc(m_controls, control, SubclassMessage::MouseEntered);
        return false;
    default:
        return false;
    }
}

} // namespace qme
