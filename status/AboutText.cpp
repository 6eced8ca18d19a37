/*
 * Rewrites the line breaks of a fixed text in one pass.
 */
#include "AboutText.h"

std::u16string AboutTextWithBreaks(std::u16string_view lineBreak)
{
    std::u16string shown;
    for (std::size_t i = 0; i < AboutText.size(); ++i) {
        const char16_t c = AboutText[i];
        if (c != u'\r' && c != u'\n') {
            shown += c;
            continue;
        }
        // Two CRs in a row give two breaks, which keeps the empty line.
        shown += lineBreak;
        if (c == u'\r' && i + 1 < AboutText.size() && AboutText[i + 1] == u'\n')
            ++i;
    }
    return shown;
}
