#include "WindowsTyping.h"

#include "IncomingCharacters.h"
#include "Surrogates.h"

#include <optional>
#include <string>
#include <utility>

namespace {

// What a control character other than Enter, Tab and the deletions stands
// for: Ctrl+V, Ctrl+Z, or one of the edit's own commands.
TypedAction commandOf(char16_t typed)
{
    switch (typed) {
    case 0x16:
        return TypedAction::Paste;
    case 0x1A:
        return TypedAction::Undo;
    case 0x01: // Ctrl+A
    case 0x03: // Ctrl+C
    case 0x18: // Ctrl+X
        return TypedAction::EditorsOwn;
    default:
        return TypedAction::Nothing;
    }
}

// The deletion a unit stands for: Backspace (Ctrl+H too), or Ctrl+Backspace.
std::optional<EditKey> deletionOf(const TypedUnit &typed)
{
    if (typed.unit == 0x7F || (typed.unit == 0x08 && typed.ctrlBackspace))
        return EditKey::WordBackspace;
    if (typed.unit == 0x08)
        return EditKey::Backspace;
    return std::nullopt;
}

} // namespace

TypedAnswer WindowsTyping::type(std::u16string_view text, TextSelection selection, TypedUnit typed,
                                std::u16string_view queued)
{
    if (!queued.empty())
        return commit(text, selection, typed.unit, queued);
    const char16_t unit = typed.unit;
    const char16_t high = std::exchange(pendingHigh, char16_t(0));
    EditRequest request{typed.fromInputMethod ? InputWay::InputMethod : InputWay::Typed, {}};
    char16_t pair[2] = {high, unit};
    if (unit == u'\r' || unit == u'\n') {
        request.way = InputWay::Enter;
    } else if (const std::optional<EditKey> key = deletionOf(typed)) {
        request = {InputWay::Key, {}, *key};
    } else if (IsHighSurrogate(unit)) {
        pendingHigh = unit;
        return {};
    } else if (IsLowSurrogate(unit)) {
        if (!high)
            return {};
        request.text = {pair, 2};
    } else if (unit == u'\t' || !IsControlCharacter(unit)) {
        request.text = {pair + 1, 1};
    } else {
        // A control character: no key of any layout types one as text.
        return {commandOf(unit), {}};
    }
    return {TypedAction::Apply, keys.answer(text, selection, request, LineBreakForm::CrLf)};
}

// An input method's units, `first` and those queued behind it, as one
// commit: a first half waiting before them goes with them, and one ending
// them waits for its second.
TypedAnswer WindowsTyping::commit(std::u16string_view text, TextSelection selection, char16_t first,
                                  std::u16string_view queued)
{
    std::u16string units;
    if (pendingHigh)
        units += std::exchange(pendingHigh, char16_t(0));
    units += first;
    units += queued;
    if (IsHighSurrogate(units.back())) {
        pendingHigh = units.back();
        units.pop_back();
    }
    return {TypedAction::Apply, keys.answer(text, selection, {InputWay::InputMethod, units}, LineBreakForm::CrLf)};
}

EditAnswer WindowsTyping::answer(std::u16string_view text, TextSelection selection, const EditRequest &request)
{
    return keys.answer(text, selection, request, LineBreakForm::CrLf);
}
