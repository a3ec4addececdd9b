// The window placement under a window manager that is slow to frame the
// window. The test is the window manager itself, on a virtual X server of
// its own. It gives a window the geometry it asked for only when the
// window asks to be shown, and then frames it a step at a time, each step
// on the server before the next, with a pause between them in which it
// serves nothing, as a window manager on a busy machine is seen to:
// - a half-built frame: the geometry given and at once the window put into
//   a new frame window of 1 by 1 pixels; a pause; then the frame sized and
//   placed, the window moved into it and the frame's margins announced;
// - the margins announced last: the geometry given; a pause; the frame
//   built around the window in one go and the window told; a pause; then
//   the frame's margins announced;
// - the margins announced first: the geometry given and the frame's
//   margins announced; a pause in which the window's requests are given as
//   asked; then the frame built in one go with the geometry the window had
//   when it asked to be shown, undoing what it asked for meanwhile.
// Either way the frame must come to stand on the stored rectangle, and Exit
// must write that rectangle back.
//
// Where the virtual X server cannot start, the test is skipped and says why.

#include "EditorRunFixture.h"
#include "PlacementRun.h"

#include <QHash>
#include <QList>
#include <QProcess>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include <xcb/xcb.h>

using namespace qme::test;

namespace {

const QString kEditor = QStringLiteral(QME_EDITOR_EXECUTABLE);

// The frame's margins, as a window manager's title bar and borders take them.
const QMargins kExtents(1, 20, 1, 5);
// How long the window manager pauses between its steps: many turns of the
// program's event loop.
constexpr int kPauseMs = 400;

enum class FramingOrder { HalfBuiltFrame, MarginsAnnouncedLast, MarginsAnnouncedFirst };

template <typename Reply>
using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
XReply<Reply> xReply(Reply *reply)
{
    return XReply<Reply>(reply, &std::free);
}

// Sends an event: the server takes 32 bytes, more than some events' structs.
template <typename Event>
void sendEvent(xcb_connection_t *connection, xcb_window_t window, uint32_t mask,
               const Event &event)
{
    static_assert(sizeof(Event) <= 32);
    char bytes[32] = {};
    std::memcpy(bytes, &event, sizeof(Event));
    xcb_send_event(connection, 0, window, mask, bytes);
}

// A window manager for one window, in the test's process.
class SlowFramer
{
public:
    explicit SlowFramer(FramingOrder order) : m_order(order) { }
    ~SlowFramer()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }
    SlowFramer(const SlowFramer &) = delete;
    SlowFramer &operator=(const SlowFramer &) = delete;

