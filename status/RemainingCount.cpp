#include "RemainingCount.h"

#include "StatusLength.h"

namespace {

std::u16string decimal(int value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

std::u16string RemainingCountText(int remaining)
{
    // Polish: one; a number ending in 2 to 4 but not 12 to 14; everything else.
    const int lastDigit = remaining % 10;
    const int lastTwo = remaining % 100;
    if (remaining == 1)
        return u"Został 1 znak";
    if (lastDigit >= 2 && lastDigit <= 4 && !(lastTwo >= 12 && lastTwo <= 14))
        return u"Zostały " + decimal(remaining) + u" znaki";
    return u"Zostało " + decimal(remaining) + u" znaków";
}

std::u16string LimitReachedText(int remaining)
{
    std::u16string text = u"Osiągnięto limit " + decimal(StatusMaxLength) + u" znaków. " + RemainingCountText(remaining);
    text += remaining == 1 ? u", a nowy wiersz liczy się za dwa." : u".";
    return text;
}
