#include "ConvertLineBreaks.h"
#include "NaiveConvertLineBreaks.h"

#include <gtest/gtest.h>

#include <ostream>

#include <random>
#include <string>

namespace {

struct Case {
    const char *name;
    std::string input;
    std::string expected;
};

void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

class ConvertLineBreaksTable : public testing::TestWithParam<Case> {};

TEST_P(ConvertLineBreaksTable, ConvertsAsExpected)
{
    EXPECT_EQ(ConvertLineBreaks(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertLineBreaksTable,
    testing::Values(
        Case{"Empty", "", ""},
        Case{"NoBreaks", "zażółć gęślą jaźń", "zażółć gęślą jaźń"},
        Case{"OneBreak", "ab\r\ncd", "ab\ncd"},
        Case{"TrailingBreak", "ab\r\n", "ab\n"},
        Case{"LeadingBreak", "\r\nab", "\nab"},
        Case{"TwoBreaksInARow", "\r\n\r\n", "\n\n"},
        Case{"CrBeforePair", "\r\r\n", "\r\n"},
        Case{"LoneLf", "a\nb", "a\nb"},
        Case{"LoneCr", "a\rb", "a\rb"},
        Case{"LfCrIsNotAPair", "\n\r", "\n\r"},
        Case{"CrAtEnd", "ab\r", "ab\r"},
        Case{"PairsDoNotOverlap", "\r\n\n\r\r\n", "\n\n\r\n"},
        Case{"NulBytesKept", std::string("a\0\r\nb", 5), std::string("a\0\nb", 4)}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(ConvertLineBreaks, SeventyCharactersWithThreeBreaksGiveSixtySeven)
{
    // 4 lines of 16 characters joined by CR LF: 64 + 3 * 2 = 70.
    const std::string line(16, 'x');
    const std::string status = line + "\r\n" + line + "\r\n" + line + "\r\n" + line;
    ASSERT_EQ(status.size(), 70u);
    const std::string converted = ConvertLineBreaks(status);
    EXPECT_EQ(converted.size(), 67u);
    EXPECT_EQ(converted, line + "\n" + line + "\n" + line + "\n" + line);
}

TEST(ConvertLineBreaks, AgreesWithNaiveReadingOnRandomText)
{
    std::mt19937 random(20261216);
    const char alphabet[] = {'\r', '\n', 'a', ' ', '\0', '\xc5', '\x82'};
    for (int round = 0; round < 5000; ++round) {
        std::string text(random() % (round % 10 == 0 ? 3000 : 200), ' ');
        for (char &c : text)
            c = alphabet[random() % sizeof alphabet];
        ASSERT_EQ(ConvertLineBreaks(text), NaiveConvertLineBreaks(text)) << "round " << round;
    }
}

} // namespace
