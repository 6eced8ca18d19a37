#pragma once

#include <string>

// What the window shows under the editor: how many of the StatusMaxLength
// characters are left, in Polish with the right plural form ("Został 1 znak",
// "Zostały 64 znaki", "Zostało 5 znaków").
std::u16string RemainingCountText(int remaining);

// A number in decimal digits, as the texts the user reads write it.
std::u16string DecimalText(int value);

// A number of characters with the Polish plural form: "1 znak", "3 znaki",
// "5 znaków".
std::u16string CharacterCountText(int count);

// What assistive tools are told when the limit refuses something: the
// limit, what is left, and, only when it was a line break that did not fit
// (`lineBreakLeftOut`), that a line break needs two.
std::u16string LimitReachedText(int remaining, bool lineBreakLeftOut = false);
