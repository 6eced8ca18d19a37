#include "KeyText.h"

#include "IncomingCharacters.h"
#include "Surrogates.h"

#include <algorithm>
#include <iterator>

namespace {

// Unicode 17.0's format characters (general category Cf), as ranges.
constexpr struct {
    char32_t first;
    char32_t last;
} FormatCharacters[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

} // namespace

bool IsFormatCharacter(char32_t codePoint)
{
    return std::any_of(std::begin(FormatCharacters), std::end(FormatCharacters),
                       [codePoint](const auto &range) { return codePoint >= range.first && codePoint <= range.last; });
}

bool KeyTypesText(std::u16string_view text, bool controlHeld, bool tabKey)
{
    if (text.empty())
        return false;
    std::size_t units = 0;
    if (IsFormatCharacter(CodePointAt(text, 0, units)))
        return true;
    if (controlHeld || tabKey)
        return false;
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return !IsControlCharacter(c) || c == u'\t'; });
}
