#include "StatusLength.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

TEST(StatusLength, CountsCodePointsAndBreaksAsTwo)
{
    EXPECT_EQ(StatusLength(u""), 0);
    EXPECT_EQ(StatusLength(u"ab"), 2);
    EXPECT_EQ(StatusLength(u"ab\u2029cd"), 6);
    EXPECT_EQ(StatusLength(u"zażółć"), 6);
    EXPECT_EQ(StatusLength(u"\U0001F600x"), 2); // a surrogate pair is one character
    EXPECT_EQ(StatusLength(u"\u00a0"), 1);
}

struct FitCase {
    const char *name;
    std::u16string incoming;
    int room;
    std::u16string fitted;
};

void PrintTo(const FitCase &c, std::ostream *out)
{
    *out << c.name;
}

class FitStatusInsertTable : public testing::TestWithParam<FitCase>
{};

TEST_P(FitStatusInsertTable, InsertsOnlyWhatFits)
{
    EXPECT_EQ(FitStatusInsert(GetParam().incoming, GetParam().room), GetParam().fitted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitStatusInsertTable,
    testing::Values(FitCase{"AllFits", u"abc", 70, u"abc"}, FitCase{"CutAtRoom", u"abcdef", 4, u"abcd"},
                    FitCase{"NoRoom", u"abc", 0, u""}, FitCase{"NegativeRoom", u"abc", -3, u""},
                    FitCase{"CrLfIsOneBreak", u"a\r\nb", 4, u"a\nb"},
                    FitCase{"EveryBreakKindIsOneLf", u"1\r2\n3\u20284\u20295", 70, u"1\n2\n3\n4\n5"},
                    FitCase{"CrCrLfIsTwoBreaks", u"\r\r\n", 70, u"\n\n"},
                    FitCase{"HalfABreakIsNotInserted", u"ab\r\ncd", 3, u"ab"},
                    FitCase{"TextAfterAnUnfitBreakIsNotInserted", u"a\nb", 2, u"a"},
                    FitCase{"SurrogatePairCostsOne", u"\U0001F600\U0001F601", 1, u"\U0001F600"},
                    FitCase{"LoneSurrogatesLeftOut", std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00),
                            70, u"ab"},
                    FitCase{"ReservedCharactersLeftOut", u"a\uFDD0b\uFDD1", 70, u"ab"},
                    FitCase{"NonBreakingSpaceKeptTabASpace", u"a\u00a0b\tc", 70, u"a\u00a0b c"}),
    [](const testing::TestParamInfo<FitCase> &info) { return std::string(info.param.name); });

TEST(FitStatusInsert, HugeInputCutToRoom)
{
    const std::u16string huge(16 * 1024 * 1024, u'x');
    EXPECT_EQ(FitStatusInsert(huge, 70), std::u16string(70, u'x'));
}

// Cut only between user-perceived characters, judged with the text before
// the insertion point on its line.
struct ClusterCase {
    const char *name;
    std::u16string before;
    std::u16string incoming;
    int room;
    std::u16string fitted;
};

void PrintTo(const ClusterCase &c, std::ostream *out)
{
    *out << c.name;
}

class FitStatusInsertClusters : public testing::TestWithParam<ClusterCase>
{};

