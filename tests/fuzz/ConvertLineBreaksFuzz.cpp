// Fuzzes ConvertLineBreaks against the obvious character-by-character reading.
#include "ConvertLineBreaks.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string naiveConvert(std::string_view text)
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    if (ConvertLineBreaks(text) != naiveConvert(text))
        std::abort();
    return 0;
}
