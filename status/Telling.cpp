/*
 * Compares old and new state to decide what is announced or dropped.
 */
#include "Telling.h"

bool AnnouncesCount(CountVoice voice, int before, int now)
{
    if (before < 0 || before == now)
        return false;
    return voice == CountVoice::LiveRegion || now == 0;
}

void ToldReason::told(std::u16string_view status)
{
    toldAbout = status;
    holding = true;
}

bool ToldReason::goesWith(std::u16string_view status)
{
    if (!holding || status == toldAbout)
        return false;
    // Later calls return false until told() sets it again.
    holding = false;
    return true;
}
