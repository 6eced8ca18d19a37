#include "StatusEdit.h"

#include "Clipboard.h"
#include "ErrorBox.h"
#include "Refusal.h"
#include "WindowText.h"

#include "EditorModel.h"
#include "OfferReading.h"
#include "StatusLength.h"
#include "TextEditing.h"
#include "WindowsTyping.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr UINT_PTR SubclassId = 1;

TextRange selectionOf(HWND edit)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

TextSelection selectionFrom(TextRange range)
{
    return {range.start, range.end};
}

// The selection set with its anchor and caret: the edit puts its caret at
// the second of EM_SETSEL's ends.
void select(HWND edit, TextSelection selection)
{
    DefSubclassProc(edit, EM_SETSEL, selection.anchor, static_cast<LPARAM>(selection.caret));
    DefSubclassProc(edit, EM_SCROLLCARET, 0, 0);
}

// A selection made by the mouse or by a program may end inside a cluster;
// what replaces it, cuts, copies or deletes it takes whole clusters.
void selectWholeClusters(HWND edit)
{
    const TextRange selected = selectionOf(edit);
    const TextRange whole = WholeClusters(TextOf(edit), selected);
    if (!(whole == selected))
        select(edit, {whole.start, whole.end});
}

// A key or a click moved the selection the edit's own way (by words, to a
// line's end, a line up or down, or where the pointer is): its ends are put
// back on cluster boundaries, the caret on in the direction it went.
LRESULT snapAfter(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    const TextRange before = selectionOf(edit);
    const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
    const TextRange after = selectionOf(edit);
    const std::u16string text = TextOf(edit);
    const TextSelection snapped = SnapMovedSelection(text, before, after);
    if (!(TextRange{snapped.start(), snapped.end()} == after))
        select(edit, snapped);
    return result;
}

// A multi-line edit sends no EN_CHANGE for a text set with WM_SETTEXT: the
// window is told here.
void tellChanged(HWND edit)
{
    SendMessageW(GetParent(edit), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(edit), EN_CHANGE),
                 reinterpret_cast<LPARAM>(edit));
}

// Applies the core's answer to what reached the editor: the replacement
// through the edit's own EM_REPLACESEL (so that its undo takes it back, and
// only what other programs send is filtered again), then the selection;
// whatever did not go in whole is told.
void apply(HWND edit, const EditAnswer &answer, BOOL undoable = TRUE)
{
    if (answer.changesText()) {
        select(edit, {answer.replaced.start, answer.replaced.end});
        // What is taken back of a character is no step for the edit's undo,
        // which would bring the half back.
        DefSubclassProc(edit, EM_REPLACESEL, undoable && !answer.takesBack(),
                        reinterpret_cast<LPARAM>(AsWide(answer.replacement)));
    }
    if (!(selectionOf(edit) == TextRange{answer.selection.start(), answer.selection.end()}))
        select(edit, answer.selection);
    if (answer.tells())
        RefuseInput(edit, answer.description, answer.rings());
}

// `request` at the editor's text and selection, as the core answers it.
void answer(HWND edit, WindowsTyping &typing, const EditRequest &request, BOOL undoable = TRUE)
{
    apply(edit, typing.answer(TextOf(edit), selectionFrom(selectionOf(edit)), request), undoable);
}

// Text another program sends (WM_SETTEXT, EM_REPLACESEL), of any length:
// looked at only as far as an offer is read and one unit more, for the core
// to cut it between characters and to tell that it went on; its end is not
// looked for past that.
std::u16string_view sentText(const wchar_t *text)
{
    if (!text)
        return {};
    const auto *units = reinterpret_cast<const char16_t *>(text);
    std::size_t length = 0;
    while (length <= OfferReadUnits && units[length] != u'\0')
        ++length;
    return {units, length};
}

