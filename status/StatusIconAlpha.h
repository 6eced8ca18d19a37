#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The status icon as both front ends draw it: with an alpha channel, so
// that its anti-aliased edge blends with any row, dark or light.
namespace Preview {

// A picture of `width` x `height` pixels, the top row first, each pixel
// 0xAARRGGBB with its colour premultiplied by its alpha: the layout of Qt's
// Format_ARGB32_Premultiplied and of a 32-bit Windows DIB alike.
struct PremultipliedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The keyed status icon made see-through. `rgb` holds its `width` x
// `height` pixels, the top row first, each 0x..RRGGBB (the top byte is not
// read). Every pixel of the transparent colour (TransparentColourPixel's)
// becomes fully transparent; every other pixel with no such pixel beside it
// is the sun's own and stays exactly as it is. The pixels in between, the
// edge, were drawn blended with white: each takes the alpha that makes it
// the colour of the sun beside it over white, so that over white the icon
// shows exactly as the keyed picture does.
PremultipliedPicture PremultipliedStatusIcon(int width, int height, std::span<const std::uint32_t> rgb);

} // namespace Preview
