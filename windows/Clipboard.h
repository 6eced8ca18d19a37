#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Replaces the clipboard's contents with `text` as CF_UNICODETEXT. False
// when the clipboard cannot be opened (another program holds it for longer
// than about half a second) or does not take the text; the clipboard then
// keeps what it held.
bool SetClipboardText(HWND owner, std::u16string_view text);

// The clipboard's text, or nothing when it holds none or cannot be opened
// within about half a second.
std::u16string ClipboardText(HWND owner);
