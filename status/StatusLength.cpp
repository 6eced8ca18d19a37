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

int StatusLength(std::u16string_view text)
{
    int length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == ParagraphSeparator || (c == Lf && (i == 0 || text[i - 1] != u'\r')))
            length += 2; // CR LF counts its CR and its LF
        else if (IsSurrogatePairAt(text, i)) {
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
    // Read as far as the room could hold, and the character after it.
    const std::size_t looksAt = 2 * std::size_t(std::max(room, 0)) + 2;
    return FitStatusCharacters(ReadOffered(incoming, looksAt).characters, room, before);
}

std::u16string FitStatusCharacters(std::u16string_view characters, int room, std::u16string_view before)
{
    std::u16string fitted;
    std::size_t i = 0;
    while (i < characters.size() && room > 0) {
        const std::size_t units = IsSurrogatePairAt(characters, i) ? 2 : 1;
        const int cost = characters[i] == Lf ? 2 : 1;
        if (cost > room)
            break;
        fitted.append(characters.substr(i, units));
        room -= cost;
        i += units;
    }
    // Cut short: the next character that would have gone in says whether
    // the cut falls inside a cluster. A line break always starts one.
    if (i == characters.size() || fitted.empty() || characters[i] == Lf)
        return fitted;
    std::u16string text(before);
    text += fitted;
    const std::size_t end = text.size();
    text += characters.substr(i, IsSurrogatePairAt(characters, i) ? 2 : 1);
    const std::vector<std::size_t> boundaries = GraphemeBoundaries(text);
    const std::size_t cut = *(std::upper_bound(boundaries.begin(), boundaries.end(), end) - 1);
    fitted.resize(cut > before.size() ? cut - before.size() : 0);
    return fitted;
}
