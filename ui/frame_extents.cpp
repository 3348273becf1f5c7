/*
 * Asks an X11 window manager what frame it will draw around a window, so the window can be placed
 * before it is mapped. RequestFrameExtents interns the property and request atoms, sends the
 * request as a client message to the root window, then polls the window's property until a
 * well-formed answer appears. It gives up after fifty tries. Each xcb reply is freed through a
 * unique_ptr holding std::free.
 */
#include "frame_extents.h"

#include <QGuiApplication>
#include <QWidget>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <xcb/xcb.h>

namespace stampwright {
namespace {

using namespace std::chrono_literals;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    // A failed intern gives XCB_ATOM_NONE, which the caller takes as no support for frame extents.
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// _NET_FRAME_EXTENTS holds left, right, top, bottom.
std::optional<FrameMargins> ReadExtents(xcb_connection_t* connection, xcb_window_t window,
                                        xcb_atom_t extents) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    // Only a 32-bit property of exactly four values (16 bytes) counts; anything else yields
    // nothing, so the caller keeps polling.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // FrameMargins runs left, top, right, bottom while the property runs left, right, top, bottom,
    // so value[1] and value[2] swap places.
    return FrameMargins{static_cast<int>(value[0]), static_cast<int>(value[2]),
                        static_cast<int>(value[1]), static_cast<int>(value[3])};
}

void SendRequest(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t request) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    // Sent to the root with the substructure redirect and notify masks, so a window manager
    // selecting them there receives it; the data fields stay zero.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    // Flushed so that the request leaves before the polling starts.
    xcb_flush(connection);
}

} // namespace

std::optional<FrameMargins> RequestFrameExtents(QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform offers the interface without a connection.
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE || request == XCB_ATOM_NONE)
        return std::nullopt;
    SendRequest(connection, id, request);
    // The window manager answers at once if at all; a window manager that does not know the
    // request costs this wait once per window.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (std::optional<FrameMargins> frame = ReadExtents(connection, id, extents))
            return frame;
        // Fifty tries 2 ms apart bound the sleeping at about 100 ms, plus the round trips.
        std::this_thread::sleep_for(2ms);
    }
    return std::nullopt;
}

} // namespace stampwright
