// Fuzzes ConvertLineBreaks against the obvious character-by-character reading.
#include "ConvertLineBreaks.h"
#include "NaiveConvertLineBreaks.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    if (ConvertLineBreaks(text) != NaiveConvertLineBreaks(text))
        std::abort();
    return 0;
}
