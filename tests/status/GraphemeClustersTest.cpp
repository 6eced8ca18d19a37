// The core's grapheme clusters against the Unicode Consortium's own test
// data: GraphemeBreakTest as committed in status/unicode, the emoji sequences
// where the unicode-data package installs them.
#include "GraphemeClusters.h"
#include "UnicodeTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(GraphemeClusters, EveryLineOfUnicodesBreakTestPasses)
{
    const std::vector<BreakTestLine> lines = ReadGraphemeBreakTest();
    ASSERT_GT(lines.size(), 1000u) << "the test file was not read whole";
    for (const BreakTestLine &line : lines) {
        SCOPED_TRACE("GraphemeBreakTest.txt line " + std::to_string(line.number) + ": " + line.source);
        EXPECT_EQ(GraphemeBoundaries(line.text), line.boundaries);
        // Each way of asking agrees with the boundaries, at every offset.
        for (std::size_t offset = 0; offset <= line.text.size(); ++offset) {
            const auto next = std::upper_bound(line.boundaries.begin(), line.boundaries.end(), offset);
            const auto at = std::lower_bound(line.boundaries.begin(), line.boundaries.end(), offset);
            EXPECT_EQ(IsGraphemeBoundary(line.text, offset), at != line.boundaries.end() && *at == offset) << offset;
            EXPECT_EQ(NextGraphemeBoundary(line.text, offset), next == line.boundaries.end() ? line.text.size() : *next)
                << offset;
            EXPECT_EQ(PreviousGraphemeBoundary(line.text, offset), offset == 0 ? 0 : *(at - 1)) << offset;
        }
    }
}

TEST(GraphemeClusters, EveryFullyQualifiedEmojiIsOneCluster)
{
    const std::vector<EmojiTestLine> emoji = ReadFullyQualifiedEmoji();
    ASSERT_GT(emoji.size(), 3000u) << "the test file was not read whole";
    for (const EmojiTestLine &line : emoji) {
        SCOPED_TRACE("emoji-test.txt line " + std::to_string(line.number) + ": " + line.source);
        EXPECT_EQ(GraphemeBoundaries(line.text), (std::vector<std::size_t>{0, line.text.size()}));
        // And between letters, still one: nothing of it joins them.
        const std::u16string between = u"a" + line.text + u"b";
        EXPECT_EQ(GraphemeBoundaries(between), (std::vector<std::size_t>{0, 1, 1 + line.text.size(), between.size()}));
    }
}

TEST(GraphemeClusters, PropertiesAtTheTablesEdges)
{
    EXPECT_EQ(GraphemeBreakOf(0x0000), GraphemeBreak::Control);
    EXPECT_EQ(GraphemeBreakOf(u'a'), GraphemeBreak::Other);
    EXPECT_EQ(GraphemeBreakOf(0xAC00), GraphemeBreak::LV); // the first Hangul syllable
    EXPECT_EQ(GraphemeBreakOf(0xAC01), GraphemeBreak::LVT);
    EXPECT_EQ(GraphemeBreakOf(0xD7A3), GraphemeBreak::LVT);   // the last
    EXPECT_EQ(GraphemeBreakOf(0xD800), GraphemeBreak::Other); // a lone surrogate, as the rules take it
    EXPECT_EQ(GraphemeBreakOf(0x1F1E6), GraphemeBreak::Regional_Indicator);
    EXPECT_EQ(GraphemeBreakOf(0x1F600), GraphemeBreak::Extended_Pictographic);
    EXPECT_EQ(GraphemeBreakOf(0xE0001), GraphemeBreak::Control);
    EXPECT_EQ(GraphemeBreakOf(0x10FFFF), GraphemeBreak::Other);
    EXPECT_EQ(GraphemeBreakOf(0x110000), GraphemeBreak::Other);

    // A range may carry a conjunct value beside its break property, or only one of the two.
    const struct {
        char32_t codePoint;
        GraphemeBreak value;
        IndicConjunctBreak conjunct;
    } conjuncts[] = {
        {0x0915, GraphemeBreak::Other, IndicConjunctBreak::Consonant}, // क, the first Devanagari consonant
        {0x0939, GraphemeBreak::Other, IndicConjunctBreak::Consonant}, // ह, the last
        {0x093C, GraphemeBreak::Extend, IndicConjunctBreak::Extend},   // nukta
        {0x094D, GraphemeBreak::Extend, IndicConjunctBreak::Linker},   // virama
        {0x0D4D, GraphemeBreak::Extend, IndicConjunctBreak::Linker},   // Malayalam's virama
        {0x200D, GraphemeBreak::ZWJ, IndicConjunctBreak::Extend},
        {0x200C, GraphemeBreak::Extend, IndicConjunctBreak::None}, // ZWNJ: a mark that ends a conjunct
        {0x0300, GraphemeBreak::Extend, IndicConjunctBreak::Extend},
        {u'a', GraphemeBreak::Other, IndicConjunctBreak::None},
        {0xAC00, GraphemeBreak::LV, IndicConjunctBreak::None},
        {0x10FFFF, GraphemeBreak::Other, IndicConjunctBreak::None},
    };
    for (const auto &c : conjuncts) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << std::uint32_t(c.codePoint));
        EXPECT_EQ(GraphemeBreakOf(c.codePoint), c.value);
        EXPECT_EQ(IndicConjunctBreakOf(c.codePoint), c.conjunct);
    }
}

TEST(GraphemeClusters, LoneSurrogatesCountAsCodePoints)
{
    // Each is a code point of its own, which a combining mark can follow.
    const std::u16string text = std::u16string(u"a") + char16_t(0xDC00) + char16_t(0xD83D) + u"\u0301";
    EXPECT_EQ(GraphemeBoundaries(text), (std::vector<std::size_t>{0, 1, 2, 4}));
    EXPECT_FALSE(IsGraphemeBoundary(u"\U0001F600", 1)) << "inside a surrogate pair";
    EXPECT_EQ(PreviousGraphemeBoundary(u"\U0001F600", 1), 0u);
    EXPECT_EQ(NextGraphemeBoundary(u"\U0001F600", 1), 2u);
}

TEST(GraphemeClusters, AHugeTextIsReadOnlyAsFarAsAsked)
{
    std::u16string huge(1, u'e');
    huge.append(64 * 1024 * 1024, u'\u0301');
    EXPECT_EQ(GraphemeBoundaries(huge, 3), (std::vector<std::size_t>{0}));
    EXPECT_FALSE(IsGraphemeBoundary(huge, 5));
    EXPECT_EQ(PreviousGraphemeBoundary(huge, 7), 0u);
}

} // namespace
