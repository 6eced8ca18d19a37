#include "StatusIconImage.h"

#include "StatusIconAlpha.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// A 32-bit top-down picture of `width` x `height`: each pixel 0xAARRGGBB,
// as the core reads and writes them.
BITMAPINFO topDown32(LONG width, LONG height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

} // namespace

OwnedBitmap SeeThroughStatusIcon(HBITMAP keyed)
{
    BITMAP size{};
    if (!keyed || !GetObjectW(keyed, sizeof size, &size) || size.bmWidth <= 0 || size.bmHeight <= 0)
        return {};
    const WindowCanvas screen(nullptr);
    if (!screen)
        return {};
    BITMAPINFO info = topDown32(size.bmWidth, size.bmHeight);
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(size.bmWidth) * static_cast<std::size_t>(size.bmHeight));
    if (GetDIBits(screen.get(), keyed, 0, static_cast<UINT>(size.bmHeight), rgb.data(), &info, DIB_RGB_COLORS)
        != size.bmHeight)
        return {};
    const Preview::PremultipliedPicture picture = Preview::PremultipliedStatusIcon(size.bmWidth, size.bmHeight, rgb);
    if (picture.pixels.empty())
        return {};
    info = topDown32(size.bmWidth, size.bmHeight);
    void *bits = nullptr;
    OwnedBitmap image(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!image || !bits)
        return {};
    std::copy(picture.pixels.begin(), picture.pixels.end(), static_cast<std::uint32_t *>(bits));
    return image;
}

void DrawSeeThroughIcon(HDC canvas, HBITMAP icon, int x, int y, int width, int height)
{
    BITMAP size{};
    MemoryCanvas source(canvas);
    if (!icon || !source || !GetObjectW(icon, sizeof size, &size))
        return;
    const Selected image(source.get(), icon);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(canvas, x, y, width, height, source.get(), 0, 0, size.bmWidth, size.bmHeight, blend);
}