TEST_P(FitStatusInsertClusters, CutsOnlyBetweenClusters)
{
    const ClusterCase &c = GetParam();
    EXPECT_EQ(FitStatusInsert(c.incoming, c.room, c.before), c.fitted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitStatusInsertClusters,
    testing::Values(ClusterCase{"FlagWithRoomForHalfGoesOut", u"", u"🇵🇱", 1, u""},
                    ClusterCase{"FlagCostsTwoAndFits", u"", u"🇵🇱", 2, u"🇵🇱"},
                    ClusterCase{"SkinToneStaysWithItsEmoji", u"", u"a👍🏽", 2, u"a"},
                    ClusterCase{"FamilyGoesWholeOrNotAtAll", u"", u"ab👨‍👩‍👧", 6, u"ab"},
                    ClusterCase{"LetterKeepsItsOgonek", u"", u"xe\u0328", 2, u"x"},
                    ClusterCase{"CutAtABoundaryStays", u"", u"abc", 2, u"ab"},
                    ClusterCase{"BreakThatDoesNotFitStillCutsBeforeIt", u"", u"a\r\nb", 2, u"a"},
                    ClusterCase{"LoneSurrogateAtTheCutIsLeftOutNotJudged", u"",
                                std::u16string(u"ab") + char16_t(0xD800) + u"c", 2, u"ab"},
                    // After a lone regional indicator already in the editor, the first
                    // one pasted completes that flag; the next two are a flag of their own.
                    ClusterCase{"HalfFlagBeforeTheCursorPairsUp", u"x🇵", u"🇱🇩🇪", 2, u"🇱"},
                    ClusterCase{"WithoutTheHalfFlagTheFirstPairIsOne", u"x", u"🇱🇩🇪", 2, u"🇱🇩"},
                    // A mark typed after a letter belongs to it: the cut before the next
                    // mark is inside the letter's cluster, so nothing of them goes in.
                    ClusterCase{"MarksAfterTheCaretsLetterGoTogether", u"e", u"\u0301\u0302", 1, u""},
                    ClusterCase{"NoBoundaryAtAllTakesNothing", u"", u"e\u0301\u0302", 2, u""},
                    // क्ष (ka, virama, ssa) is one letter: it goes in whole or not at all,
                    // even after a consonant and virama already before the caret.
                    ClusterCase{"ConjunctPastTheLimitLeftOut", std::u16string(68, u'x'), u"\u0915\u094D\u0937", 2, u""},
                    ClusterCase{"ConjunctThatFitsGoesInWhole", std::u16string(67, u'x'), u"\u0915\u094D\u0937", 3,
                                u"\u0915\u094D\u0937"},
                    ClusterCase{"ConjunctBeforeTheCaretHoldsWhatFollows", u"\u0915\u094D", u"\u0937\u094D\u0915", 2,
                                u""}),
    [](const testing::TestParamInfo<ClusterCase> &info) { return std::string(info.param.name); });

TEST(FitStatusInsert, HugePasteOfOneClusterCostsNoMoreThanTheRoom)
{
    // A letter with millions of combining marks: one cluster, far too long.
    std::u16string huge(1, u'e');
    huge.append(16 * 1024 * 1024, u'\u0301');
    EXPECT_EQ(FitStatusInsert(huge, 70), u"");
    EXPECT_EQ(FitStatusInsert(u"ab" + huge, 70), u"ab");
}

TEST(StatusRoom, WhatIsLeftOnceTheSelectionHasGone)
{
    const std::u16string full(68, u'x');
    const struct {
        const char *what;
        std::u16string text;
        std::size_t start, end;
        int room;
    } cases[] = {
        {"empty text", u"", 0, 0, 70},
        {"no selection", u"ab", 1, 1, 68},
        {"a selection gives its room back", u"abcd", 1, 3, 68},
        {"a line break selected gives two back", u"ab\u2029cd", 2, 3, 66},
        {"a character outside the BMP counts one", u"\U0001F600b", 0, 2, 69},
        {"ends past the text are its end", u"ab", 1, 99, 69},
        {"an end before the start is the start", u"ab", 2, 0, 68},
        {"a full status with two selected", full + u"\r\n", 68, 70, 2},
        {"the halves of two pairs a selection cuts meet again", u"\U0001F600\U0001F601", 1, 3, 69},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StatusRoom(c.text, c.start, c.end), c.room);
    }
    EXPECT_EQ(StatusRemaining(u"ab\r\ncd"), 64);
    EXPECT_EQ(StatusRemaining(full + u"\u2029x"), -1);
}

} // namespace
