#include "EntryImage.h"

#include <algorithm>

namespace {

void fill(HDC canvas, int left, int top, int right, int bottom, COLORREF colour)
{
    if (bottom <= top)
        return;
    const RECT rows{left, top, right, bottom};
    const COLORREF previous = SetDCBrushColor(canvas, colour);
    FillRect(canvas, &rows, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    SetDCBrushColor(canvas, previous);
}

} // namespace

void EntryImage::Show(HDC canvas, const Source &source, const std::function<int()> &bottom,
                      const std::function<void(HDC)> &draw)
{
    const RECT &area = source.area;
    const int width = area.right - area.left;
    if (width <= 0 || area.bottom <= area.top)
        return;
    if (!drawn || !(source == drawnFrom)) {
        drawn = false;
        const SIZE size{width, std::clamp(bottom(), static_cast<int>(area.top) + 1, static_cast<int>(area.bottom))
                                   - static_cast<int>(area.top)};
        if (!memory)
            memory.create(canvas);
        if (memory && (!picture || size.cx != pictureSize.cx || size.cy != pictureSize.cy)) {
            // A bitmap of the screen's format, so that the copy is a plain one.
            OwnedBitmap sized(CreateCompatibleBitmap(canvas, size.cx, size.cy));
            if (sized) {
                memory.select(sized.get());
                picture = std::move(sized);
                pictureSize = size;
            } else {
                Forget();
            }
        }
        if (!memory || !picture) {
            draw(canvas);
            return;
        }
        // The same coordinates as the list's: the area's corner at the
        // bitmap's origin.
        POINT previous{};
        SetViewportOrgEx(memory.get(), -area.left, -area.top, &previous);
        draw(memory.get());
        SetViewportOrgEx(memory.get(), previous.x, previous.y, nullptr);
        drawnFrom = source;
        drawn = true;
    }
    const int below = area.top + pictureSize.cy;
    BitBlt(canvas, area.left, area.top, pictureSize.cx, pictureSize.cy, memory.get(), 0, 0, SRCCOPY);
    fill(canvas, area.left, below, area.right, source.itemBottom, source.background);
    fill(canvas, area.left, std::max(below, source.itemBottom), area.right, area.bottom, source.window);
}

void EntryImage::Forget()
{
    drawn = false;
    // The canvas lets go of the picture before it is deleted.
    memory.reset();
    picture.reset();
    pictureSize = {};
}
