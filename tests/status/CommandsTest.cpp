/*
 * Runs the copy and replace commands against a fake window that logs each request in order. Both
 * commands put the converted status into the field; the copy then reads the field back and offers
 * that text to the clipboard, so setting must come first. Expected conversions come from the
 * shared table of line break cases, and a clipboard that refuses has to surface as a CommandError.
 */
#include "Commands.h"
#include "CommandError.h"
#include "ErrorMessage.h"
#include "LineBreakCases.h"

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
    // While unset, readResult answers with the field itself; once set, a copy of the text read
    // back can be told from a copy of the converted text.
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
        // Logged before the refusal is decided, so a failed attempt still counts as a step.
        steps.push_back("clipboard");
        if (clipboardRefuses)
            return false;
        clipboard = std::u16string(text);
        return true;
    }
};

TEST(CopyStatus, ConvertsThenPutsWhatTheFieldGivesBackOnTheClipboard)
{
    for (const LineBreakCase &c : ReadLineBreakCases()) {
        FakeWindow window;
        CopyStatus(c.status, window);
        EXPECT_EQ(window.field, c.converted) << c.name;
        EXPECT_EQ(window.clipboard, c.converted) << c.name;
        EXPECT_EQ(window.steps, (std::vector<std::string>{"set", "clipboard"})) << c.name;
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
        // As the error box shows it.
        EXPECT_EQ(MessageWithFullStop(error.message()), u"Cannot open clipboard.");
    }
    EXPECT_EQ(window.field, u"a\nb");
    EXPECT_FALSE(window.clipboard);
}

TEST(ReplaceStatus, SetsTheFieldAndLeavesTheClipboardAlone)
{
    FakeWindow window;
    // Any try at the clipboard would be refused yet still logged, so two "set" steps alone show
    // that none was made.
    window.clipboardRefuses = true;
    ReplaceStatus(u"a\r\nb", window);
    ReplaceStatus(u"a\r\nb", window);
    EXPECT_EQ(window.field, u"a\nb");
    EXPECT_EQ(window.steps, (std::vector<std::string>{"set", "set"}));
}

} // namespace
