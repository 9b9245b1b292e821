/*
 * Asks the X server for a window's size and its position on the root window, then converts both
 * from device pixels to Qt's logical ones. Each request waits for its reply, and a failed step
 * gives no place instead of a partial one. Without CORVANE_UI_XCB the answer is always nothing.
 */
#include "ui/foreign_window_place.h"

#include <QGuiApplication>
#include <cmath>
#include <cstdlib>
#include <memory>

#ifdef CORVANE_UI_XCB
#include <xcb/xcb.h>
#endif

namespace corvane {

#ifdef CORVANE_UI_XCB
namespace {

// xcb's replies are malloc'ed.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
// The default deleter would call delete on memory that came from malloc.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

std::optional<QRect> X11WindowPlace(xcb_connection_t* connection, xcb_window_t window) {
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    // There is no reply when the request fails, for instance because the window is gone.
    if (!geometry) {
        return std::nullopt;
    }
    // The geometry's place is within the window's parent, which a window manager makes
    // its frame; the root window's coordinates are the screen's.
    const ReplyPtr<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, geometry->root, 0, 0), nullptr));
    // The window can vanish between the two requests, so the second reply needs its own check.
    if (!origin) {
        return std::nullopt;
    }
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

}  // namespace
#endif

std::optional<QRect> ForeignWindowPlace(WId window, qreal devicePixelRatio) {
#ifdef CORVANE_UI_XCB
    // Null when Qt runs on another platform plugin, such as Wayland, even in a build with XCB.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr || devicePixelRatio <= 0) {
        return std::nullopt;
    }
    const std::optional<QRect> place =
        X11WindowPlace(x11->connection(), static_cast<xcb_window_t>(window));
    if (!place || place->isEmpty()) {
        return std::nullopt;
    }
    const auto logical = [devicePixelRatio](int length) {
        // Rounds to the nearest pixel: 101 at a ratio of 1.5 is 67.3 and becomes 67.
        return static_cast<int>(std::lround(length / devicePixelRatio));
    };
    return QRect(logical(place->x()), logical(place->y()), logical(place->width()),
                 logical(place->height()));
#else
    (void)window;
    (void)devicePixelRatio;
    return std::nullopt;
#endif
}

}  // namespace corvane
