#pragma once

#include <string>
#include <string_view>

// Lower-cases a piece of text the way the platform does; the core keeps no
// Unicode case table of its own.
using LowerCase = std::u16string (*)(std::u16string_view text);

// The title the program shows on its error boxes: the executable's file name
// without its folder ('/' or '\'), cut at its first full stop, every
// character after the first lower-cased ("C:\\STATUS.OLD.EXE" gives "Status").
std::u16string ApplicationTitle(std::u16string_view executablePath, LowerCase lower);

// The message as the error box shows it: a full stop is added when the text
// is not empty and its last character sorts after the full stop.
std::u16string MessageWithFullStop(std::u16string_view message);

// What "Kopiuj" reports when the clipboard does not take the text.
inline constexpr std::u16string_view ClipboardRefusedMessage = u"Cannot open clipboard";
