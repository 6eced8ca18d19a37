// Fuzzes the core's grapheme clusters, the editing keys and the cut at the
// limit with any UTF-16 text, lone surrogates included. Whatever the text,
// the caret and every deletion stop between clusters, no key makes a lone
// surrogate out of a pair, and the cut at the limit keeps to the room and
// falls between clusters. The same input typed, one code unit a message,
// into the Windows editor through the core functions it uses keeps the status
// within the limit, its line breaks whole CR LF pairs and out every
// control character.
#include "EditorInput.h"
#include "EditorModel.h"
#include "GraphemeClusters.h"
#include "StatusLength.h"
#include "TextEditing.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        else if (c >= 0xD800 && c <= 0xDFFF)
            ++lone;
    }
    return lone;
}

// Each pair of bytes a WM_CHAR, taken as the Windows editor takes it (the
// same core functions from the typed unit to the model's answer), the caret
// where the answer leaves it.
void typeIntoWindowsEditor(const std::uint8_t *data, std::size_t size)
{
    static const char16_t Typed[] = {u'a', u' ', u'.', u'\t', u'\r', u'\n', 0x08, 0x7F, 0x01, 0x03, 0x16, 0x18,
                                     0x1A, 0x1B, 0x02, 0x85, 0x0301, 0x200D, 0xD83C, 0xDDF5, 0xD83D, 0xDE00};
    std::u16string memo;
    std::size_t caret = 0;
    TypedCharacters typed;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        char16_t c = char16_t(data[i] | (data[i + 1] << 8));
        // Ctrl and Backspace held, or not, as the character comes.
        const bool ctrlBackspace = data[i] & 0x80;
        if (c < 0x4000)
            c = Typed[c % std::size(Typed)];
        const TypedAction action = ActionForTyped(c, ctrlBackspace);
        const std::u16string text = action == TypedAction::Insert ? std::u16string(typed.take(c)) : std::u16string();
        if (const auto request = RequestForTyped(action, text)) {
            const EditAnswer answer = AnswerInput(memo, {caret, caret}, *request, LineBreakForm::CrLf);
            memo = AppliedText(memo, answer);
            caret = answer.selection.caret;
        }
        check(StatusLength(memo) <= StatusMaxLength, "typing keeps to the limit");
        check(!UndoTakenBack(memo), "a text within the limit needs no undo taken back");
        for (std::size_t k = 0; k < memo.size(); ++k) {
            const char16_t m = memo[k];
            check(m >= 0x20 || m == u'\r' || m == u'\n', "no control character goes in, a tab as a space");
            check(!(m >= 0x7F && m <= 0x9F), "no DEL or C1 control goes in");
            check(m != u'\r' || (k + 1 < memo.size() && memo[k + 1] == u'\n'), "a CR is the start of a line break");
            check(m != u'\n' || (k > 0 && memo[k - 1] == u'\r'), "an LF is the end of a line break");
        }
        check(loneSurrogates(memo) == 0, "no lone surrogate is typed in");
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
        static const char16_t Interesting[] = {u'a', u'\r', u'\n', 0x0301, 0x200D, 0xFE0F, 0xD83C, 0xDDF5, 0xD83D,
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
    const EditResult result = ApplyEditKey(text, selection, key);
    check(IsGraphemeBoundary(result.text, result.selection.caret), "the caret stops between clusters");
    check(IsGraphemeBoundary(result.text, result.selection.anchor), "the anchor stops between clusters");
    check(loneSurrogates(result.text) <= loneSurrogates(text), "no key splits a surrogate pair");
    if (key == EditKey::WordBackspace) {
        const TextRange gone = WordBackspaceRange(text, selection);
        check(gone.start <= gone.end && gone.end <= text.size(), "the deletion lies in the text");
        check(IsGraphemeBoundary(text, gone.start) && IsGraphemeBoundary(text, gone.end),
              "Ctrl+Backspace takes whole clusters");
    }
    if (key == EditKey::Backspace || key == EditKey::Delete) {
        const TextRange gone = key == EditKey::Backspace ? BackspaceRange(text, selection) : DeleteRange(text, selection);
        check(gone.start <= gone.end && gone.end <= text.size(), "the deletion lies in the text");
        check(IsGraphemeBoundary(text, gone.end), "a deletion ends between clusters");
        // Backspace may take the last code point of a cluster alone (an accent).
        const bool oneCodePoint = gone.end - gone.start == 1
            || (gone.end - gone.start == 2 && text[gone.start] >= 0xD800 && text[gone.start] <= 0xDBFF);
        check(IsGraphemeBoundary(text, gone.start) || (key == EditKey::Backspace && oneCodePoint),
              "a deletion starts between clusters");
    }

    // The text as pasted after the first half of itself as the line before the caret.
    const std::u16string_view before = std::u16string_view(text).substr(0, text.size() / 2);
    const std::u16string fitted = FitStatusInsert(text, room, before);
    const auto breaks = std::count(fitted.begin(), fitted.end(), u'\n');   // each costs two
    check(StatusLength(fitted) + breaks <= std::max(room, 0), "within the room");
    check(loneSurrogates(fitted) == 0, "no lone surrogate goes in");

    typeIntoWindowsEditor(data + 4, size - 4);
    return 0;
}
