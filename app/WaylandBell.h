#pragma once

// The compositor's own bell on Wayland, where Qt rings none: its
// QPlatformIntegration::beep() is empty there (Qt 6.4 to 6.8). Rung through
// xdg_system_bell_v1 on a connection of the program's own, for no surface in
// particular, as Qt 6.4 names none of its surfaces in public.

// Rings the compositor's bell; false off Wayland and where the compositor
// offers no bell (sway 1.7, KWin 5.27), for the caller to ring another way.
// Never waits on the compositor but for its list of globals, once.
bool RingWaylandBell();
