#include "ConvertLineBreaks.h"
#include "NaiveConvertLineBreaks.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <random>
#include <string>

namespace {

struct Case {
    const char *name;
    std::u16string input;
    std::u16string expected;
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
        Case{"Empty", u"", u""},
        Case{"NoBreaks", u"zażółć gęślą jaźń", u"zażółć gęślą jaźń"},
        Case{"OneBreak", u"ab\r\ncd", u"ab\ncd"},
        Case{"TrailingBreak", u"ab\r\n", u"ab\n"},
        Case{"LeadingBreak", u"\r\nab", u"\nab"},
        Case{"TwoBreaksInARow", u"\r\n\r\n", u"\n\n"},
        Case{"CrBeforePair", u"\r\r\n", u"\r\n"},
        Case{"LoneLf", u"a\nb", u"a\nb"},
        Case{"LoneCr", u"a\rb", u"a\rb"},
        Case{"LfCrIsNotAPair", u"\n\r", u"\n\r"},
        Case{"CrAtEnd", u"ab\r", u"ab\r"},
        Case{"PairsDoNotOverlap", u"\r\n\n\r\r\n", u"\n\n\r\n"},
        Case{"NulKept", std::u16string(u"a\0\r\nb", 5), std::u16string(u"a\0\nb", 4)},
        Case{"ByteOrderMarkKept", u"\uFEFFab\r\n", u"\uFEFFab\n"},
        Case{"SurrogatePairsKept", u"\U0001F600\r\n\U0001F1F5\U0001F1F1", u"\U0001F600\n\U0001F1F5\U0001F1F1"}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(ConvertLineBreaks, SeventyCharactersWithThreeBreaksGiveSixtySeven)
{
    // 4 lines of 16 characters joined by CR LF: 64 + 3 * 2 = 70.
    const std::u16string line(16, u'x');
    const std::u16string status = line + u"\r\n" + line + u"\r\n" + line + u"\r\n" + line;
    ASSERT_EQ(status.size(), 70u);
    const std::u16string converted = ConvertLineBreaks(status);
    EXPECT_EQ(converted.size(), 67u);
    EXPECT_EQ(converted, line + u"\n" + line + u"\n" + line + u"\n" + line);
}

TEST(ConvertLineBreaks, AgreesWithNaiveReadingOnRandomText)
{
    std::mt19937 random(20261216);
    const char16_t alphabet[] = {u'\r', u'\n', u'a', u' ', u'\0', u'\u0142', u'\uFEFF', 0xD83D, 0xDE00};
    for (int round = 0; round < 5000; ++round) {
        std::u16string text(random() % (round % 10 == 0 ? 3000 : 200), u' ');
        for (char16_t &c : text)
            c = alphabet[random() % std::size(alphabet)];
        ASSERT_EQ(ConvertLineBreaks(text), NaiveConvertLineBreaks(text)) << "round " << round;
    }
}

} // namespace
