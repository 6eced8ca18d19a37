#pragma once

#include <string>

// What the window shows under the editor: how many of the StatusMaxLength
// characters are left, in Polish with the right plural form ("Został 1 znak",
// "Zostały 64 znaki", "Zostało 5 znaków").
std::u16string RemainingCountText(int remaining);

// What assistive tools are told when the editor refuses a key or a paste
// because it does not fit: the limit, what is left, and, when one character
// is left, that a line break needs two.
std::u16string LimitReachedText(int remaining);
