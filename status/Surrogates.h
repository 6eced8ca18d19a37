#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-16 surrogates, for every part of the program that walks text by code
// points: written once here.

inline constexpr bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
inline constexpr bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
inline constexpr bool IsSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Whether a whole pair starts at `at`.
inline bool IsSurrogatePairAt(std::u16string_view text, std::size_t at)
{
    return at + 1 < text.size() && IsHighSurrogate(text[at]) && IsLowSurrogate(text[at + 1]);
}

// The code point a pair stands for.
inline constexpr char32_t CombineSurrogates(char16_t high, char16_t low)
{
    return 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
}

// The code point that starts at `at`, a pair whole or a lone surrogate as
// itself, and in `units` how many code units it takes.
inline char32_t CodePointAt(std::u16string_view text, std::size_t at, std::size_t &units)
{
    if (IsSurrogatePairAt(text, at)) {
        units = 2;
        return CombineSurrogates(text[at], text[at + 1]);
    }
    units = 1;
    return text[at];
}