    // Takes the display's window management and says that frames'
    // margins are announced; empty when done, else why not.
    QString start(const QString &display)
    {
        int screenNumber = 0;
        m_connection = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
        if (xcb_connection_has_error(m_connection))
            return QStringLiteral("no connection to the display");
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        m_root = screens.data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT
            | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        if (xcb_generic_error_t *error = xcb_request_check(
                m_connection, xcb_change_window_attributes_checked(m_connection, m_root,
                                                                   XCB_CW_EVENT_MASK, &mask))) {
            std::free(error);
            return QStringLiteral("another window manager runs on the display");
        }
        m_frameExtents = atom("_NET_FRAME_EXTENTS");
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, atom("_NET_SUPPORTED"),
                            XCB_ATOM_ATOM, 32, 1, &m_frameExtents);
        xcb_flush(m_connection);
        return QString();
    }

    // Serves the window system for the given time: the program's
    // requests, the next step of the framing when its pause is over.
    void serve(int milliseconds)
    {
        const QDeadlineTimer deadline(milliseconds);
        do {
            if (!m_steps.isEmpty() && m_pause.hasExpired())
                nextStep();
            if (m_steps.isEmpty() || m_order == FramingOrder::MarginsAnnouncedFirst) {
                while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                    handle(event);
                    std::free(event);
                }
            }
            QTest::qWait(5);
        } while (!deadline.hasExpired());
    }

    // The frame on the screen once it is built and its margins are
    // announced; null before.
    QRect announcedFrame() const { return m_framed && m_announced ? m_frameRect : QRect(); }

    // The close box, as a window manager passes it on.
    void close()
    {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_client;
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        sendEvent(m_connection, m_client, XCB_EVENT_MASK_NO_EVENT, message);
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const char *name) const
    {
        const auto reply = xReply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, quint16(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    void handle(const xcb_generic_event_t *event)
    {
        switch (event->response_type & 0x7f) {
        case XCB_CONFIGURE_REQUEST:
            configure(*reinterpret_cast<const xcb_configure_request_event_t *>(event));
            break;
        case XCB_MAP_REQUEST:
            manage(reinterpret_cast<const xcb_map_request_event_t *>(event)->window);
            break;
        default:
            break;
        }
    }

    // The geometry the window asks for, over what it has.
    static QRect asked(const xcb_configure_request_event_t &request, QRect rect)
    {
        if (request.value_mask & XCB_CONFIG_WINDOW_X)
            rect.moveLeft(request.x);
        if (request.value_mask & XCB_CONFIG_WINDOW_Y)
            rect.moveTop(request.y);
        if (request.value_mask & XCB_CONFIG_WINDOW_WIDTH)
            rect.setWidth(request.width);
        if (request.value_mask & XCB_CONFIG_WINDOW_HEIGHT)
            rect.setHeight(request.height);
        return rect;
    }

    QRect geometryOf(xcb_window_t window) const
    {
        const auto reply = xReply(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        return reply ? QRect(reply->x, reply->y, reply->width, reply->height) : QRect();
    }

    void configureWindow(xcb_window_t window, const QRect &rect)
    {
        const uint32_t values[] = {uint32_t(rect.x()), uint32_t(rect.y()), uint32_t(rect.width()),
                                   uint32_t(rect.height())};
        xcb_configure_window(m_connection, window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                                 | XCB_CONFIG_WINDOW_HEIGHT,
                             values);
    }

    // Whether the window's position is that of its client area (static
    // gravity, as Qt asks for a window placed by its client area) rather
    // than that of its frame.
    bool placesClientArea(xcb_window_t window) const
    {
        const auto reply = xReply(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NORMAL_HINTS,
                             XCB_ATOM_WM_SIZE_HINTS, 0, 18),
            nullptr));
        if (!reply || reply->format != 32 || reply->value_len < 18)
            return false;
        const auto *hints = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
        constexpr uint32_t kGravityGiven = 1u << 9;
        return (hints[0] & kGravityGiven) && hints[17] == XCB_GRAVITY_STATIC;
    }

    // The frame and the client area for a position and size asked for.
    void placeAsked(const QRect &asked)
    {
        if (placesClientArea(m_client)) {
            m_clientRect = asked;
            m_frameRect = asked.marginsAdded(kExtents);
        } else {
            m_frameRect = QRect(asked.topLeft(), asked.size().grownBy(kExtents));
            m_clientRect = m_frameRect.marginsRemoved(kExtents);
        }
    }

    // Puts frame and window where placeAsked put them, and tells the window.
    void applyFrame()
    {
        configureWindow(m_frame, m_frameRect);
        configureWindow(m_client, QRect(QPoint(kExtents.left(), kExtents.top()),
                                        m_clientRect.size()));
        xcb_configure_notify_event_t notify {};
        notify.response_type = XCB_CONFIGURE_NOTIFY;
        notify.event = m_client;
        notify.window = m_client;
        notify.x = qint16(m_clientRect.x());
        notify.y = qint16(m_clientRect.y());
        notify.width = quint16(m_clientRect.width());
        notify.height = quint16(m_clientRect.height());
        sendEvent(m_connection, m_client, XCB_EVENT_MASK_STRUCTURE_NOTIFY, notify);
    }

    void announce()
    {
        const uint32_t margins[] = {uint32_t(kExtents.left()), uint32_t(kExtents.right()),
                                    uint32_t(kExtents.top()), uint32_t(kExtents.bottom())};
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_client, m_frameExtents,
                            XCB_ATOM_CARDINAL, 32, 4, margins);
        m_announced = true;
    }

    void configure(const xcb_configure_request_event_t &request)
    {
        if (m_framed && request.window == m_client) {
            // A framed window: its frame follows it.
            placeAsked(asked(request, placesClientArea(m_client) ? m_clientRect : m_frameRect));
            applyFrame();
        } else if (!m_client) {
            // A busy window manager answers only when the window is shown.
            const QRect waiting = m_waitingRequests.value(request.window);
            m_waitingRequests.insert(request.window,
                                     asked(request, waiting.isNull() ? geometryOf(request.window)
                                                                     : waiting));
            return;
        } else {
            configureWindow(request.window, asked(request, geometryOf(request.window)));
        }
        xcb_flush(m_connection);
    }

    // Frames the first window asked to be shown, a step at a time.
    void manage(xcb_window_t window)
    {
        // Any later window is shown as it is.
        if (m_client) {
            xcb_map_window(m_connection, window);
            xcb_flush(m_connection);
            return;
        }
        m_client = window;
        m_frame = xcb_generate_id(m_connection);
        // The geometry asked for before the window was shown is given now.
        const QRect waitingRequest = m_waitingRequests.value(window);
        if (!waitingRequest.isNull())
            configureWindow(window, waitingRequest);
        placeAsked(waitingRequest.isNull() ? geometryOf(window) : waitingRequest);
        if (m_order == FramingOrder::HalfBuiltFrame) {
            makeFrame(QRect(0, 0, 1, 1), QPoint(0, 0));
            m_steps = {[this] {
                applyFrame();
                xcb_map_window(m_connection, m_frame);
                announce();
            }};
        } else if (m_order == FramingOrder::MarginsAnnouncedLast) {
            m_steps = {[this] { buildFrame(); }, [this] { announce(); }};
        } else {
            // Meanwhile the window's requests are given as asked, as those
            // of a window not framed yet; the frame is then built with the
            // geometry the window had when it asked to be shown.
            announce();
            m_steps = {[this] { buildFrame(); }};
        }
        xcb_flush(m_connection);
        m_pause.setRemainingTime(kPauseMs);
    }

    // The frame built in one go where placeAsked put it, and shown.
    void buildFrame()
    {
        makeFrame(m_frameRect, QPoint(kExtents.left(), kExtents.top()));
        xcb_map_window(m_connection, m_frame);
        applyFrame();
    }

    // A frame window at rect, the window put into it at offset and shown.
    void makeFrame(const QRect &rect, const QPoint &offset)
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT
            | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_frame, m_root, qint16(rect.x()),
                          qint16(rect.y()), quint16(rect.width()), quint16(rect.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &mask);
        xcb_reparent_window(m_connection, m_client, m_frame, qint16(offset.x()),
                            qint16(offset.y()));
        xcb_map_window(m_connection, m_client);
        m_framed = true;
    }

    // The next step once the pause before it is over.
    void nextStep()
    {
        m_steps.takeFirst()();
        xcb_flush(m_connection);
        m_pause.setRemainingTime(kPauseMs);
    }

    const FramingOrder m_order;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_frameExtents = XCB_ATOM_NONE;
    xcb_window_t m_client = XCB_WINDOW_NONE;
    xcb_window_t m_frame = XCB_WINDOW_NONE;
    // The geometry each window asked for before it was shown, not yet given.
    QHash<xcb_window_t, QRect> m_waitingRequests;
    QRect m_clientRect;
    QRect m_frameRect;
    bool m_framed = false;
    bool m_announced = false;
    // The framing's steps still to take, each after a pause in which
    // nothing is served (with the margins announced first, only the
    // window's requests).
    QList<std::function<void()>> m_steps;
    QDeadlineTimer m_pause;
};

} // namespace

