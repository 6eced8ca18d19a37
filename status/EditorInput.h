#pragma once

#include "EditorModel.h"

#include <optional>
#include <string>
#include <string_view>

// What the Windows status editor does with what reaches it, decided here so
// that it can be tested anywhere; the window procedure only applies it. An
// edit control keeps its line breaks as CR LF, as the status text holds them.

// What a typed character (WM_CHAR) asks for. Control characters never go
// into the text: Enter (CR, and LF for Ctrl+Enter) makes a line break and
// Tab is a character; Backspace and Ctrl+Backspace (DEL, which the edit
// control itself would insert) delete; Ctrl+V pastes and Ctrl+Z undoes as
// the editor's own commands do; Ctrl+A, Ctrl+C and Ctrl+X are the edit
// control's; every other one, Escape among them, does nothing.
// Ctrl+Backspace comes as DEL from Windows and as a Backspace from some
// systems that stand in for it (Wine): `ctrlBackspace` says the Backspace
// key is down with Ctrl, which tells it from Ctrl+H, also a Backspace.
enum class TypedAction {
    Insert,        // the character goes in, as far as it fits
    Backspace,
    WordBackspace, // Ctrl+Backspace
    Paste,
    Undo,
    EditorsOwn,    // left to the edit control
    Ignore,
};
TypedAction ActionForTyped(char16_t typed, bool ctrlBackspace = false);

// Whether a unit typed right behind others, already queued, is judged with
// them as one text: a character that goes in, but not Enter or Tab, which
// are each a step of their own, nor a key that does something else.
bool JoinsTypedText(char16_t typed);

// What the editor model is asked for a typed character's `action`: Insert
// is Enter for a lone CR or LF and otherwise `text` (what was typed, its
// surrogate halves paired by TypedCharacters, with any units queued behind
// it) coming `way` (typed, or an input method's WM_IME_CHAR); Backspace and
// Ctrl+Backspace are keys. Nothing for an Insert with no text yet (a first
// half waiting for its second) and for the edit's own commands (Paste,
// Undo, EditorsOwn, Ignore), which the window carries out itself.
std::optional<EditRequest> RequestForTyped(TypedAction action, std::u16string_view text,
                                           InputWay way = InputWay::Typed);

// A character typed as two surrogate halves, one message each, goes in
// whole once its second half comes; a half without its partner goes nowhere.
class TypedCharacters
{
public:
    // What goes in after `unit` was typed: nothing, the unit, or a whole pair.
    std::u16string_view take(char16_t unit);

private:
    char16_t pair[2] = {};
    char16_t pendingHigh = 0; // a first half typed, waiting for its second
};
