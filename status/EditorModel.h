#pragma once

#include "TextEditing.h"

#include <optional>
#include <string>
#include <string_view>

// The status editor's one decision: given the editor's text, its selection
// and one input that reached it by whatever way, what the text becomes and
// what the user is told. Both editors only gather the input, ask here, apply
// the edit and tell; nothing that decides what goes into the status is
// written in a front end.
//
// What goes in, whichever way it came (typed, pasted, dropped, committed by
// an input method, put in by another program or an assistive tool), is
// decided character by character by IncomingCharacters.h's rule; what does
// not fit is cut between user-perceived characters only (StatusLength.h),
// and a cut is told as a refusal is.
// Offsets are UTF-16 code units of the editor's text.

// How an editor holds its line breaks.
enum class LineBreakForm {
    CrLf,               // a Windows edit control: CR LF
    ParagraphSeparator, // Qt's document as raw text: U+2029 between paragraphs
};

// The status text of an editor holding `editorText` in `form`: its lines
// joined by CR LF, every other character as it stands.
std::u16string StatusTextOf(std::u16string_view editorText, LineBreakForm form);

// The way one input reached the editor.
enum class InputWay {
    Typed,        // text a key typed (Qt's key text, WM_CHAR with its halves paired)
    Enter,        // Enter, Shift+Enter, Ctrl+Enter: one line break
    Key,          // an editing or moving key, EditRequest::key
    Paste,        // Ctrl+V, Shift+Insert, the context menu's paste, a middle click
    Drop,         // a drag let go over the editor, at the caret
    InputMethod,  // an input method's commit
    OtherProgram, // another program or an assistive tool replacing the selection
    WholeText,    // another program or an assistive tool replacing the whole text
};

struct EditRequest {
    InputWay way = InputWay::Typed;
    std::u16string_view text;    // what is put in, in any line-break form; unused by Enter and Key
    EditKey key = EditKey::Left; // for InputWay::Key
    // What the keys typed just before left, for text typed (Typed and
    // InputMethod) at a caret with nothing selected (KeyByKey keeps it):
    // - typedBefore: how many code units before the caret those keys put
    //   in. When the text joins the cluster before the caret and the joined
    //   cluster does not fit, the part of it they put in is taken back:
    //   half a flag, an emoji without its skin tone, a family with a
    //   dangling joiner never stays. What stood before them stays.
    // - refusedBefore: the last cluster of their text that did not go in
    //   (EditAnswer::refusedTail). Text that goes on with that cluster is
    //   refused with it, however much room there is for it alone.
    std::size_t typedBefore = 0;
    std::u16string_view refusedBefore = {};
    // `text` is only the first part of what was offered: the offer went on
    // past what was read of it (OfferReading.h).
    bool offerGoesOn = false;
};

// What the user is told of an input.
enum class Telling {
    Nothing, // it went in whole, or it was nothing to tell (a key at the text's edge, Escape)
    Cut,     // a part went in: the bell, and the description says how much
    Refused, // nothing went in: the bell, and the description says why
    // The rest of a character whose refusal was told at the key before (the
    // second code point of a flag, the rest of a family, typed key by key):
    // refused with it, the description naming all of it so far; no second
    // bell for the one character.
    RefusedWithTheKeyBefore,
};

// The first thing of the input that did not go in.
enum class LeftOut {
    Nothing,
    Characters, // the limit was reached
    LineBreak,  // a line break, which needs two characters
    Cluster,    // a character made of several code points (a flag, an emoji family) needing more than was left
    Invisible,  // the input held only characters that never go in (control characters)
    Unanswered, // a paste whose clipboard never handed its text over (AnswerUnansweredPaste)
};

struct EditAnswer {
    // The edit: `replaced` (of the text as it was) gives way to
    // `replacement`, in the editor's line-break form; then `selection` holds.
    TextRange replaced;
    std::u16string replacement;
    TextSelection selection;

    Telling telling = Telling::Nothing;
    LeftOut leftOut = LeftOut::Nothing;
    std::u16string leftOutCluster; // the cluster that did not fit, for LeftOut::Cluster
    int wentIn = 0;                // characters of the input that went in, as the limit counts them
    int offered = 0;               // characters the input offered, invisible ones not counted
    // The input offered more than was read of it: `offered` counts what was
    // read, and the user is told "of more than" that.
    bool offeredMore = false;
    // What the status may still hold after the edit; when nothing went in,
    // the room that was there for it.
    int remaining = 0;
    // What assistive tools are told (the editor's accessible description),
    // in Polish; empty when Telling::Nothing.
    std::u16string description;
    // For text typed: the last cluster of what did not go in, as far as it
    // came, which the next key may go on with (EditRequest::refusedBefore).
    std::u16string refusedTail;

    bool changesText() const { return replaced.start != replaced.end || !replacement.empty(); }
    // The user is told: the description changes.
    bool tells() const { return telling != Telling::Nothing; }
    // And the bell rings.
    bool rings() const { return telling == Telling::Cut || telling == Telling::Refused; }
    // A refusal that takes back what the keys before put in of a character
    // that turned out not to fit: no step of its own for undo, which would
    // bring the half back.
    bool takesBack() const { return telling == Telling::Refused && changesText(); }
};

// The answer to `request` arriving at an editor holding `text` with
// `selection`. A text already over the limit (set before this model was
// asked) only shrinks: deletions and moves are answered, insertions refused.
EditAnswer AnswerInput(std::u16string_view text, TextSelection selection, const EditRequest &request,
                       LineBreakForm form);