Q_DECLARE_METATYPE(FramingOrder)

class TestPlacementSlowFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void placementWaitsForTheFrame_data();
    void placementWaitsForTheFrame();

private:
    QProcess m_server;
    QString m_display;
};

void TestPlacementSlowFrame::initTestCase()
{
    QVERIFY2(QFile::exists(kEditor), qPrintable(kEditor));
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is not installed (scripts/setup installs it): no placement test on an X "
              "server");
    m_display = startVirtualServer(m_server);
    if (m_display.isEmpty())
        QSKIP("the virtual X server (Xvfb) did not start: no placement test on an X server");
}

void TestPlacementSlowFrame::cleanupTestCase()
{
    endProcess(m_server);
}

void TestPlacementSlowFrame::placementWaitsForTheFrame_data()
{
    QTest::addColumn<FramingOrder>("order");
    QTest::addColumn<QString>("stored"); // the section's lines

    const QString topLeft = QStringLiteral("WindowState=sz:0\nWindowLeft=sz:0\nWindowTop=sz:0\n"
                                           "WindowWidth=sz:12000\nWindowHeight=sz:9000\n");
    const QString inside
        = QStringLiteral("WindowState=sz:0\nWindowLeft=sz:7230\nWindowTop=sz:4245\n"
                         "WindowWidth=sz:9555\nWindowHeight=sz:7110\n");
    QTest::newRow("half-built frame, top left corner") << FramingOrder::HalfBuiltFrame << topLeft;
    QTest::newRow("half-built frame, inside the screen") << FramingOrder::HalfBuiltFrame << inside;
    QTest::newRow("margins announced last, top left corner")
        << FramingOrder::MarginsAnnouncedLast << topLeft;
    QTest::newRow("margins announced last, inside the screen")
        << FramingOrder::MarginsAnnouncedLast << inside;
    QTest::newRow("margins announced first, top left corner")
        << FramingOrder::MarginsAnnouncedFirst << topLeft;
    QTest::newRow("margins announced first, inside the screen")
        << FramingOrder::MarginsAnnouncedFirst << inside;
}

