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

// The frame the window manager has said it puts around the top-level
// `window` (_NET_FRAME_EXTENTS); nothing while it has not said.
std::optional<QMargins> X11FrameExtents(QWidget &window);

// Shows the top-level `window`, once the window manager has answered a request
// for the frame it will put around it (_NET_REQUEST_FRAME_EXTENTS), so the
// window can be placed frame and all before it is first mapped. Nothing waits
// for the answer: the window is shown from the event loop when it comes, or
// after a fifth of a second without it. Shown at once without such a window
// manager, and off X11.
void X11ShowWhenFrameKnown(QWidget &window);
