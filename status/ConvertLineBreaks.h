#pragma once

#include <string>
#include <string_view>

// Turns every CR LF pair of a status text into a single LF. Pairs are found
// left to right and never overlap; a CR without an LF after it and an LF
// without a CR before it are copied unchanged, as is every other character.
// UTF-16 in and out, as both front ends hold their text: CR and LF are single
// code units, so nothing else is touched (a leading U+FEFF included).
std::u16string ConvertLineBreaks(std::u16string_view text);
