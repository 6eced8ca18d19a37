/*
 * Turns typed UTF-16 units into requests for the editor model: ActionForTyped sorts a unit,
 * TypedCharacters pairs surrogate halves, and RequestForTyped combines an action with the text to
 * go in. Only TypedCharacters keeps state between calls, so one object has to see the units in the
 * order typed.
 */
#include "EditorInput.h"

#include "IncomingCharacters.h"
#include "Surrogates.h"

TypedAction ActionForTyped(char16_t typed, bool ctrlBackspace)
{
    switch (typed) {
    case u'\r':
    case u'\n':
    case u'\t':
        return TypedAction::Insert;
    case 0x08:
        return ctrlBackspace ? TypedAction::WordBackspace : TypedAction::Backspace;
    case 0x7F:
        return TypedAction::WordBackspace;
    case 0x16:
        return TypedAction::Paste;
    case 0x1A:
        return TypedAction::Undo;
    case 0x01: // Ctrl+A
    case 0x03: // Ctrl+C
    case 0x18: // Ctrl+X
        return TypedAction::EditorsOwn;
    default:
        break;
    }
    // A control character (DEL is Ctrl+Backspace, above): no key of any
    // layout types one as text.
    if (IsControlCharacter(typed))
        return TypedAction::Ignore;
    return TypedAction::Insert;
}

bool JoinsTypedText(char16_t typed)
{
    // The control test is needed because ActionForTyped also gives Insert for CR, LF and Tab.
    return !IsControlCharacter(typed) && ActionForTyped(typed) == TypedAction::Insert;
}

std::optional<EditRequest> RequestForTyped(TypedAction action, std::u16string_view text, InputWay way)
{
    switch (action) {
    case TypedAction::Insert:
        if (text.empty())
            return std::nullopt;
        // Only a lone break becomes Enter; u"a\r" stays text coming `way`.
        if (text == u"\r" || text == u"\n")
            return EditRequest{InputWay::Enter, {}};
        return EditRequest{way, text};
    case TypedAction::Backspace:
        return EditRequest{InputWay::Key, {}, EditKey::Backspace};
    case TypedAction::WordBackspace:
        return EditRequest{InputWay::Key, {}, EditKey::WordBackspace};
    default:
        return std::nullopt;
    }
}

std::u16string_view TypedCharacters::take(char16_t unit)
{
    if (IsHighSurrogate(unit)) {
        // A second high half in a row replaces the first, which is then lost.
        pendingHigh = unit;
        return {};
    }
    if (IsLowSurrogate(unit)) {
        const char16_t high = pendingHigh;
        pendingHigh = 0;
        if (!high)
            return {};
        pair[0] = high;
        pair[1] = unit;
        // The view points into `pair`, so it holds only until a later call overwrites that.
        return {pair, 2};
    }
    pendingHigh = 0;
    pair[0] = unit;
    return {pair, 1};
}
