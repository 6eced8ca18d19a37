#pragma once

#include <windows.h>

// Makes a multi-line EDIT the status editor: at most StatusMaxLength
// characters, each line break counting as two (CR and LF), whichever way the
// text arrives (typing, Enter, Ctrl+V, Shift+Insert, the context menu's
// Paste, an input method's result, or text another program or an assistive
// tool sends with EM_REPLACESEL or WM_SETTEXT): each asks the core's editor
// model (EditorModel.h) and applies its answer, so what does not fit is cut
// never inside a line break or a user-perceived character (a flag, an emoji
// with its skin tone, a letter with its accents), no control character goes
// in, and whatever goes in only in part or not at all is told (a beep, and
// why on the editor's description). Backspace, Ctrl+Backspace, Delete, Left
// and Right are the model's too; every other move of the caret or the
// selection (Ctrl by words, Home, End, Up, Down, the mouse) lands on a
// cluster boundary, and a selection cut, copied or cleared takes whole
// clusters. Tab leaves the editor and Escape does nothing in it. A plain
// EDIT takes no drops (it registers no drop target), so none come this way.
// False when the edit could not be subclassed, and so would keep no limit.
bool MakeStatusEditor(HWND edit);
