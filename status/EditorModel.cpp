#include "EditorModel.h"

#include "GraphemeClusters.h"
#include "IncomingCharacters.h"
#include "KeyText.h"
#include "OfferReading.h"
#include "RemainingCount.h"
#include "StatusLength.h"
#include "Surrogates.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

// How far past a cut an answer looks to name the cluster that did not fit:
// a cluster longer than that is named by its start.
constexpr std::size_t ClusterLookahead = 4 * StatusMaxLength;
// What any answer needs of an offer's status characters: a whole status of
// pairs, and the cluster after it that did not fit.
constexpr std::size_t AnswerLooksAt = 2 * StatusMaxLength + ClusterLookahead + 2;

// All of a text typed, as status characters.
std::u16string statusCharacters(std::u16string_view typed)
{
    return ReadOffered(typed, typed.size()).characters;
}

// The text before `offset` on its line: it decides whether what goes in
// there joins a cluster already standing (a mark after a letter, the second
// half of a flag).
std::u16string_view lineBefore(std::u16string_view text, std::size_t offset)
{
    std::size_t start = offset;
    while (start > 0 && !IsEditorLineBreak(text[start - 1]))
        --start;
    return text.substr(start, offset - start);
}

// The status characters (each line break one LF) in the editor's form.
std::u16string inEditorForm(std::u16string_view fitted, LineBreakForm form)
{
    std::u16string text;
    text.reserve(fitted.size());
    for (const char16_t c : fitted) {
        if (c != u'\n')
            text += c;
        else if (form == LineBreakForm::CrLf)
            text += u"\r\n";
        else
            text += char16_t(0x2029);
    }
    return text;
}

// Where in `incoming` the first character not in `fitted` (a prefix of its
// status characters) stands, dropped characters before it passed over.
std::size_t offsetAfter(std::u16string_view incoming, std::size_t fittedUnits)
{
    std::size_t i = 0;
    std::size_t produced = 0;
    while (i < incoming.size()) {
        const IncomingCharacter c = ReadIncoming(incoming, i);
        if (c.kind == IncomingKind::Dropped) {
            i += c.units;
            continue;
        }
        if (produced == fittedUnits)
            break;
        produced += c.kind == IncomingKind::Kept ? c.units : 1;
        i += c.units;
    }
    return i;
}

int codePoints(std::u16string_view text)
{
    int count = 0;
    for (std::size_t i = 0; i < text.size(); i += IsSurrogatePairAt(text, i) ? 2 : 1)
        ++count;
    return count;
}

void explainLeftOut(EditAnswer &answer, const OfferedText &offered, std::u16string_view before,
                    std::u16string_view fitted)
{
    const std::size_t at = fitted.size();
    if (at >= offered.characters.size())
        return;
    if (offered.characters[at] == u'\n' && answer.remaining == 1) {
        answer.leftOut = LeftOut::LineBreak;
        return;
    }
    answer.leftOut = LeftOut::Characters;
    if (answer.remaining <= 0)
        return;
    // Room was left, yet the next character did not go in: it is one of
    // several code points that need more than that room. A cluster longer
    // than a status could hold is named by its start.
    std::u16string text(before);
    text += fitted;
    const std::size_t cut = text.size();
    text += std::u16string_view(offered.characters).substr(at, ClusterLookahead);
    const std::size_t end = NextGraphemeBoundary(text, cut);
    const std::u16string_view cluster = std::u16string_view(text).substr(cut, end - cut);
    if (codePoints(cluster) > answer.remaining) {
        answer.leftOut = LeftOut::Cluster;
        answer.leftOutCluster = std::u16string(cluster);
    }
}

bool isKeyWay(InputWay way)
{
    return way == InputWay::Typed || way == InputWay::Enter;
}

// Text that may come key by key, a character over several keys.
bool isTypedWay(InputWay way)
{
    return way == InputWay::Typed || way == InputWay::InputMethod;
}

