#include "platform/WindowFrame.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace qme {

namespace {

// A reply of the X server, freed with free() as libxcb asks.
template <typename Reply>
using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
XReply<Reply> xReply(Reply *reply)
{
    return XReply<Reply>(reply, &std::free);
}

xcb_connection_t *xConnection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                              : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The atom of name; 0 when the server does not know it (only_if_exists:
// a name no program has used is not made by asking for it).
xcb_atom_t xAtom(xcb_connection_t *connection, const char *name)
{
    const auto reply = xReply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, quint16(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

bool windowManagerAnnouncesFrames()
{
    xcb_connection_t *connection = xConnection();
    if (!connection)
        return false;
    const xcb_atom_t supported = xAtom(connection, "_NET_SUPPORTED");
    const xcb_atom_t extents = xAtom(connection, "_NET_FRAME_EXTENTS");
    if (supported == XCB_ATOM_NONE || extents == XCB_ATOM_NONE)
        return false;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (!screens.rem)
        return false;
    // The list holds some tens of atoms; read it whole.
    const auto reply = xReply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, screens.data->root, supported, XCB_ATOM_ATOM, 0, 4096),
        nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    for (uint32_t i = 0; i < reply->value_len; ++i) {
        if (atoms[i] == extents)
            return true;
    }
    return false;
}

std::optional<QMargins> announcedFrameMargins(const QWindow *window)
{
    xcb_connection_t *connection = xConnection();
    if (!connection || !window || !window->handle())
        return std::nullopt;
    const xcb_atom_t extents = xAtom(connection, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE)
        return std::nullopt;
    const auto reply = xReply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, xcb_window_t(window->winId()), extents,
                         XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL
        || reply->value_len != 4)
        return std::nullopt;
    // Left, right, top, bottom, in the screen's pixels, which a scaled
    // display counts in more than Qt's.
    const auto *value = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    const qreal ratio = window->devicePixelRatio() > 0 ? window->devicePixelRatio() : 1.0;
    const auto scaled = [ratio](uint32_t pixels) { return qRound(qreal(pixels) / ratio); };
    return QMargins(scaled(value[0]), scaled(value[2]), scaled(value[1]), scaled(value[3]));
}

bool windowIsViewable(const QWindow *window)
{
    xcb_connection_t *connection = xConnection();
    if (!connection || !window || !window->handle())
        return false;
    const auto reply = xReply(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, xcb_window_t(window->winId())),
        nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

} // namespace qme
