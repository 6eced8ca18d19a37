#include "EditorInput.h"

#include "StatusLength.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ActionForTyped, NoControlCharacterGoesIn)
{
    const struct {
        char16_t typed;
        TypedAction action;
    } cases[] = {
        {u'a', TypedAction::Insert},
        {u'ż', TypedAction::Insert},
        {u' ', TypedAction::Insert},
        {u'\r', TypedAction::Insert},   // Enter
        {u'\n', TypedAction::Insert},   // Ctrl+Enter
        {u'\t', TypedAction::Insert},
        {0x08, TypedAction::Backspace},
        {0x7F, TypedAction::WordBackspace}, // Ctrl+Backspace, which the edit control would insert
        {0x16, TypedAction::Paste},
        {0x1A, TypedAction::Undo},
        {0x01, TypedAction::EditorsOwn}, // Ctrl+A
        {0x03, TypedAction::EditorsOwn}, // Ctrl+C
        {0x18, TypedAction::EditorsOwn}, // Ctrl+X
        {0x1B, TypedAction::Ignore},     // Escape
        {0x00, TypedAction::Ignore},
        {0x02, TypedAction::Ignore},
        {0x1F, TypedAction::Ignore},
        {0x80, TypedAction::Ignore},
        {0x9F, TypedAction::Ignore},
        {0xA0, TypedAction::Insert},
        {0x200B, TypedAction::Insert},
        {0xD83D, TypedAction::Insert}, // a half, which TypedCharacters pairs
    };
    for (const auto &c : cases)
        EXPECT_EQ(ActionForTyped(c.typed), c.action) << int(c.typed);
    // Ctrl+Backspace as a Backspace with the Backspace key down under Ctrl;
    // nothing else changes with it.
    EXPECT_EQ(ActionForTyped(0x08, true), TypedAction::WordBackspace);
    EXPECT_EQ(ActionForTyped(0x7F, true), TypedAction::WordBackspace);
    EXPECT_EQ(ActionForTyped(u'a', true), TypedAction::Insert);
    EXPECT_EQ(ActionForTyped(0x16, true), TypedAction::Paste);
}

// Units already queued behind a typed one are judged with it only when they
// are text: Enter, Tab and the keys that do something else are steps of
// their own.
TEST(JoinsTypedText, OnlyTextJoinsTheUnitsBeforeIt)
{
    const struct {
        char16_t typed;
        bool joins;
    } cases[] = {
        {u'a', true}, {u'ż', true}, {u' ', true}, {0xA0, true}, {0x200D, true},
        {0xD83D, true}, {0xDE00, true}, // halves, which TypedCharacters pairs
        {u'\r', false}, {u'\n', false}, {u'\t', false}, {0x08, false}, {0x7F, false},
        {0x16, false}, {0x1B, false}, {0x85, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JoinsTypedText(c.typed), c.joins) << int(c.typed);
}

// What the Windows editor (and its fuzzer) asks the model for a typed unit:
// applied to "ab|", the caret at its end, with one character left.
TEST(RequestForTyped, EachTypedActionIsOneAnswerOfTheModel)
{
    const std::u16string text = std::u16string(68, u'a') + u"b";
    const struct {
        const char *what;
        TypedAction action;
        std::u16string typed;
        InputWay way;
        bool asks;
        std::u16string after; // the text's last three units after the answer
        Telling telling;
    } cases[] = {
        {"a letter", TypedAction::Insert, u"c", InputWay::Typed, true, u"abc", Telling::Nothing},
        {"Enter, which needs two", TypedAction::Insert, u"\r", InputWay::Typed, true, u"aab", Telling::Refused},
        {"Ctrl+Enter", TypedAction::Insert, u"\n", InputWay::Typed, true, u"aab", Telling::Refused},
        {"a commit of two, cut", TypedAction::Insert, u"cd", InputWay::InputMethod, true, u"abc", Telling::Cut},
        {"a flag, refused whole", TypedAction::Insert, u"\U0001F1F5\U0001F1F1", InputWay::InputMethod, true, u"aab",
         Telling::Refused},
        {"a first half waiting", TypedAction::Insert, u"", InputWay::Typed, false, u"aab", Telling::Nothing},
        {"Backspace", TypedAction::Backspace, u"", InputWay::Typed, true, u"aaa", Telling::Nothing},
        {"Ctrl+Backspace", TypedAction::WordBackspace, u"", InputWay::Typed, true, u"", Telling::Nothing},
        {"Ctrl+V, the window's", TypedAction::Paste, u"", InputWay::Typed, false, u"aab", Telling::Nothing},
        {"Ctrl+Z, the window's", TypedAction::Undo, u"", InputWay::Typed, false, u"aab", Telling::Nothing},
        {"Ctrl+A, the edit's", TypedAction::EditorsOwn, u"", InputWay::Typed, false, u"aab", Telling::Nothing},
        {"Escape", TypedAction::Ignore, u"", InputWay::Typed, false, u"aab", Telling::Nothing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto request = RequestForTyped(c.action, c.typed, c.way);
        ASSERT_EQ(request.has_value(), c.asks);
        if (!request)
            continue;
        const EditAnswer answer = AnswerInput(text, {text.size(), text.size()}, *request, LineBreakForm::CrLf);
        const std::u16string after = AppliedText(text, answer);
        EXPECT_EQ(after.substr(after.size() < 3 ? 0 : after.size() - 3), c.after);
        EXPECT_EQ(answer.telling, c.telling);
    }
}

TEST(TypedCharacters, APairTypedInTwoHalvesGoesInWholeAndALoneHalfNowhere)
{
    const struct {
        const char *what;
        std::u16string typed;
        std::u16string in; // what went in, each unit's share in turn
    } cases[] = {
        {"plain characters one by one", u"ab", u"ab"},
        {"a pair in two halves", u"\U0001F600", u"\U0001F600"},
        {"a second half alone", u"\xDE00x", u"x"},
        {"a first half and then no second", u"\xD83Dx", u"x"},
        {"two first halves: the later pairs", u"\xD83D\xD83D\xDE00", u"\U0001F600"},
        {"a second half after a pair", u"\U0001F600\xDE00", u"\U0001F600"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TypedCharacters typed;
        std::u16string in;
        for (const char16_t unit : c.typed)
            in += typed.take(unit);
        EXPECT_EQ(in, c.in);
    }
}

} // namespace
