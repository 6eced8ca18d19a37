/*
 * Copies the text in runs between CR LF pairs, writing one LF per pair.
 */
#include "ConvertLineBreaks.h"

std::u16string ConvertLineBreaks(std::u16string_view text)
{
    constexpr std::u16string_view pair = u"\r\n";
    std::u16string result;
    result.reserve(text.size());
    std::size_t read = 0;
    for (std::size_t found = text.find(pair); found != std::u16string_view::npos; found = text.find(pair, read)) {
        result.append(text.substr(read, found - read));
        result.push_back(u'\n');
        read = found + pair.size();
    }
    // The rest after the last pair; `read` may equal the size, which substr accepts.
    result.append(text.substr(read));
    return result;
}
