/*
 * Delivers design-check findings either to a docked tool window or to the log, depending on the
 * sink in use. The window sink goes through modelessErrors(), which makes the window and runs
 * Form_Load, where the main window's state and height are noted before docking changes them. The
 * close box and unloadModelessErrors() both run Form_Unload, which hands them back. A host must be
 * installed before the window is loaded. List rows and masNodeKeys run in parallel, so that a
 * click can turn a row into a node key.
 */
#include "layout/ModelessErrors.h"

#include "model/Fonts.h"
#include "model/Log.h"
#include "model/MessageService.h"
#include "model/TextSource.h"
#include "platform/Environment.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QResizeEvent>

namespace qme {

namespace {

// The caption's label code, translated at load.
const QString kCaptionLabel = QStringLiteral("qmfrm.Mess");
// The option handed to the host with every text of this window.
constexpr qint16 kTextOption = 11;

// Not owned: installing another host replaces the pointer and deletes nothing.
ModelessErrorsHost *g_host = nullptr;
// Null while no window is loaded. A window closed by the user is dropped from here before it is
// deleted.
frm_ModelessErrors *g_window = nullptr;

// Whole pixels that hold at least twips.
int pixelsHolding(qint32 twips)
{
    // Rounds up. With 15 twips to a pixel, 2000 twips give 134 pixels, or 2010 twips; rounding
    // down would give 133 pixels, or 1995 twips, and leave the window below its minimum.
    return twipsToPixels(twips + kTwipsPerPixel - 1);
}

// The text of one finding, as the list shows it. Asked anew for every
// line: the host holds the texts.
QString findingTextOf(const QString &sMessageCode, const QString &sMsgParam1,
                    const QString &sMsgParam2, const QString &sMsgParam3)
{
    QString language = QStringLiteral("0");
    const QString text
        = textSource().getText(kToolsPackage + sMessageCode, kTextMessage, language, kTextOption);
    return gsFillMessageParameters(text, sMsgParam1, sMsgParam2, sMsgParam3);
}

// The sink of a run with no one at the screen: one log line per finding.
class ModelessMessageLog : public ModelessMessages
{
public:
    bool gbShowModelessMessage(const QString &sMessageCode, const QString &sMsgParam1,
                               const QString &sMsgParam2, const QString &sMsgParam3,
                               const QString &sKey) override
    {
        // The key only serves to select a tree node, which a log line cannot do.
        Q_UNUSED(sKey);
        gLogMessage(QStringLiteral("Design check: ")
                    + gsLogLine(findingTextOf(sMessageCode, sMsgParam1, sMsgParam2, sMsgParam3)));
        return true;
    }
};

// The sink of the design checks: loads the window by the first line.
class ModelessErrorsSink : public ModelessMessages
{
public:
    bool gbShowModelessMessage(const QString &sMessageCode, const QString &sMsgParam1,
                               const QString &sMsgParam2, const QString &sMsgParam3,
                               const QString &sKey) override
    {
        // The window is looked up for each finding and not kept, so that a list closed between two
        // findings is loaded again.
        return modelessErrors().gbShowModelessMessage(sMessageCode, sMsgParam1, sMsgParam2,
                                                      sMsgParam3, sKey);
    }
};

} // namespace

QString gsDesignFindingText(const tDesignFinding &finding)
{
    return findingTextOf(finding.code, finding.p1, finding.p2, finding.p3);
}

// ---- Host of the window -------------------------------------------------------------

ModelessErrorsHost *installModelessErrorsHost(ModelessErrorsHost *host)
{
    ModelessErrorsHost *previous = g_host;
    g_host = host;
    return previous;
}

ModelessErrorsHost &modelessErrorsHost()
{
    if (!g_host)
        qFatal("the message list asked for the main window before one was installed");
    return *g_host;
}

// ---- Geometry ---------------------------------------------------------------------------

ModelessDock gModelessDockBelow(const TwipsRect &main, qint32 listHeight)
{
    // A main window at top 1000 and 9000 high, with a list of 885, becomes 8115 high and the list
    // starts at 9115. One that is 3500 high would be left with 2615, so it gets 3000 and the list
    // ends 385 below the old bottom edge.
    ModelessDock dock;
    dock.main = main;
    // 64-bit difference: no height can wrap the comparison.
    if (qint64(main.height) - listHeight >= kMainDockedMinimumHeight)
        dock.main.height = main.height - listHeight;
    else
        dock.main.height = kMainDockedMinimumHeight;
    dock.list.left = main.left;
    dock.list.width = main.width;
    // Uses the height just set in dock, not that of main, or the list would not touch the
    // shortened window.
    dock.list.top = main.top + dock.main.height;
    dock.list.height = listHeight;
    return dock;
}

TwipsRect gModelessSizedToMinimum(const TwipsRect &list)
{
    TwipsRect sized = list;
    if (sized.height < kModelessMinimumHeight)
        sized.height = kModelessMinimumHeight;
    if (sized.width < kModelessMinimumWidth)
        sized.width = kModelessMinimumWidth;
    return sized;
}

MainWindowRestore gModelessRestoreAtUnload(const TwipsRect &current, qint16 currentState,
                                           qint32 savedHeight, qint16 savedState)
{
    MainWindowRestore restore;
    if (currentState != kWindowNormal)
        return restore;
    restore.bRestore = true;
    // Left, top and width stay as they are now, so a move or a new width made while the list was
    // open survives; only the height goes back.
    restore.geometry = current;
    restore.geometry.height = savedHeight;
    restore.state = savedState;
    return restore;
}

// ---- The window -----------------------------------------------------------------------

frm_ModelessErrors::frm_ModelessErrors(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frm_ModelessErrors"));
    // A tool window is kept out of the task bar; closing it never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The untranslated code stands here until Form_Load replaces it.
    setWindowTitle(kCaptionLabel);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstErrors"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Follows clicks, not changes of the current row: clicking the same line again goes back to
    // its node, and moving with the arrow keys does not.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *) {
        lstErrors_Click();
    });
    resize(twipsToPixels(kModelessDesignWidth), twipsToPixels(kModelessDesignHeight));
    m_list->setGeometry(0, 0, width(), height());
}

