#include "ConvertLineBreaks.h"

#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define LUMIKO_CONVERT_SSE2 1
#endif

namespace {

// Reading of the rule that makes it fast: turning each CR LF into LF is
// dropping every CR that has an LF right after it. Pairs cannot overlap,
// because a CR is never an LF.

// Drops those CRs from [in, end) into out, a byte at a time; returns the end
// of the output.
char *dropPairedCrs(const char *in, const char *end, char *out)
{
    while (in != end) {
        const char c = *in;
        *out = c;
        ++in;
        out += !(c == '\r' && in != end && *in == '\n');
    }
    return out;
}

#if LUMIKO_CONVERT_SSE2
// The positions in 16 bytes at `in` of CRs that have an LF right after them.
unsigned pairedCrs(const char *in, __m128i cr, __m128i lf)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 1));
    return unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(after, lf))));
}

// Sixteen bytes at a time: the block is stored whole, then each dropped CR
// is closed up by storing the rest of the input over it. Writes up to 16
// bytes past the returned end and reads up to 32 past `in`, so the caller
// keeps that much slack; stops where fewer than that are left.
char *dropPairedCrsByBlocks(const char *&in, const char *end, char *out)
{
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - in > 32) {
        unsigned pairs = pairedCrs(in, cr, lf);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_loadu_si128(reinterpret_cast<const __m128i *>(in)));
        int dropped = 0;
        while (pairs != 0) {
            const int at = __builtin_ctz(pairs);
            pairs &= pairs - 1;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + at - dropped),
                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + at + 1)));
            ++dropped;
        }
        in += 16;
        out += 16 - dropped;
    }
    return out;
}
#endif

std::size_t convertInto(std::string_view text, char *out)
{
    const char *in = text.data();
    const char *const end = in + text.size();
    char *const start = out;
#if LUMIKO_CONVERT_SSE2
    out = dropPairedCrsByBlocks(in, end, out);
#endif
    out = dropPairedCrs(in, end, out);
    return std::size_t(out - start);
}

// Room past the converted text for the block loop's whole-block stores.
constexpr std::size_t Slack = 32;

} // namespace

std::string ConvertLineBreaks(std::string_view text)
{
    std::string result;
#if defined(__cpp_lib_string_resize_and_overwrite)
    // The buffer is written before it is read, so it need not be zeroed first.
    result.resize_and_overwrite(text.size() + Slack, [text](char *buffer, std::size_t) {
        return convertInto(text, buffer);
    });
#else
    result.resize(text.size() + Slack);
    result.resize(convertInto(text, result.data()));
#endif
    return result;
}