// The description for an input that did not go in whole, by `way`: how
// much went in of how much (not for one key refused), and what was left out
// (the line break's two characters only when a line break was left out).
// Empty when the answer tells nothing.
std::u16string cutOrRefusalText(const EditAnswer &answer, InputWay way)
{
    if (answer.telling == Telling::Nothing)
        return {};
    if (answer.leftOut == LeftOut::Invisible)
        return u"Nie wstawiono niczego: tekst zawiera same niewidoczne znaki sterujące.";
    if (answer.leftOut == LeftOut::Unanswered)
        return u"Nie wklejono niczego: program, który trzyma schowek, nie podał tekstu w porę.";
    std::u16string text;
    // A key refused needs no count; a cut and anything but a key say how
    // much went in.
    if (answer.telling == Telling::Cut || !isKeyWay(way)) {
        text = u"Wstawiono " + DecimalText(answer.wentIn) + (answer.offeredMore ? u" z ponad " : u" z ")
               + DecimalText(answer.offered)
               + (answer.offered == 1 && !answer.offeredMore ? u" znaku. " : u" znaków. ");
    }
    const int left = std::max(answer.remaining, 0);
    if (answer.leftOut == LeftOut::Cluster) {
        text += LimitReachedText(left);
        text.pop_back(); // the full stop, to name what did not fit
        text += u", a „" + answer.leftOutCluster + u"” liczy się za "
                + CharacterCountText(codePoints(answer.leftOutCluster)) + u".";
    } else {
        text += LimitReachedText(left, answer.leftOut == LeftOut::LineBreak);
    }
    return text;
}

// Of `left` (status characters that did not go in, standing after
// `before`), the last cluster, as far as it came: what the next key may go
// on with. Only what is of `left`, should that cluster begin before it.
std::u16string lastCluster(std::u16string_view before, std::u16string_view left)
{
    if (left.empty())
        return {};
    std::u16string text(before);
    text += left;
    const std::size_t start = std::max(PreviousGraphemeBoundary(text, text.size()), before.size());
    return text.substr(start);
}

// Whether `next` (status characters) goes on with the cluster that ends
// `before`, rather than starting one of its own.
bool joins(std::u16string_view before, std::u16string_view next)
{
    if (before.empty() || next.empty())
        return false;
    std::u16string text(before);
    text += next;
    return !IsGraphemeBoundary(text, before.size());
}

// A key that goes on with the cluster the key before left refused: it is
// refused with it, and told without a second bell when it is all the
// key brought. Empty when it does not go on with it.
std::optional<EditAnswer> refusedWithTheKeyBefore(std::u16string_view text, TextSelection selection,
                                                  const EditRequest &request)
{
    const std::u16string_view before = lineBefore(text, selection.caret);
    std::u16string context(before);
    context += request.refusedBefore;
    const std::u16string typed = statusCharacters(request.text);
    if (!joins(context, typed))
        return std::nullopt;
    EditAnswer answer;
    answer.selection = selection;
    answer.replaced = {selection.caret, selection.caret};
    answer.offered = ReadOffered(request.text, 0).length;
    answer.remaining = StatusRemaining(text);
    std::u16string all = context + typed;
    const std::size_t end = NextGraphemeBoundary(all, context.size());
    answer.telling = end == all.size() ? Telling::RefusedWithTheKeyBefore : Telling::Refused;
    // The character named is all of it refused so far.
    const std::u16string_view cluster = std::u16string_view(all).substr(before.size(), end - before.size());
    answer.leftOut = LeftOut::Characters;
    if (answer.remaining > 0 && codePoints(cluster) > answer.remaining) {
        answer.leftOut = LeftOut::Cluster;
        answer.leftOutCluster = std::u16string(cluster);
    }
    answer.refusedTail = lastCluster(before, std::u16string(request.refusedBefore) + typed);
    answer.description = cutOrRefusalText(answer, request.way);
    return answer;
}

