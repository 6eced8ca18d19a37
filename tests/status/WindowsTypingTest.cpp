/*
 * Checks how WindowsTyping turns UTF-16 units typed into a Windows edit into answers: an action
 * for the window, an edit to apply and what to tell the user. The first test gives a fresh object
 * one unit per case; the other two feed a sequence through one object, as they check what earlier
 * units leave behind. AppliedText makes from each answer the text that the checks, or the next
 * call, take.
 */
#include "WindowsTyping.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each unit a Windows edit may be typed, at the end of "…ab" with one
// character left, and an input method's units queued behind one: what the
// window does, and the text's last three units after the answer is applied.
TEST(WindowsTyping, EachTypedUnitIsOneAnswer)
{
    // 69 characters, where one more letter fits but Enter, which adds two, does not. The closing b
    // makes a deletion show: unchanged text ends in "aab", after Backspace in "aaa".
    const std::u16string text = std::u16string(68, u'a') + u"b";
    const struct {
        const char *what;
        // The second field turns 0x08 from deleting one character into deleting the word, here the
        // whole text, and leaves 0x16 a paste. The third marks a unit from an input method.
        TypedUnit typed;
        // Apply does not promise a changed text: a refused Enter is Apply too, its edit leaving
        // the text alone and carrying Refused.
        TypedAction action;
        std::u16string after;
        Telling telling;
        // Judged together with the typed unit as one commit. With room for one, c and d keep the c
        // and tell Cut, but e and U+0328 make one cluster, which goes in whole or not at all.
        std::u16string queued = {};
    } cases[] = {
        {"a letter", {u'c'}, TypedAction::Apply, u"abc", Telling::Nothing},
        {"a Polish letter", {u'ż'}, TypedAction::Apply, u"abż", Telling::Nothing},
        {"a space", {u' '}, TypedAction::Apply, u"ab ", Telling::Nothing},
        {"a no-break space", {0xA0}, TypedAction::Apply, u"ab\u00A0", Telling::Nothing},
        {"a tab, as a space", {u'\t'}, TypedAction::Apply, u"ab ", Telling::Nothing},
        {"an input method's letter", {u'c', false, true}, TypedAction::Apply, u"abc", Telling::Nothing},
        {"Enter, which needs two", {u'\r'}, TypedAction::Apply, u"aab", Telling::Refused},
        {"Ctrl+Enter", {u'\n'}, TypedAction::Apply, u"aab", Telling::Refused},
        {"Backspace", {0x08}, TypedAction::Apply, u"aaa", Telling::Nothing},
        {"Ctrl+Backspace from Windows", {0x7F}, TypedAction::Apply, u"", Telling::Nothing},
        {"Ctrl+Backspace from Wine", {0x08, true}, TypedAction::Apply, u"", Telling::Nothing},
        {"a first half waiting", {0xD83D}, TypedAction::Nothing, u"aab", Telling::Nothing},
        {"a second half alone", {0xDE00}, TypedAction::Nothing, u"aab", Telling::Nothing},
        {"Ctrl+V, the window's", {0x16}, TypedAction::Paste, u"aab", Telling::Nothing},
        {"Ctrl+V with Backspace down", {0x16, true}, TypedAction::Paste, u"aab", Telling::Nothing},
        {"Ctrl+Z, the window's", {0x1A}, TypedAction::Undo, u"aab", Telling::Nothing},
        {"Ctrl+A, the edit's", {0x01}, TypedAction::EditorsOwn, u"aab", Telling::Nothing},
        {"Ctrl+C, the edit's", {0x03}, TypedAction::EditorsOwn, u"aab", Telling::Nothing},
        {"Ctrl+X, the edit's", {0x18}, TypedAction::EditorsOwn, u"aab", Telling::Nothing},
        {"Escape", {0x1B}, TypedAction::Nothing, u"aab", Telling::Nothing},
        {"NUL", {0x00}, TypedAction::Nothing, u"aab", Telling::Nothing},
        {"Ctrl+B", {0x02}, TypedAction::Nothing, u"aab", Telling::Nothing},
        {"U+001F", {0x1F}, TypedAction::Nothing, u"aab", Telling::Nothing},
        {"U+0080", {0x80}, TypedAction::Nothing, u"aab", Telling::Nothing},
        {"U+009F", {0x9F}, TypedAction::Nothing, u"aab", Telling::Nothing},
        {"a commit of two, cut", {u'c', false, true}, TypedAction::Apply, u"abc", Telling::Cut, u"d"},
        {"a committed flag, refused whole",
         {0xD83C, false, true},
         TypedAction::Apply,
         u"aab",
         Telling::Refused,
         u"\xDDF5\U0001F1F1"},
        {"a committed letter and its accent, refused whole",
         {u'e', false, true},
         TypedAction::Apply,
         u"aab",
         Telling::Refused,
         u"\u0328"},
        {"a commit of a letter and a line break, cut",
         {u'c', false, true},
         TypedAction::Apply,
         u"abc",
         Telling::Cut,
         u"\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // New for each case: 0xD83D leaves a half waiting, which the next case's 0xDE00 would
        // complete if they shared an object.
        WindowsTyping typing;
        const TypedAnswer answer = typing.type(text, {text.size(), text.size()}, c.typed, c.queued);
        EXPECT_EQ(answer.action, c.action);
        const std::u16string after = AppliedText(text, answer.edit);
        // Ctrl+Backspace empties the text, and 0 - 3 would wrap to a huge unsigned offset, at
        // which substr throws.
        EXPECT_EQ(after.substr(after.size() < 3 ? 0 : after.size() - 3), c.after);
        EXPECT_EQ(answer.edit.telling, c.telling);
    }
}

// Units typed one a message into an empty editor, each answer applied.
TEST(WindowsTyping, APairTypedInTwoHalvesGoesInWholeAndALoneHalfNowhere)
{
    const struct {
        const char *what;
        std::u16string typed;
        std::u16string in;
    } cases[] = {
        {"plain characters one by one", u"ab", u"ab"},
        {"a pair in two halves", u"\U0001F600", u"\U0001F600"},
        {"a second half alone", u"\xDE00x", u"x"},
        {"a first half and then no second", u"\xD83Dx", u"x"},
        {"a first half and then Escape", u"\xD83D\x1B\xDE00", u""},
        {"two first halves: the later pairs", u"\xD83D\xD83D\xDE00", u"\U0001F600"},
        {"a second half after a pair", u"\U0001F600\xDE00", u"\U0001F600"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Kept for the whole sequence, because a first half waits in it, not in the text, until
        // the next unit comes.
        WindowsTyping typing;
        std::u16string text;
        for (const char16_t unit : c.typed) {
            const TypedAnswer answer = typing.type(text, {text.size(), text.size()}, {unit});
            // Applied whatever the action, so an answer of Nothing must carry an edit that leaves
            // the text as it is.
            text = AppliedText(text, answer.edit);
        }
        EXPECT_EQ(text, c.in);
    }
}

// A flag typed a unit a message at 69 characters: its first half goes in,
// and the rest, which makes a flag that does not fit, takes it back, told
// once. Any other input between the keys ends what they left: the half
// stands, and the rest is refused on its own.
TEST(WindowsTyping, AnyOtherInputEndsWhatTheKeysBeforeLeft)
{
    const std::u16string start(69, u'a');
    const std::u16string flag = u"\U0001F1F5\U0001F1F1";
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved away and back between the halves" : "typed straight on");
        WindowsTyping typing;
        std::u16string text = start;
        TextSelection caret{text.size(), text.size()};
        int bells = 0;
        for (std::size_t i = 0; i < flag.size(); ++i) {
            // By now the first pair is in. Left and Right bring the caret back to where it was, so
            // only what the object remembers can make the two runs differ.
            if (i == 2 && moved) {
                for (const EditKey key : {EditKey::Left, EditKey::Right})
                    caret = typing.answer(text, caret, {InputWay::Key, {}, key}).selection;
            }
            const TypedAnswer answer = typing.type(text, caret, {flag[i]});
            // Units 0 and 2 are first halves, which wait; units 1 and 3 complete a pair.
            ASSERT_EQ(answer.action, i % 2 ? TypedAction::Apply : TypedAction::Nothing);
            if (answer.action != TypedAction::Apply)
                continue;
            text = AppliedText(text, answer.edit);
            caret = answer.edit.selection;
            bells += answer.edit.rings();
        }
        // Straight on, the second pair takes the first back out; after the move, only the second
        // is refused. Either way one bell rings.
        EXPECT_EQ(text, moved ? start + u"\U0001F1F5" : start);
        EXPECT_EQ(bells, 1);
    }
}

} // namespace
