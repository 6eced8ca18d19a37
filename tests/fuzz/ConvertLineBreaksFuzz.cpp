// Fuzzes ConvertLineBreaks against the obvious character-by-character reading.
#include "ConvertLineBreaks.h"
#include "NaiveConvertLineBreaks.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Two bytes a UTF-16 code unit; an odd last byte is left out.
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    if (ConvertLineBreaks(text) != NaiveConvertLineBreaks(text))
        std::abort();
    return 0;
}
