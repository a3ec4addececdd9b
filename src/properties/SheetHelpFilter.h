#pragma once

// The widget side of the sheet's context help: one event filter on every
// watched input control (gaSubclass), and on the text line inside an
// editable combo box, which answers for its combo. It only reports F1 and
// the mouse entering a control to glSubclassWndProc (properties/SheetHelp.h)
// and does what that answers. An entry is the mouse's own only when the
// pointer moved since the sheet's window was shown: a window shown under a
// resting pointer is told that the control beneath it was entered, and a
// page turned under it shows its controls there; neither opens a topic.

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace qme {

class WidgetSheetControls;

class SheetHelpFilter : public QObject
{
    Q_OBJECT

public:
    // Watches the controls gaSubclass names. Made after the controls' own
    // filter, so that it sees their events first: F1 never reaches the
    // sheet's key rules.
    SheetHelpFilter(WidgetSheetControls &controls, QWidget *window);
    // Lets every watched widget go.
    ~SheetHelpFilter() override;

    SheetHelpFilter(const SheetHelpFilter &) = delete;
    SheetHelpFilter &operator=(const SheetHelpFilter &) = delete;

    // The controls watched (an editable combo counts once).
    qsizetype watchedControls() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object, const QString &control);

    WidgetSheetControls &m_controls;
    QHash<QObject *, QString> m_watched; // a watched widget and the control it answers for
    QPointer<QWidget> m_window;
    // Where the pointer rested when the window was last shown, until an
    // entry elsewhere shows that it moved.
    std::optional<QPointF> m_restingAt;
};

} // namespace qme
