#include "StatusEdit.h"

#include "Clipboard.h"
#include "Refusal.h"
#include "WindowText.h"

#include <EditorInput.h>
#include <EditorModel.h>
#include <OfferReading.h>
#include <StatusLength.h>
#include <TextEditing.h>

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

// What the editor keeps of what is typed: a first half of a surrogate pair
// waiting for its second, and what the keys before left for the model.
struct Typing {
    TypedCharacters halves;
    KeyByKey keys;
};

// Text typed (a key's, or an input method's unit by unit or whole), as the
// model answers it with the keys before.
void type(HWND edit, Typing &typing, InputWay way, std::u16string_view text)
{
    const TextRange selected = selectionOf(edit);
    apply(edit, typing.keys.answer(TextOf(edit), {selected.start, selected.end}, way, text, LineBreakForm::CrLf));
}

EditAnswer answer(HWND edit, const EditRequest &request)
{
    const TextRange selected = selectionOf(edit);
    return AnswerInput(TextOf(edit), {selected.start, selected.end}, request, LineBreakForm::CrLf);
}

void put(HWND edit, InputWay way, std::u16string_view text, BOOL undoable = TRUE)
{
    apply(edit, answer(edit, {way, text}), undoable);
}

void press(HWND edit, EditKey key)
{
    apply(edit, answer(edit, {InputWay::Key, {}, key}));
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

// Text another program or an assistive tool puts in place of all of it
// (WM_SETTEXT), as the core decides it; the edit's own WM_SETTEXT then sets
// it, which also ends its undo as a new text should. A multi-line edit sends
// no EN_CHANGE for it, so the window is told here.
LRESULT replaceAll(HWND edit, const wchar_t *incoming)
{
    const std::u16string text = TextOf(edit);
    const EditAnswer decided = AnswerInput(text, {0, 0}, {InputWay::WholeText, sentText(incoming)}, LineBreakForm::CrLf);
    LRESULT result = TRUE;
    if (decided.changesText()) {
        result = DefSubclassProc(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(AsWide(AppliedText(text, decided))));
        SendMessageW(GetParent(edit), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(edit), EN_CHANGE),
                     reinterpret_cast<LPARAM>(edit));
    }
    if (decided.rings())
        RefuseInput(edit, decided.description);
    // An edit answers FALSE when the text does not all fit.
    return result && !decided.rings();
}

// The characters of a commit or of fast typing that are already queued
// behind the one being handled (an input method posts its result one code
// unit at a time; SendInput's KEYEVENTF_UNICODE, which the emoji panel and
// on-screen keyboards type through, queues a VK_PACKET key for each unit),
// taken off the queue so that what they form is judged whole: a flag, an
// emoji with its skin tone, a letter with its accent. Only text characters
// are gathered, and only while they come next; any other key or anything
// else stops it. What comes later is judged with what is already in
// (KeyByKey): gathering spares the user a half that shows and goes.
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

// The next queued key, when it is one of SendInput's unicode units for the
// editor (VK_PACKET, its release among them): taken off the queue, a press
// translated into the WM_CHAR it stands for, which is then posted.
bool takeQueuedPacket(HWND edit)
{
    MSG key;
    if (!PeekMessageW(&key, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD | PM_QS_INPUT) || key.hwnd != edit
        || (key.message != WM_KEYDOWN && key.message != WM_KEYUP) || key.wParam != VK_PACKET)
        return false;
    if (!PeekMessageW(&key, edit, key.message, key.message, PM_REMOVE | PM_NOYIELD) || key.wParam != VK_PACKET)
        return false;
    if (key.message == WM_KEYDOWN)
        TranslateMessage(&key);
    return true;
}

