#include "EditorModel.h"

#include "ControlCharacterCases.h"
#include "ConvertLineBreaks.h"
#include "StatusLength.h"
#include "Surrogates.h"
#include "WindowsTyping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::u16string Flag = u"\U0001F1F5\U0001F1F1"; // two regional indicators, one flag
const std::u16string RegionalP = u"\U0001F1F5";
const std::u16string RegionalL = u"\U0001F1F1";

std::u16string repeated(char16_t c, int count)
{
    return std::u16string(std::size_t(count), c);
}

std::u16string repeated(std::u16string_view text, int count)
{
    std::u16string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

TEST(EditorModel, EveryWayInDecidesControlCharactersAlike)
{
    const InputWay ways[] = {InputWay::Typed,       InputWay::Paste,        InputWay::Drop,
                             InputWay::InputMethod, InputWay::OtherProgram, InputWay::WholeText};
    const auto cases = ReadControlCharacterCases();
    ASSERT_FALSE(cases.empty());
    for (const LineBreakForm form : {LineBreakForm::CrLf, LineBreakForm::ParagraphSeparator}) {
        for (const InputWay way : ways) {
            for (const ControlCharacterCase &c : cases) {
                SCOPED_TRACE(c.name + " way " + std::to_string(int(way)) + " form " + std::to_string(int(form)));
                const EditAnswer answer = AnswerInput(u"", {}, {way, c.offered}, form);
                const std::u16string text = AppliedText(u"", answer);
                EXPECT_EQ(ConvertLineBreaks(StatusTextOf(text, form)), c.status);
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
        {"a long paste is cut to the limit",
         u"",
         {},
         InputWay::Paste,
         repeated(u'y', 95),
         repeated(u'y', 70),
         Telling::Cut,
         u"Wstawiono 70 z 95 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        {"a long commit is cut the same",
         u"",
         {},
         InputWay::InputMethod,
         repeated(u'y', 95),
         repeated(u'y', 70),
         Telling::Cut,
         u"Wstawiono 70 z 95 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        {"a whole text set by a program is cut",
         u"abc",
         {1, 1},
         InputWay::WholeText,
         repeated(u'y', 95),
         repeated(u'y', 70),
         Telling::Cut,
         u"Wstawiono 70 z 95 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        {"a flag pasted with one left is refused and named",
         all69,
         {69, 69},
         InputWay::Paste,
         Flag,
         all69,
         Telling::Refused,
         u"Wstawiono 0 z 2 znaków. Osiągnięto limit 70 znaków. Został 1 znak, a „" + Flag + u"” liczy się za 2 znaki."},
        {"a flag committed with one left is refused",
         all69,
         {69, 69},
         InputWay::InputMethod,
         Flag,
         all69,
         Telling::Refused,
         u"Wstawiono 0 z 2 znaków. Osiągnięto limit 70 znaków. Został 1 znak, a „" + Flag + u"” liczy się za 2 znaki."},
        {"a cut before a flag names the flag",
         repeated(u'x', 67),
         {67, 67},
         InputWay::Paste,
         u"ab" + Flag,
         repeated(u'x', 67) + u"ab",
         Telling::Cut,
         u"Wstawiono 2 z 4 znaków. Osiągnięto limit 70 znaków. Został 1 znak, a „" + Flag + u"” liczy się za 2 znaki."},
        {"enter with one left names the line break",
         all69,
         {69, 69},
         InputWay::Enter,
         u"",
         all69,
         Telling::Refused,
         u"Osiągnięto limit 70 znaków. Został 1 znak, a nowy wiersz liczy się za dwa."},
        {"a letter typed at the limit",
         full,
         {70, 70},
         InputWay::Typed,
         u"a",
         full,
         Telling::Refused,
         u"Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        {"a paste cut before a line break names it",
         repeated(u'x', 67),
         {0, 0},
         InputWay::Paste,
         u"ab\r\ncd",
         u"ab" + repeated(u'x', 67),
         Telling::Cut,
         u"Wstawiono 2 z 6 znaków. Osiągnięto limit 70 znaków. Został 1 znak, a nowy wiersz liczy się za dwa."},
        {"one character refused by a paste",
         full,
         {3, 3},
         InputWay::Paste,
         u"z",
         full,
         Telling::Refused,
         u"Wstawiono 0 z 1 znaku. Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        {"a paste over a selection has the selection's room",
         full,
         {65, 70},
         InputWay::Paste,
         repeated(u'y', 10),
         repeated(u'x', 65) + repeated(u'y', 5),
         Telling::Cut,
         u"Wstawiono 5 z 10 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        {"a refused paste leaves the selection",
         full,
         {0, 1},
         InputWay::Paste,
         u"\n",
         full,
         Telling::Refused,
         u"Wstawiono 0 z 2 znaków. Osiągnięto limit 70 znaków. Został 1 znak, a nowy wiersz liczy się za dwa."},
        {"nothing but controls pasted is refused",
         u"ab",
         {2, 2},
         InputWay::Paste,
         u"\x01\x1b",
         u"ab",
         Telling::Refused,
         u"Nie wstawiono niczego: tekst zawiera same niewidoczne znaki sterujące."},
        {"a control key typed is nothing", u"ab", {2, 2}, InputWay::Typed, u"\x1b", u"ab", Telling::Nothing, u""},
        {"a text over the limit takes nothing more",
         repeated(u'x', 75),
         {75, 75},
         InputWay::OtherProgram,
         u"z",
         repeated(u'x', 75),
         Telling::Refused,
         u"Wstawiono 0 z 1 znaku. Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        {"what fits goes in untold", u"ab", {1, 1}, InputWay::Drop, u"\x07xy\tz", u"axy zb", Telling::Nothing, u""},
        // Each line break costs two: of 40 pasted, 35 fill an empty status,
        // and 34 go in beside one letter, the last one left out.
        {"forty line breaks pasted, thirty-five go in",
         u"",
         {},
         InputWay::Paste,
         repeated(u'\n', 40),
         repeated(u"\r\n", 35),
         Telling::Cut,
         u"Wstawiono 70 z 80 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        {"forty line breaks pasted after a letter, thirty-four go in",
         u"a",
         {1, 1},
         InputWay::Paste,
         repeated(u"\r\n", 40),
         u"a" + repeated(u"\r\n", 34),
         Telling::Cut,
         u"Wstawiono 68 z 80 znaków. Osiągnięto limit 70 znaków. Został 1 znak, a nowy wiersz liczy się za dwa."},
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
        const EditAnswer back = AnswerInput(text, {afterBreak, afterBreak}, {InputWay::Key, u"", EditKey::Backspace},
                                            f.form);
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

// How the keys for one character reach an editor: each code point its own
// key (X, xdotool), each UTF-16 unit its own key (Windows' SendInput, a
// surrogate pair as two WM_CHAR), all of them gathered into one answer
// (queued together, or one commit of an input method), or in two batches
// (two commits, or key texts of several code points).
enum class Pace { CodePoints, Units, Gathered, TwoBatches };

const char *nameOf(Pace pace)
{
    switch (pace) {
    case Pace::CodePoints:
        return "a code point a key";
    case Pace::Units:
        return "a UTF-16 unit a key";
    case Pace::Gathered:
        return "gathered";
    case Pace::TwoBatches:
        return "in two batches";
    }
    return "";
}

// The keys `typed` comes in at `pace`: each the units of one key event.
std::vector<std::u16string> keysOf(const std::u16string &typed, Pace pace)
{
    std::vector<std::u16string> keys;
    switch (pace) {
    case Pace::CodePoints:
        for (std::size_t i = 0; i < typed.size(); i += IsSurrogatePairAt(typed, i) ? 2 : 1)
            keys.push_back(typed.substr(i, IsSurrogatePairAt(typed, i) ? 2 : 1));
        break;
    case Pace::Units:
        for (const char16_t unit : typed)
            keys.emplace_back(1, unit);
        break;
    case Pace::Gathered:
        keys.push_back(typed);
        break;
    case Pace::TwoBatches: {
        // Between code points, the middle one ending the first batch.
        std::size_t half = typed.size() / 2;
        if (half > 0 && IsSurrogatePairAt(typed, half - 1))
            ++half;
        keys.push_back(typed.substr(0, half));
        keys.push_back(typed.substr(half));
        break;
    }
    }
    return keys;
}

// An editor's text and selection, and what it heard of what it was told.
struct TypingEditor {
    std::u16string text;
    TextSelection selection;
    // A key of one unit comes as the Windows editor gets it, its surrogate
    // halves paired there; a key of more as the Qt editor gets it.
    WindowsTyping typing;
    int bells = 0;
    std::u16string description;

    void type(const std::u16string &key)
    {
        EditAnswer answer;
        if (key.size() == 1) {
            TypedAnswer typed = typing.type(text, selection, {key[0]});
            if (typed.action != TypedAction::Apply)
                return;
            answer = std::move(typed.edit);
        } else {
            answer = typing.answer(text, selection, {InputWay::Typed, key});
        }
        text = AppliedText(text, answer);
        selection = answer.selection;
        bells += answer.rings() ? 1 : 0;
        if (answer.tells())
            description = answer.description;
    }
};

// A character typed key by key goes in whole or not at all, whatever the
// pace: a key that joins the cluster before the caret into one that does not
// fit takes back what the keys before put in of it, the keys after it are
// refused with it, the user hears one bell, and the description names the
// whole character. Nothing typed before it is lost.
TEST(EditorModel, ACharacterTypedKeyByKeyGoesInWholeOrNotAtAll)
{
    const std::u16string family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"; // five code points
    const std::u16string thumb = u"\U0001F44D\U0001F3FD";                        // thumbs up, skin tone
    const std::u16string e = u"e\u0301";                                         // e and a combining acute
    const auto told = [](const std::u16string &remaining, const std::u16string &named, const std::u16string &count) {
        return u"Osiągnięto limit 70 znaków. " + remaining + u", a „" + named + u"” liczy się za " + count + u".";
    };
    const std::u16string full = u"Osiągnięto limit 70 znaków. Zostało 0 znaków.";
    const struct {
        const char *name;
        std::u16string typedFirst; // typed a code point a key before the character
        std::u16string typed;      // the character, at each pace
        std::u16string typedAfter; // typed a code point a key after it
        std::u16string after;
        int bells;
        std::u16string description;
    } cases[] = {
        {"a flag at 67", repeated(u'a', 67), Flag, u"", repeated(u'a', 67) + Flag, 0, u""},
        {"a flag at 68", repeated(u'a', 68), Flag, u"", repeated(u'a', 68) + Flag, 0, u""},
        {"a flag at 69", repeated(u'a', 69), Flag, u"", repeated(u'a', 69), 1,
         told(u"Został 1 znak", Flag, u"2 znaki")},
        {"a flag at 70", repeated(u'a', 70), Flag, u"", repeated(u'a', 70), 1, full},
        {"a skin-toned thumb at 68", repeated(u'a', 68), thumb, u"", repeated(u'a', 68) + thumb, 0, u""},
        {"a skin-toned thumb at 69", repeated(u'a', 69), thumb, u"", repeated(u'a', 69), 1,
         told(u"Został 1 znak", thumb, u"2 znaki")},
        {"a skin-toned thumb at 70", repeated(u'a', 70), thumb, u"", repeated(u'a', 70), 1, full},
        {"a family at 65", repeated(u'a', 65), family, u"", repeated(u'a', 65) + family, 0, u""},
        {"a family at 66", repeated(u'a', 66), family, u"", repeated(u'a', 66), 1,
         told(u"Zostały 4 znaki", family, u"5 znaków")},
        {"a family at 67", repeated(u'a', 67), family, u"", repeated(u'a', 67), 1,
         told(u"Zostały 3 znaki", family, u"5 znaków")},
        {"a family at 68", repeated(u'a', 68), family, u"", repeated(u'a', 68), 1,
         told(u"Zostały 2 znaki", family, u"5 znaków")},
        {"a family at 69", repeated(u'a', 69), family, u"", repeated(u'a', 69), 1,
         told(u"Został 1 znak", family, u"5 znaków")},
        {"a family at 70", repeated(u'a', 70), family, u"", repeated(u'a', 70), 1, full},
        {"a letter and its accent at 69", repeated(u'a', 69), e, u"", repeated(u'a', 69), 1,
         told(u"Został 1 znak", e, u"2 znaki")},
        {"a letter and its accent at 68", repeated(u'a', 68), e, u"", repeated(u'a', 68) + e, 0, u""},
        // The keys after the refused character are judged afresh.
        {"a letter after a refused family", repeated(u'a', 68), family, u"x", repeated(u'a', 68) + u"x", 1,
         told(u"Zostały 2 znaki", family, u"5 znaków")},
        {"a flag after a refused flag", repeated(u'a', 69), Flag, Flag, repeated(u'a', 69), 2,
         told(u"Został 1 znak", Flag, u"2 znaki")},
        {"a flag after a flag and a refused one", repeated(u'a', 67) + Flag, Flag, Flag, repeated(u'a', 67) + Flag, 2,
         told(u"Został 1 znak", Flag, u"2 znaki")},
    };
    for (const auto &c : cases) {
        for (const Pace pace : {Pace::CodePoints, Pace::Units, Pace::Gathered, Pace::TwoBatches}) {
            SCOPED_TRACE(std::string(c.name) + ", " + nameOf(pace));
            TypingEditor editor;
            for (const std::u16string &key : keysOf(c.typedFirst, Pace::CodePoints))
                editor.type(key);
            ASSERT_EQ(editor.text, c.typedFirst);
            for (const std::u16string &key : keysOf(c.typed, pace))
                editor.type(key);
            for (const std::u16string &key : keysOf(c.typedAfter, Pace::CodePoints))
                editor.type(key);
            EXPECT_EQ(editor.text, c.after);
            EXPECT_EQ(editor.selection, (TextSelection{c.after.size(), c.after.size()}));
            EXPECT_EQ(editor.bells, c.bells);
            EXPECT_EQ(editor.description, c.description);
        }
    }
}

// What the keys before left counts only where they left it: what stood in
// the text before them stays, and the key after another change is judged
// alone.
TEST(EditorModel, OnlyWhatTheKeysBeforePutInIsTakenBack)
{
    const std::u16string thumb = u"\U0001F44D";
    const std::u16string tone = u"\U0001F3FD";
    // A thumb that was there before (set by a program, pasted) keeps its
    // place: the tone alone is refused.
    TypingEditor set;
    set.text = repeated(u'a', 69) + thumb;
    set.selection = {71, 71};
    set.type(tone);
    EXPECT_EQ(set.text, repeated(u'a', 69) + thumb);
    EXPECT_EQ(set.bells, 1);
    EXPECT_EQ(set.description, u"Osiągnięto limit 70 znaków. Zostało 0 znaków.");

    // Typed, then the caret moved away and the text changed: the same.
    TypingEditor moved;
    for (const std::u16string &key : keysOf(repeated(u'a', 69) + thumb, Pace::CodePoints))
        moved.type(key);
    moved.selection = {0, 0};
    moved.type(u"b");
    EXPECT_EQ(moved.bells, 1); // at the limit
    moved.selection = {71, 71};
    moved.type(tone);
    EXPECT_EQ(moved.text, repeated(u'a', 69) + thumb);
    EXPECT_EQ(moved.bells, 2);

    // A mark typed after a letter refused at the limit goes with that
    // letter, refused with it, and takes nothing back of the letter before
    // the caret.
    TypingEditor letters;
    for (const std::u16string &key : keysOf(repeated(u'a', 70) + u"b\u0301", Pace::CodePoints))
        letters.type(key);
    EXPECT_EQ(letters.text, repeated(u'a', 70));
    EXPECT_EQ(letters.bells, 1);
    EXPECT_EQ(letters.description, u"Osiągnięto limit 70 znaków. Zostało 0 znaków.");
}

TEST(EditorModel, AWholeTextOfNothingEmptiesTheEditor)
{
    const EditAnswer emptied = AnswerInput(u"abc", {3, 3}, {InputWay::WholeText, u""}, LineBreakForm::CrLf);
    EXPECT_EQ(AppliedText(u"abc", emptied), u"");
    EXPECT_EQ(emptied.telling, Telling::Nothing);
    EXPECT_EQ(emptied.remaining, 70);
}

// A change seen only once made (the editor's own undo, a tool's edit):
// whether it stands, and the text the model allows in its place, which the
// editor makes instead: what fits of it is kept, and told.
TEST(EditorModel, AChangeMadePastTheModelStandsOnlyWithinTheRules)
{
    const std::u16string full = repeated(u'x', 70);
    const std::u16string smile = u"\U0001F600";
    const std::u16string grin = u"\U0001F601";
    const std::u16string cut = u"Wstawiono 70 z 75 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków.";
    const struct {
        const char *name;
        std::u16string before;
        std::u16string after;
        bool stands;
        std::u16string allowed;
        std::u16string told;
    } cases[] = {
        {"a deletion stands", u"abc", u"ac", true, u"ac", u""},
        {"an undo back to a full status stands", repeated(u'x', 69), full, true, full, u""},
        {"an undo bringing back a line break that fits stands", repeated(u'x', 68), repeated(u'x', 68) + u"\r\n", true,
         repeated(u'x', 68) + u"\r\n", u""},
        {"an undo past the limit does not", full, full + u"x", false, full,
         u"Wstawiono 0 z 1 znaku. Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        {"an undo bringing back a line break with one left does not", repeated(u'x', 69), repeated(u'x', 69) + u"\r\n",
         false, repeated(u'x', 69),
         u"Wstawiono 0 z 2 znaków. Osiągnięto limit 70 znaków. Został 1 znak, a nowy wiersz liczy się za dwa."},
        {"an undo of 75 where 70 fit keeps 70", u"", repeated(u'y', 75), false, repeated(u'y', 70), cut},
        {"an undo of 75 beside what stays keeps what fits", u"ab", u"a" + repeated(u'y', 75) + u"b", false,
         u"a" + repeated(u'y', 68) + u"b", u"Wstawiono 68 z 75 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        {"a control character put in is left out", u"ab", u"a\x07zb", false, u"azb", u""},
        {"one emoji for another stands", u"a" + smile, u"a" + grin, true, u"a" + grin, u""},
        {"a line break beside a line break stands", u"a\r\nb", u"a\r\n\r\nb", true, u"a\r\n\r\nb", u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const EditAnswer answer = AnswerChangeMade(c.before, c.after, LineBreakForm::CrLf);
        EXPECT_EQ(StandsAsMade(c.before, c.after, answer), c.stands);
        EXPECT_EQ(AppliedText(c.before, answer), c.allowed);
        EXPECT_EQ(answer.description, c.told);
    }
    // Where the editor says it changed: a paragraph separator typed into "ab".
    const EditAnswer typed = AnswerChangeMade(u"ab", u"a\u2029b", {1, 1}, LineBreakForm::ParagraphSeparator);
    EXPECT_EQ(AppliedText(u"ab", typed), u"a\u2029b");
    EXPECT_FALSE(typed.rings());
}

// A drop cut to fit is a copy, so its source keeps its text; a source that
// only moves is refused then, as is a drop of which nothing goes in.
TEST(EditorModel, ACutDropIsACopyOrRefused)
{
    const struct {
        Telling telling;
        bool move;
        bool copyAllowed;
        DropTaking taking;
    } cases[] = {
        {Telling::Nothing, true, false, DropTaking::AsOffered}, {Telling::Nothing, false, true, DropTaking::AsOffered},
        {Telling::Cut, false, true, DropTaking::AsOffered},     {Telling::Cut, true, true, DropTaking::AsCopy},
        {Telling::Cut, true, false, DropTaking::Refused},       {Telling::Refused, false, true, DropTaking::Refused},
        {Telling::Refused, true, true, DropTaking::Refused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.telling)) + (c.move ? " move" : " copy")
                     + (c.copyAllowed ? ", copy allowed" : ""));
        EXPECT_EQ(TakeDrop(c.telling, c.move, c.copyAllowed), c.taking);
    }
    // Let go at 5 with 1 to 3 selected: beside the selection, unless it moves
    // the selection itself, whose room it then has.
    EXPECT_EQ(DropPlace({1, 3}, 5, false), (TextSelection{5, 5}));
    EXPECT_EQ(DropPlace({1, 3}, 5, true), (TextSelection{1, 3}));
}

} // namespace

TEST(EditorModel, TheStatusTextJoinsAnEditorsLinesByCrLf)
{
    EXPECT_EQ(StatusTextOf(u"ab\u2029\u2029c\u2028d", LineBreakForm::ParagraphSeparator), u"ab\r\n\r\nc\u2028d");
    EXPECT_EQ(StatusTextOf(u"ab\r\nc", LineBreakForm::CrLf), u"ab\r\nc");
}

TEST(EditorModel, WhereAnEditorSaysItChangedIsHeldToTheText)
{
    const struct {
        const char *what;
        std::u16string before;
        std::u16string after;
        ReportedChange change;
        TextRange replaced;
        std::u16string replacement;
    } cases[] = {
        {"as said", u"abc", u"abXc", {2, 0, 1}, {2, 2}, u"X"},
        // Qt counts its document's closing paragraph separator.
        {"counted past the end", u"ab", u"abc", {0, 3, 4}, {2, 2}, u"c"},
        {"not known", u"abc", u"aXc", {-1, 0, 0}, {1, 2}, u"X"},
        // Said to add five where one came: taken as the whole text, of
        // which only what differs is the change.
        {"not adding up", u"abc", u"abcd", {1, 0, 5}, {3, 3}, u"d"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const EditAnswer answer = AnswerReportedChange(c.before, c.after, c.change, LineBreakForm::CrLf);
        EXPECT_EQ(answer.replaced, c.replaced);
        EXPECT_EQ(answer.replacement, c.replacement);
        EXPECT_EQ(AppliedText(c.before, answer), c.after);
    }
}
