#include "WaylandSelection.h"

#include "OfferReading.h"

#include <QGuiApplication>

#include <algorithm>

QString OfferedTextType(const QStringList &types)
{
    for (const QString &type : types) {
        QString name = type.toLower();
        name.remove(u' ');
        if (name == u"text/plain;charset=utf-8")
            return type;
    }
    for (const QString &type : {QStringLiteral("text/plain"), QStringLiteral("UTF8_STRING")}) {
        if (types.contains(type))
            return type;
    }
    return {};
}

QString OfferedTextOf(QByteArray bytes)
{
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}

#ifdef LUMIKO_HAVE_WAYLAND

#include "WaylandRoundTrip.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = WaylandClock;

// One offer the compositor introduced, and the types it named.
struct Offer {
    zwlr_data_control_offer_v1 *proxy = nullptr;
    QStringList types;
};

// The program's own connection for one read, and what the compositor told on it.
struct SelectionConnection {
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_seat *seat = nullptr;
    int seats = 0;
    zwlr_data_control_manager_v1 *manager = nullptr;
    zwlr_data_control_device_v1 *device = nullptr;
    std::vector<std::unique_ptr<Offer>> offers;
    Offer *selection = nullptr;
    Offer *primarySelection = nullptr;
    bool selectionTold = false;
    bool primaryTold = false;

    SelectionConnection() = default;
    SelectionConnection(const SelectionConnection &) = delete;
    SelectionConnection &operator=(const SelectionConnection &) = delete;
    ~SelectionConnection()
    {
        for (const auto &offer : offers)
            zwlr_data_control_offer_v1_destroy(offer->proxy);
        if (device != nullptr)
            zwlr_data_control_device_v1_destroy(device);
        if (manager != nullptr)
            zwlr_data_control_manager_v1_destroy(manager);
        if (seat != nullptr)
            wl_seat_destroy(seat);
        if (registry != nullptr)
            wl_registry_destroy(registry);
        if (display != nullptr)
            wl_display_disconnect(display);
    }

    Offer *find(zwlr_data_control_offer_v1 *proxy) const
    {
        for (const auto &offer : offers) {
            if (offer->proxy == proxy)
                return offer.get();
        }
        return nullptr;
    }
};

void OnGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    auto &connection = *static_cast<SelectionConnection *>(data);
    const std::string_view named(interface);
    if (named == wl_seat_interface.name && ++connection.seats == 1) {
        connection.seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (named == zwlr_data_control_manager_v1_interface.name && connection.manager == nullptr) {
        // Version 2 tells the primary selection too.
        connection.manager = static_cast<zwlr_data_control_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, std::min(version, 2u)));
    }
}

void OnGlobalRemove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};

void OnOfferType(void *data, zwlr_data_control_offer_v1 *, const char *type)
{
    static_cast<Offer *>(data)->types.append(QString::fromUtf8(type));
}

const zwlr_data_control_offer_v1_listener OfferListener = {OnOfferType};

void OnDataOffer(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *proxy)
{
    auto &connection = *static_cast<SelectionConnection *>(data);
    connection.offers.push_back(std::make_unique<Offer>(Offer{proxy, {}}));
    zwlr_data_control_offer_v1_add_listener(proxy, &OfferListener, connection.offers.back().get());
}

void OnSelection(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *proxy)
{
    auto &connection = *static_cast<SelectionConnection *>(data);
    connection.selection = connection.find(proxy);
    connection.selectionTold = true;
}

void OnFinished(void *, zwlr_data_control_device_v1 *) {}

void OnPrimarySelection(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *proxy)
{
    auto &connection = *static_cast<SelectionConnection *>(data);
    connection.primarySelection = connection.find(proxy);
    connection.primaryTold = true;
}

const zwlr_data_control_device_v1_listener DeviceListener = {OnDataOffer, OnSelection, OnFinished, OnPrimarySelection};

