/*
 * Table test of DesktopCentre: each row gives a desktop and a frame size and expects the frame's
 * top left corner.
 */
#include "WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopCentre, CentresTheFrameOnTheWholeDesktop)
{
    const struct {
        const char *what;
        // Left, top, width and height: {-1920, 0, 3200, 1080} and a frame 633 wide give -1920 +
        // (3200 - 633) / 2 = -637, the half dropped.
        DesktopRect desktop;
        int width, height;
        WindowOrigin origin;
    } cases[] = {
        {"one screen", {0, 0, 1280, 800}, 633, 236, {323, 282}},
        {"odd room rounds down", {0, 0, 1281, 801}, 632, 236, {324, 282}},
        {"second screen left of the primary", {-1920, 0, 3200, 1080}, 633, 236, {-637, 422}},
        {"second screen above the primary", {0, -1080, 1920, 2160}, 633, 236, {643, -118}},
        {"desktop smaller than the window", {-100, -50, 400, 100}, 633, 236, {-100, -50}},
        {"exactly the desktop", {10, 20, 633, 236}, 633, 236, {10, 20}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DesktopCentre(c.desktop, c.width, c.height), c.origin) << c.what;
}

} // namespace
