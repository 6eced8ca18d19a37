#pragma once

#include <string>
#include <string_view>

// The obvious character-by-character reading of the line-break rule, for
// checking the real conversion against.
inline std::string NaiveConvertLineBreaks(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