// An input method's result, taken from its context as far as an offer is
// read and one unit more (the core cuts it and tells that it went on).
std::u16string compositionResult(HWND edit)
{
    const HIMC context = ImmGetContext(edit);
    if (!context)
        return {};
    std::u16string text;
    const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
    if (bytes > 0) {
        text.resize(std::min(static_cast<std::size_t>(bytes) / sizeof(char16_t), OfferReadUnits + 1));
        const LONG got = ImmGetCompositionStringW(context, GCS_RESULTSTR, text.data(),
                                                  static_cast<DWORD>(text.size() * sizeof(char16_t)));
        text.resize(got > 0 ? std::min(static_cast<std::size_t>(got) / sizeof(char16_t), text.size()) : 0);
    }
    ImmReleaseContext(edit, context);
    return text;
}

// The next posted message, left in the queue. A question another program
// sends meanwhile (an assistive tool reading the editor, say) is answered
// inside the peek, which may then report nothing although posted messages
// still wait: it is asked again while the queue says so.
bool peekPosted(MSG &next)
{
    for (int asked = 0; asked < 16; ++asked) {
        if (PeekMessageW(&next, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD | PM_QS_POSTMESSAGE))
            return true;
        if (!(HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE))
            return false;
    }
    return false;
}

// An input method posts its commit one unit a message (WM_IME_CHAR): the
// units of it already queued behind the one being handled, taken off the
// queue while they come next, so that the commit is judged as one input,
// cut between characters and told once with how much went in. A flood is
// taken only as far as an offer is read; the rest comes after. (Units typed
// through SendInput, a WM_CHAR each, need no such gathering: the core keeps
// what the keys before left, and a character they type goes in whole or
// not at all, told once.)
std::u16string queuedCommit(HWND edit)
{
    std::u16string units;
    MSG next;
    while (units.size() <= OfferReadUnits && peekPosted(next) && next.hwnd == edit && next.message == WM_IME_CHAR
           && PeekMessageW(&next, edit, WM_IME_CHAR, WM_IME_CHAR, PM_REMOVE | PM_NOYIELD))
        units += static_cast<char16_t>(next.wParam);
    return units;
}

// The status editor's messages, one handler each.

// Tab goes to the dialog manager, which moves the focus on; and entering
// the editor by keyboard keeps the caret where it was.
LRESULT onGetDlgCode(HWND edit, WPARAM wParam, LPARAM lParam)
{
    LRESULT code = DefSubclassProc(edit, WM_GETDLGCODE, wParam, lParam);
    const auto *msg = reinterpret_cast<const MSG *>(lParam);
    if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && msg->wParam == VK_TAB)
        code &= ~(DLGC_WANTTAB | DLGC_WANTALLKEYS);
    return code & ~DLGC_HASSETSEL;
}

LRESULT onKeyDown(HWND edit, WindowsTyping &typing, WPARAM key, LPARAM lParam)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case VK_ESCAPE:
        // It would close the window (a multi-line edit in a dialog sends it
        // a close); it does nothing here.
        return 0;
    case VK_INSERT:
        // Shift+Insert pastes inside the edit without a WM_PASTE; send one.
        if (!shift || control)
            break;
        SendMessageW(edit, WM_PASTE, 0, 0);
        return 0;
    case VK_DELETE:
        // Delete steps by clusters as the core says; Shift+Delete is Cut,
        // left to the edit (through WM_CUT).
        if (shift || control)
            break;
        answer(edit, typing, {InputWay::Key, {}, EditKey::Delete});
        return 0;
    case VK_LEFT:
    case VK_RIGHT:
        // So do Left and Right.
        if (control || shift || GetKeyState(VK_MENU) < 0)
            return snapAfter(edit, WM_KEYDOWN, key, lParam);
        answer(edit, typing, {InputWay::Key, {}, key == VK_LEFT ? EditKey::Left : EditKey::Right});
        return 0;
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
        // Every other move (Shift+arrows, whose anchor only the edit knows;
        // Ctrl by words; Home, End, Up, Down, Page Up and Down) is the
        // edit's, its landing put on a cluster boundary.
        return snapAfter(edit, WM_KEYDOWN, key, lParam);
    default:
        break;
    }
    return DefSubclassProc(edit, WM_KEYDOWN, key, lParam);
}

