#include "EditorModel.h"

#include "ControlCharacterCases.h"
#include "ConvertLineBreaks.h"
#include "StatusLength.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::u16string Flag = u"\U0001F1F5\U0001F1F1"; // two regional indicators, one flag
const std::u16string RegionalP = u"\U0001F1F5";
const std::u16string RegionalL = u"\U0001F1F1";

std::u16string repeated(char16_t c, int count) { return std::u16string(std::size_t(count), c); }

// The status text an editor of `form` holding `text` copies.
std::u16string statusOf(const std::u16string &text, LineBreakForm form)
{
    std::u16string status = text;
    if (form == LineBreakForm::ParagraphSeparator)
        for (char16_t &c : status)
            if (c == 0x2029)
                c = u'\n';
    return ConvertLineBreaks(status);
}

TEST(EditorModel, EveryWayInDecidesControlCharactersAlike)
{
    const InputWay ways[] = {InputWay::Typed,        InputWay::Paste,    InputWay::Drop, InputWay::InputMethod,
                             InputWay::OtherProgram, InputWay::WholeText};
    const auto cases = ReadControlCharacterCases();
    ASSERT_FALSE(cases.empty());
    for (const LineBreakForm form : {LineBreakForm::CrLf, LineBreakForm::ParagraphSeparator}) {
        for (const InputWay way : ways) {
            for (const ControlCharacterCase &c : cases) {
                SCOPED_TRACE(c.name + " way " + std::to_string(int(way)) + " form " + std::to_string(int(form)));
                const EditAnswer answer = AnswerInput(u"", {}, {way, c.offered}, form);
                const std::u16string text = AppliedText(u"", answer);
                EXPECT_EQ(statusOf(text, form), c.status);
                EXPECT_EQ(StatusRemaining(text), c.remaining);
                EXPECT_EQ(answer.remaining, c.remaining);
                // Dropped characters are no cut: nothing is told.
                EXPECT_EQ(answer.telling, Telling::Nothing);
            }
        }
    }
}

