#include "StatusLength.h"

#include "GraphemeClusters.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char16_t Cr = u'\r';
constexpr char16_t Lf = u'\n';
constexpr char16_t LineSeparator = u'\u2028';
constexpr char16_t ParagraphSeparator = u'\u2029';

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool isReserved(char16_t c) { return c == u'\uFDD0' || c == u'\uFDD1'; }
bool isBreak(char16_t c) { return c == Cr || c == Lf || c == LineSeparator || c == ParagraphSeparator; }

bool isLoneSurrogateAt(std::u16string_view text, std::size_t i)
{
    if (isHighSurrogate(text[i]))
        return i + 1 == text.size() || !isLowSurrogate(text[i + 1]);
    return isLowSurrogate(text[i]);
}

} // namespace

int StatusLength(std::u16string_view rawText)
{
    int length = 0;
    for (std::size_t i = 0; i < rawText.size(); ++i) {
        const char16_t c = rawText[i];
        if (c == ParagraphSeparator)
            length += 2;
        else if (isHighSurrogate(c) && i + 1 < rawText.size() && isLowSurrogate(rawText[i + 1])) {
            ++length;
            ++i;
        } else
            ++length;
    }
    return length;
}

int StatusRemaining(std::u16string_view rawText)
{
    return StatusMaxLength - StatusLength(rawText);
}

int StatusRoom(std::u16string_view rawText, std::size_t start, std::size_t end)
{
    start = std::min(start, rawText.size());
    end = std::clamp(end, start, rawText.size());
    // Counted as the text will stand, the selection gone: the halves of a
    // pair it cut through meet again.
    std::u16string rest(rawText.substr(0, start));
    rest += rawText.substr(end);
    return StatusRemaining(rest);
}

std::u16string FitStatusInsert(std::u16string_view incoming, int room, std::u16string_view before)
{
    std::u16string fitted;
    std::size_t i = 0;
    while (i < incoming.size() && room > 0) {
        const char16_t c = incoming[i];
        if (isBreak(c)) {
            if (room < 2)
                break;
            fitted.push_back(Lf);
            room -= 2;
            i += (c == Cr && i + 1 < incoming.size() && incoming[i + 1] == Lf) ? 2 : 1;
        } else if (isHighSurrogate(c) && i + 1 < incoming.size() && isLowSurrogate(incoming[i + 1])) {
            fitted.append(incoming.substr(i, 2));
            --room;
            i += 2;
        } else if (isHighSurrogate(c) || isLowSurrogate(c) || isReserved(c)) {
            ++i;
        } else {
            fitted.push_back(c);
            --room;
            ++i;
        }
    }
    // Cut short: the next character that would have gone in says whether
    // the cut falls inside a cluster. A line break always starts one.
    while (i < incoming.size() && (isReserved(incoming[i]) || isLoneSurrogateAt(incoming, i)))
        ++i;
    if (i == incoming.size() || isBreak(incoming[i]) || fitted.empty())
        return fitted;
    std::u16string text(before);
    text += fitted;
    const std::size_t end = text.size();
    text += incoming.substr(i, isHighSurrogate(incoming[i]) ? 2 : 1);
    const std::vector<std::size_t> boundaries = GraphemeBoundaries(text);
    const std::size_t cut = *(std::upper_bound(boundaries.begin(), boundaries.end(), end) - 1);
    fitted.resize(cut > before.size() ? cut - before.size() : 0);
    return fitted;
}
