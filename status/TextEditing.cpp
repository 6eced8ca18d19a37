#include "TextEditing.h"

#include "GraphemeClusters.h"
#include "Surrogates.h"

#include <algorithm>

namespace {

// Where the code point that ends at `end` starts.
std::size_t codePointBefore(std::u16string_view text, std::size_t end)
{
    if (end >= 2 && IsSurrogatePairAt(text, end - 2))
        return end - 2;
    return end - 1;
}

// Whether the cluster is (part of) an emoji: a pictograph or a regional
// indicator in it.
bool isEmoji(std::u16string_view cluster)
{
    for (std::size_t at = 0; at < cluster.size();) {
        std::size_t units = 1;
        const GraphemeBreak property = GraphemeBreakOf(CodePointAt(cluster, at, units));
        if (property == GraphemeBreak::Extended_Pictographic || property == GraphemeBreak::Regional_Indicator)
            return true;
        at += units;
    }
    return false;
}

// A blank between words: a space of any width or a tab.
bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F
           || c == 0x205F || c == 0x3000;
}

// A sign that is a word of its own to Ctrl+Backspace, as Qt's editor counts them.
bool isWordSeparator(char16_t c)
{
    return std::u16string_view(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").find(c) != std::u16string_view::npos;
}

} // namespace

std::size_t SnapToCaretStop(std::u16string_view text, std::size_t offset, bool forward)
{
    if (offset >= text.size())
        return text.size();
    if (IsGraphemeBoundary(text, offset))
        return offset;
    return forward ? NextGraphemeBoundary(text, offset) : PreviousGraphemeBoundary(text, offset);
}

TextRange WholeClusters(std::u16string_view text, TextRange range)
{
    const std::size_t start = std::min(range.start, range.end);
    const std::size_t end = std::max(range.start, range.end);
    return {SnapToCaretStop(text, start, false), SnapToCaretStop(text, end, true)};
}

TextRange BackspaceRange(std::u16string_view text, TextSelection selection)
{
    if (!selection.empty())
        return WholeClusters(text, {selection.start(), selection.end()});
    const std::size_t caret = SnapToCaretStop(text, selection.caret, true);
    if (caret == 0)
        return {0, 0};
    const std::size_t clusterStart = PreviousGraphemeBoundary(text, caret);
    if (text[clusterStart] == u'\r' || isEmoji(text.substr(clusterStart, caret - clusterStart)))
        return {clusterStart, caret};
    // Only the last code point, unless what is left of the cluster would
    // join what follows (a prepended sign, a Hangul leading consonant):
    // then the caret would stand inside a cluster, and the whole goes.
    const std::size_t last = std::max(clusterStart, codePointBefore(text, caret));
    std::u16string left(text.substr(0, last));
    left += text.substr(caret);
    if (!IsGraphemeBoundary(left, last))
        return {clusterStart, caret};
    return {last, caret};
}

TextRange WordBackspaceRange(std::u16string_view text, TextSelection selection)
{
    if (!selection.empty())
        return WholeClusters(text, {selection.start(), selection.end()});
    const std::size_t caret = SnapToCaretStop(text, selection.caret, true);
    if (caret == 0)
        return {0, 0};
    // What the cluster before `at` starts with.
    const auto before = [&](std::size_t at) { return text[PreviousGraphemeBoundary(text, at)]; };
    if (IsEditorLineBreak(before(caret)))
        return {PreviousGraphemeBoundary(text, caret), caret};
    std::size_t start = caret;
    while (start > 0 && isBlank(before(start)))
        start = PreviousGraphemeBoundary(text, start);
    if (start > 0 && isWordSeparator(before(start)))
        return {PreviousGraphemeBoundary(text, start), caret};
    while (start > 0 && !isBlank(before(start)) && !isWordSeparator(before(start)) && !IsEditorLineBreak(before(start)))
        start = PreviousGraphemeBoundary(text, start);
    return {start, caret};
}

TextRange DeleteRange(std::u16string_view text, TextSelection selection)
{
    if (!selection.empty())
        return WholeClusters(text, {selection.start(), selection.end()});
    const std::size_t caret = SnapToCaretStop(text, selection.caret, false);
    return {caret, NextGraphemeBoundary(text, caret)};
}

TextSelection MoveSelection(std::u16string_view text, TextSelection selection, EditKey key)
{
    switch (key) {
    case EditKey::Left:
        if (!selection.empty()) {
            const std::size_t start = SnapToCaretStop(text, selection.start(), false);
            return {start, start};
        } else {
            const std::size_t caret = PreviousGraphemeBoundary(text, SnapToCaretStop(text, selection.caret, true));
            return {caret, caret};
        }
    case EditKey::Right:
        if (!selection.empty()) {
            const std::size_t end = SnapToCaretStop(text, selection.end(), true);
            return {end, end};
        } else {
            const std::size_t caret = NextGraphemeBoundary(text, SnapToCaretStop(text, selection.caret, false));
            return {caret, caret};
        }
    case EditKey::ShiftLeft:
    case EditKey::ShiftRight: {
        const std::size_t caret = key == EditKey::ShiftLeft
                                      ? PreviousGraphemeBoundary(text, SnapToCaretStop(text, selection.caret, true))
                                      : NextGraphemeBoundary(text, SnapToCaretStop(text, selection.caret, false));
        // An anchor inside a cluster (set by a program) takes the whole of it.
        return {SnapToCaretStop(text, selection.anchor, selection.anchor > caret), caret};
    }
    default:
        return selection;
    }
}

TextSelection SnapMovedSelection(std::u16string_view text, TextRange before, TextRange after)
{
    const auto wasEnd = [&](std::size_t offset) { return offset == before.start || offset == before.end; };
    if (after.start == after.end) {
        const std::size_t stop = SnapToCaretStop(text, after.start, after.start > before.start);
        return {stop, stop};
    }
    // The end that stayed where an old end was is the anchor; the caret came
    // from the other old end.
    TextSelection moved{after.start, after.end};
    if (wasEnd(after.end) && !wasEnd(after.start))
        moved = {after.end, after.start};
    const std::size_t from = moved.anchor == before.start ? before.end : before.start;
    return {SnapToCaretStop(text, moved.anchor, moved.anchor > moved.caret),
            SnapToCaretStop(text, moved.caret, moved.caret > from)};
}

std::size_t CaretAfterDeletion(std::u16string_view text, std::size_t start)
{
    return SnapToCaretStop(text, start, false);
}
