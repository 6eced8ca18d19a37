/*
 * Holds the conversion to the shared table and to two longer texts built here: a CR LF pair
 * becomes one LF, while a lone CR or LF stays.
 */
#include "ConvertLineBreaks.h"
#include "LineBreakCases.h"

#include <gtest/gtest.h>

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
    // Each of the three pairs loses one unit: 70 - 3 = 67.
    EXPECT_EQ(converted.size(), 67u);
    EXPECT_EQ(converted, line + u"\n" + line + u"\n" + line + u"\n" + line);
}

TEST(ConvertLineBreaks, ALongTextOfPairsAndLoneBreaks)
{
    std::u16string text;
    std::u16string converted;
    for (int line = 0; line < 1000; ++line) {
        // Two lone CRs follow the pair directly and must survive; each round shrinks from 14 units
        // to 13.
        text += u"wiersz\r\n\r\rsam\n";
        converted += u"wiersz\n\r\rsam\n";
    }
    EXPECT_EQ(ConvertLineBreaks(text), converted);
}

} // namespace
