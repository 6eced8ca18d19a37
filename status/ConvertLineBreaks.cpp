#include "ConvertLineBreaks.h"

#include <cstring>

std::string ConvertLineBreaks(std::string_view text)
{
    std::string result;
    result.reserve(text.size());

    const char *read = text.data();
    const char *const end = read + text.size();
    // Look for each CR with memchr and copy the run before it in one go;
    // the result never grows past the input, so nothing reallocates.
    while (read != end) {
        const auto *cr = static_cast<const char *>(std::memchr(read, '\r', static_cast<std::size_t>(end - read)));
        if (cr == nullptr) {
            result.append(read, end);
            break;
        }
        if (cr + 1 != end && cr[1] == '\n') {
            result.append(read, cr);
            result.push_back('\n');
            read = cr + 2;
        } else {
            result.append(read, cr + 1);
            read = cr + 1;
        }
    }
    return result;
}