frm_ModelessErrors::~frm_ModelessErrors()
{
    // After the close box a new window may already be loaded while this one waits for its
    // deletion; the test keeps the new window's pointer.
    if (g_window == this)
        g_window = nullptr;
}

bool frm_ModelessErrors::gbShowModelessMessage(const QString &sMessageCode,
                                               const QString &sMsgParam1,
                                               const QString &sMsgParam2,
                                               const QString &sMsgParam3, const QString &sKey)
{
    if (m_list->count() == 0) {
        m_list->clear();
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        show();
        // The frame is known once the window is on screen: the docked
        // place is given again so that it holds for the outer rectangle.
        if (m_dockPending) {
            // Done once per load: when the list is emptied and filled again, the window stays
            // where the user has put it.
            m_dockPending = false;
            setOuterGeometry(m_docked);
        }
    }
    auto *line
        = new QListWidgetItem(findingTextOf(sMessageCode, sMsgParam1, sMsgParam2, sMsgParam3));
    line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
    // The check box is drawn only once a state is set; the flag alone shows none.
    line->setCheckState(Qt::Unchecked);
    m_list->addItem(line);
    const qsizetype index = m_list->count() - 1;
    // Keeps one key per row: after the first line the count is 1, the index 0 and the key list 1
    // long.
    masNodeKeys.resize(index + 1);
    masNodeKeys[index] = sKey;
    return true;
}

void frm_ModelessErrors::Form_Load()
{
    ModelessErrorsHost &main = modelessErrorsHost();
    // State and height are read before the next steps change them; read later, they would be the
    // docked values and unloading would restore nothing.
    miMainWindowState = main.mainWindowState();
    miMainHeight = main.mainWindowGeometry().height;
    main.setMainWindowState(kWindowNormal);

    // The rectangle is read again, since the switch to the normal state can change it.
    const ModelessDock dock = gModelessDockBelow(main.mainWindowGeometry(), outerGeometry().height);
    main.setMainWindowGeometry(dock.main);
    setOuterGeometry(dock.list);
    // Called directly because Qt holds back the resize event of a hidden widget until it is shown.
    // It raises the design height of 540 to the minimum before the place is noted in m_docked.
    Form_Resize();
    m_docked = outerGeometry();
    m_dockPending = true;

    gApplyDefaultFont(this);
    setWindowTitle(textSource().getLabel(kCaptionLabel, kTextOption));
}

