#pragma once

#include "EditorModel.h"

#include <string_view>

// What a Windows edit control does with each UTF-16 unit typed into it
// (WM_CHAR, or an input method's WM_IME_CHAR), decided here so that it can
// be tested anywhere; the window procedure makes one call a unit and
// carries the answer out. The edit holds its line breaks as CR LF.

// One unit as it reached the edit.
struct TypedUnit {
    char16_t unit = 0;
    // The Backspace key is down with Ctrl: Ctrl+Backspace comes as DEL
    // from Windows and as a Backspace from some systems that stand in for
    // it (Wine), and this tells it from Ctrl+H, also a Backspace.
    bool ctrlBackspace = false;
    bool fromInputMethod = false; // WM_IME_CHAR rather than WM_CHAR
};

// What the edit does with a unit. Control characters never go into the
// text: Enter (CR, and LF for Ctrl+Enter) makes a line break and Tab is a
// character; Backspace and Ctrl+Backspace (DEL, which the edit would
// insert) delete; Ctrl+V pastes and Ctrl+Z undoes as the editor's own
// commands do; Ctrl+A, Ctrl+C and Ctrl+X are the edit's own; every other
// one, Escape among them, does nothing, as does a first surrogate half
// waiting for its second.
enum class TypedAction {
    Apply,      // the model answered (text typed, Enter, Backspace, Ctrl+Backspace): apply TypedAnswer::edit
    Paste,      // the editor's paste, as WM_PASTE
    Undo,       // the editor's undo, as WM_UNDO
    EditorsOwn, // left to the edit control
    Nothing,
};

struct TypedAnswer {
    TypedAction action = TypedAction::Nothing;
    EditAnswer edit; // for TypedAction::Apply
};

// The inputs of one Windows status editor: each typed unit, and everything
// else that reaches it, answered with what the keys before left (KeyByKey).
// A character typed as two surrogate halves, one message each, goes in
// whole once its second half comes; a half without its partner goes
// nowhere.
class WindowsTyping
{
public:
    // The answer to `typed` reaching the edit at `selection` of `text`.
    // An input method posts its commit a unit a message: `queued` holds the
    // units of it already queued behind `typed`, which the window took off
    // its queue, so that the commit is judged whole, as one input, and told
    // once with how much of it went in.
    TypedAnswer type(std::u16string_view text, TextSelection selection, TypedUnit typed,
                     std::u16string_view queued = {});
    // The answer to any other input (a paste, a key, another program's text).
    EditAnswer answer(std::u16string_view text, TextSelection selection, const EditRequest &request);

private:
    TypedAnswer commit(std::u16string_view text, TextSelection selection, char16_t first, std::u16string_view queued);

    KeyByKey keys;
    char16_t pendingHigh = 0; // a first half typed, waiting for its second
};
