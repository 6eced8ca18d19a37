#pragma once

#include <windows.h>

// Makes a multi-line EDIT the status editor: at most StatusMaxLength
// characters, each line break counting as two (CR and LF), whichever way the
// text arrives (typing, Enter, Ctrl+V, Shift+Insert, the context menu's
// Paste, an input method): what does not fit is cut by FitStatusInsert,
// never half a line break and never inside a user-perceived character
// (a grapheme cluster: a flag, an emoji with its skin tone, a letter with its
// accents). Backspace, Ctrl+Backspace, Delete, Left and Right do what the
// core's TextEditing decides, and what is typed, pasted or undone what its
// EditorInput decides (no control character goes in); every other move of the caret or the selection (Ctrl by words,
// Home, End, Up, Down, the mouse) lands on a cluster boundary, so no key
// leaves or deletes half a character, and a character typed as two
// surrogate halves goes in whole. Tab leaves the editor and Escape does
// nothing in it.
// False when the edit could not be subclassed, and so would keep no limit.
bool MakeStatusEditor(HWND edit);
