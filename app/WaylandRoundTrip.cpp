/*
 * Waits on a Wayland connection by polling its socket against a steady-clock deadline. RoundTrip
 * requests a sync callback and passes DispatchUntil a condition that the callback's listener makes
 * true. DispatchUntil alternates between dispatching queued events and sleeping in poll for what
 * LeftUntil allows.
 */
#include "WaylandRoundTrip.h"

#include <wayland-client.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>

int LeftUntil(WaylandClock::time_point deadline)
{
    // Rounded up, so 0.4 ms left polls for 1 ms instead of spinning on 0; a negative count would
    // make poll wait forever.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - WaylandClock::now()).count();
    return int(std::max<decltype(left)>(left, 0));
}

bool DispatchUntil(wl_display *display, const std::function<bool()> &done, WaylandClock::time_point deadline)
{
    while (!done()) {
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                return false;
        }
        // The dispatching above may have met the condition. A prepared read must be cancelled or
        // carried out before leaving.
        if (done()) {
            wl_display_cancel_read(display);
            return true;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        pollfd ready{wl_display_get_fd(display), POLLIN, 0};
        const int polled = poll(&ready, 1, LeftUntil(deadline));
        if (polled <= 0) {
            wl_display_cancel_read(display);
            if (polled < 0 && errno == EINTR)
                continue;
            return false;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            return false;
    }
    return true;
}

namespace {

void OnSyncDone(void *data, wl_callback *, uint32_t)
{
    *static_cast<bool *>(data) = true;
}

const wl_callback_listener SyncListener = {OnSyncDone};

} // namespace

bool RoundTrip(wl_display *display, WaylandClock::time_point deadline)
{
    bool synced = false;
    wl_callback *sync = wl_display_sync(display);
    wl_callback_add_listener(sync, &SyncListener, &synced);
    const bool done = DispatchUntil(
        display, [&synced] { return synced; }, deadline);
    // Destroyed on failure too, so a late answer cannot write to the local flag.
    wl_callback_destroy(sync);
    return done;
}
