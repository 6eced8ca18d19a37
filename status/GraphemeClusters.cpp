#include "GraphemeClusters.h"

#include "Surrogates.h"

#include <algorithm>
#include <iterator>

namespace {

struct Range {
    char32_t first;
    char32_t last;
    GraphemeBreak value;
    IndicConjunctBreak conjunct = IndicConjunctBreak::None;
};

// What the rules look at of one code point.
struct Properties {
    GraphemeBreak value = GraphemeBreak::Other;
    IndicConjunctBreak conjunct = IndicConjunctBreak::None;
};

// Generated, committed: a build needs no Unicode data files. Sorted ranges,
// searched by halves: small, and with no toolkit behind it.
constexpr Range Table[] = {
#include "GraphemeBreakTable.inc"
};

constexpr char32_t HangulFirst = 0xAC00;
constexpr char32_t HangulLast = 0xD7A3;

Properties propertiesOf(char32_t codePoint)
{
    if (codePoint >= HangulFirst && codePoint <= HangulLast)
        return {(codePoint - HangulFirst) % 28 == 0 ? GraphemeBreak::LV : GraphemeBreak::LVT};
    const Range *end = std::end(Table);
    const Range *range = std::upper_bound(std::begin(Table), end, codePoint,
                                          [](char32_t c, const Range &r) { return c < r.first; });
    if (range == std::begin(Table))
        return {};
    --range;
    if (codePoint > range->last)
        return {};
    return {range->value, range->conjunct};
}

// CR, LF and Control: the properties a cluster breaks on both sides of
// (the characters themselves are IncomingCharacters.h's to judge).
bool breaksAround(GraphemeBreak b)
{
    return b == GraphemeBreak::CR || b == GraphemeBreak::LF || b == GraphemeBreak::Control;
}

// Where the text before a place stands in an Indic conjunct: after a
// consonant (and what may follow it short of a linker), or after a consonant
// and a linker, which the next consonant joins.
enum class Conjunct : unsigned char { Outside, AfterConsonant, AfterLinker };

// What the rules need to know of the text before a place: the property of
// the code point just before it, whether the emoji rule's
// "Extended_Pictographic Extend* ZWJ" ends there, whether an odd number
// of regional indicators does, and how far a conjunct has come.
struct Before {
    GraphemeBreak last = GraphemeBreak::Other;
    bool pictographicZwj = false;
    bool inPictographic = false; // Extended_Pictographic Extend* ends here
    bool oddIndicators = false;
    Conjunct conjunct = Conjunct::Outside;

    // Whether a cluster boundary falls between the text so far and `next`.
    bool breaksBefore(Properties nextProperties) const
    {
        using B = GraphemeBreak;
        const B next = nextProperties.value;
        if (last == B::CR && next == B::LF)
            return false; // GB3
        if (breaksAround(last) || breaksAround(next))
            return true; // GB4, GB5
        if (last == B::L && (next == B::L || next == B::V || next == B::LV || next == B::LVT))
            return false; // GB6
        if ((last == B::LV || last == B::V) && (next == B::V || next == B::T))
            return false; // GB7
        if ((last == B::LVT || last == B::T) && next == B::T)
            return false; // GB8
        if (next == B::Extend || next == B::ZWJ || next == B::SpacingMark || last == B::Prepend)
            return false; // GB9, GB9a, GB9b
        if (conjunct == Conjunct::AfterLinker && nextProperties.conjunct == IndicConjunctBreak::Consonant)
            return false; // GB9c
        if (pictographicZwj && next == B::Extended_Pictographic)
            return false; // GB11
        if (last == B::Regional_Indicator && next == B::Regional_Indicator && oddIndicators)
            return false; // GB12, GB13
        return true;      // GB999
    }

    void take(Properties nextProperties)
    {
        using B = GraphemeBreak;
        using C = IndicConjunctBreak;
        const B next = nextProperties.value;
        pictographicZwj = next == B::ZWJ && inPictographic;
        inPictographic = next == B::Extended_Pictographic || (next == B::Extend && inPictographic);
        oddIndicators = next == B::Regional_Indicator && !oddIndicators;
        last = next;
        // Consonant [Extend Linker]* Linker [Extend Linker]*, however its
        // clusters fell: a consonant starts it again, a linker after it
        // readies it for the next consonant, and anything else ends it.
        switch (nextProperties.conjunct) {
        case C::Consonant:
            conjunct = Conjunct::AfterConsonant;
            break;
        case C::Linker:
            conjunct = conjunct == Conjunct::Outside ? Conjunct::Outside : Conjunct::AfterLinker;
            break;
        case C::Extend:
            break;
        case C::None:
            conjunct = Conjunct::Outside;
            break;
        }
    }
};

} // namespace

GraphemeBreak GraphemeBreakOf(char32_t codePoint)
{
    return propertiesOf(codePoint).value;
}

IndicConjunctBreak IndicConjunctBreakOf(char32_t codePoint)
{
    return propertiesOf(codePoint).conjunct;
}

std::vector<std::size_t> GraphemeBoundaries(std::u16string_view text, std::size_t limit)
{
    std::vector<std::size_t> boundaries{0};
    Before before;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t units = 0;
        const Properties next = propertiesOf(CodePointAt(text, at, units));
        if (at > 0 && before.breaksBefore(next))
            boundaries.push_back(at);
        if (at > limit)
            return boundaries;
        before.take(next);
        at += units;
    }
    if (at > 0)
        boundaries.push_back(at);
    return boundaries;
}

bool IsGraphemeBoundary(std::u16string_view text, std::size_t offset)
{
    if (offset == 0 || offset >= text.size())
        return true;
    const std::vector<std::size_t> boundaries = GraphemeBoundaries(text, offset);
    return std::binary_search(boundaries.begin(), boundaries.end(), offset);
}

std::size_t NextGraphemeBoundary(std::u16string_view text, std::size_t offset)
{
    if (offset >= text.size())
        return text.size();
    // The walk reaches one code point past its limit: far enough to tell
    // whether the cluster that holds `offset` goes on, and it always gets
    // to the next boundary before the text ends or stops there.
    std::size_t limit = offset;
    for (;;) {
        const std::vector<std::size_t> boundaries = GraphemeBoundaries(text, limit);
        const auto next = std::upper_bound(boundaries.begin(), boundaries.end(), offset);
        if (next != boundaries.end())
            return *next;
        limit = std::max(limit * 2, limit + 8);
    }
}

std::size_t PreviousGraphemeBoundary(std::u16string_view text, std::size_t offset)
{
    if (offset == 0)
        return 0;
    offset = std::min(offset, text.size());
    const std::vector<std::size_t> boundaries = GraphemeBoundaries(text, offset);
    return *(std::lower_bound(boundaries.begin(), boundaries.end(), offset) - 1);
}
