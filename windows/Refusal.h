#pragma once

#include "Accessibility.h" // SetAccessibleDescription, which tells why

#include <windows.h>

// Text the status editor took only in part, or not at all, as it would not
// fit (a key, a paste, an input method's commit, another program's text):
// the system's default beep, as the native edit control gives at its limit;
// `why`, the core's words, as the editor's description for assistive tools;
// and InputRefusedMessage to the editor's parent, which takes that
// description away at the next change. Without `ring`, the description
// alone: the rest of a character whose refusal rang at the key before.
void RefuseInput(HWND edit, const std::u16string &why, bool ring = true);

// The window's own message: its editor `lParam` (whose control id is
// `wParam`) has refused or cut what reached it, and said why on its
// description. Not EN_MAXTEXT, which says the edit control's own limit was
// reached: the editor's limit is the core's, counted otherwise.
inline constexpr UINT InputRefusedMessage = WM_APP + 1;
