#pragma once

// Where a window goes when it is first shown: centred on the whole desktop,
// all monitors taken together. The desktop's own left and top count, so a
// desktop that reaches left of or above the primary screen still gets the
// window in its middle; a window larger than the desktop is kept at the
// desktop's left or top edge rather than pushed off it.
struct DesktopRect {
    int left;
    int top;
    int width;
    int height;
};

struct WindowOrigin {
    int left;
    int top;

    friend bool operator==(const WindowOrigin &, const WindowOrigin &) = default;
};

// `frameWidth` and `frameHeight` are the window's outer size, frame included.
constexpr WindowOrigin DesktopCentre(DesktopRect desktop, int frameWidth, int frameHeight)
{
    const auto centred = [](int start, int room, int size) {
        const int offset = (room - size) / 2;
        return start + (offset > 0 ? offset : 0);
    };
    return {centred(desktop.left, desktop.width, frameWidth), centred(desktop.top, desktop.height, frameHeight)};
}
