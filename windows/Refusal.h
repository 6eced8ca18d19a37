#pragma once

#include <windows.h>

#include <string>

// A key or a paste the status editor refuses, as it would not fit: the
// system's default beep, as the native edit control gives at its limit, and
// EN_MAXTEXT to the editor's parent, which tells assistive tools why.
void RefuseInput(HWND edit);

// Sets what assistive tools read as `window`'s description (its accessible
// description, a dynamic annotation) and tells them it changed; an empty
// text takes the annotation away. COM is started at the first call only.
void SetAccessibleDescription(HWND window, const std::u16string &text);
