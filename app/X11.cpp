/*
 * Talks to the X server over Qt's own xcb connection, mostly through requests that wait for their
 * reply. The clipboard and frame queries are single lookups that turn a missing or malformed reply
 * into a plain answer. Showing a window with its frame known is asynchronous: a ShowWhenFramed
 * object is installed first, then the window manager is asked, and the event loop delivers the
 * answer or the timeout.
 */
#include "X11.h"

#include <QGuiApplication>
#include <QWidget>

#if defined(LUMIKO_HAVE_XCB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>

#include "XcbReply.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Null when Qt runs on another platform. The connection belongs to Qt and must not be closed here.
xcb_connection_t *Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Creates the atom if the server lacks it, so XCB_ATOM_NONE means the request failed, not that the
// name is unknown.
xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    const auto reply = Owned(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t Root(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

bool WindowManagerSupports(xcb_connection_t *connection, xcb_atom_t feature)
{
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    const auto reply = Owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, Root(connection), supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    // A property that is not set comes back with format 0 and so counts as unsupported.
    if (!reply || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes and an atom takes four: 40 bytes hold 10 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, feature) != atoms + count;
}

} // namespace

std::optional<bool> X11OwnsClipboard()
{
    xcb_connection_t *connection = Connection();
    if (connection == nullptr)
        return std::nullopt;
    const xcb_atom_t clipboard = Atom(connection, "CLIPBOARD");
    const auto owner = Owned(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard), nullptr));
    if (clipboard == XCB_ATOM_NONE || !owner || owner->owner == XCB_NONE)
        return false;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    // With base 0x2600000 and mask 0x1FFFFF, owner 0x2600007 reduces to the base and is ours;
    // 0x2800003 reduces to 0x2800000 and is not.
    return (owner->owner & ~setup->resource_id_mask) == setup->resource_id_base;
}

std::optional<QMargins> X11FrameExtents(QWidget &window)
{
    xcb_connection_t *connection = Connection();
    if (connection == nullptr)
        return std::nullopt;
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    const auto reply = Owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, xcb_window_t(window.winId()), extents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (extents == XCB_ATOM_NONE || !reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    // Left, right, top, bottom.
    const auto *edges = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // QMargins takes left, top, right, bottom, so the middle two trade places: 4, 5, 30, 6 becomes
    // left 4, top 30, right 5, bottom 6.
    return QMargins(int(edges[0]), int(edges[2]), int(edges[1]), int(edges[3]));
}

namespace {

// Shows a window once the window manager has set its frame extents, or once
// it has had long enough to. The answer is a PropertyNotify event on the
// window, seen here before Qt handles it; the window is shown from the event
// loop after Qt has, so nothing waits.
class ShowWhenFramed final : public QObject, public QAbstractNativeEventFilter
{
public:
    // Being the window's child, this object is destroyed with it, which also drops the pending
    // timer and any queued call.
    ShowWhenFramed(QWidget &window, xcb_atom_t extents)
        : QObject(&window)
        , window(window)
        , id(xcb_window_t(window.winId()))
        , extents(extents)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
        QTimer::singleShot(200, this, &ShowWhenFramed::show);
    }
    ~ShowWhenFramed() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing.
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
            if (change->window == id && change->atom == extents)
                QMetaObject::invokeMethod(this, &ShowWhenFramed::show, Qt::QueuedConnection);
        }
        // Never consumes the event, so Qt still handles the property change.
        return false;
    }

private:
    void show()
    {
        // The timer and several property changes can each get here before the deferred deletion
        // happens; only the first shows the window.
        if (shown)
            return;
        shown = true;
        window.show();
        deleteLater();
    }

    QWidget &window;
    const xcb_window_t id;
    const xcb_atom_t extents;
    bool shown = false;
};

} // namespace

void X11ShowWhenFrameKnown(QWidget &window)
{
    xcb_connection_t *connection = Connection();
    const xcb_atom_t request = connection != nullptr ? Atom(connection, "_NET_REQUEST_FRAME_EXTENTS")
                                                     : xcb_atom_t(XCB_ATOM_NONE);
    // A null connection has left the atom at XCB_ATOM_NONE, so the second test never runs without
    // a connection.
    if (request == XCB_ATOM_NONE || !WindowManagerSupports(connection, request)) {
        window.show();
        return;
    }
    // Listening before asking: the answer may come at once.
    new ShowWhenFramed(window, Atom(connection, "_NET_FRAME_EXTENTS"));

    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window.winId());
    message.type = request;
    // Goes to the root window with the substructure masks, since that is where a window manager
    // listens for such requests.
    xcb_send_event(connection, 0, Root(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    // Nothing after this waits for a reply, so without the flush the request could sit in xcb's
    // buffer while the timer runs out.
    xcb_flush(connection);
}

#else

std::optional<bool> X11OwnsClipboard()
{
    return std::nullopt;
}
std::optional<QMargins> X11FrameExtents(QWidget &)
{
    return std::nullopt;
}
// Built without xcb there is no frame to wait for, yet the window must still be shown, as callers
// rely on this call for it.
void X11ShowWhenFrameKnown(QWidget &window)
{
    window.show();
}

#endif
