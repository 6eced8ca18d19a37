#include "X11Selection.h"

#include "OfferReading.h"

#include <QGuiApplication>

#include <utility>
#include <vector>

OfferRead OfferedTextRead(std::string_view bytes, bool goesOn, OfferEncoding encoding)
{
    if (!goesOn && !bytes.empty() && bytes.back() == '\0')
        bytes.remove_suffix(1);
    OfferRead read;
    read.outcome = OfferRead::Outcome::Text;
    read.goesOn = goesOn;
    const auto size = qsizetype(bytes.size());
    read.text = encoding == OfferEncoding::Utf8 ? QString::fromUtf8(bytes.data(), size)
                                                : QString::fromLatin1(bytes.data(), size);
    return read;
}

#if defined(LUMIKO_HAVE_XCB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>

#include "XcbReply.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

bool OnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The last drag's time, as its source gave it in XdndPosition and XdndDrop.
xcb_timestamp_t dragTime = XCB_CURRENT_TIME;

// Takes each drag's time from the messages of its source, seen before Qt
// handles them; as long as the widget it belongs to lives.
class DragTimes final : public QObject, public QAbstractNativeEventFilter
{
public:
    DragTimes(QObject &owner, xcb_atom_t position, xcb_atom_t drop)
        : QObject(&owner)
        , position(position)
        , drop(drop)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~DragTimes() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        // As Qt's own drop target takes it: the time, where the source gives one.
        const int at = client->type == position ? 3 : client->type == drop ? 2 : 0;
        if (at != 0 && client->format == 32 && client->data.data32[at] != XCB_CURRENT_TIME)
            dragTime = client->data.data32[at];
        return false;
    }

private:
    const xcb_atom_t position;
    const xcb_atom_t drop;
};

// A read under way: this program's own connection, the window the answers
// come to and the property they come in.
struct Session {
    xcb_connection_t *connection = nullptr;
    xcb_window_t window = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    xcb_atom_t incr = XCB_NONE;
    Clock::time_point deadline;
};

using EventPtr = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

// The next event `wanted` takes, or nothing once the deadline has passed
// (or the connection broke). Whatever came by the deadline is looked at
// once more after it without waiting: a program descheduled while its
// answer came still takes it.
template<typename Wanted>
EventPtr NextEvent(const Session &session, Wanted wanted)
{
    pollfd readable{xcb_get_file_descriptor(session.connection), POLLIN, 0};
    for (;;) {
        const Clock::time_point now = Clock::now();
        while (xcb_generic_event_t *event = xcb_poll_for_event(session.connection)) {
            EventPtr owned(event, &std::free);
            if (wanted(*event))
                return owned;
        }
        if (now >= session.deadline || xcb_connection_has_error(session.connection))
            return {nullptr, &std::free};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(session.deadline - now);
        poll(&readable, 1, int(left.count()));
    }
}

struct PropertyRead {
    xcb_atom_t type = XCB_NONE;
    std::size_t length = 0; // bytes
};

// Reads the answer's property into `bytes` a piece at a time, for as long
// as it holds more and `bytes` wants more; an INCR property's value (a
// size) is left out. Nothing when the server gave no reply.
std::optional<PropertyRead> ReadProperty(const Session &session, OfferBytes &bytes)
{
    constexpr uint32_t PieceUnits = 16384; // 64 KiB a request, counted in 32-bit units
    PropertyRead read;
    for (uint32_t offset = 0;; offset += PieceUnits) {
        const auto reply = Owned(
            xcb_get_property_reply(session.connection,
                                   xcb_get_property(session.connection, 0, session.window, session.property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, offset, PieceUnits),
                                   nullptr));
        if (!reply)
            return std::nullopt;
        read.type = reply->type;
        if (read.type == session.incr)
            return read;
        const int length = xcb_get_property_value_length(reply.get());
        read.length += std::size_t(length);
        const bool wanted = bytes.add(
            {static_cast<const char *>(xcb_get_property_value(reply.get())), std::size_t(length)});
        if (!wanted || reply->bytes_after == 0)
            return read;
    }
}

void DeleteProperty(const Session &session)
{
    xcb_delete_property(session.connection, session.window, session.property);
    xcb_flush(session.connection);
}

// Follows an INCR transfer a piece at a time (each piece's deletion asks
// for the next) until it ends or `bytes` wants no more: its holder gives up
// on its own once this program's window is gone. False when the deadline
// passed first.
bool FollowIncr(const Session &session, OfferBytes &bytes)
{
    DeleteProperty(session); // which starts the transfer
    for (;;) {
        const EventPtr piece = NextEvent(session, [&session](const xcb_generic_event_t &event) {
            if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
                return false;
            const auto &change = reinterpret_cast<const xcb_property_notify_event_t &>(event);
            return change.window == session.window && change.atom == session.property
                   && change.state == XCB_PROPERTY_NEW_VALUE;
        });
        if (!piece)
            return false;
        const std::optional<PropertyRead> read = ReadProperty(session, bytes);
        if (!read)
            return false;
        DeleteProperty(session);
        if (read->length == 0 || !bytes.wantsMore())
            return true;
    }
}

