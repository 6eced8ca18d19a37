#pragma once

// Where the friends-list entry draws its parts, in pixels from the item's
// top-left corner at 96 pixels per inch, and which of the editor's lines it
// shows. Text is placed by its top-left corner.
namespace PreviewGeometry {

struct Offset {
    int x;
    int y;

    friend constexpr bool operator==(const Offset &, const Offset &) = default;
};

inline constexpr int ItemHeight = 150;
inline constexpr Offset Icon{2, 2};
inline constexpr Offset Name{20, 4};
inline constexpr Offset FirstLine{20, 20};
inline constexpr int LinePitch = 14;

// The top-left corner of status line `k` (from 0).
constexpr Offset Line(int k) { return {FirstLine.x, FirstLine.y + LinePitch * k}; }

// How many of the editor's `lineCount` lines (as it wraps them) the entry
// shows: all but a last line that is empty, the one after a final line
// break or the only line of an empty editor.
constexpr int ShownLineCount(int lineCount, bool lastLineEmpty)
{
    return lineCount > 0 && lastLineEmpty ? lineCount - 1 : lineCount;
}

// How far down from the item's top the entry draws: its `itemHeight`, or
// further when the status lines reach below the item (the list shows them
// there), to the foot of the last line's text, `lineHeight` high.
constexpr int DrawnHeight(int itemHeight, int shownLines, int lineHeight)
{
    const int linesBottom = shownLines > 0 ? Line(shownLines - 1).y + lineHeight : 0;
    return linesBottom > itemHeight ? linesBottom : itemHeight;
}

// The pixel of a `width` x `height` status icon whose colour is left out
// wherever it appears in the icon, so the list shows through: its
// bottom-left one.
constexpr Offset TransparentColourPixel(int /*width*/, int height) { return {0, height - 1}; }

} // namespace PreviewGeometry
