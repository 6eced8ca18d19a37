// Fuzzes the core's grapheme clusters, the editing keys and the cut at the
// limit with any UTF-16 text, lone surrogates included. Whatever the text,
// the caret and every deletion stop between clusters, no key makes a lone
// surrogate out of a pair, and the cut at the limit keeps to the room and
// falls between clusters. The same input, read as a run of typed keys,
// pastes, drops, commits, other programs' text and selections given to the
// editor model (as both editors give them) keeps the status within the
// limit, its line breaks whole and out every control character, and every
// cut told.
#include "EditorModel.h"
#include "GraphemeClusters.h"
#include "StatusLength.h"
#include "Surrogates.h"
#include "TextEditing.h"
#include "WindowsTyping.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

std::size_t loneSurrogates(std::u16string_view text)
{
    std::size_t lone = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool paired = IsHighSurrogate(text[i]) ? IsSurrogatePairAt(text, i)
                                                     : i > 0 && IsSurrogatePairAt(text, i - 1);
        lone += IsSurrogate(text[i]) && !paired;
    }
    return lone;
}

// Awkward characters for what is pasted, dropped, committed or set.
const char16_t Offered[] = {u'a', u' ', u'.', u'\t', u'\r',  u'\n',  0x0B,   0x0C,   0x85,   0x2028, 0x2029, 0x00,
                            0x07, 0x1B, 0x7F, 0x9B,  0xFDD0, 0x0301, 0x200D, 0xFE0F, 0xD83C, 0xDDF5, 0xD83D, 0xDE00};

