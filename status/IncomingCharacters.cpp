#include "IncomingCharacters.h"

#include "OfferReading.h"
#include "Surrogates.h"

#include <algorithm>

namespace {

// Every way of writing a line break that may come in.
bool isIncomingLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

} // namespace

IncomingCharacter ReadIncoming(std::u16string_view text, std::size_t at)
{
    const char16_t c = text[at];
    if (isIncomingLineBreak(c)) {
        const bool crLf = c == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n';
        return {IncomingKind::LineBreak, crLf ? 2u : 1u};
    }
    if (c == u'\t')
        return {IncomingKind::Space, 1};
    if (IsSurrogatePairAt(text, at))
        return {IncomingKind::Kept, 2};
    if (IsControlCharacter(c) || IsSurrogate(c) || c == 0xFDD0 || c == 0xFDD1)
        return {IncomingKind::Dropped, 1};
    return {IncomingKind::Kept, 1};
}

OfferedText ReadOffered(std::u16string_view offer, std::size_t keep)
{
    OfferedText offered;
    const std::u16string_view incoming = ReadablePart(offer);
    offered.characters.reserve(std::min(incoming.size(), keep));
    for (std::size_t i = 0; i < incoming.size();) {
        // Most of a long paste is plain letters: taken without a second look.
        const char16_t unit = incoming[i];
        if ((unit >= 0x20 && unit < 0x7F) || (unit >= 0xA0 && unit < 0x2028)) {
            if (offered.characters.size() < keep)
                offered.characters += unit;
            ++offered.length;
            ++i;
            continue;
        }
        const IncomingCharacter c = ReadIncoming(incoming, i);
        if (c.kind != IncomingKind::Dropped) {
            offered.length += c.kind == IncomingKind::LineBreak ? 2 : 1;
            if (offered.characters.size() < keep) {
                if (c.kind == IncomingKind::LineBreak)
                    offered.characters += u'\n';
                else if (c.kind == IncomingKind::Space)
                    offered.characters += u' ';
                else
                    offered.characters.append(incoming.substr(i, c.units));
            }
        }
        i += c.units;
    }
    return offered;
}
