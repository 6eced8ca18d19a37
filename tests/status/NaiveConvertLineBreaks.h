#pragma once

#include <string>
#include <string_view>

// The obvious character-by-character reading of the line-break rule, for
// checking the real conversion against.
inline std::u16string NaiveConvertLineBreaks(std::u16string_view text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            out += u'\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
