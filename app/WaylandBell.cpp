#include "WaylandBell.h"

#ifdef LUMIKO_HAVE_WAYLAND

#include "WaylandRoundTrip.h"
#include "xdg-system-bell-v1-client-protocol.h"

#include <QGuiApplication>

#include <wayland-client.h>

#include <cerrno>
#include <memory>
#include <string_view>

namespace {

// How long the compositor is given, once, to name its globals.
constexpr std::chrono::milliseconds GlobalsPatience(500);

// The connection the bell is rung on, for as long as the program runs.
struct BellConnection {
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    xdg_system_bell_v1 *bell = nullptr;
    uint32_t bellName = 0;

    BellConnection() = default;
    BellConnection(const BellConnection &) = delete;
    BellConnection &operator=(const BellConnection &) = delete;
    ~BellConnection()
    {
        if (bell != nullptr)
            xdg_system_bell_v1_destroy(bell);
        if (registry != nullptr)
            wl_registry_destroy(registry);
        if (display != nullptr)
            wl_display_disconnect(display);
    }
};

void OnGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto &connection = *static_cast<BellConnection *>(data);
    if (std::string_view(interface) == xdg_system_bell_v1_interface.name && connection.bell == nullptr) {
        connection.bell = static_cast<xdg_system_bell_v1 *>(
            wl_registry_bind(registry, name, &xdg_system_bell_v1_interface, 1));
        connection.bellName = name;
    }
}

void OnGlobalRemove(void *data, wl_registry *, uint32_t name)
{
    auto &connection = *static_cast<BellConnection *>(data);
    if (connection.bell != nullptr && name == connection.bellName) {
        xdg_system_bell_v1_destroy(connection.bell);
        connection.bell = nullptr;
    }
}

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};

// The connection with the compositor's bell, made at the first ring; none
// where the compositor offers no bell, which is not asked again.
BellConnection *Connection()
{
    static const std::unique_ptr<BellConnection> connection = [] {
        auto made = std::make_unique<BellConnection>();
        made->display = wl_display_connect(nullptr);
        if (made->display == nullptr)
            return std::unique_ptr<BellConnection>();
        made->registry = wl_display_get_registry(made->display);
        wl_registry_add_listener(made->registry, &RegistryListener, made.get());
        if (!RoundTrip(made->display, WaylandClock::now() + GlobalsPatience) || made->bell == nullptr)
            return std::unique_ptr<BellConnection>();
        return made;
    }();
    return connection.get();
}

} // namespace

bool RingWaylandBell()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    BellConnection *connection = Connection();
    if (connection == nullptr)
        return false;
    // Whatever the compositor told since (a bell taken away) is handled
    // first, without waiting for more.
    DispatchUntil(
        connection->display, [] { return false; }, WaylandClock::now());
    if (connection->bell == nullptr || wl_display_get_error(connection->display) != 0)
        return false;
    xdg_system_bell_v1_ring(connection->bell, nullptr);
    return wl_display_flush(connection->display) >= 0 || errno == EAGAIN;
}

#else

bool RingWaylandBell()
{
    return false;
}

#endif
