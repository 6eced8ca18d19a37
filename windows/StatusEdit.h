#pragma once

#include <windows.h>

// Makes a multi-line EDIT the status editor: at most StatusMaxLength
// characters, each line break counting as two (CR and LF), whichever way the
// text arrives (typing, Enter, Ctrl+V, Shift+Insert, the context menu's
// Paste, an input method): what does not fit is cut by FitStatusInsert,
// never half a line break and never half a surrogate pair. Tab leaves the
// editor and Escape does nothing in it.
void MakeStatusEditor(HWND edit);