// A key that joins the cluster before the caret into one that does not fit,
// where the keys before it put in (a part of) that cluster: that part is
// taken back, and the whole refused. Empty when the key does not join it, or
// the joined cluster fits.
std::optional<EditAnswer> takenBack(std::u16string_view text, TextSelection selection, const EditRequest &request,
                                    LineBreakForm form)
{
    const std::size_t caret = selection.caret;
    const std::u16string_view line = lineBefore(text, caret);
    const std::size_t typedStart = caret - std::min({request.typedBefore, caret, line.size()});
    const std::size_t backStart = std::max(PreviousGraphemeBoundary(text, caret), typedStart);
    if (backStart >= caret || !joins(line, statusCharacters(request.text)))
        return std::nullopt;
    // Judged as one input: what the keys put in of the cluster and what this
    // one brings, in place of the former.
    std::u16string joined(text.substr(backStart, caret - backStart));
    const std::size_t back = joined.size();
    joined += request.text;
    const int room = StatusRoom(text, backStart, caret);
    const std::u16string_view before = lineBefore(text, backStart);
    const OfferedText offered = ReadOffered(joined, AnswerLooksAt);
    const std::u16string fitted = FitStatusCharacters(offered.characters, std::max(room, 0), before);
    if (fitted.size() >= back)
        return std::nullopt;
    EditAnswer answer;
    answer.replaced = {backStart, caret};
    answer.replacement = inEditorForm(fitted, form);
    const std::size_t at = backStart + answer.replacement.size();
    answer.selection = {at, at};
    answer.telling = Telling::Refused;
    answer.offered = ReadOffered(request.text, 0).length;
    answer.remaining = room - StatusLength(fitted);
    explainLeftOut(answer, offered, before, fitted);
    std::u16string kept(before);
    kept += fitted;
    answer.refusedTail = lastCluster(kept, statusCharacters(std::u16string_view(joined).substr(fitted.size())));
    answer.description = cutOrRefusalText(answer, request.way);
    return answer;
}

EditAnswer answerKey(std::u16string_view text, TextSelection selection, EditKey key)
{
    EditAnswer answer;
    answer.selection = selection;
    answer.replaced = {selection.start(), selection.start()};
    if (key == EditKey::Backspace || key == EditKey::Delete || key == EditKey::WordBackspace) {
        const TextRange gone = key == EditKey::Backspace ? BackspaceRange(text, selection)
                               : key == EditKey::Delete  ? DeleteRange(text, selection)
                                                         : WordBackspaceRange(text, selection);
        answer.replaced = gone;
        std::u16string after(text.substr(0, gone.start));
        after += text.substr(gone.end);
        const std::size_t caret = CaretAfterDeletion(after, gone.start);
        answer.selection = {caret, caret};
        answer.remaining = StatusRemaining(after);
    } else {
        answer.selection = MoveSelection(text, selection, key);
        answer.replaced = {answer.selection.caret, answer.selection.caret};
        answer.remaining = StatusRemaining(text);
    }
    return answer;
}

// Text typed key by key: a character goes in whole, however many keys it
// took. The refusal of a key that goes on with what the keys before left
// refused, or that joins what they put in into a cluster that does not fit;
// empty for any other input.
std::optional<EditAnswer> refusedWithTheKeysBefore(std::u16string_view text, TextSelection selection,
                                                   const EditRequest &request, LineBreakForm form)
{
    if (!isTypedWay(request.way) || !selection.empty())
        return std::nullopt;
    if (!request.refusedBefore.empty())
        if (std::optional<EditAnswer> refused = refusedWithTheKeyBefore(text, selection, request))
            return refused;
    if (request.typedBefore > 0)
        return takenBack(text, selection, request, form);
    return std::nullopt;
}

// An offer of text where it goes: the room beside it, the line before it,
// and what it offers, read once.
struct Offer {
    std::u16string_view incoming;
    int room = 0;
    std::u16string_view before;
    OfferedText read;
};

// Nothing of the offer fits: the text and the selection stay as they are.
void nothingGoesIn(EditAnswer &answer, std::u16string_view text, TextSelection selection, const EditRequest &request,
                   const Offer &offer, TextRange range)
{
    answer.selection = selection;
    answer.replaced = {selection.start(), selection.start()};
    answer.remaining = StatusRemaining(text);
    if (answer.offered == 0) {
        // A control key typed is no text at all; offered text made of
        // nothing that may go in is refused, not taken for empty.
        if (!offer.incoming.empty() && !isKeyWay(request.way)) {
            answer.telling = Telling::Refused;
            answer.leftOut = LeftOut::Invisible;
        } else if (request.way == InputWay::WholeText) {
            answer.replaced = range; // emptied, as asked
            answer.selection = {0, 0};
            answer.remaining = StatusMaxLength;
        }
        return;
    }
    answer.telling = Telling::Refused;
    answer.remaining = offer.room;
    explainLeftOut(answer, offer.read, offer.before, {});
    if (isTypedWay(request.way))
        answer.refusedTail = lastCluster(offer.before, statusCharacters(offer.incoming));
}