// What its holder answers a request for `selection` as `target`: nothing
// when it refused that target.
std::optional<OfferRead> Ask(const Session &session, xcb_atom_t selection, xcb_timestamp_t time, xcb_atom_t target,
                             OfferEncoding encoding)
{
    xcb_convert_selection(session.connection, session.window, selection, target, session.property, time);
    xcb_flush(session.connection);
    const EventPtr answer = NextEvent(session, [&session](const xcb_generic_event_t &event) {
        return (event.response_type & 0x7F) == XCB_SELECTION_NOTIFY
               && reinterpret_cast<const xcb_selection_notify_event_t &>(event).requestor == session.window;
    });
    OfferRead unanswered;
    unanswered.outcome = OfferRead::Outcome::Unanswered;
    if (!answer)
        return unanswered;
    if (reinterpret_cast<const xcb_selection_notify_event_t *>(answer.get())->property == XCB_NONE)
        return std::nullopt;
    OfferBytes bytes;
    const std::optional<PropertyRead> read = ReadProperty(session, bytes);
    if (!read)
        return unanswered;
    bool ended = true;
    if (read->type == session.incr)
        ended = FollowIncr(session, bytes);
    else
        DeleteProperty(session);
    // A transfer cut short by the deadline gave what came, which went on.
    if (!ended && bytes.text().empty())
        return unanswered;
    return OfferedTextRead(bytes.text(), bytes.goesOn() || !ended, encoding);
}

std::vector<xcb_atom_t> Atoms(xcb_connection_t *connection, std::initializer_list<const char *> names)
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const char *name : names)
        cookies.push_back(xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name));
    std::vector<xcb_atom_t> atoms;
    for (const xcb_intern_atom_cookie_t cookie : cookies) {
        const auto reply = Owned(xcb_intern_atom_reply(connection, cookie, nullptr));
        atoms.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
    }
    return atoms;
}

// Asks the holder of `selection` for its text in the forms this program
// takes, the next only where the one before is refused.
OfferRead ReadText(Session &session, xcb_atom_t selection, xcb_timestamp_t time)
{
    const std::vector<xcb_atom_t> atoms = Atoms(
        session.connection,
        {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain;charset=UTF-8", "INCR", "LUMIKO_OFFER"});
    session.incr = atoms[3];
    session.property = atoms[4];
    const std::pair<xcb_atom_t, OfferEncoding> forms[] = {{atoms[0], OfferEncoding::Utf8},
                                                          {atoms[1], OfferEncoding::Utf8},
                                                          {atoms[2], OfferEncoding::Utf8},
                                                          {XCB_ATOM_STRING, OfferEncoding::Latin1}};
    for (const auto &[target, encoding] : forms) {
        if (std::optional<OfferRead> read = Ask(session, selection, time, target, encoding))
            return *read;
    }
    return {};
}

} // namespace

std::optional<OfferRead> X11ReadOffer(X11Offer offer, std::chrono::steady_clock::time_point deadline)
{
    if (!OnX11())
        return std::nullopt;
    // Gone with its connection: the window, the property, and with them a
    // transfer its holder would go on with.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> own(xcb_connect(nullptr, nullptr),
                                                                           &xcb_disconnect);
    if (xcb_connection_has_error(own.get()))
        return std::nullopt;
    Session session;
    session.connection = own.get();
    session.deadline = deadline;
    const char *name = offer == X11Offer::Clipboard ? "CLIPBOARD"
                       : offer == X11Offer::Primary ? "PRIMARY"
                                                    : "XdndSelection";
    const xcb_atom_t selection = Atoms(session.connection, {name})[0];
    const auto owner = Owned(xcb_get_selection_owner_reply(
        session.connection, xcb_get_selection_owner(session.connection, selection), nullptr));
    if (!owner)
        return std::nullopt;
    if (owner->owner == XCB_NONE)
        return OfferRead{};
    session.window = xcb_generate_id(session.connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(session.connection, XCB_COPY_FROM_PARENT, session.window,
                      xcb_setup_roots_iterator(xcb_get_setup(session.connection)).data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    return ReadText(session, selection, offer == X11Offer::Drag ? dragTime : xcb_timestamp_t(XCB_CURRENT_TIME));
}

void X11FollowDrags(QObject &owner)
{
    if (!OnX11())
        return;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    const std::vector<xcb_atom_t> atoms = Atoms(x11->connection(), {"XdndPosition", "XdndDrop"});
    new DragTimes(owner, atoms[0], atoms[1]);
}

#else

std::optional<OfferRead> X11ReadOffer(X11Offer, std::chrono::steady_clock::time_point)
{
    return std::nullopt;
}
void X11FollowDrags(QObject &) {}

#endif
