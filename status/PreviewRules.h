#pragma once

#include "PreviewGeometry.h"

#include <string>
#include <string_view>
#include <vector>

// Which of the editor's lines the friends-list entry shows, how far down it
// draws them, and which colour of the status icon it leaves out.
namespace Preview {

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
constexpr Offset TransparentColourPixel(int /*width*/, int height)
{
    return {0, height - 1};
}

// The entry as assistive tools read it: the name, then each shown line,
// one LF before each.
std::u16string FriendEntryText(std::u16string_view name, const std::vector<std::u16string> &lines);

} // namespace Preview
