#pragma once

#include <windows.h>

#include <string_view>

// The program's error box: `message` with its full stop, the error icon and
// the program's title (its file name), owned by `owner` or by no window when
// there is none yet.
void ShowErrorBox(HWND owner, std::u16string_view message);
