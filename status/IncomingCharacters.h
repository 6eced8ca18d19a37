#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What becomes of each character of a text that enters the status, whatever
// way it came: the one rule for line breaks, tabs and control characters.
// - CR LF, LF, CR, NEL (U+0085), VT, FF, LS (U+2028) and PS (U+2029): one
//   line break;
// - a tab: one space (a tab is shown differently by the preview, the
//   messenger and a Windows edit; a space the same by all);
// - every other C0 and C1 control character and DEL: dropped, not counted;
// - U+FDD0 and U+FDD1 (which Qt's editor reserves for itself) and lone
//   surrogates: dropped;
// - everything else: kept as it is.
enum class IncomingKind { Kept, LineBreak, Space, Dropped };

struct IncomingCharacter {
    IncomingKind kind = IncomingKind::Kept;
    std::size_t units = 1; // UTF-16 units read: two for CR LF and for a surrogate pair
};

// A control character: C0, DEL or C1 (U+0080 to U+009F). The one test of
// it, for what comes in and for what a key types.
inline constexpr bool IsControlCharacter(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The character of `text` that starts at `at` (< text.size()).
IncomingCharacter ReadIncoming(std::u16string_view text, std::size_t at);

// A text offered from outside, read once by the rule above: its status
// characters (each line break as one LF, a tab as a space, what is dropped
// left out), the first `keep` of them kept; and how many characters it
// offers in all as the limit counts them: one per code point kept, two per
// line break, nothing for what is dropped. Only what an offer may be read
// of is read (OfferReading.h).
struct OfferedText {
    std::u16string characters;
    int length = 0;
};
OfferedText ReadOffered(std::u16string_view incoming, std::size_t keep);