// Cuts and refusals: what goes in, and what the user is told, word for word.
TEST(EditorModel, WhatDoesNotGoInWholeIsTold)
{
    const std::u16string full = repeated(u'x', 70);
    const std::u16string all69 = repeated(u'x', 69);
    const struct {
        const char *name;
        std::u16string text;
        TextSelection selection;
        InputWay way;
        std::u16string incoming;
        std::u16string after;
        Telling telling;
        std::u16string description;
    } cases[] = {
        {"a long paste is cut to the limit", u"", {}, InputWay::Paste, repeated(u'y', 95), repeated(u'y', 70), Telling::Cut,
         u"Wstawiono 70 z 95 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        {"a long commit is cut the same", u"", {}, InputWay::InputMethod, repeated(u'y', 95), repeated(u'y', 70),
         Telling::Cut, u"Wstawiono 70 z 95 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        {"a whole text set by a program is cut", u"abc", {1, 1}, InputWay::WholeText, repeated(u'y', 95),
         repeated(u'y', 70), Telling::Cut, u"Wstawiono 70 z 95 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        {"a flag pasted with one left is refused and named", all69, {69, 69}, InputWay::Paste, Flag, all69,
         Telling::Refused, u"Wstawiono 0 z 2 znaków. Osiągnięto limit 70 znaków. Został 1 znak, a „" + Flag
             + u"” liczy się za 2 znaki."},
        {"a flag committed with one left is refused", all69, {69, 69}, InputWay::InputMethod, Flag, all69,
         Telling::Refused, u"Wstawiono 0 z 2 znaków. Osiągnięto limit 70 znaków. Został 1 znak, a „" + Flag
             + u"” liczy się za 2 znaki."},
        {"a cut before a flag names the flag", repeated(u'x', 67), {67, 67}, InputWay::Paste, u"ab" + Flag,
         repeated(u'x', 67) + u"ab", Telling::Cut, u"Wstawiono 2 z 4 znaków. Osiągnięto limit 70 znaków. Został 1 znak, a „"
             + Flag + u"” liczy się za 2 znaki."},
        {"enter with one left names the line break", all69, {69, 69}, InputWay::Enter, u"", all69, Telling::Refused,
         u"Osiągnięto limit 70 znaków. Został 1 znak, a nowy wiersz liczy się za dwa."},
        {"a letter typed at the limit", full, {70, 70}, InputWay::Typed, u"a", full, Telling::Refused,
         u"Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        {"a paste cut before a line break names it", repeated(u'x', 67), {0, 0}, InputWay::Paste, u"ab\r\ncd",
         u"ab" + repeated(u'x', 67), Telling::Cut,
         u"Wstawiono 2 z 6 znaków. Osiągnięto limit 70 znaków. Został 1 znak, a nowy wiersz liczy się za dwa."},
        {"one character refused by a paste", full, {3, 3}, InputWay::Paste, u"z", full, Telling::Refused,
         u"Wstawiono 0 z 1 znaku. Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        {"a paste over a selection has the selection's room", full, {65, 70}, InputWay::Paste, repeated(u'y', 10),
         repeated(u'x', 65) + repeated(u'y', 5), Telling::Cut,
         u"Wstawiono 5 z 10 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        {"a refused paste leaves the selection", full, {0, 1}, InputWay::Paste, u"\n", full, Telling::Refused,
         u"Wstawiono 0 z 2 znaków. Osiągnięto limit 70 znaków. Został 1 znak, a nowy wiersz liczy się za dwa."},
        {"nothing but controls pasted is refused", u"ab", {2, 2}, InputWay::Paste, u"\x01\x1b", u"ab", Telling::Refused,
         u"Nie wstawiono niczego: tekst zawiera same niewidoczne znaki sterujące."},
        {"a control key typed is nothing", u"ab", {2, 2}, InputWay::Typed, u"\x1b", u"ab", Telling::Nothing, u""},
        {"a text over the limit takes nothing more", repeated(u'x', 75), {75, 75}, InputWay::OtherProgram, u"z",
         repeated(u'x', 75), Telling::Refused, u"Wstawiono 0 z 1 znaku. Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        {"what fits goes in untold", u"ab", {1, 1}, InputWay::Drop, u"\x07xy\tz", u"axy zb", Telling::Nothing, u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const EditAnswer answer = AnswerInput(c.text, c.selection, {c.way, c.incoming}, LineBreakForm::CrLf);
        EXPECT_EQ(AppliedText(c.text, answer), c.after);
        EXPECT_EQ(answer.telling, c.telling);
        EXPECT_EQ(answer.rings(), c.telling != Telling::Nothing);
        EXPECT_EQ(answer.description, c.description);
        if (c.telling == Telling::Refused) {
            EXPECT_EQ(answer.selection, c.selection);
        }
        EXPECT_GE(StatusRemaining(AppliedText(c.text, answer)), std::min(0, StatusRemaining(c.text)));
    }
}

// A clipboard whose owner never hands its text over: nothing goes in, the
// selection stays, and the user is told why, as of a refusal.
TEST(EditorModel, APasteWhoseClipboardNeverAnswersIsToldAsRefused)
{
    const EditAnswer answer = AnswerUnansweredPaste(u"abc", {3, 1});
    EXPECT_EQ(AppliedText(u"abc", answer), u"abc");
    EXPECT_EQ(answer.selection, (TextSelection{3, 1}));
    EXPECT_EQ(answer.telling, Telling::Refused);
    EXPECT_TRUE(answer.rings());
    EXPECT_EQ(answer.remaining, 67);
    EXPECT_EQ(answer.description, u"Nie wklejono niczego: program, który trzyma schowek, nie podał tekstu w porę.");
}

TEST(EditorModel, TheEditComesInTheEditorsOwnForm)
{
    const struct {
        LineBreakForm form;
        std::u16string lineBreak;
    } forms[] = {{LineBreakForm::CrLf, u"\r\n"}, {LineBreakForm::ParagraphSeparator, u"\u2029"}};
    for (const auto &f : forms) {
        const std::u16string text = u"ab" + f.lineBreak + u"cd";
        const EditAnswer enter = AnswerInput(text, {1, 1}, {InputWay::Enter, u""}, f.form);
        EXPECT_EQ(enter.replaced, (TextRange{1, 1}));
        EXPECT_EQ(enter.replacement, f.lineBreak);
        EXPECT_EQ(enter.selection, (TextSelection{1 + f.lineBreak.size(), 1 + f.lineBreak.size()}));

        const EditAnswer paste = AnswerInput(text, {0, 2}, {InputWay::Paste, u"x\r\ny\u2028z"}, f.form);
        EXPECT_EQ(AppliedText(text, paste), u"x" + f.lineBreak + u"y" + f.lineBreak + u"z" + f.lineBreak + u"cd");
        EXPECT_EQ(paste.selection.caret, 3 + 2 * f.lineBreak.size());

        // Backspace after a line break takes the whole of it.
        const std::size_t afterBreak = 2 + f.lineBreak.size();
        const EditAnswer back = AnswerInput(text, {afterBreak, afterBreak}, {InputWay::Key, u"", EditKey::Backspace}, f.form);
        EXPECT_EQ(AppliedText(text, back), u"abcd");
        EXPECT_EQ(back.selection, (TextSelection{2, 2}));
    }
}

TEST(EditorModel, TheLineBeforeTheCaretJoinsWhatGoesIn)
{
    // Half a flag stands before the caret with one character left: the
    // other half completes it, and the next is cut off. After a line break
    // nothing stands before: the two halves pasted are one flag, which does
    // not fit in one.
    for (const auto &[form, lineBreak] : {std::pair{LineBreakForm::CrLf, std::u16string(u"\r\n")},
                                          std::pair{LineBreakForm::ParagraphSeparator, std::u16string(u"\u2029")}}) {
        const std::u16string halfFlag = repeated(u'x', 66) + lineBreak + RegionalP;
        const EditAnswer joined = AnswerInput(halfFlag, {halfFlag.size(), halfFlag.size()},
                                              {InputWay::Paste, RegionalL + RegionalL}, form);
        EXPECT_EQ(AppliedText(halfFlag, joined), halfFlag + RegionalL);
        EXPECT_EQ(joined.telling, Telling::Cut);

        const std::u16string lineStart = repeated(u'x', 67) + lineBreak;
        const EditAnswer alone = AnswerInput(lineStart, {lineStart.size(), lineStart.size()},
                                             {InputWay::Paste, RegionalL + RegionalL}, form);
        EXPECT_EQ(alone.telling, Telling::Refused);
        EXPECT_EQ(alone.leftOut, LeftOut::Cluster);
    }
}

TEST(EditorModel, AWholeTextOfNothingEmptiesTheEditor)
{
    const EditAnswer emptied = AnswerInput(u"abc", {3, 3}, {InputWay::WholeText, u""}, LineBreakForm::CrLf);
    EXPECT_EQ(AppliedText(u"abc", emptied), u"");
    EXPECT_EQ(emptied.telling, Telling::Nothing);
    EXPECT_EQ(emptied.remaining, 70);
}

} // namespace
