#include "StatusLength.h"

#include <utility>
#include <vector>

namespace {

constexpr char16_t Cr = u'\r';
constexpr char16_t Lf = u'\n';
constexpr char16_t LineSeparator = u'\u2028';
constexpr char16_t ParagraphSeparator = u'\u2029';

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool isReserved(char16_t c) { return c == u'\uFDD0' || c == u'\uFDD1'; }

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

std::u16string FitStatusInsert(std::u16string_view incoming, int room, const ClusterCut &cutAllowed)
{
    std::u16string fitted;
    // Where each step of the walk started in `incoming` and in `fitted`, to
    // step back to a cluster's start when the room ends inside one.
    std::vector<std::pair<std::size_t, std::size_t>> steps;
    std::size_t i = 0;
    while (i < incoming.size() && room > 0) {
        if (cutAllowed)
            steps.emplace_back(i, fitted.size());
        const char16_t c = incoming[i];
        if (c == Cr || c == Lf || c == LineSeparator || c == ParagraphSeparator) {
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
    if (cutAllowed && i < incoming.size()) {
        std::size_t step = steps.size();
        while (i > 0 && !cutAllowed(i)) {
            --step;
            i = steps[step].first;
            fitted.resize(steps[step].second);
        }
    }
    return fitted;
}
