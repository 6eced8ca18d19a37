#include "Telling.h"

#include <gtest/gtest.h>

namespace {

TEST(Telling, TheCountIsAnnouncedAtEveryChangeOnWindowsAndAtNothingOnLinux)
{
    const struct {
        const char *what;
        int before;
        int now;
        bool liveRegion;
        bool statusBar;
    } cases[] = {
        {"first shown", -1, 70, false, false},
        {"first shown at nothing", -1, 0, false, false},
        {"a key typed", 70, 69, true, false},
        {"the last character typed", 1, 0, true, true},
        {"a paste filling it", 40, 0, true, true},
        {"still nothing", 0, 0, false, false},
        {"a character taken away at nothing", 0, 1, true, false},
        {"no change", 12, 12, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AnnouncesCount(CountVoice::LiveRegion, c.before, c.now), c.liveRegion);
        EXPECT_EQ(AnnouncesCount(CountVoice::StatusBar, c.before, c.now), c.statusBar);
    }
}

TEST(Telling, AReasonHoldsUntilTheTextChangesAndGoesOnce)
{
    ToldReason reason;
    EXPECT_FALSE(reason.goesWith(u"abc")) << "nothing told yet";
    reason.told(u"abc");
    EXPECT_FALSE(reason.goesWith(u"abc")) << "the editor said it changed, and nothing did";
    EXPECT_TRUE(reason.goesWith(u"ab"));
    EXPECT_FALSE(reason.goesWith(u"a")) << "gone already";
    reason.told(u"a");
    EXPECT_TRUE(reason.goesWith(u""));
}

} // namespace