std::u16string gatherQueued(HWND edit, TypedCharacters &typed, char16_t first)
{
    std::u16string text(typed.take(first));
    MSG next;
    // Posted messages first: the keys and clicks still queued come after
    // anything already typed, and are left where they are, but for
    // SendInput's unicode units.
    // A flood of them is gathered only as far as an offer is read; the rest
    // come after, each answered as a key.
    for (;;) {
        if (!JoinsTypedText(first) || text.size() > OfferReadUnits)
            break;
        if (peekPosted(next)) {
            if (next.hwnd == edit && (next.message == WM_CHAR || next.message == WM_IME_CHAR)
                && JoinsTypedText(static_cast<char16_t>(next.wParam))
                && PeekMessageW(&next, edit, next.message, next.message, PM_REMOVE | PM_NOYIELD)) {
                text += typed.take(static_cast<char16_t>(next.wParam));
                continue;
            }
            break;
        }
        if (!takeQueuedPacket(edit))
            break;
    }
    return text;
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

LRESULT CALLBACK statusEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    // What is typed, a surrogate pair in two messages, a character over several keys.
    auto &typing = *reinterpret_cast<Typing *>(data);
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = DefSubclassProc(edit, message, wParam, lParam);
        // Tab goes to the dialog manager, which moves the focus on; and
        // entering the editor by keyboard keeps the caret where it was.
        const auto *msg = reinterpret_cast<const MSG *>(lParam);
        if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && msg->wParam == VK_TAB)
            code &= ~(DLGC_WANTTAB | DLGC_WANTALLKEYS);
        return code & ~DLGC_HASSETSEL;
    }
    case WM_KEYDOWN:
        // Escape would close the window (a multi-line edit in a dialog sends
        // it a close); it does nothing here.
        if (wParam == VK_ESCAPE)
            return 0;
        // Shift+Insert pastes inside the edit without a WM_PASTE; send one.
        if (wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0) {
            SendMessageW(edit, WM_PASTE, 0, 0);
            return 0;
        }
        {
            const bool shift = GetKeyState(VK_SHIFT) < 0;
            const bool control = GetKeyState(VK_CONTROL) < 0;
            // Delete, and Left and Right, step by clusters as the core says.
            // Shift+Delete is Cut, left to the edit (through WM_CUT).
            if (wParam == VK_DELETE && !shift && !control) {
                press(edit, EditKey::Delete);
                return 0;
            }
            if ((wParam == VK_LEFT || wParam == VK_RIGHT) && !control && !shift && GetKeyState(VK_MENU) >= 0) {
                press(edit, wParam == VK_LEFT ? EditKey::Left : EditKey::Right);
                return 0;
            }
            // Every other move (Shift+arrows, whose anchor only the edit
            // knows; Ctrl by words; Home, End, Up, Down, Page Up and Down)
            // is the edit's, its landing put on a cluster boundary.
            switch (wParam) {
            case VK_LEFT:
            case VK_RIGHT:
            case VK_UP:
            case VK_DOWN:
            case VK_HOME:
            case VK_END:
            case VK_PRIOR:
            case VK_NEXT:
                return snapAfter(edit, message, wParam, lParam);
            default:
                break;
            }
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return snapAfter(edit, message, wParam, lParam);
    case WM_MOUSEMOVE:
        if (wParam & MK_LBUTTON)
            return snapAfter(edit, message, wParam, lParam);
        break;
    case WM_CUT:
    case WM_COPY:
    case WM_CLEAR:
        selectWholeClusters(edit);
        break;
    case WM_CHAR:
    case WM_IME_CHAR: {
        const auto unit = static_cast<char16_t>(wParam);
        const TypedAction action = ActionForTyped(unit, GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_BACK) < 0);
        const std::u16string text =
            action == TypedAction::Insert ? gatherQueued(edit, typing.halves, unit) : std::u16string();
        if (const auto request = RequestForTyped(action, text,
                                                 message == WM_IME_CHAR ? InputWay::InputMethod : InputWay::Typed)) {
            if (request->way == InputWay::Typed || request->way == InputWay::InputMethod)
                type(edit, typing, request->way, request->text);
            else
                apply(edit, answer(edit, *request));
            return 0;
        }
        switch (action) {
        case TypedAction::Paste:
            SendMessageW(edit, WM_PASTE, 0, 0);
            return 0;
        case TypedAction::Undo:
            SendMessageW(edit, WM_UNDO, 0, 0);
            return 0;
        case TypedAction::EditorsOwn:
            break;
        default:
            return 0;
        }
        break;
    }
    case WM_PASTE: {
        // A clipboard whose owner does not hand its text over in time gives
        // nothing, and the user is told, as the core words it.
        const ClipboardRead read = ClipboardText(edit);
        if (read.answered) {
            EditRequest request{InputWay::Paste, read.text};
            request.offerGoesOn = read.goesOn;
            apply(edit, answer(edit, request));
        } else {
            const TextRange selected = selectionOf(edit);
            apply(edit, AnswerUnansweredPaste(TextOf(edit), {selected.start, selected.end}));
        }
        return 0;
    }
    // Text sent by another program or an assistive tool; the editor's own
    // changes go to the edit directly.
    case EM_REPLACESEL:
        put(edit, InputWay::OtherProgram, sentText(reinterpret_cast<const wchar_t *>(lParam)),
            static_cast<BOOL>(wParam));
        return 0;
    case WM_SETTEXT:
        return replaceAll(edit, reinterpret_cast<const wchar_t *>(lParam));
    case WM_UNDO:
    case EM_UNDO: {
        // The editor's one-step undo can bring back text from before a
        // deletion beside what was typed since: the model judges the change
        // it made, and an undo it does not allow as made is taken back.
        const std::u16string before = TextOf(edit);
        const LRESULT undone = DefSubclassProc(edit, message, wParam, lParam);
        const std::u16string after = TextOf(edit);
        if (AppliedText(before, AnswerChangeMade(before, after, LineBreakForm::CrLf)) != after)
            DefSubclassProc(edit, message, wParam, lParam);
        return undone;
    }
    // An input method's result is taken whole from its context, so that what
    // it forms is judged whole; the system's own handling would hand it over
    // as WM_IME_CHAR one code unit at a time. The composition itself is left
    // to the system's input method window; the edit's own handling would
    // insert it unchecked.
    // A result that cannot be read from the context is left to come as
    // WM_IME_CHAR, gathered as typing is.
    case WM_IME_COMPOSITION:
        if (lParam & GCS_RESULTSTR) {
            if (const std::u16string result = compositionResult(edit); !result.empty()) {
                type(edit, typing, InputWay::InputMethod, result);
                lParam &= ~static_cast<LPARAM>(GCS_RESULTSTR | GCS_RESULTREADSTR | GCS_RESULTCLAUSE
                                               | GCS_RESULTREADCLAUSE);
                if (!lParam)
                    return 0;
            }
        }
        return DefWindowProcW(edit, message, wParam, lParam);
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
        return DefWindowProcW(edit, message, wParam, lParam);
    case WM_NCDESTROY:
        RemoveWindowSubclass(edit, statusEditProc, SubclassId);
        delete &typing; // given to the subclass by MakeStatusEditor
        break;
    default:
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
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
    auto typing = std::make_unique<Typing>();
    if (!SetWindowSubclass(edit, statusEditProc, SubclassId, reinterpret_cast<DWORD_PTR>(typing.get())))
        return false;
    typing.release();
    return true;
}