// `fitted`, the offer as far as it fits, goes in in place of `range`; what
// did not fit is told.
void goesIn(EditAnswer &answer, const EditRequest &request, const Offer &offer, TextRange range,
            std::u16string_view fitted, LineBreakForm form)
{
    answer.replaced = range;
    answer.replacement = inEditorForm(fitted, form);
    const std::size_t caret = request.way == InputWay::WholeText ? 0 : range.start + answer.replacement.size();
    answer.selection = {caret, caret};
    if (answer.wentIn == answer.offered && !answer.offeredMore)
        return;
    answer.telling = Telling::Cut;
    explainLeftOut(answer, offer.read, offer.before, fitted);
    if (isTypedWay(request.way)) {
        std::u16string kept(offer.before);
        kept += fitted;
        answer.refusedTail = lastCluster(
            kept, statusCharacters(offer.incoming.substr(offsetAfter(offer.incoming, fitted.size()))));
    }
}
} // namespace

EditAnswer AnswerInput(std::u16string_view text, TextSelection selection, const EditRequest &request,
                       LineBreakForm form)
{
    selection.anchor = std::min(selection.anchor, text.size());
    selection.caret = std::min(selection.caret, text.size());
    if (request.way == InputWay::Key)
        return answerKey(text, selection, request.key);
    if (std::optional<EditAnswer> refused = refusedWithTheKeysBefore(text, selection, request, form))
        return *std::move(refused);

    // Only what an offer may be read of is looked at, however much came.
    const std::u16string_view incoming = ReadablePart(request.way == InputWay::Enter ? u"\n" : request.text);
    const TextRange range = request.way == InputWay::WholeText
                                ? TextRange{0, text.size()}
                                : WholeClusters(text, {selection.start(), selection.end()});
    const Offer offer{incoming, StatusRoom(text, range.start, range.end), lineBefore(text, range.start),
                      ReadOffered(incoming, AnswerLooksAt)};
    const std::u16string fitted = FitStatusCharacters(offer.read.characters, std::max(offer.room, 0), offer.before);

    EditAnswer answer;
    answer.offered = offer.read.length;
    answer.offeredMore = incoming.size() < request.text.size() || request.offerGoesOn;
    answer.wentIn = StatusLength(fitted);
    answer.remaining = offer.room - answer.wentIn;
    if (fitted.empty())
        nothingGoesIn(answer, text, selection, request, offer, range);
    else
        goesIn(answer, request, offer, range, fitted, form);
    answer.description = cutOrRefusalText(answer, request.way);
    return answer;
}

std::u16string StatusTextOf(std::u16string_view editorText, LineBreakForm form)
{
    if (form == LineBreakForm::CrLf)
        return std::u16string(editorText);
    std::u16string status;
    status.reserve(editorText.size());
    for (const char16_t c : editorText) {
        if (c == 0x2029)
            status += u"\r\n";
        else
            status += c;
    }
    return status;
}

EditAnswer AnswerUnansweredPaste(std::u16string_view text, TextSelection selection)
{
    EditAnswer answer;
    selection.anchor = std::min(selection.anchor, text.size());
    selection.caret = std::min(selection.caret, text.size());
    answer.selection = selection;
    answer.replaced = {selection.start(), selection.start()};
    answer.remaining = StatusRemaining(text);
    answer.telling = Telling::Refused;
    answer.leftOut = LeftOut::Unanswered;
    answer.description = cutOrRefusalText(answer, InputWay::Paste);
    return answer;
}

std::u16string AppliedText(std::u16string_view text, const EditAnswer &answer)
{
    const std::size_t start = std::min(answer.replaced.start, text.size());
    const std::size_t end = std::clamp(answer.replaced.end, start, text.size());
    std::u16string result(text.substr(0, start));
    result += answer.replacement;
    result += text.substr(end);
    return result;
}

EditAnswer KeyByKey::answer(std::u16string_view text, TextSelection selection, const EditRequest &request,
                            LineBreakForm form)
{
    if (!isTypedWay(request.way)) {
        typing = false;
        return AnswerInput(text, selection, request, form);
    }
    // What the keys before left is this editor's to say.
    EditRequest typed = request;
    typed.typedBefore = 0;
    typed.refusedBefore = {};
    // The keys before count only while nothing else has changed the editor.
    const bool goesOn = typing && text == textLeft && selection == selectionLeft;
    if (goesOn && selection.empty()) {
        typed.typedBefore = selection.caret >= typedFrom ? selection.caret - typedFrom : 0;
        typed.refusedBefore = refused;
    }
    EditAnswer answer = AnswerInput(text, selection, typed, form);
    if (!goesOn || answer.replaced.start < typedFrom)
        typedFrom = answer.replaced.start;
    textLeft = AppliedText(text, answer);
    selectionLeft = answer.selection;
    refused = answer.refusedTail;
    typing = true;
    return answer;
}

