#include "StatusEdit.h"

#include "Clipboard.h"
#include "Refusal.h"
#include "WindowText.h"

#include <EditorInput.h>
#include <StatusLength.h>
#include <TextEditing.h>

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <string>
#include <string_view>

namespace {

constexpr UINT_PTR SubclassId = 1;

// What is left of the limit once the selection has gone, as the text will
// be when something replaces the selection.
int room(HWND edit)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return StatusRoom(TextOf(edit), start, end);
}

// The text before the caret on its line: a combining mark typed after a
// letter joins it, and a regional indicator may complete a flag begun there.
std::u16string textBeforeCaret(HWND edit)
{
    DWORD start = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    const auto lineStart = static_cast<DWORD>(SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(-1), 0));
    const std::u16string text = TextOf(edit);
    start = std::min<DWORD>(start, static_cast<DWORD>(text.size()));
    const DWORD from = std::min(lineStart, start);
    return text.substr(from, start - from);
}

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

// Backspace, Ctrl+Backspace or Delete as the core decides: never half a
// cluster, never half a surrogate pair. Through EM_REPLACESEL, so the edit's
// undo takes it back.
void deleteByCluster(HWND edit, EditKey key)
{
    const std::u16string text = TextOf(edit);
    const TextRange selected = selectionOf(edit);
    const TextSelection selection{selected.start, selected.end};
    const TextRange gone = key == EditKey::Backspace ? BackspaceRange(text, selection)
        : key == EditKey::Delete                     ? DeleteRange(text, selection)
                                                     : WordBackspaceRange(text, selection);
    if (gone.start == gone.end)
        return;
    select(edit, {gone.start, gone.end});
    DefSubclassProc(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
    const std::size_t caret = CaretAfterDeletion(TextOf(edit), gone.start);
    if (caret != gone.start)
        select(edit, {caret, caret});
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

// Puts what fits of `incoming` in place of the selection, as the core
// decides it, or refuses it.
void insert(HWND edit, std::u16string_view incoming)
{
    selectWholeClusters(edit);
    const std::u16string text = EditorInsertion(incoming, room(edit), textBeforeCaret(edit));
    if (text.empty()) {
        if (!incoming.empty())
            RefuseInput(edit);
        return;
    }
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(AsWide(text)));
}

LRESULT CALLBACK statusEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    // What is typed, a surrogate pair in two messages.
    auto &typed = *reinterpret_cast<TypedCharacters *>(data);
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
                deleteByCluster(edit, EditKey::Delete);
                return 0;
            }
            if ((wParam == VK_LEFT || wParam == VK_RIGHT) && !control && GetKeyState(VK_MENU) >= 0) {
                const TextRange selected = selectionOf(edit);
                if (!shift) {
                    select(edit, MoveSelection(TextOf(edit), {selected.start, selected.end},
                                               wParam == VK_LEFT ? EditKey::Left : EditKey::Right));
                    return 0;
                }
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
    case WM_IME_CHAR:
        switch (ActionForTyped(static_cast<char16_t>(wParam),
                               GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_BACK) < 0)) {
        case TypedAction::Insert:
            if (const std::u16string_view whole = typed.take(static_cast<char16_t>(wParam)); !whole.empty())
                insert(edit, whole);
            return 0;
        case TypedAction::Backspace:
            deleteByCluster(edit, EditKey::Backspace);
            return 0;
        case TypedAction::WordBackspace:
            deleteByCluster(edit, EditKey::WordBackspace);
            return 0;
        case TypedAction::Paste:
            SendMessageW(edit, WM_PASTE, 0, 0);
            return 0;
        case TypedAction::Undo:
            SendMessageW(edit, WM_UNDO, 0, 0);
            return 0;
        case TypedAction::EditorsOwn:
            break;
        case TypedAction::Ignore:
            return 0;
        }
        break;
    case WM_PASTE:
        insert(edit, ClipboardText(edit));
        return 0;
    case WM_UNDO:
    case EM_UNDO: {
        // The editor's one-step undo can bring back text from before a
        // deletion beside what was typed since; such an undo is taken back.
        const LRESULT undone = DefSubclassProc(edit, message, wParam, lParam);
        if (UndoTakenBack(TextOf(edit)))
            DefSubclassProc(edit, message, wParam, lParam);
        return undone;
    }
    // Composition is left to the system's input method window, which hands
    // the result over as WM_IME_CHAR, one code unit at a time, into the same
    // filter as typing; the edit's own handling would insert it unchecked.
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
        return DefWindowProcW(edit, message, wParam, lParam);
    case WM_NCDESTROY:
        RemoveWindowSubclass(edit, statusEditProc, SubclassId);
        delete &typed;
        break;
    default:
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

} // namespace

void MakeStatusEditor(HWND edit)
{
    // A backstop under the filter: the edit counts UTF-16 code units, CR LF
    // as two, and StatusMaxLength characters take at most twice as many
    // units (all outside the Basic Multilingual Plane). The filter, which
    // counts as the core does, is what keeps the limit.
    SendMessageW(edit, EM_LIMITTEXT, 2 * StatusMaxLength, 0);
    SetWindowSubclass(edit, statusEditProc, SubclassId, reinterpret_cast<DWORD_PTR>(new TypedCharacters));
}
