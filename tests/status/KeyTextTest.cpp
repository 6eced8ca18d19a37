#include "KeyText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

TEST(KeyText, WhatAKeyPressTypes)
{
    const struct {
        const char *what;
        std::u16string text;
        bool control;
        bool tab;
        bool types;
    } cases[] = {
        {"a letter", u"a", false, false, true},
        {"a Polish letter", u"ż", false, false, true},
        {"an emoji, a pair", u"\U0001F600", false, false, true},
        {"a lone surrogate", u"\xD83D", false, false, true},
        {"private use", u"\uE000", false, false, true},
        {"nothing", u"", false, false, false},
        {"Ctrl+A's control character", u"\x01", true, false, false},
        {"a shortcut with a letter", u"a", true, false, false},
        {"Enter's CR", u"\r", false, false, false},
        {"Escape", u"\x1B", false, false, false},
        {"Backspace", u"\b", false, false, false},
        {"the tab key", u"\t", false, true, false},
        {"a tab character otherwise", u"\t", false, false, true},
        {"a zero-width non-joiner with Ctrl+Shift", u"\u200C", true, false, true},
        {"a right-to-left mark with Ctrl+Shift", u"\u200F", true, false, true},
        {"a word joiner", u"\u2060", false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KeyTypesText(c.text, c.control, c.tab), c.types);
    }
}

// Every format character of the installed Unicode data is one, and every
// code point called one is a format character there, or not yet assigned
// in that version.
TEST(KeyText, FormatCharactersAreUnicodesCf)
{
    std::ifstream data(LUMIKO_UNICODE_DATA_FILE);
    ASSERT_TRUE(data) << LUMIKO_UNICODE_DATA_FILE;
    std::map<char32_t, std::string> category;
    std::string line;
    char32_t rangeStart = 0;
    while (std::getline(data, line)) {
        std::istringstream fields(line);
        std::string code, name, general;
        std::getline(fields, code, ';');
        std::getline(fields, name, ';');
        std::getline(fields, general, ';');
        const auto point = char32_t(std::stoul(code, nullptr, 16));
        if (name.ends_with("First>"))
            rangeStart = point;
        else if (name.ends_with("Last>"))
            for (char32_t c = rangeStart; c < point; ++c)
                category[c] = general;
        category[point] = general;
    }
    ASSERT_GT(category.size(), 100000u);
    int formats = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const auto found = category.find(c);
        const bool cf = found != category.end() && found->second == "Cf";
        formats += cf;
        if (cf)
            EXPECT_TRUE(IsFormatCharacter(c)) << std::hex << unsigned(c);
        else if (IsFormatCharacter(c))
            EXPECT_EQ(found, category.end()) << std::hex << unsigned(c) << " is " << found->second;
    }
    EXPECT_GT(formats, 150);
}

} // namespace
