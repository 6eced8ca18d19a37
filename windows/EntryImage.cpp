#include "EntryImage.h"

void EntryImage::Show(HDC canvas, const Source &source, const std::function<void(HDC)> &draw)
{
    const int width = source.area.right - source.area.left;
    const int height = source.area.bottom - source.area.top;
    if (width <= 0 || height <= 0)
        return;
    if (!drawn || !(source == drawnFrom)) {
        drawn = false;
        if (!memory)
            memory.create(canvas);
        if (memory && (!picture || source.area.right - source.area.left != drawnFrom.area.right - drawnFrom.area.left ||
                       source.area.bottom - source.area.top != drawnFrom.area.bottom - drawnFrom.area.top)) {
            // A bitmap of the screen's format, so that the copy is a plain one.
            OwnedBitmap sized(CreateCompatibleBitmap(canvas, width, height));
            if (sized) {
                memory.select(sized.get());
                picture = std::move(sized);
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
        SetViewportOrgEx(memory.get(), -source.area.left, -source.area.top, &previous);
        draw(memory.get());
        SetViewportOrgEx(memory.get(), previous.x, previous.y, nullptr);
        drawnFrom = source;
        drawn = true;
    }
    BitBlt(canvas, source.area.left, source.area.top, width, height, memory.get(), 0, 0, SRCCOPY);
}

void EntryImage::Forget()
{
    drawn = false;
    // The canvas lets go of the picture before it is deleted.
    memory.reset();
    picture.reset();
}