// Each few bytes one input to the editor model, applied as an editor
// applies its answers, in the line-break form of `form`. Typed characters
// come as a Windows edit gets them, one code unit a message through
// WindowsTyping, or as Qt's key text, one unit a key; every input is
// answered with what the keys before left (KeyByKey).
void driveEditorModel(const std::uint8_t *data, std::size_t size, LineBreakForm form)
{
    std::u16string text;
    TextSelection selection;
    WindowsTyping windows;
    KeyByKey keys;
    std::size_t at = 0;
    const auto next = [&] { return at < size ? data[at++] : std::uint8_t(0); };
    while (at < size) {
        const std::uint8_t op = next();
        std::u16string incoming;
        EditRequest request;
        std::optional<TypedUnit> typedUnit;
        switch (op % 5) {
        case 0: {
            char16_t c = char16_t(next() | (next() << 8));
            if (c < 0x4000)
                c = Offered[c % std::size(Offered)];
            if (form == LineBreakForm::CrLf) {
                typedUnit = {c, (op & 0x80) != 0};
                break;
            }
            incoming = std::u16string(1, c);
            request = {InputWay::Typed, incoming};
            break;
        }
        case 1:
            request = {InputWay::Enter, {}};
            break;
        case 2:
            request = {InputWay::Key, {}, static_cast<EditKey>(next() % 7)};
            break;
        case 3: {
            static const InputWay ways[] = {InputWay::Paste, InputWay::Drop, InputWay::InputMethod,
                                            InputWay::OtherProgram, InputWay::WholeText};
            const std::uint8_t how = next();
            for (std::uint8_t length = next() % 100; length > 0; --length)
                incoming += Offered[next() % std::size(Offered)];
            request = {ways[how % std::size(ways)], incoming};
            break;
        }
        default:
            // A selection as a program or the mouse may set it, anywhere.
            selection = {next() % (text.size() + 1), next() % (text.size() + 1)};
            continue;
        }
        const bool typedText = op % 5 == 0 || request.way == InputWay::InputMethod;
        EditAnswer answer;
        if (typedUnit) {
            TypedAnswer typed = windows.type(text, selection, *typedUnit);
            if (typed.action != TypedAction::Apply)
                continue;
            answer = std::move(typed.edit);
        } else {
            answer = form == LineBreakForm::CrLf ? windows.answer(text, selection, request)
                                                 : keys.answer(text, selection, request, form);
        }
        check(answer.replaced.start <= answer.replaced.end && answer.replaced.end <= text.size(),
              "the edit lies in the text");
        check(answer.remaining >= 0, "the count is never below zero");
        check(answer.wentIn <= answer.offered || request.way == InputWay::Key, "no more goes in than was offered");
        check((answer.telling == Telling::Cut) == (answer.wentIn > 0 && answer.wentIn < answer.offered),
              "a cut is told as one, and only a cut");
        check(answer.telling != Telling::Refused || !answer.changesText()
                  || (typedText && answer.replacement.empty() && selection.empty()
                      && answer.replaced.end == selection.caret),
              "a refusal changes nothing but what the keys before put in just before the caret");
        check(answer.tells() == !answer.description.empty(), "what is told is told in words");
        check(!answer.rings() || answer.tells(), "what rings is told");
        text = AppliedText(text, answer);
        selection = answer.selection;
        check(selection.anchor <= text.size() && selection.caret <= text.size(), "the selection lies in the text");
        check(StatusLength(text) <= StatusMaxLength, "the status keeps to the limit");
        check(loneSurrogates(text) == 0, "no lone surrogate goes in");
        for (std::size_t k = 0; k < text.size(); ++k) {
            const char16_t m = text[k];
            const bool lineBreak = form == LineBreakForm::CrLf ? m == u'\r' || m == u'\n' : m == 0x2029;
            check(lineBreak || !(m < 0x20 || (m >= 0x7F && m <= 0x9F)), "no control character goes in");
            check(m != 0x2028 && m != 0xFDD0 && m != 0xFDD1, "no other line break and no reserved character");
            if (form == LineBreakForm::CrLf) {
                check(m != u'\r' || (k + 1 < text.size() && text[k + 1] == u'\n'), "a CR is the start of a line break");
                check(m != u'\n' || (k > 0 && text[k - 1] == u'\r'), "an LF is the end of a line break");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::size_t anchorByte = data[0];
    const std::size_t caretByte = data[1];
    const auto key = static_cast<EditKey>(data[2] % 7);
    const int room = data[3] % 80;
    std::u16string text;
    for (std::size_t i = 4; i + 1 < size; i += 2) {
        char16_t c = char16_t(data[i] | (data[i + 1] << 8));
        // Mostly characters that make clusters: marks, joiners, indicators,
        // pictographs, Hangul, line breaks.
        static const char16_t Interesting[] = {u'a',   u'\r',  u'\n',  0x0301, 0x200D, 0xFE0F, 0xD83C, 0xDDF5, 0xD83D,
                                               0xDE00, 0x1100, 0x1161, 0x11A8, 0xAC00, 0x0915, 0x094D, 0x0600};
        if (c < 0x4000)
            c = Interesting[c % std::size(Interesting)];
        text += c;
    }
    const std::vector<std::size_t> boundaries = GraphemeBoundaries(text);
    check(boundaries.front() == 0 && boundaries.back() == text.size(), "boundaries start at 0 and end at the end");
    for (std::size_t b : boundaries)
        check(IsGraphemeBoundary(text, b), "each boundary is one");

    const TextSelection selection{anchorByte % (text.size() + 1), caretByte % (text.size() + 1)};
    const EditAnswer answer = AnswerInput(text, selection, {InputWay::Key, {}, key}, LineBreakForm::CrLf);
    const std::u16string after = AppliedText(text, answer);
    check(IsGraphemeBoundary(after, answer.selection.caret), "the caret stops between clusters");
    check(IsGraphemeBoundary(after, answer.selection.anchor), "the anchor stops between clusters");
    check(loneSurrogates(after) <= loneSurrogates(text), "no key splits a surrogate pair");
    if (key == EditKey::WordBackspace) {
        const TextRange gone = WordBackspaceRange(text, selection);
        check(gone.start <= gone.end && gone.end <= text.size(), "the deletion lies in the text");
        check(IsGraphemeBoundary(text, gone.start) && IsGraphemeBoundary(text, gone.end),
              "Ctrl+Backspace takes whole clusters");
    }
    if (key == EditKey::Backspace || key == EditKey::Delete) {
        const TextRange gone = key == EditKey::Backspace ? BackspaceRange(text, selection)
                                                         : DeleteRange(text, selection);
        check(gone.start <= gone.end && gone.end <= text.size(), "the deletion lies in the text");
        check(IsGraphemeBoundary(text, gone.end), "a deletion ends between clusters");
        // Backspace may take the last code point of a cluster alone (an accent).
        const bool oneCodePoint = gone.end - gone.start == 1
                                  || (gone.end - gone.start == 2 && IsSurrogatePairAt(text, gone.start));
        check(IsGraphemeBoundary(text, gone.start) || (key == EditKey::Backspace && oneCodePoint),
              "a deletion starts between clusters");
    }

    // The text as pasted after the first half of itself as the line before the caret.
    const std::u16string_view before = std::u16string_view(text).substr(0, text.size() / 2);
    const std::u16string fitted = FitStatusInsert(text, room, before);
    check(StatusLength(fitted) <= std::max(room, 0), "within the room"); // a line break counted as two
    check(loneSurrogates(fitted) == 0, "no lone surrogate goes in");

    driveEditorModel(data + 4, size - 4, LineBreakForm::CrLf);
    driveEditorModel(data + 4, size - 4, LineBreakForm::ParagraphSeparator);
    return 0;
}