void frm_ModelessErrors::Form_Resize()
{
    const Qt::WindowStates states = windowState();
    if (states & Qt::WindowMinimized)
        return;
    // On a visible window resize() can call resizeEvent() at once and so enter this method again.
    // The flag keeps that inner pass from applying the minimum a second time, while it still fits
    // the list.
    if (!(states & (Qt::WindowMaximized | Qt::WindowFullScreen)) && !m_resizing) {
        const TwipsRect outer = outerGeometry();
        const TwipsRect sized = gModelessSizedToMinimum(outer);
        if (sized != outer) {
            // The minimum holds for the outer rectangle but resize() takes the client size, so the
            // frame's share is taken off. A side that is large enough keeps its pixels and is not
            // converted to twips and back.
            const QSize frameExtra = frameGeometry().size() - size();
            const int w = sized.width > outer.width ? pixelsHolding(sized.width) - frameExtra.width()
                                                    : width();
            const int h = sized.height > outer.height
                ? pixelsHolding(sized.height) - frameExtra.height()
                : height();
            m_resizing = true;
            resize(w, h);
            m_resizing = false;
        }
    }
    // A maximised window is filled too, so that the list never stands
    // small in a large window.
    m_list->setGeometry(0, 0, width(), height());
}

void frm_ModelessErrors::Form_Unload()
{
    // Without this a second call would force the noted height on the main window again, after the
    // user may have changed it.
    if (m_unloaded)
        return;
    m_unloaded = true;
    ModelessErrorsHost &main = modelessErrorsHost();
    const MainWindowRestore restore = gModelessRestoreAtUnload(
        main.mainWindowGeometry(), main.mainWindowState(), miMainHeight, miMainWindowState);
    if (!restore.bRestore)
        return;
    // The height is set while the main window is still normal. If it was maximised when the list
    // was loaded, it gets its height first and is then maximised again.
    main.setMainWindowGeometry(restore.geometry);
    main.setMainWindowState(restore.state);
}

void frm_ModelessErrors::lstErrors_Click()
{
    const int row = m_list->currentRow();
    // The row is -1 when no line is current. The upper bound covers a row without a key, since
    // lstErrors() lets callers change the list directly.
    if (row < 0 || row >= masNodeKeys.size())
        return;
    modelessErrorsHost().SetFocusToNode(masNodeKeys.at(row));
}

void frm_ModelessErrors::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frm_ModelessErrors::closeEvent(QCloseEvent *event)
{
    // The close box unloads the window; the next access loads a new one.
    event->accept();
    Form_Unload();
    // Dropped now and not at the later deletion, so that a finding arriving in between loads a new
    // window.
    if (g_window == this)
        g_window = nullptr;
    // Qt still works with the window after this handler returns, so the deletion is left to the
    // event loop.
    deleteLater();
}

TwipsRect frm_ModelessErrors::outerGeometry() const
{
    const QRect frame = frameGeometry();
    return {pixelsToTwips(frame.left()), pixelsToTwips(frame.top()), pixelsToTwips(frame.width()),
            pixelsToTwips(frame.height())};
}

void frm_ModelessErrors::setOuterGeometry(const TwipsRect &geometry)
{
    // Zero until the window has a known frame; the docked place given before the first show
    // therefore has to be given again afterwards.
    const QSize frameExtra = frameGeometry().size() - size();
    // The position of a window is that of its frame.
    move(twipsToPixels(geometry.left), twipsToPixels(geometry.top));
    resize(twipsToPixels(geometry.width) - frameExtra.width(),
           twipsToPixels(geometry.height) - frameExtra.height());
}

// ---- The one window -----------------------------------------------------------------------

frm_ModelessErrors &modelessErrors()
{
    if (!g_window) {
        // The pointer is set before Form_Load runs, so a call back into this function during
        // loading finds this window and does not make a second one.
        g_window = new frm_ModelessErrors;
        g_window->Form_Load();
    }
    return *g_window;
}

bool modelessErrorsLoaded()
{
    return g_window != nullptr;
}

void unloadModelessErrors()
{
    frm_ModelessErrors *window = g_window;
    if (!window)
        return;
    // Cleared first, so that the list already counts as unloaded while the host resizes the main
    // window.
    g_window = nullptr;
    window->Form_Unload();
    delete window;
}

void clearModelessErrors()
{
    if (!g_window)
        return;
    g_window->lstErrors()->clear();
    // Rows and keys are emptied together to stay in step.
    g_window->masNodeKeys.clear();
}

ModelessMessages &modelessMessageList()
{
    // Lives until the program ends and holds no state of its own, so the reference stays valid
    // while windows come and go.
    static ModelessErrorsSink sink;
    return sink;
}

ModelessMessages &modelessMessageLog()
{
    static ModelessMessageLog log;
    return log;
}

} // namespace qme
