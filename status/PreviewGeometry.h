#pragma once

// Where the friends-list entry draws its parts, in pixels from the item's
// top-left corner at 96 pixels per inch. Text is placed by its top-left corner.
namespace Preview {

struct Offset {
    int x;
    int y;
};

struct Size {
    int width;
    int height;
};

inline constexpr int ItemHeight = 150;
// The status icon's size as drawn; its double-size image is drawn to the same.
inline constexpr Size IconSize{15, 18};
inline constexpr Offset Icon{2, 2};
inline constexpr Offset Name{20, 4};
inline constexpr Offset FirstLine{20, 20};
inline constexpr int LinePitch = 14;

// The top-left corner of status line `k` (from 0).
constexpr Offset Line(int k)
{
    return {FirstLine.x, FirstLine.y + LinePitch * k};
}

// The resolution every size of the window and the entry is given at.
inline constexpr int DesignDpi = 96;

// A length of pixels at 96 dpi as pixels at `dpi`, a half rounded away from
// zero (so a font height given as a negative number scales as its size does).
constexpr int Scaled(int pixels, int dpi)
{
    const long long product = static_cast<long long>(pixels) * dpi;
    const long long half = DesignDpi / 2;
    return static_cast<int>(product >= 0 ? (product + half) / DesignDpi : -((-product + half) / DesignDpi));
}

constexpr Offset Scaled(Offset offset, int dpi)
{
    return {Scaled(offset.x, dpi), Scaled(offset.y, dpi)};
}

// The status icon drawn from its double-size image from 1.5 times the design
// resolution up; below that the standard one, which the double would lose
// more detail to when shrunk that far.
constexpr bool DoubleStatusIcon(int dpi)
{
    return dpi >= DesignDpi * 3 / 2;
}

// The entry's geometry at a window's resolution: each part's place from the
// one at 96 dpi, the line pitch scaled once so that every line stays the same
// distance from the one before.
struct Scale {
    int dpi = DesignDpi;

    constexpr int itemHeight() const { return Scaled(ItemHeight, dpi); }
    constexpr Offset icon() const { return Scaled(Icon, dpi); }
    constexpr Size iconSize() const { return {Scaled(IconSize.width, dpi), Scaled(IconSize.height, dpi)}; }
    constexpr Offset name() const { return Scaled(Name, dpi); }
    constexpr int linePitch() const { return Scaled(LinePitch, dpi); }
    constexpr Offset line(int k) const
    {
        const Offset first = Scaled(FirstLine, dpi);
        return {first.x, first.y + linePitch() * k};
    }
};

} // namespace Preview
