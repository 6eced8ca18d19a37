/*
 * Builds the Polish texts about character counts: pluralOf picks the form, which sets the noun
 * and, for what remains, the verb before it.
 */
#include "RemainingCount.h"

#include "StatusLength.h"

namespace {

// The Polish plural forms: one; a number ending in 2 to 4 but not 12 to 14;
// everything else.
enum class Plural { One, Few, Many };

Plural pluralOf(int count)
{
    // A negative count leaves negative remainders and so ends as Many: -3 gives -3, which is not
    // in 2 to 4.
    const int lastDigit = count % 10;
    const int lastTwo = count % 100;
    if (count == 1)
        return Plural::One;
    // 22 gives 2 and 22, so Few; 12 gives 2 and 12, so Many.
    if (lastDigit >= 2 && lastDigit <= 4 && !(lastTwo >= 12 && lastTwo <= 14))
        return Plural::Few;
    return Plural::Many;
}

} // namespace

std::u16string DecimalText(int value)
{
    const std::string digits = std::to_string(value);
    // Digits and the minus sign are ASCII, so each char widens to the same UTF-16 unit.
    return std::u16string(digits.begin(), digits.end());
}

std::u16string CharacterCountText(int count)
{
    switch (pluralOf(count)) {
    case Plural::One:
        return u"1 znak";
    case Plural::Few:
        return DecimalText(count) + u" znaki";
    default:
        return DecimalText(count) + u" znaków";
    }
}

std::u16string RemainingCountText(int remaining)
{
    switch (pluralOf(remaining)) {
    case Plural::One:
        return u"Został " + CharacterCountText(remaining);
    case Plural::Few:
        return u"Zostały " + CharacterCountText(remaining);
    default:
        return u"Zostało " + CharacterCountText(remaining);
    }
}

std::u16string LimitReachedText(int remaining, bool lineBreakLeftOut)
{
    std::u16string text = u"Osiągnięto limit " + DecimalText(StatusMaxLength) + u" znaków. "
                          + RemainingCountText(remaining);
    // Either ending closes the sentence, which RemainingCountText leaves without a full stop.
    text += lineBreakLeftOut ? u", a nowy wiersz liczy się za dwa." : u".";
    return text;
}
