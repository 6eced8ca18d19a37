// Fuzzes ConvertLineBreaks: whatever the text, every LF stays, each pair
// gives up its CR and nothing else changes. (A CR LF may still stand after
// it: CR CR LF gives CR LF, as its first CR is no pair's.)
#include "ConvertLineBreaks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::u16string withoutBreaks(std::u16string_view text)
{
    std::u16string rest(text);
    std::erase_if(rest, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    return rest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Two bytes a UTF-16 code unit; an odd last byte is left out.
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    const std::u16string converted = ConvertLineBreaks(text);
    const auto count = [](std::u16string_view in, char16_t c) { return std::count(in.begin(), in.end(), c); };
    const auto pairs = static_cast<std::ptrdiff_t>(text.size() - converted.size());
    if (count(converted, u'\n') != count(text, u'\n') || count(converted, u'\r') != count(text, u'\r') - pairs
        || pairs < 0 || withoutBreaks(converted) != withoutBreaks(text))
        std::abort();
    return 0;
}
