#pragma once

#include <string>

// What the window shows under the editor: how many of the StatusMaxLength
// characters are left, in Polish with the right plural form ("Został 1 znak",
// "Zostały 64 znaki", "Zostało 5 znaków").
std::u16string RemainingCountText(int remaining);
