#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-16 surrogates, for every part of the program that walks text by code
// points: written once here.

inline constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
inline constexpr bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Whether a whole pair starts at `at`.
inline bool IsSurrogatePairAt(std::u16string_view text, std::size_t at)
{
    return at + 1 < text.size() && IsHighSurrogate(text[at]) && IsLowSurrogate(text[at + 1]);
}

// Whether the unit at `at` is a surrogate without its partner.
inline bool IsLoneSurrogateAt(std::u16string_view text, std::size_t at)
{
    if (IsHighSurrogate(text[at]))
        return !IsSurrogatePairAt(text, at);
    return IsLowSurrogate(text[at]) && !(at > 0 && IsHighSurrogate(text[at - 1]));
}

// The code point a pair stands for.
inline constexpr char32_t CombineSurrogates(char16_t high, char16_t low)
{
    return 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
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
