#include "PreviewGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace Preview;

TEST(PreviewGeometry, ScalesWithTheWindowsResolution)
{
    const struct {
        int dpi;
        int itemHeight;
        Offset icon;
        Size iconSize;
        Offset name, line0, line1;
        int pitch;
        bool doubleIcon;
    } cases[] = {
        {96, 150, {2, 2}, {15, 18}, {20, 4}, {20, 20}, {20, 34}, 14, false},
        {120, 188, {3, 3}, {19, 23}, {25, 5}, {25, 25}, {25, 43}, 18, false}, // 17.5 rounds up
        {144, 225, {3, 3}, {23, 27}, {30, 6}, {30, 30}, {30, 51}, 21, true},
        {192, 300, {4, 4}, {30, 36}, {40, 8}, {40, 40}, {40, 68}, 28, true},
    };
    for (const auto &c : cases) {
        const Scale at{c.dpi};
        EXPECT_EQ(at.itemHeight(), c.itemHeight) << c.dpi;
        EXPECT_EQ(at.icon().x, c.icon.x) << c.dpi;
        EXPECT_EQ(at.icon().y, c.icon.y) << c.dpi;
        EXPECT_EQ(at.iconSize().width, c.iconSize.width) << c.dpi;
        EXPECT_EQ(at.iconSize().height, c.iconSize.height) << c.dpi;
        // The icon ends left of the name at every resolution.
        EXPECT_LT(at.icon().x + at.iconSize().width, at.name().x) << c.dpi;
        EXPECT_EQ(at.name().x, c.name.x) << c.dpi;
        EXPECT_EQ(at.name().y, c.name.y) << c.dpi;
        EXPECT_EQ(at.line(0).x, c.line0.x) << c.dpi;
        EXPECT_EQ(at.line(0).y, c.line0.y) << c.dpi;
        EXPECT_EQ(at.line(1).y, c.line1.y) << c.dpi;
        EXPECT_EQ(at.linePitch(), c.pitch) << c.dpi;
        // Every line the same pitch below the one before, however far down.
        EXPECT_EQ(at.line(11).y - at.line(10).y, c.pitch) << c.dpi;
        EXPECT_EQ(DoubleStatusIcon(c.dpi), c.doubleIcon) << c.dpi;
    }
}

TEST(PreviewGeometry, ScaledRoundsHalvesAwayFromZero)
{
    const struct {
        int pixels, dpi, scaled;
    } cases[] = {
        {627, 96, 627},  {627, 144, 941}, {210, 144, 315}, {627, 120, 784}, {210, 120, 263}, {-13, 144, -20},
        {-13, 120, -16}, {-11, 144, -17}, {0, 192, 0},     {1, 120, 1},     {1, 144, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Scaled(c.pixels, c.dpi), c.scaled) << c.pixels << " at " << c.dpi;
}

} // namespace
