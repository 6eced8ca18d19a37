#include "IncomingCharacters.h"

#include "Surrogates.h"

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
