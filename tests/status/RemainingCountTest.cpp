#include "RemainingCount.h"

#include <gtest/gtest.h>

namespace {

TEST(RemainingCountText, UsesThePolishPluralForms)
{
    const struct {
        int remaining;
        std::u16string text;
    } cases[] = {
        {70, u"Zostało 70 znaków"}, {64, u"Zostały 64 znaki"},  {22, u"Zostały 22 znaki"}, {12, u"Zostało 12 znaków"},
        {13, u"Zostało 13 znaków"}, {14, u"Zostało 14 znaków"}, {5, u"Zostało 5 znaków"},  {4, u"Zostały 4 znaki"},
        {2, u"Zostały 2 znaki"},    {1, u"Został 1 znak"},      {0, u"Zostało 0 znaków"},  {11, u"Zostało 11 znaków"},
        {21, u"Zostało 21 znaków"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RemainingCountText(c.remaining), c.text) << c.remaining;
}

TEST(LimitReachedText, NamesTheLimitWhatIsLeftAndWhyABreakDoesNotFit)
{
    EXPECT_EQ(LimitReachedText(0), u"Osiągnięto limit 70 znaków. Zostało 0 znaków.");
    EXPECT_EQ(LimitReachedText(1), u"Osiągnięto limit 70 znaków. Został 1 znak.");
    EXPECT_EQ(LimitReachedText(1, true), u"Osiągnięto limit 70 znaków. Został 1 znak, a nowy wiersz liczy się za dwa.");
    EXPECT_EQ(CharacterCountText(1), u"1 znak");
    EXPECT_EQ(CharacterCountText(3), u"3 znaki");
    EXPECT_EQ(CharacterCountText(12), u"12 znaków");
}

} // namespace
