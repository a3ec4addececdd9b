#pragma once

// The widget side of the sheet's context help: one event filter on every
// watched input control (gaSubclass), and on the text line inside an
// editable combo box, which answers for its combo. It only reports F1 and
// the mouse entering a control to glSubclassWndProc (properties/SheetHelp.h)
// and does what that answers.

#include <QHash>
#include <QObject>
#include <QString>

namespace qme {

class WidgetSheetControls;

class SheetHelpFilter : public QObject
{
    Q_OBJECT

public:
    // Watches the controls gaSubclass names. Made after the controls' own
    // filter, so that it sees their events first: F1 never reaches the
    // sheet's key rules.
    explicit SheetHelpFilter(WidgetSheetControls &controls);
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
};

} // namespace qme
