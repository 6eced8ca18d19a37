#pragma once

// Where the friends-list entry draws its parts, in pixels from the item's
// top-left corner at 96 pixels per inch. Text is placed by its top-left corner.
namespace PreviewGeometry {

struct Offset {
    int x;
    int y;
};

inline constexpr int ItemHeight = 150;
inline constexpr Offset Icon{2, 2};
inline constexpr Offset Name{20, 4};
inline constexpr Offset FirstLine{20, 20};
inline constexpr int LinePitch = 14;

// The top-left corner of status line `k` (from 0).
constexpr Offset Line(int k) { return {FirstLine.x, FirstLine.y + LinePitch * k}; }

} // namespace PreviewGeometry