// A unit typed (WM_CHAR) or an input method's (WM_IME_CHAR, with the rest
// of its commit): the core answers it, or names the editor's command it
// stands for.
LRESULT onChar(HWND edit, WindowsTyping &typing, UINT message, WPARAM wParam, LPARAM lParam)
{
    const TypedUnit unit{static_cast<char16_t>(wParam), GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_BACK) < 0,
                         message == WM_IME_CHAR};
    const std::u16string queued = unit.fromInputMethod ? queuedCommit(edit) : std::u16string();
    const TypedAnswer typed = typing.type(TextOf(edit), selectionFrom(selectionOf(edit)), unit, queued);
    switch (typed.action) {
    case TypedAction::Apply:
        apply(edit, typed.edit);
        return 0;
    case TypedAction::Paste:
        SendMessageW(edit, WM_PASTE, 0, 0);
        return 0;
    case TypedAction::Undo:
        SendMessageW(edit, WM_UNDO, 0, 0);
        return 0;
    case TypedAction::EditorsOwn:
        return DefSubclassProc(edit, message, wParam, lParam);
    case TypedAction::Nothing:
        break;
    }
    return 0;
}

// A clipboard whose owner does not hand its text over in time gives
// nothing, and the user is told, as the core words it.
LRESULT onPaste(HWND edit, WindowsTyping &typing)
{
    const ClipboardRead read = ClipboardText();
    if (!read.answered) {
        apply(edit, AnswerUnansweredPaste(TextOf(edit), selectionFrom(selectionOf(edit))));
        return 0;
    }
    EditRequest request{InputWay::Paste, read.text};
    request.offerGoesOn = read.goesOn;
    answer(edit, typing, request);
    return 0;
}

// Text another program or an assistive tool puts in place of the selection.
LRESULT onReplaceSel(HWND edit, WindowsTyping &typing, WPARAM undoable, LPARAM text)
{
    answer(edit, typing, {InputWay::OtherProgram, sentText(reinterpret_cast<const wchar_t *>(text))},
           static_cast<BOOL>(undoable));
    return 0;
}

// Text another program or an assistive tool puts in place of all of it
// (WM_SETTEXT), as the core decides it; the edit's own WM_SETTEXT then sets
// it, which also ends its undo as a new text should.
LRESULT onSetText(HWND edit, WindowsTyping &typing, LPARAM incoming)
{
    const std::u16string text = TextOf(edit);
    const EditAnswer decided = typing.answer(
        text, {0, 0}, {InputWay::WholeText, sentText(reinterpret_cast<const wchar_t *>(incoming))});
    LRESULT result = TRUE;
    if (decided.changesText()) {
        result = DefSubclassProc(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(AsWide(AppliedText(text, decided))));
        tellChanged(edit);
    }
    if (decided.rings())
        RefuseInput(edit, decided.description);
    // An edit answers FALSE when the text does not all fit.
    return result && !decided.rings();
}

// The edit's one-step undo can bring back text from before a deletion
// beside what was typed since: the model judges the change it made, and an
// undo it does not allow as made gives way to the model's edit, as the core
// says (AnswerChangeMade): the text as it was, then the edit, one step the
// edit's next undo takes back.
LRESULT onUndo(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    const std::u16string before = TextOf(edit);
    const LRESULT undone = DefSubclassProc(edit, message, wParam, lParam);
    const std::u16string after = TextOf(edit);
    const EditAnswer allowed = AnswerChangeMade(before, after, LineBreakForm::CrLf);
    if (StandsAsMade(before, after, allowed))
        return undone;
    DefSubclassProc(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(AsWide(before)));
    // The edit's EM_REPLACESEL tells the window of the text it leaves; with
    // nothing to replace, the text as it was is told here.
    if (!allowed.changesText())
        tellChanged(edit);
    apply(edit, allowed);
    return undone;
}

