#include "StatusLength.h"

#include "GraphemeClusters.h"
#include "IncomingCharacters.h"
#include "Surrogates.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char16_t Lf = u'\n';
constexpr char16_t ParagraphSeparator = u'\u2029';

} // namespace

int StatusLength(std::u16string_view rawText)
{
    int length = 0;
    for (std::size_t i = 0; i < rawText.size(); ++i) {
        const char16_t c = rawText[i];
        if (c == ParagraphSeparator)
            length += 2;
        else if (IsSurrogatePairAt(rawText, i)) {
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
        const IncomingCharacter c = ReadIncoming(incoming, i);
        if (c.kind == IncomingKind::LineBreak) {
            if (room < 2)
                break;
            fitted.push_back(Lf);
            room -= 2;
        } else if (c.kind == IncomingKind::Space) {
            fitted.push_back(u' ');
            --room;
        } else if (c.kind == IncomingKind::Kept) {
            fitted.append(incoming.substr(i, c.units));
            --room;
        }
        i += c.units;
    }
    // Cut short: the next character that would have gone in says whether
    // the cut falls inside a cluster. A line break always starts one.
    while (i < incoming.size() && ReadIncoming(incoming, i).kind == IncomingKind::Dropped)
        ++i;
    if (i == incoming.size() || fitted.empty())
        return fitted;
    const IncomingCharacter next = ReadIncoming(incoming, i);
    if (next.kind == IncomingKind::LineBreak)
        return fitted;
    std::u16string text(before);
    text += fitted;
    const std::size_t end = text.size();
    if (next.kind == IncomingKind::Space)
        text += u' ';
    else
        text += incoming.substr(i, next.units);
    const std::vector<std::size_t> boundaries = GraphemeBoundaries(text);
    const std::size_t cut = *(std::upper_bound(boundaries.begin(), boundaries.end(), end) - 1);
    fitted.resize(cut > before.size() ? cut - before.size() : 0);
    return fitted;
}
