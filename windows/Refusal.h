#pragma once

#include "Accessibility.h" // SetAccessibleDescription, which tells why

#include <windows.h>

// A key or a paste the status editor refuses, as it would not fit: the
// system's default beep, as the native edit control gives at its limit, and
// EN_MAXTEXT to the editor's parent, which tells assistive tools why.
void RefuseInput(HWND edit);