// An input method's result is taken whole from its context, so that what
// it forms is judged whole; the system's own handling would hand it over
// as WM_IME_CHAR one code unit at a time. The composition itself is left
// to the system's input method window; the edit's own handling would
// insert it unchecked. A result that cannot be read from the context is
// left to come as WM_IME_CHAR, typed as keys are.
LRESULT onImeComposition(HWND edit, WindowsTyping &typing, WPARAM wParam, LPARAM lParam)
{
    if (lParam & GCS_RESULTSTR) {
        if (const std::u16string result = compositionResult(edit); !result.empty()) {
            answer(edit, typing, {InputWay::InputMethod, result});
            lParam &= ~static_cast<LPARAM>(GCS_RESULTSTR | GCS_RESULTREADSTR | GCS_RESULTCLAUSE | GCS_RESULTREADCLAUSE);
            if (!lParam)
                return 0;
        }
    }
    return DefWindowProcW(edit, WM_IME_COMPOSITION, wParam, lParam);
}

LRESULT dispatch(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, WindowsTyping &typing)
{
    switch (message) {
    case WM_GETDLGCODE:
        return onGetDlgCode(edit, wParam, lParam);
    case WM_KEYDOWN:
        return onKeyDown(edit, typing, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return snapAfter(edit, message, wParam, lParam);
    case WM_MOUSEMOVE:
        return wParam & MK_LBUTTON ? snapAfter(edit, message, wParam, lParam)
                                   : DefSubclassProc(edit, message, wParam, lParam);
    case WM_CUT:
    case WM_COPY:
    case WM_CLEAR:
        selectWholeClusters(edit);
        return DefSubclassProc(edit, message, wParam, lParam);
    case WM_CHAR:
    case WM_IME_CHAR:
        return onChar(edit, typing, message, wParam, lParam);
    case WM_PASTE:
        return onPaste(edit, typing);
    // Text sent by another program or an assistive tool; the editor's own
    // changes go to the edit directly.
    case EM_REPLACESEL:
        return onReplaceSel(edit, typing, wParam, lParam);
    case WM_SETTEXT:
        return onSetText(edit, typing, lParam);
    case WM_UNDO:
    case EM_UNDO:
        return onUndo(edit, message, wParam, lParam);
    case WM_IME_COMPOSITION:
        return onImeComposition(edit, typing, wParam, lParam);
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
        return DefWindowProcW(edit, message, wParam, lParam);
    default:
        return DefSubclassProc(edit, message, wParam, lParam);
    }
}

LRESULT CALLBACK statusEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    // What the editor keeps of what is typed: a first surrogate half
    // waiting for its second, and what the keys before left for the model.
    auto &typing = *reinterpret_cast<WindowsTyping *>(data);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(edit, statusEditProc, SubclassId);
        delete &typing; // given to the subclass by MakeStatusEditor
        return DefSubclassProc(edit, message, wParam, lParam);
    }
    return Guarded(GetParent(edit), LRESULT(0), [&] { return dispatch(edit, message, wParam, lParam, typing); });
}

} // namespace

bool MakeStatusEditor(HWND edit)
{
    // A backstop under the filter: the edit counts UTF-16 code units, CR LF
    // as two, and StatusMaxLength characters take at most twice as many
    // units (all outside the Basic Multilingual Plane). The filter, which
    // counts as the core does, is what keeps the limit.
    SendMessageW(edit, EM_LIMITTEXT, 2 * StatusMaxLength, 0);
    // Owned by the subclass once it is in place, which deletes it at
    // WM_NCDESTROY; kept here, and freed, should it not take.
    auto typing = std::make_unique<WindowsTyping>();
    if (!SetWindowSubclass(edit, statusEditProc, SubclassId, reinterpret_cast<DWORD_PTR>(typing.get())))
        return false;
    typing.release();
    return true;
}
