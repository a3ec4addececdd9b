#pragma once

// The design-check message list: a modeless tool window docked below the
// main window. Each line is a host message text, filled with up to three
// parameters, tied to the key of a tree node; a click on a line selects that
// node in the main tree. The list never locks the main window.
//
// There is one window. It is loaded by the first access (modelessErrors()),
// which docks it below the main window, hidden until the first line comes;
// it lives until it is unloaded: by Save when its checks pass, by Exit, or
// by the user's close box. Any later access loads and docks it anew.
//
// How the main window uses it:
// - It installs itself as the ModelessErrorsHost when it is made.
// - Save installs modelessMessageList() as the sink of the design checks
//   (installModelessMessages), so that the list is loaded only by the first
//   finding. Before a new check run, when the previous run left findings,
//   it empties the list with clearModelessErrors(); the window then stays
//   open and empty until new findings come or it is unloaded. When the
//   checks pass, Save calls unloadModelessErrors(), which gives the main
//   window its height and state back.
// - Exit calls unloadModelessErrors() before it writes the placement.

#include "layout/DesignChecks.h"
#include "layout/ModelessErrorsHost.h"
#include "layout/ModelessMessages.h"

#include <QStringList>
#include <QWidget>

class QListWidget;
class QListWidgetItem;

namespace qme {

// ---- Geometry, all in twips ---------------------------------------------------------
inline constexpr qint32 kModelessDesignWidth = 7875;
inline constexpr qint32 kModelessDesignHeight = 540;
// The resize rules keep the list window at least this large.
inline constexpr qint32 kModelessMinimumWidth = 2000;
inline constexpr qint32 kModelessMinimumHeight = 885;
// Docking never leaves the main window lower than this.
inline constexpr qint32 kMainDockedMinimumHeight = 3000;

// Where docking puts the main window and the list window.
struct ModelessDock
{
    TwipsRect main;
    TwipsRect list;
};

// Docking below main, the main window's outer rectangle in the normal
// state: the main window gives up listHeight (the list window's current
// height) unless that leaves it below 3000, in which case it becomes 3000
// high; the list window takes the main window's left edge and width and
// stands directly below it, still listHeight high.
ModelessDock gModelessDockBelow(const TwipsRect &main, qint32 listHeight);

// The resize rules of the list window in the normal state: at least 885
// high and 2000 wide; position and larger sizes stay.
TwipsRect gModelessSizedToMinimum(const TwipsRect &list);

// What unloading the list gives back to the main window.
struct MainWindowRestore
{
    bool bRestore = false; // false: the main window is left as it is
    TwipsRect geometry;    // set first: the current rectangle with the noted height
    qint16 state = kWindowNormal; // set afterwards
};

// Only a main window in the normal state gets its noted height and then its
// noted state back; a minimised or maximised one is left alone.
MainWindowRestore gModelessRestoreAtUnload(const TwipsRect &current, qint16 currentState,
                                           qint32 savedHeight, qint16 savedState);

// ---- The window ---------------------------------------------------------------------
class frm_ModelessErrors : public QWidget, public ModelessMessages
{
    Q_OBJECT

public:
    // The window at its design size and caption, hidden and not docked;
    // modelessErrors() makes it and runs Form_Load.
    explicit frm_ModelessErrors(QWidget *parent = nullptr);
    ~frm_ModelessErrors() override;

    // The list; its lines carry check boxes that the user may tick and
    // that nothing reads.
    QListWidget *lstErrors() const { return m_list; }

    // Adds one line: the host's text of "kx" and the code, asked anew for
    // every line, with the parameters filled in (gsFillMessageParameters),
    // tied to sKey. The first line of an empty list shows the window in
    // the normal state. A code the host does not know gives the code as
    // the text, with the parameters appended. Always true.
    bool gbShowModelessMessage(const QString &sMessageCode, const QString &sMsgParam1,
                               const QString &sMsgParam2, const QString &sMsgParam3,
                               const QString &sKey) override;

    // The window's events as the run time gives them.
    // Load: notes the main window's state and height, sets it to the normal
    // state, docks below it, runs the resize rules and translates the caption.
    void Form_Load();
    // Resize: the rules in the normal state; the list fills the client area
    // whenever the window is not minimised.
    void Form_Resize();
    // Unload: gives the main window its height and state back when it is
    // in the normal state. Runs once.
    void Form_Unload();
    // A click on a line: the main window's SetFocusToNode with the line's
    // key; nothing when no line is current.
    void lstErrors_Click();

    // The tree node key of each line, by line index.
    QStringList masNodeKeys;
    // The main window's state and outer height in twips when the list was loaded.
    qint16 miMainWindowState = kWindowNormal;
    qint32 miMainHeight = 0;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    TwipsRect outerGeometry() const;
    void setOuterGeometry(const TwipsRect &geometry);

    QListWidget *m_list = nullptr;
    // The place docking gave, to be given again when the window is first shown.
    TwipsRect m_docked;
    bool m_dockPending = false;
    bool m_unloaded = false;
    bool m_resizing = false;
};

// The one window, loaded and docked by the first access after start-up or
// after an unload (hidden until a line is added).
frm_ModelessErrors &modelessErrors();
// True while the window is loaded.
bool modelessErrorsLoaded();
// Unloads the window when it is loaded: the main window gets its height
// and state back, and the window is gone. Not to be called from the
// window's own event handlers.
void unloadModelessErrors();
// Empties the list of a loaded window, which stays as it is; loads nothing.
void clearModelessErrors();
// The sink for the design checks: each line goes to modelessErrors(), so
// the window is loaded by the first finding, not before.
ModelessMessages &modelessMessageList();
// The sink for the design checks of a run with no one at the screen: each
// finding is written to the log as one line with the text the list would
// show, and no window is loaded.
ModelessMessages &modelessMessageLog();

// The text of a finding of the design checks as the list shows it: the
// host's text of its code with the parameters filled in.
QString gsDesignFindingText(const tDesignFinding &finding);

} // namespace qme
