#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// User-perceived characters: the extended grapheme clusters of Unicode
// Standard Annex #29, for the Unicode version of GraphemeBreakTable.inc
// (generated from the Unicode data files by scripts/make_grapheme_table.py).
// A flag, an emoji with its skin tone, a family joined by zero-width joiners,
// a letter with its combining marks, a conjunct of Indic consonants joined by
// a virama (क्ष) and CR LF are each one cluster. Text is UTF-16; a lone
// surrogate counts as a code point of its own (of property Other, as the data
// gives surrogates).

// The cluster break property of a code point, and whether it is
// Extended_Pictographic (which no code point is together with another value).
enum class GraphemeBreak : unsigned char {
    Other,
    CR,
    LF,
    Control,
    Extend,
    ZWJ,
    Regional_Indicator,
    Prepend,
    SpacingMark,
    L,
    V,
    T,
    LV,
    LVT,
    Extended_Pictographic,
};

GraphemeBreak GraphemeBreakOf(char32_t codePoint);

// The Indic_Conjunct_Break property: a consonant, a linker (a virama that
// joins the consonant after it into a conjunct, as in क्ष) and what may stand
// between them.
enum class IndicConjunctBreak : unsigned char {
    None,
    Consonant,
    Linker,
    Extend,
};

IndicConjunctBreak IndicConjunctBreakOf(char32_t codePoint);

// Every offset of `text` (in UTF-16 code units) where a cluster starts,
// and its end: 0 and text.size() included (one 0 for an empty text).
// Looks at no more of the text than up to `limit` and one code point
// past it, so a huge text costs only what is asked of it.
std::vector<std::size_t> GraphemeBoundaries(std::u16string_view text, std::size_t limit = std::u16string_view::npos);

// Whether a cluster starts at `offset` (0 and text.size() always are).
bool IsGraphemeBoundary(std::u16string_view text, std::size_t offset);

// The nearest cluster start after `offset`, or text.size(); before it, or 0.
std::size_t NextGraphemeBoundary(std::u16string_view text, std::size_t offset);
std::size_t PreviousGraphemeBoundary(std::u16string_view text, std::size_t offset);
