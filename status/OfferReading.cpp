#include "OfferReading.h"

#include "Surrogates.h"

std::u16string_view ReadablePart(std::u16string_view units)
{
    if (units.size() <= OfferReadUnits)
        return units;
    std::size_t end = OfferReadUnits;
    if (IsHighSurrogate(units[end - 1]) || (units[end - 1] == u'\r' && units[end] == u'\n'))
        --end;
    return units.substr(0, end);
}

bool OfferBytes::add(std::string_view piece)
{
    if (cut)
        return false;
    const std::size_t room = OfferReadBytes - bytes.size();
    if (piece.size() > room) {
        bytes.append(piece.substr(0, room));
        cut = true;
        return false;
    }
    bytes.append(piece);
    return true;
}

std::string_view OfferBytes::text() const
{
    const std::string_view all(bytes);
    return cut ? all.substr(0, WholeUtf8Length(all)) : all;
}

std::size_t WholeUtf8Length(std::string_view bytes)
{
    // Looks back over at most three continuation bytes for the lead byte of
    // the last sequence.
    const std::size_t size = bytes.size();
    std::size_t back = 0;
    while (back < 3 && back < size && (static_cast<unsigned char>(bytes[size - 1 - back]) & 0xC0) == 0x80)
        ++back;
    if (back == size)
        return size;
    const auto lead = static_cast<unsigned char>(bytes[size - 1 - back]);
    const std::size_t needs = lead >= 0xF0 && lead <= 0xF4  ? 3
                              : lead >= 0xE0 && lead < 0xF0 ? 2
                              : lead >= 0xC2 && lead < 0xE0 ? 1
                                                            : 0;
    return needs > back ? size - 1 - back : size;
}
