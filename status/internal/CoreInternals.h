#pragma once

// What the core's own files share, and what its tests and fuzzers look
// into: no front end includes this. The front ends call the headers in
// status/ itself (EditorModel.h above all).

#include "../EditorModel.h"
#include "../StatusLength.h"
#include "../Surrogates.h"
#include "../TextEditing.h"

#include <cstddef>
#include <string>
#include <string_view>

// A number in decimal digits, as the texts the user reads write it.
std::u16string DecimalText(int value);

// A line break as an editor holds it: CR, LF, the line separator (U+2028)
// and the paragraph separator (U+2029). The ways a line break may come in
// are IncomingCharacters.h's.
inline constexpr bool IsEditorLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029;
}

// How far past a cut an answer looks to name the cluster that did not fit:
// a cluster longer than that is named by its start.
inline constexpr std::size_t ClusterLookahead = 4 * StatusMaxLength;

// A text offered from outside, read once: its status characters (the line
// breaks, tab, control characters and reserved characters decided as
// EditorModel.h says, each line break as one LF), kept as far as an answer
// looks (a whole status, and a cluster past it); and how many characters it
// offers in all as the limit counts them: one per code point kept, two per
// line break, nothing for what is dropped. Only what an offer may be read
// of is read (OfferReading.h); `more` says it went on past that.
struct OfferedText {
    std::u16string characters;
    int length = 0;
    bool more = false;
};
OfferedText ReadOffered(std::u16string_view incoming);

// What a text offered from outside comes to before the limit, all of it:
// the status characters of ReadOffered, for text typed key by key.
std::u16string StatusCharacters(std::u16string_view incoming);

// How many characters `incoming` offers as the limit counts them: one per
// code point kept, two per line break, nothing for what is dropped.
int OfferedLength(std::u16string_view incoming);

// The description for an input that did not go in whole, by `way`: how
// much went in of how much (not for one key refused), and what was left out
// (the line break's two characters only when a line break was left out).
// Empty when the answer tells nothing.
std::u16string CutOrRefusalText(const EditAnswer &answer, InputWay way);

// The text and selection after `key`, as the editor model answers it.
struct EditResult {
    std::u16string text;
    TextSelection selection;
};
EditResult ApplyEditKey(std::u16string_view text, TextSelection selection, EditKey key);

// Whether the unit at `at` is a surrogate without its partner.
inline bool IsLoneSurrogateAt(std::u16string_view text, std::size_t at)
{
    if (IsHighSurrogate(text[at]))
        return !IsSurrogatePairAt(text, at);
    return IsLowSurrogate(text[at]) && !(at > 0 && IsHighSurrogate(text[at - 1]));
}

// Appends `codePoint` as UTF-16: one unit or a pair.
inline void AppendUtf16(std::u16string &text, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        text += char16_t(codePoint);
    } else {
        text += char16_t(0xD800 + ((codePoint - 0x10000) >> 10));
        text += char16_t(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    }
}