// Reads the holder's pipe until it closes it, OfferBytes wants no more, or
// the deadline passes (then nothing was handed over in time).
OfferRead ReadPipe(int pipe, Clock::time_point deadline)
{
    OfferBytes bytes;
    std::array<char, 64 * 1024> piece{};
    while (bytes.wantsMore()) {
        pollfd ready{pipe, POLLIN, 0};
        const int polled = poll(&ready, 1, LeftUntil(deadline));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return {OfferRead::Outcome::Unanswered, {}, false};
        const ssize_t got = read(pipe, piece.data(), piece.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got < 0)
            return {OfferRead::Outcome::Unanswered, {}, false};
        if (got == 0)
            break;
        bytes.add(std::string_view(piece.data(), std::size_t(got)));
    }
    const std::string_view text = bytes.text();
    const QByteArray read(text.data(), qsizetype(text.size()));
    // Only a whole offer has a closing NUL to leave out.
    return {OfferRead::Outcome::Text, bytes.goesOn() ? QString::fromUtf8(read) : OfferedTextOf(read), bytes.goesOn()};
}

// Asks the offer's holder for its text of `type` and reads it, waiting on
// the holder `patience` from the request.
OfferRead Receive(SelectionConnection &connection, const Offer &offer, const QString &type,
                  std::chrono::milliseconds patience)
{
    int ends[2];
    // The holder's end blocks, as holders expect of a pipe; ours does not.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return {OfferRead::Outcome::Unanswered, {}, false};
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    zwlr_data_control_offer_v1_receive(offer.proxy, type.toUtf8().constData(), ends[1]);
    const bool sent = wl_display_flush(connection.display) >= 0;
    const Clock::time_point deadline = Clock::now() + patience;
    close(ends[1]);
    OfferRead read = sent ? ReadPipe(ends[0], deadline) : OfferRead{OfferRead::Outcome::Unanswered, {}, false};
    // Closing our end tells the holder that no more is wanted.
    close(ends[0]);
    return read;
}

// Whether the compositor's offer is the one Qt has, as far as can be told:
// every type it names is among Qt's (which may add names of its own).
bool QtHasTypes(const QStringList &ours, const QStringList &qts)
{
    return std::all_of(ours.begin(), ours.end(), [&qts](const QString &type) { return qts.contains(type); });
}

} // namespace

std::optional<OfferRead> ReadWaylandSelection(bool primary, const QStringList &offered, int milliseconds)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return std::nullopt;
    // The compositor, which answers at once, gets the patience too; the
    // holder gets it whole, from the moment it is asked.
    const std::chrono::milliseconds patience(milliseconds);
    const Clock::time_point deadline = Clock::now() + patience;
    SelectionConnection connection;
    connection.display = wl_display_connect(nullptr);
    if (connection.display == nullptr)
        return std::nullopt;
    connection.registry = wl_display_get_registry(connection.display);
    wl_registry_add_listener(connection.registry, &RegistryListener, &connection);
    if (!RoundTrip(connection.display, deadline) || connection.seats != 1 || connection.manager == nullptr)
        return std::nullopt;
    if (primary && wl_proxy_get_version(reinterpret_cast<wl_proxy *>(connection.manager)) < 2)
        return std::nullopt;
    connection.device = zwlr_data_control_manager_v1_get_data_device(connection.manager, connection.seat);
    zwlr_data_control_device_v1_add_listener(connection.device, &DeviceListener, &connection);
    // A new device is told the seat's selections at once.
    if (!RoundTrip(connection.display, deadline) || !(primary ? connection.primaryTold : connection.selectionTold))
        return std::nullopt;
    const Offer *offer = primary ? connection.primarySelection : connection.selection;
    if (offer == nullptr || !QtHasTypes(offer->types, offered))
        return std::nullopt;
    const QString type = OfferedTextType(offer->types);
    if (type.isEmpty())
        return OfferRead{OfferRead::Outcome::NoText, {}, false};
    return Receive(connection, *offer, type, patience);
}

#else

std::optional<OfferRead> ReadWaylandSelection(bool, const QStringList &, int)
{
    return std::nullopt;
}

#endif
