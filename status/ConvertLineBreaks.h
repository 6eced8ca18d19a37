#pragma once

#include <string>
#include <string_view>

// Turns every CR LF pair of a status text into a single LF. Pairs are found
// left to right and never overlap; a CR without an LF after it and an LF
// without a CR before it are copied unchanged, as is every other byte.
// Works on bytes: CR and LF are single bytes in UTF-8, so UTF-8 text stays valid.
std::string ConvertLineBreaks(std::string_view text);