void TestPlacementSlowFrame::placementWaitsForTheFrame()
{
    QFETCH(FramingOrder, order);
    QFETCH(QString, stored);

    const PlacementHome home(stored);
    QVERIFY(home.isReady());
    const QMap<QString, QString> expected = storedPlacement(home.registry());
    const QRect wanted = storedRect(expected);

    SlowFramer framer(order);
    const QString why = framer.start(m_display);
    QVERIFY2(why.isEmpty(), qPrintable(why));

    QProcess editor;
    editor.setProcessEnvironment(home.environment(m_display));
    editor.setWorkingDirectory(home.path());
    editor.start(kEditor, {demoLine(QStringLiteral(" "))});
    QVERIFY2(editor.waitForStarted(), qPrintable(editor.errorString()));

    // The frame stands first where the window was shown, then where the
    // program places it once it knows the frame.
    QDeadlineTimer deadline(30000);
    QRect frame;
    while (frame != wanted && editor.state() == QProcess::Running && !deadline.hasExpired()) {
        framer.serve(20);
        frame = framer.announcedFrame();
    }
    QVERIFY2(frame == wanted,
             qPrintable(QStringLiteral("frame %1, stored %2; the program's errors: %3")
                            .arg(rectText(frame), rectText(wanted),
                                 QString::fromLocal8Bit(editor.readAllStandardError()))));

    framer.close();
    QDeadlineTimer exitDeadline(30000);
    while (editor.state() == QProcess::Running && !exitDeadline.hasExpired())
        framer.serve(50);
    if (editor.state() == QProcess::Running) {
        endProcess(editor);
        QFAIL("the program did not end after its close box");
    }
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QVERIFY2(editor.exitCode() == 0, editor.readAllStandardError().constData());
    const QMap<QString, QString> written = storedPlacement(home.registry());
    QCOMPARE(QStringList(written.keys()), sortedPlacementNames());
    QCOMPARE(written, expected);
}

QTEST_MAIN(TestPlacementSlowFrame)
#include "tst_placementslowframe.moc"
