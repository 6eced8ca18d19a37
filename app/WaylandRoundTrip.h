#pragma once

// Waiting on a Wayland connection of the program's own, never past a
// deadline, whatever the compositor does: the paste's reading of the
// clipboard and the bell share it.

#include <chrono>
#include <functional>

struct wl_display;

using WaylandClock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, none once it has passed.
int LeftUntil(WaylandClock::time_point deadline);

// Handles the connection's events until `done` holds; false when the
// deadline passes first or the connection fails.
bool DispatchUntil(wl_display *display, const std::function<bool()> &done, WaylandClock::time_point deadline);

// A round trip within the deadline: everything the compositor had to tell
// before it has been handled.
bool RoundTrip(wl_display *display, WaylandClock::time_point deadline);
