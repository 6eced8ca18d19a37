#pragma once

// The bell of a refused key or a cut paste, rung the way the platform has:
// on X11 (and GNOME's XWayland) the X server's bell, as Qt rings it; on
// Wayland the compositor's bell where it offers one, else the desktop's bell
// sound, as Qt rings nothing there (6.4 to 6.8).
void RingBell();
