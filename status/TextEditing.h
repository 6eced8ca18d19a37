#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What the editing keys do to the status text, for both editors: the caret
// and every deletion stop only between user-perceived characters (grapheme
// clusters, GraphemeClusters.h), so no key splits a flag, an emoji, a letter
// from its accents or a surrogate pair. Offsets are in UTF-16 code units of
// the editor's text (line breaks as the editor holds them: CR LF is one
// cluster, and so is the editor's one-character paragraph separator).

// The selection as the user made it: `anchor` stays put while Shift+arrow
// moves `caret`. Equal when nothing is selected.
struct TextSelection {
    std::size_t anchor = 0;
    std::size_t caret = 0;

    std::size_t start() const { return anchor < caret ? anchor : caret; }
    std::size_t end() const { return anchor < caret ? caret : anchor; }
    bool empty() const { return anchor == caret; }
    friend bool operator==(const TextSelection &, const TextSelection &) = default;
};

// A stretch of the text, [start, end).
struct TextRange {
    std::size_t start = 0;
    std::size_t end = 0;
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

// A line break as an editor holds it: CR, LF, the line separator (U+2028)
// and the paragraph separator (U+2029). The ways a line break may come in
// are IncomingCharacters.h's.
inline constexpr bool IsEditorLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029;
}

// WordBackspace is Ctrl+Backspace.
enum class EditKey { Backspace, Delete, Left, Right, ShiftLeft, ShiftRight, WordBackspace };

// The nearest place a caret may stand at or after `offset` (forward) or at
// or before it: a cluster boundary. Offsets past the end become the end.
std::size_t SnapToCaretStop(std::u16string_view text, std::size_t offset, bool forward);

// The selection grown to whole clusters at both ends.
TextRange WholeClusters(std::u16string_view text, TextRange range);

// What Backspace removes. A selection goes, grown to whole clusters. With
// none, the last code point of the cluster before the caret: the accent just
// typed goes and its letter stays, as a user correcting an accent expects
// (and as Qt does). But a cluster that is an emoji (it holds a pictograph or
// a regional indicator) goes whole: half a flag, a family with a dangling
// joiner or a heart without its emoji selector is never what the user meant;
// and a line break (CR LF) goes whole.
TextRange BackspaceRange(std::u16string_view text, TextSelection selection);

// What Ctrl+Backspace removes: a selection grown to whole clusters; with
// none, the word before the caret with the blanks after it, as Qt's editor
// does it: back over blanks, then over one word separator (a punctuation
// sign such as . , - / ( ) ") or else over a word to its start; a line
// break before the caret goes alone. Whole clusters always. Words are told
// apart by blanks and separators only, which for the Latin scripts a status
// is written in is where Qt's editor finds them too.
TextRange WordBackspaceRange(std::u16string_view text, TextSelection selection);

// What Delete removes: a selection grown to whole clusters, or else the
// whole cluster after the caret.
TextRange DeleteRange(std::u16string_view text, TextSelection selection);

// Where the caret goes once a deletion that started at `start` has made
// `text`: there, or, should the deletion have joined what stood on either
// side into one cluster (a prepended sign and the letter after a removed
// line break), back to that cluster's start.
std::size_t CaretAfterDeletion(std::u16string_view text, std::size_t start);

// Where Left and Right put the selection: one cluster over; without Shift a
// selection collapses to its start (Left) or end (Right); with Shift the
// caret moves and the anchor stays.
TextSelection MoveSelection(std::u16string_view text, TextSelection selection, EditKey key);

// After the editor moved the selection its own way (Ctrl+arrow by words,
// Home, End, Up, Down, a click), from `before` to `after` (each as start and
// end, which is all a Windows edit tells): the same selection with its ends
// on cluster boundaries. The end that moved is the caret and is snapped in
// the direction it went; the other, the anchor, is snapped outward.
TextSelection SnapMovedSelection(std::u16string_view text, TextRange before, TextRange after);