EditAnswer KeyByKey::answer(std::u16string_view text, TextSelection selection, InputWay way, std::u16string_view typed,
                            LineBreakForm form)
{
    return answer(text, selection, EditRequest{way, typed}, form);
}

EditAnswer AnswerChangeMade(std::u16string_view before, std::u16string_view after, TextRange replaced,
                            LineBreakForm form)
{
    std::size_t start = std::min(replaced.start, before.size());
    std::size_t end = std::clamp(replaced.end, start, before.size());
    if (after.size() + (end - start) < before.size()) {
        // It does not add up: the whole text is taken as changed.
        start = 0;
        end = before.size();
    }
    const std::size_t first = start;
    const std::size_t last = end;
    std::size_t added = after.size() + (end - start) - before.size();
    // An editor may name more than it changed (a whole text set anew): what
    // stayed as it was at either end is no part of the change, short of
    // cutting a code point or a CR LF in two.
    while (start < end && added > 0 && before[start] == after[start]) {
        ++start;
        --added;
    }
    while (start > first && (IsHighSurrogate(before[start - 1]) || before[start - 1] == u'\r')) {
        --start;
        ++added;
    }
    while (end > start && added > 0 && before[end - 1] == after[start + added - 1]) {
        --end;
        --added;
    }
    while (end < last && (IsLowSurrogate(before[end]) || before[end] == u'\n')) {
        ++end;
        ++added;
    }
    if (added == 0) {
        // Taken away only: it stands.
        EditAnswer answer;
        answer.replaced = {start, end};
        answer.selection = {start, start};
        answer.remaining = StatusRemaining(after);
        return answer;
    }
    return AnswerInput(before, {start, end}, {InputWay::OtherProgram, after.substr(start, added)}, form);
}

EditAnswer AnswerChangeMade(std::u16string_view before, std::u16string_view after, LineBreakForm form)
{
    return AnswerChangeMade(before, after, {0, before.size()}, form);
}

EditAnswer AnswerReportedChange(std::u16string_view before, std::u16string_view after, ReportedChange change,
                                LineBreakForm form)
{
    TextRange replaced{0, before.size()};
    if (change.position >= 0) {
        const auto start = std::size_t(
            std::min<long long>(change.position, (long long)std::min(before.size(), after.size())));
        const std::size_t end = std::min(start + std::size_t(std::max(change.removed, 0LL)), before.size());
        const std::size_t addedEnd = std::min(start + std::size_t(std::max(change.added, 0LL)), after.size());
        if (before.size() - (end - start) + (addedEnd - start) == after.size())
            replaced = {start, end};
    }
    return AnswerChangeMade(before, after, replaced, form);
}

bool StandsAsMade(std::u16string_view before, std::u16string_view after, const EditAnswer &answer)
{
    return AppliedText(before, answer) == after;
}

DropTaking TakeDrop(Telling telling, bool offeredAsMove, bool copyAllowed)
{
    switch (telling) {
    case Telling::Nothing:
        return DropTaking::AsOffered;
    case Telling::Refused:
    case Telling::RefusedWithTheKeyBefore:
        return DropTaking::Refused;
    case Telling::Cut:
        if (!offeredAsMove)
            return DropTaking::AsOffered;
        return copyAllowed ? DropTaking::AsCopy : DropTaking::Refused;
    }
    return DropTaking::Refused;
}

TextSelection DropPlace(TextSelection selection, std::size_t at, bool movesOwnSelection)
{
    return movesOwnSelection ? selection : TextSelection{at, at};
}

std::optional<EditAnswer> KeyByKey::typedKey(std::u16string_view text, TextSelection selection,
                                             std::u16string_view keyText, bool controlHeld, bool tabKey,
                                             LineBreakForm form)
{
    if (!KeyTypesText(keyText, controlHeld, tabKey))
        return std::nullopt;
    return answer(text, selection, InputWay::Typed, keyText, form);
}
