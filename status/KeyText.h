#pragma once

#include <string_view>

// Whether the text a key press brings is text typed into the status, the
// rule of a toolkit's key events (Qt's; Windows says the same through
// WM_CHAR, WindowsTyping.h): a format character (a zero-width non-joiner
// or joiner, a direction mark) is text whatever is held, as Windows
// keyboards type them with Ctrl+Shift; otherwise a shortcut held with Ctrl
// types nothing, nor does Tab, which moves the focus; text of control
// characters alone is no text (Enter and the editing keys are keys), while
// a tab character, private use and surrogates are.
bool KeyTypesText(std::u16string_view text, bool controlHeld, bool tabKey);

// Whether `codePoint` is a format character (Unicode's general category
// Cf): invisible, shaping or steering the text around it.
bool IsFormatCharacter(char32_t codePoint);
