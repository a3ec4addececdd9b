#include "platform/TitleWidth.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>

namespace qme {

namespace {

// The frame's buttons beside the title: the window's icon, minimize,
// maximize and close.
constexpr int kFrameButtons = 4;

// An event filter on the application that widens the dialogs.
class DialogTitleWidths final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::WindowTitleChange:
        case QEvent::Resize:
            break;
        default:
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow() && qobject_cast<QDialog *>(window) && hasTitleBar(*window))
            fitTitle(*window);
        return false;
    }

private:
    static bool hasTitleBar(const QWidget &window)
    {
        const Qt::WindowFlags flags = window.windowFlags();
        if (flags & Qt::FramelessWindowHint)
            return false;
        // A window that customizes its frame keeps its title bar only when it asks for it.
        return !(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowTitleHint);
    }

    static void fitTitle(QWidget &window)
    {
        const QScreen *screen = window.screen();
        const int room = screen ? screen->availableGeometry().width() : 0;
        const int needed = giTitleBarWidth(window.windowTitle(),
                                           QApplication::font("QMdiSubWindowTitleBar"), room);
        if (window.minimumWidth() >= needed)
            return;
        // A dialog of fixed size stays fixed, at the wider width.
        if (window.maximumWidth() < needed)
            window.setMaximumWidth(needed);
        window.setMinimumWidth(needed);
    }
};

} // namespace

int giTitleBarWidth(const QString &title, const QFont &titleFont, int maxWidth)
{
    QFont bold = titleFont;
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int line = metrics.height();
    // A window manager's title font is often a little wider than the
    // application's: the title gets a fifth more room than it measures here.
    const int text = metrics.horizontalAdvance(title);
    const int width = text + text / 5 + kFrameButtons * (line + 4) + 2 * line;
    return maxWidth > 0 ? qMin(width, maxWidth) : width;
}

void gInstallDialogTitleWidths()
{
    // The filter goes with the application that owns it.
    static QPointer<DialogTitleWidths> installed;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || installed)
        return;
    installed = new DialogTitleWidths(application);
    application->installEventFilter(installed);
}

} // namespace qme
