#include "ConvertLineBreaks.h"
#include "LineBreakCases.h"
#include "NaiveConvertLineBreaks.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

namespace {

TEST(ConvertLineBreaks, ConvertsEveryCaseOfTheTable)
{
    for (const LineBreakCase &c : ReadLineBreakCases())
        EXPECT_EQ(ConvertLineBreaks(c.status), c.converted) << c.name;
}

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
