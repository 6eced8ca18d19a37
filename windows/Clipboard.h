#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Replaces the clipboard's contents with `text` as CF_UNICODETEXT. False
// when the clipboard cannot be opened (another program holds it for longer
// than about half a second) or does not take the text; the clipboard then
// keeps what it held.
bool SetClipboardText(HWND owner, std::u16string_view text);

// What reading the clipboard's text gave.
struct ClipboardRead {
    std::u16string text; // empty when it holds none or cannot be opened within about half a second
    // False when the program holding the clipboard put its text there to be
    // rendered when asked and did not hand it over within about a second
    // (a program that hangs, or never answers WM_RENDERFORMAT): the window
    // went on without it.
    bool answered = true;
    // The text went on past what was read of it (OfferReading.h).
    bool goesOn = false;
};

// The clipboard's text, read without waiting more than about a second on
// the program that holds it; meanwhile the window paints and answers other
// programs, and keys wait their turn. Read as far as an offer is read
// (OfferReadUnits) and one unit more.
ClipboardRead ClipboardText();
