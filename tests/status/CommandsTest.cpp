#include "CommandError.h"
#include "Commands.h"
#include "ErrorMessage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A window whose field may give back other than it was given (as a field
// that drops characters would) and whose clipboard may refuse.
class FakeWindow final : public CommandTarget
{
public:
    std::u16string field;
    std::optional<std::u16string> fieldGivesBack;
    std::optional<std::u16string> clipboard;
    bool clipboardRefuses = false;
    std::vector<std::string> steps;

    void setResult(std::u16string_view text) override
    {
        steps.push_back("set");
        field = text;
    }
    std::u16string readResult() const override { return fieldGivesBack.value_or(field); }
    bool putOnClipboard(std::u16string_view text) override
    {
        steps.push_back("clipboard");
        if (clipboardRefuses)
            return false;
        clipboard = std::u16string(text);
        return true;
    }
};

TEST(CopyStatus, ConvertsThenPutsWhatTheFieldGivesBackOnTheClipboard)
{
    const struct {
        std::u16string status, copied;
    } cases[] = {
        {u"", u""},
        {u"ab\r\ncd", u"ab\ncd"},
        {u"ab\r\n", u"ab\n"},
        {u"\r\r\n\n", u"\r\n\n"},
        {u"zażółć\r\n\U0001F600", u"zażółć\n\U0001F600"},
    };
    for (const auto &c : cases) {
        FakeWindow window;
        CopyStatus(c.status, window);
        EXPECT_EQ(window.field, c.copied);
        EXPECT_EQ(window.clipboard, c.copied);
        EXPECT_EQ(window.steps, (std::vector<std::string>{"set", "clipboard"}));
    }

    FakeWindow window;
    window.fieldGivesBack = u"what the field holds";
    CopyStatus(u"a\r\nb", window);
    EXPECT_EQ(window.clipboard, u"what the field holds");
}

TEST(CopyStatus, ARefusedClipboardIsACommandErrorAndTheFieldKeepsTheText)
{
    FakeWindow window;
    window.clipboardRefuses = true;
    try {
        CopyStatus(u"a\r\nb", window);
        FAIL() << "no CommandError";
    } catch (const CommandError &error) {
        EXPECT_EQ(error.message(), ClipboardRefusedMessage);
    }
    EXPECT_EQ(window.field, u"a\nb");
    EXPECT_FALSE(window.clipboard);
}

TEST(ReplaceStatus, SetsTheFieldAndLeavesTheClipboardAlone)
{
    FakeWindow window;
    window.clipboardRefuses = true;
    ReplaceStatus(u"a\r\nb", window);
    ReplaceStatus(u"a\r\nb", window);
    EXPECT_EQ(window.field, u"a\nb");
    EXPECT_EQ(window.steps, (std::vector<std::string>{"set", "set"}));
}

} // namespace
