#pragma once

// What the Qt front end asks the X server itself, on the connection Qt's X11
// platform opened, where Qt has no call for it. Every function answers
// "nothing" (std::nullopt) when the program does not run on X11.

#include <QMargins>

#include <optional>

class QWidget;

// Whether the X server names a window of this program as the owner of the
// CLIPBOARD selection. A window this client made has an id within its
// connection's resource-id base and mask.
std::optional<bool> X11OwnsClipboard();

// The frame a window manager will put around the top-level `window`, asked
// before the window is first shown (_NET_REQUEST_FRAME_EXTENTS), so it can be
// placed frame and all at once. Nothing without such a window manager, or
// when it does not answer within a fifth of a second.
std::optional<QMargins> X11FrameExtentsBeforeMapping(QWidget &window);
