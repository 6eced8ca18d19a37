#include "StatusIconAlpha.h"

#include "PreviewRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace Preview {

namespace {

// A colour as how far each of its red, green and blue lies below white: a
// colour blended with white at alpha a lies a times as far below it.
using BelowWhite = std::array<double, 3>;

BelowWhite belowWhite(std::uint32_t rgb)
{
    return {255.0 - double((rgb >> 16) & 0xFF), 255.0 - double((rgb >> 8) & 0xFF), 255.0 - double(rgb & 0xFF)};
}

double dot(const BelowWhite &a, const BelowWhite &b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// How much of `sun` over white best gives `edge` (least squares, over the
// three channels), and how much of the edge's colour that leaves
// unexplained, as a share: a neighbour of another hue explains less.
struct Fit {
    double alpha = 1.0;
    double misfit = 1.0;
};

std::optional<Fit> fitOverWhite(const BelowWhite &edge, const BelowWhite &sun)
{
    const double sunSquared = dot(sun, sun);
    const double edgeSquared = dot(edge, edge);
    if (sunSquared == 0.0 || edgeSquared == 0.0)
        return std::nullopt;
    const double alpha = dot(edge, sun) / sunSquared;
    double rest = 0.0;
    for (std::size_t c = 0; c < 3; ++c)
        rest += (edge[c] - alpha * sun[c]) * (edge[c] - alpha * sun[c]);
    return Fit{alpha, rest / edgeSquared};
}

struct Grid {
    int width;
    int height;
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::size_t at(int x, int y) const { return std::size_t(y) * std::size_t(width) + std::size_t(x); }
};

constexpr std::uint32_t Rgb = 0xFFFFFF;

// Whether a pixel of the transparent colour, or the picture's end, is one of
// the eight around (x, y).
bool besideTransparent(const Grid &grid, std::span<const std::uint32_t> rgb, std::uint32_t key, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((dx != 0 || dy != 0) && (!grid.inside(x + dx, y + dy) || (rgb[grid.at(x + dx, y + dy)] & Rgb) == key))
                return true;
    return false;
}

// The alpha (0 to 255) of the edge pixel at (x, y): from the neighbour whose
// colour, the sun's as far as known, best explains it over white. Never so
// low that a channel would have to be darker than black; opaque where no
// neighbour explains it.
int edgeAlpha(const Grid &grid, const std::vector<std::optional<BelowWhite>> &sun, std::uint32_t colour, int x, int y)
{
    const BelowWhite edge = belowWhite(colour);
    std::optional<Fit> best;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if ((dx == 0 && dy == 0) || !grid.inside(x + dx, y + dy) || !sun[grid.at(x + dx, y + dy)])
                continue;
            const std::optional<Fit> fit = fitOverWhite(edge, *sun[grid.at(x + dx, y + dy)]);
            if (fit && (!best || fit->misfit < best->misfit))
                best = fit;
        }
    }
    const int alpha = best ? int(std::lround(255.0 * best->alpha)) : 255;
    const int least = int(std::max({edge[0], edge[1], edge[2]}));
    return std::clamp(alpha, least, 255);
}

// `colour` at `alpha`, premultiplied so that over white it is `colour` again:
// each channel less the white that shows through.
std::uint32_t premultiplied(std::uint32_t colour, int alpha)
{
    const std::uint32_t through = std::uint32_t(255 - alpha);
    const auto channel = [&](int shift) { return (((colour >> shift) & 0xFF) - through) << shift; };
    return std::uint32_t(alpha) << 24 | channel(16) | channel(8) | channel(0);
}

} // namespace

PremultipliedPicture PremultipliedStatusIcon(int width, int height, std::span<const std::uint32_t> rgb)
{
    const Grid grid{width, height};
    if (width <= 0 || height <= 0 || rgb.size() < grid.at(0, height))
        return {};
    const Offset keyAt = TransparentColourPixel(width, height);
    const std::uint32_t key = rgb[grid.at(keyAt.x, keyAt.y)] & Rgb;
    PremultipliedPicture picture{width, height, std::vector<std::uint32_t>(grid.at(0, height), 0)};
    // The sun's own colour under each pixel, where known.
    std::vector<std::optional<BelowWhite>> sun(picture.pixels.size());
    std::vector<std::size_t> edge;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = grid.at(x, y);
            const std::uint32_t colour = rgb[i] & Rgb;
            if (colour == key)
                continue;
            if (besideTransparent(grid, rgb, key, x, y)) {
                edge.push_back(i);
            } else {
                picture.pixels[i] = 0xFF000000 | colour;
                sun[i] = belowWhite(colour);
            }
        }
    }
    // The darkest of the edge first: a lighter pixel beside it then takes
    // the colour it was found to be, the sun's, rather than its pale blend.
    const auto ink = [&](std::size_t i) {
        const BelowWhite b = belowWhite(rgb[i]);
        return b[0] + b[1] + b[2];
    };
    std::stable_sort(edge.begin(), edge.end(), [&](std::size_t a, std::size_t b) { return ink(a) > ink(b); });
    for (const std::size_t i : edge) {
        const std::uint32_t colour = rgb[i] & Rgb;
        const int alpha = edgeAlpha(grid, sun, colour, int(i % std::size_t(width)), int(i / std::size_t(width)));
        picture.pixels[i] = premultiplied(colour, alpha);
        if (alpha > 0) {
            BelowWhite own = belowWhite(colour);
            for (double &c : own)
                c *= 255.0 / alpha;
            sun[i] = own;
        }
    }
    return picture;
}

} // namespace Preview
