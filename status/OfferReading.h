#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What another program offers the editor (a clipboard's text, a drop, a
// write by an assistive tool or another program) may be any size, and may
// come slowly. A status holds 70 characters: an answer needs a few hundred
// of them to decide what goes in, and a count to tell how much was offered.
// So an offer is read only this far, and what lies past it is neither read
// nor held: the user is told how much went in "of more than" what was read.

// How much of an offer is read, in UTF-16 code units (text a platform hands
// over whole, or after decoding) and in UTF-8 bytes (text read from another
// program piece by piece). Far more than any answer looks at; little memory.
inline constexpr std::size_t OfferReadUnits = std::size_t(1) << 20;
inline constexpr std::size_t OfferReadBytes = std::size_t(1) << 20;

// The part of `units` that is read: at most OfferReadUnits, never ending
// between the halves of a surrogate pair or of a CR LF.
std::u16string_view ReadablePart(std::u16string_view units);

// The first OfferReadBytes of an offer's UTF-8 bytes, taken as they come
// (X11's INCR transfer, a pipe), and whether the offer went on past them.
class OfferBytes
{
public:
    // Takes the next piece of the offer; false once no more is wanted.
    bool add(std::string_view piece);
    bool wantsMore() const { return !cut; }
    // The bytes kept, ending on a whole UTF-8 sequence when the offer was cut.
    std::string_view text() const;
    // Whether the offer went on past what is kept.
    bool goesOn() const { return cut; }

private:
    std::string bytes;
    bool cut = false;
};

// How many leading bytes of `bytes` end on a whole UTF-8 sequence: a
// sequence begun at its end and not finished (the read stopped in it) is
// left out; anything else, valid or not, is counted.
std::size_t WholeUtf8Length(std::string_view bytes);