// Every input to one editor, and what the keys typed just before left.
// What a reader takes for one character may come over several keys: a
// surrogate pair as two units (Windows sends each UTF-16 unit typed through
// SendInput as a key event of its own), a flag as two code points and a
// family as five (X sends one code point a key, and so does xdotool).
// Whatever the pace, the character goes in whole or not at all: a key that
// joins the cluster before the caret into one that does not fit takes back
// what the keys before put in of it, and the keys after it that go on with
// it are refused with it, told once. What AnswerInput needs to know of the
// keys before (EditRequest's typedBefore and refusedBefore) is kept here,
// for as long as the editor holds the text and selection the last answer
// left; any other input (a click, another key, a paste) ends it. The editor
// applies every answer it gets.
class KeyByKey
{
public:
    // The answer to `request` at `selection` of `text`: text typed (way
    // Typed or InputMethod), of one key or of several gathered, with what
    // the keys before left; any other input answered as AnswerInput does,
    // which ends what they left.
    EditAnswer answer(std::u16string_view text, TextSelection selection, const EditRequest &request,
                      LineBreakForm form);
    // The same for `typed` coming `way`.
    EditAnswer answer(std::u16string_view text, TextSelection selection, InputWay way, std::u16string_view typed,
                      LineBreakForm form);
    // The answer to a key press bringing `keyText` (a toolkit's key event),
    // when it types text (KeyTypesText, KeyText.h); nothing when it types
    // none, and the key is the editor's own.
    std::optional<EditAnswer> typedKey(std::u16string_view text, TextSelection selection, std::u16string_view keyText,
                                       bool controlHeld, bool tabKey, LineBreakForm form);

private:
    std::u16string textLeft; // the editor's text as the last answer left it
    TextSelection selectionLeft;
    std::size_t typedFrom = 0; // where the keys typed since then began putting text in
    std::u16string refused;    // the last answer's refusedTail
    bool typing = false;       // an answer to typed text was given, and these hold
};

// The text once `answer` is applied to `text`: for tests, fuzzers and an
// editor that holds its text itself.
std::u16string AppliedText(std::u16string_view text, const EditAnswer &answer);

// The answer to a paste whose text never came: the program holding the
// clipboard did not hand it over in time (it put its text there to be
// rendered when asked, and did not render it). Nothing goes in, and the user
// is told, as of a refusal.
EditAnswer AnswerUnansweredPaste(std::u16string_view text, TextSelection selection);

// How long a paste waits, at most, for the program holding the clipboard to
// hand its text over, in milliseconds.
constexpr int PastePatienceMs = 1000;

// An offer whose read gave no text, and took at least this long, was not
// answered: the toolkit waited out its own patience (a second, as ours) and
// gave up saying nothing. A read that gives nothing sooner was answered,
// with nothing.
constexpr int SilentReadMs = PastePatienceMs * 9 / 10;

// A change made to the editor's text past the model, seen only once made:
// the editor's own undo, redo or deletion, or an edit by another program or
// an assistive tool. `before` became `after` by `replaced` (of `before`)
// giving way to what now stands there; what stayed the same at either end
// of `replaced` is no part of the change. The answer is the edit the model
// allows in its place: a change that only takes text away stands as made
// (a deletion never breaks the limit), and anything else is answered as
// another program's text would be (InputWay::OtherProgram).
// One rule for every editor: a change that does not stand (StandsAsMade)
// gives way to the model's edit, never to nothing. The editor puts `before`
// back and makes the answer's edit there, one step its undo takes back, so
// that the part of the change the model allows is kept: an undo that
// brings back more than fits brings back what fits, told as a cut.
EditAnswer AnswerChangeMade(std::u16string_view before, std::u16string_view after, TextRange replaced,
                            LineBreakForm form);
// The same for an editor that does not say where its text changed.
EditAnswer AnswerChangeMade(std::u16string_view before, std::u16string_view after, LineBreakForm form);
// The same where the editor said it: at `position`, `removed` units gave way
// to `added` (Qt's QTextDocument::contentsChange). What it says is checked:
// a position not known (negative), or a change that does not add up from
// `before` to `after`, is taken as one of the whole text; and an editor that
// counts past its text's end (Qt counts its document's closing paragraph
// separator, which its raw text does not hold) is held to the text.
struct ReportedChange {
    long long position = -1;
    long long removed = 0;
    long long added = 0;
};
EditAnswer AnswerReportedChange(std::u16string_view before, std::u16string_view after, ReportedChange change,
                                LineBreakForm form);
// Whether the change from `before` to `after` stands as made, given the
// model's `answer` to it: the answer's edit of `before` gives `after`.
bool StandsAsMade(std::u16string_view before, std::u16string_view after, const EditAnswer &answer);

// How a drop is taken once the model has answered its text (`telling`),
// when its source offered it as a move (`offeredAsMove`) and whether it
// allows a copy. A drop that goes in whole is taken as offered; one that is
// cut is taken as a copy, so that its source keeps the whole text; a source
// that allows a move alone cannot be answered so, and such a drop is
// refused whole, as is one of which nothing goes in (the user can paste).
enum class DropTaking { AsOffered, AsCopy, Refused };
DropTaking TakeDrop(Telling telling, bool offeredAsMove, bool copyAllowed);

// The selection a drop's text is answered for: none, at `at` (where it was
// let go), whatever is selected; but a drop that moves the editor's own
// selected text frees that text's room first, and is answered for it.
TextSelection DropPlace(TextSelection selection, std::size_t at, bool movesOwnSelection);
