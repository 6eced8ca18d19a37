#include "PreviewRules.h"
#include "AboutText.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace Preview;

// Which of the editor's lines the entry shows.
struct ShownCase {
    const char *name;
    int lineCount;
    bool lastLineEmpty;
    int shown;
};

void PrintTo(const ShownCase &c, std::ostream *out)
{
    *out << c.name;
}

class ShownLineCountTable : public testing::TestWithParam<ShownCase>
{};

TEST_P(ShownLineCountTable, LeavesOutALastEmptyLineOnly)
{
    EXPECT_EQ(ShownLineCount(GetParam().lineCount, GetParam().lastLineEmpty), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShownLineCountTable,
                         testing::Values(ShownCase{"EmptyEditorShowsNoLine", 1, true, 0},
                                         ShownCase{"NoLinesAtAll", 0, true, 0}, ShownCase{"OneLine", 1, false, 1},
                                         ShownCase{"FinalBreakAddsNoLine", 3, true, 2},      // "ab", CR LF, "cd", CR LF
                                         ShownCase{"EmptyLinesInsideAreShown", 3, false, 3}, // "ab", CR LF, CR LF, "cd"
                                         ShownCase{"OnlyTheLastOfTwoEmptyGoes", 2, true, 1}, // CR LF alone
                                         ShownCase{"MostAnEditorCanHold", 36, true, 35}));   // 35 breaks fill the 70

// How far down the entry draws: the item, or the foot of its last line.
struct HeightCase {
    const char *name;
    int shownLines;
    int lineHeight;
    int drawn;
};

void PrintTo(const HeightCase &c, std::ostream *out)
{
    *out << c.name;
}

class DrawnHeightTable : public testing::TestWithParam<HeightCase>
{};

TEST_P(DrawnHeightTable, ReachesTheLastLinesFoot)
{
    EXPECT_EQ(DrawnHeight(ItemHeight, GetParam().shownLines, GetParam().lineHeight), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawnHeightTable,
                         testing::Values(HeightCase{"NoLinesTheItem", 0, 16, 150},
                                         HeightCase{"OneLineInsideTheItem", 1, 16, 150},
                                         HeightCase{"LastLineEndingOnTheItemsFoot", 10, 4, 150}, // 20 + 9 * 14 + 4
                                         HeightCase{"LastLineOnePixelBelow", 10, 5, 151},
                                         HeightCase{"TenthLineBelowTheItem", 10, 16, 162},
                                         HeightCase{"MostAnEditorCanHold", 35, 16, 512}));

TEST(DrawnHeight, NeverLessThanTheItem)
{
    EXPECT_EQ(DrawnHeight(300, 10, 16), 300);
}

// The About text in each platform's line-break form.
struct AboutCase {
    const char *name;
    std::u16string lineBreak;
    std::u16string shown;
};

void PrintTo(const AboutCase &c, std::ostream *out)
{
    *out << c.name;
}

class AboutTextTable : public testing::TestWithParam<AboutCase>
{};

TEST_P(AboutTextTable, KeepsItsFourLines)
{
    EXPECT_EQ(AboutTextWithBreaks(GetParam().lineBreak), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AboutTextTable,
    testing::Values(AboutCase{"AsWritten", u"\r", std::u16string(AboutText)},
                    AboutCase{"LineFeeds", u"\n", u"Autor: Trombek\n\nQ: Dlaczego to napisałem?\nA: A tak z nudów :D"},
                    AboutCase{"CrLfPairs", u"\r\n",
                              u"Autor: Trombek\r\n\r\nQ: Dlaczego to napisałem?\r\nA: A tak z nudów :D"}));

TEST(FriendEntryText, TheNameThenEachShownLineAfterAnLf)
{
    const struct {
        std::vector<std::u16string> lines;
        std::u16string text;
    } cases[] = {
        {{}, u"Podgląd xD"},
        {{u"ab"}, u"Podgląd xD\nab"},
        {{u"ab", u"", u"cd"}, u"Podgląd xD\nab\n\ncd"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FriendEntryText(u"Podgląd xD", c.lines), c.text);
}

} // namespace
