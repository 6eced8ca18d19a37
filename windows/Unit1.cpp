#include "Unit1.h"

#include "Accessibility.h"
#include "Clipboard.h"
#include "DialogLayout.h"
#include "ErrorBox.h"
#include "Refusal.h"
#include "StatusEdit.h"
#include "StatusIconImage.h"
#include "SystemError.h"
#include "WindowText.h"
#include "resource.h"

#include "AboutText.h"
#include "CommandError.h"
#include "Commands.h"
#include "PreviewGeometry.h"
#include "PreviewRules.h"
#include "RefreshPeriod.h"
#include "RemainingCount.h"
#include "StatusLength.h"
#include "Telling.h"
#include "WindowPlacement.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace {

constexpr UINT_PTR Timer1Id = 1;

// Sizes a label to its text in its font, as the label's own size in the
// template is only what that text took where the layout was drawn.
void FitToText(HWND label)
{
    const std::u16string text = TextOf(label);
    const WindowCanvas canvas(label);
    Checked(canvas.get(), "GetDC");
    const Selected font(canvas.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE size{};
    if (!GetTextExtentPoint32W(canvas.get(), AsWide(text), static_cast<int>(text.size()), &size))
        return; // the label keeps the template's size
    SetWindowPos(label, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Line `index` of an edit control as the control shows it.
std::u16string editLine(HWND edit, int index)
{
    const auto first = SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(index), 0);
    const auto length = static_cast<std::size_t>(SendMessageW(edit, EM_LINELENGTH, static_cast<WPARAM>(first), 0));
    // EM_GETLINE takes the buffer's size in its first word, and at least one.
    std::u16string line(std::max<std::size_t>(length, 1), u'\0');
    line[0] = static_cast<char16_t>(line.size());
    line.resize(static_cast<std::size_t>(
        SendMessageW(edit, EM_GETLINE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(line.data()))));
    return line;
}

// The editor's lines as it wraps them; a last line that is empty is not one
// the preview shows.
std::vector<std::u16string> shownLines(HWND edit)
{
    const int count = static_cast<int>(SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
    const int lines = Preview::ShownLineCount(
        count, count > 0 && SendMessageW(edit, EM_LINELENGTH, SendMessageW(edit, EM_LINEINDEX, count - 1, 0), 0) == 0);
    std::vector<std::u16string> shown;
    for (int k = 0; k < lines; ++k)
        shown.push_back(editLine(edit, k));
    return shown;
}

// What "Zamień" and "Kopiuj" use of the window: Edit1 and the clipboard.
class Form1Commands final : public CommandTarget
{
public:
    Form1Commands(HWND owner, HWND result)
        : owner(owner)
        , result(result)
    {}

    void setResult(std::u16string_view text) override { SetText(result, std::u16string(text)); }
    std::u16string readResult() const override { return TextOf(result); }
    bool putOnClipboard(std::u16string_view text) override { return SetClipboardText(owner, text); }

private:
    HWND owner;
    HWND result;
};

std::u16string resourceString(HINSTANCE instance, UINT id)
{
    const wchar_t *text = nullptr;
    // A length of 0 asks for the string in place, which is not terminated.
    const int length = LoadStringW(instance, id, reinterpret_cast<wchar_t *>(&text), 0);
    return length > 0 ? std::u16string(reinterpret_cast<const char16_t *>(text), static_cast<std::size_t>(length))
                      : std::u16string();
}

std::u16string listItemText(HWND list, int index)
{
    std::u16string text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, index, 0)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

} // namespace

TForm1::TForm1(HINSTANCE instance)
{
    SetLastError(ERROR_SUCCESS);
    const HWND made = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_FORM1), nullptr, DialogProc,
                                         reinterpret_cast<LPARAM>(this));
    const DWORD code = GetLastError();
    if (made && !startupFailure)
        return;
    if (Handle)
        DestroyWindow(Handle);
    // The window's end asks the loop to stop; there is no loop yet, and the
    // error box that tells the failure would take that request as its own.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    if (startupFailure)
        std::rethrow_exception(startupFailure);
    throw SystemError("CreateDialogParamW", code ? code : ERROR_NOT_ENOUGH_MEMORY);
}

TForm1::~TForm1()
{
    if (Handle)
        DestroyWindow(Handle);
}

int TForm1::Run(int show)
{
    if (!Handle)
        return 1;
    ShowWindow(Handle, show);
    MSG msg;
    int result;
    while ((result = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
        if (PreTranslate(msg) || IsDialogMessageW(Handle, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return result < 0 ? 1 : static_cast<int>(msg.wParam);
}

INT_PTR CALLBACK TForm1::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto *form = reinterpret_cast<TForm1 *>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        // Nothing is thrown through the system's own frames: the failure is
        // kept for the constructor, which tells it and ends the program.
        try {
            form->Create(dialog);
        } catch (...) {
            form->startupFailure = std::current_exception();
        }
        return TRUE; // the focus goes to the first control in tab order, Memo1
    }
    // The list asks for its item height while it is being created, before
    // the form is attached.
    if (message == WM_MEASUREITEM && wParam == IDC_LISTBOXFRIENDS) {
        reinterpret_cast<MEASUREITEMSTRUCT *>(lParam)->itemHeight = static_cast<UINT>(
            Preview::Scale{static_cast<int>(WindowDpi(dialog))}.itemHeight());
        return TRUE;
    }
    auto *form = reinterpret_cast<TForm1 *>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!form)
        return FALSE;
    // Any other failure is told, and the window goes on.
    return Guarded(dialog, INT_PTR(FALSE), [&] { return form->Dispatch(message, wParam, lParam); });
}

void TForm1::Create(HWND dialog)
{
    Handle = dialog;
    Label1 = GetDlgItem(dialog, IDC_LABEL1);
    Image1 = GetDlgItem(dialog, IDC_IMAGE1);
    Memo1 = GetDlgItem(dialog, IDC_MEMO1);
    Edit1 = GetDlgItem(dialog, IDC_EDIT1);
    Button1 = GetDlgItem(dialog, IDC_BUTTON1);
    ListboxFriends = GetDlgItem(dialog, IDC_LISTBOXFRIENDS);
    Button2 = GetDlgItem(dialog, IDC_BUTTON2);
    Button3 = GetDlgItem(dialog, IDC_BUTTON3);
    LabelRemaining = GetDlgItem(dialog, IDC_LABELREMAINING);
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));

    layout = LoadDialogLayout(instance, MAKEINTRESOURCEW(IDD_FORM1));
    // The window lays itself out at each change of resolution (WM_DPICHANGED),
    // in pixels; the dialog manager's own rescaling, in dialog units, would
    // undo that.
    using SetDpiChangeBehavior = BOOL(WINAPI *)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS, DIALOG_DPI_CHANGE_BEHAVIORS);
    if (const auto setBehavior = reinterpret_cast<SetDpiChangeBehavior>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetDialogDpiChangeBehavior"))))
        setBehavior(dialog, DDC_DISABLE_ALL, DDC_DISABLE_ALL);

    // The frame cannot be resized or maximised; the menu keeps Restore,
    // Move, Minimize and Close.
    const HMENU systemMenu = GetSystemMenu(dialog, FALSE);
    DeleteMenu(systemMenu, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(systemMenu, SC_MAXIMIZE, MF_BYCOMMAND);

    // Without its filter the editor would keep no limit: the window does not
    // open, and the error box says why.
    if (!MakeStatusEditor(Memo1))
        throw SystemError("SetWindowSubclass", GetLastError() ? GetLastError() : ERROR_NOT_ENOUGH_MEMORY);
    // The controls that show no name of their own are named for screen
    // readers, in the same words as on Linux.
    const std::pair<HWND, UINT> names[] = {
        {Memo1, IDS_MEMO1NAME}, {Edit1, IDS_EDIT1NAME}, {ListboxFriends, IDS_LISTBOXFRIENDSNAME}};
    for (const auto &[control, id] : names)
        NameForAssistiveTools(control, resourceString(instance, id));
    // Given when a tool first asks for the window (below) or for a control
    // it reaches first: the editor, which has the focus, or the result
    // field. The list, repainted five times a second, is not watched.
    for (const HWND asked : {Memo1, Edit1})
        if (!GiveNamesWhenAskedFor(asked))
            throw SystemError("SetWindowSubclass", GetLastError() ? GetLastError() : ERROR_NOT_ENOUGH_MEMORY);

    const std::u16string name = resourceString(instance, IDS_FRIENDNAME);
    if (name.empty())
        throw SystemError("LoadStringW", GetLastError() ? GetLastError() : ERROR_RESOURCE_NAME_NOT_FOUND);
    const auto added = SendMessageW(ListboxFriends, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (added == LB_ERR || added == LB_ERRSPACE)
        throw SystemError("LB_ADDSTRING", ERROR_NOT_ENOUGH_MEMORY);
    spokenEntry = name;
    ScaleTo(WindowDpi(dialog));

    StatusChanged();
    CenterOnDesktop();
    Timer1 = Checked(SetTimer(dialog, Timer1Id, static_cast<UINT>(PreviewRefreshPeriod.count()), nullptr), "SetTimer");
}

// The taskbar button's icon and the caption's at the window's resolution;
// the system picks the image of each size from MAINICON's seven. Shared
// icons, which the system frees; a size it cannot load leaves the icon
// the window has.
void TForm1::SetWindowIcons()
{
    using ForDpi = int(WINAPI *)(int, UINT);
    static const auto metricForDpi = reinterpret_cast<ForDpi>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")));
    const auto metric = [this](int index) { return metricForDpi ? metricForDpi(index, dpi) : GetSystemMetrics(index); };
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(Handle, GWLP_HINSTANCE));
    const auto set = [&](WPARAM kind, int width, int height) {
        if (const HANDLE icon = LoadImageW(instance, L"MAINICON", IMAGE_ICON, metric(width), metric(height), LR_SHARED))
            SendMessageW(Handle, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon));
    };
    set(ICON_BIG, SM_CXICON, SM_CYICON);
    set(ICON_SMALL, SM_CXSMICON, SM_CYSMICON);
}

// Places, fonts, the entry's item height and the status icon's image for the
// resolution `newDpi`; the frame is sized to the scaled client area, its
// top-left corner kept.
// Every font and image is made before any is put to use, so that one GDI
// cannot make (SystemError) leaves the window as it was, whole.
void TForm1::ScaleTo(UINT newDpi)
{
    const int at = static_cast<int>(newDpi);
    OwnedFont newDialogFont(Checked(CreateDialogFont(layout, newDpi), "CreateFontW"));
    // The list's own font: Arial, 13 pixels high at 96 dpi, asking for the
    // Central European character set; and the same made bold once per
    // resolution, not at every tick, as a font made afresh is looked up afresh.
    OwnedFont newListFont(Checked(CreateFontW(Preview::Scaled(-13, at), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                              EASTEUROPE_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                              DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial"),
                                  "CreateFontW"));
    LOGFONTW bold{};
    if (!GetObjectW(newListFont.get(), sizeof bold, &bold))
        throw SystemError("GetObjectW", ERROR_INVALID_HANDLE);
    bold.lfWeight = FW_BOLD;
    OwnedFont newListBoldFont(Checked(CreateFontIndirectW(&bold), "CreateFontIndirectW"));
    // The status icon's image for this resolution, the form's own: Image1
    // only shows it.
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(Handle, GWLP_HINSTANCE));
    OwnedBitmap newStatusIcon(static_cast<HBITMAP>(Checked(
        LoadImageW(instance, MAKEINTRESOURCEW(Preview::DoubleStatusIcon(at) ? IDB_STATUSICON2X : IDB_STATUSICON),
                   IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR),
        "LoadImageW")));
    // Without room for its see-through image, the entry goes without the icon.
    OwnedBitmap newSeeThroughIcon = SeeThroughStatusIcon(newStatusIcon.get());

    dpi = newDpi;
    ApplyPixelLayout(Handle, layout, dpi);
    for (HWND child = GetWindow(Handle, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child != ListboxFriends)
            SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(newDialogFont.get()), TRUE);
    }
    SendMessageW(ListboxFriends, WM_SETFONT, reinterpret_cast<WPARAM>(newListFont.get()), FALSE);
    // The controls hold the new fonts now: the old ones can go.
    dialogFont = std::move(newDialogFont);
    listFont = std::move(newListFont);
    listBoldFont = std::move(newListBoldFont);
    FitToText(Label1);
    SendMessageW(ListboxFriends, LB_SETITEMHEIGHT, 0, Preview::Scale{at}.itemHeight());

    // Image1 shows the new image; the one it made from the template is
    // given back the first time, the form's last one as the form lets it go.
    const auto previous = reinterpret_cast<HBITMAP>(
        SendMessageW(Image1, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(newStatusIcon.get())));
    if (previous && previous != statusIcon.get())
        DeleteObject(previous);
    statusIcon = std::move(newStatusIcon);
    seeThroughStatusIcon = std::move(newSeeThroughIcon);
    SetWindowIcons();
    entryImage.Forget();
    InvalidateRect(Handle, nullptr, TRUE);
}

// Centred on the whole virtual desktop, all monitors taken together, its own
// left and top included (a monitor left of or above the primary one puts
// them below zero).
void TForm1::CenterOnDesktop()
{
    RECT frame;
    GetWindowRect(Handle, &frame);
    const DesktopRect desktop{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                              GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    const WindowOrigin origin = DesktopCentre(desktop, frame.right - frame.left, frame.bottom - frame.top);
    SetWindowPos(Handle, nullptr, origin.left, origin.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// After every edit of the status: the count of what is left, and the preview
// drawn at once rather than at the next tick. Assistive tools hear the new
// count (a live region, spoken whichever control has the focus), read the
// entry as its name and lines, and no longer find a refusal's reason on the
// editor. Nothing is told before the window shows.
void TForm1::StatusChanged()
{
    const std::u16string status = TextOf(Memo1);
    const int remaining = StatusRemaining(status);
    SetText(LabelRemaining, RemainingCountText(remaining));
    if (AnnouncesCount(CountVoice::LiveRegion, shownRemaining, remaining) && IsWindowVisible(Handle))
        AnnounceLiveRegion(LabelRemaining);
    shownRemaining = remaining;
    const std::u16string name = listItemText(ListboxFriends, 0);
    const std::u16string spoken = Preview::FriendEntryText(name, shownLines(Memo1));
    if (spoken != spokenEntry) {
        spokenEntry = spoken;
        // The entry's own name, the list's item text, needs no annotation.
        SetAccessibleItemName(ListboxFriends, 1, spoken == name ? std::u16string() : spoken);
    }
    if (reason.goesWith(status))
        SetAccessibleDescription(Memo1, {});
    RedrawWindow(ListboxFriends, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// The editor took something only in part or not at all (and beeped): it has
// put the reason, the core's words as on Linux, on its description, which a
// screen reader speaks for the focused control; taken away at the next change.
void TForm1::LimitReached()
{
    reason.told(TextOf(Memo1));
}

// The window's messages, one handler each; FALSE for those left to the
// dialog manager.
INT_PTR TForm1::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    case InputRefusedMessage:
        if (reinterpret_cast<HWND>(lParam) == Memo1)
            LimitReached();
        return TRUE;
    case WM_DRAWITEM:
        if (wParam == IDC_LISTBOXFRIENDS)
            DrawListItem(*reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_TIMER:
        if (wParam == Timer1)
            Timer1Timer(Timer1);
        return TRUE;
    case WM_GETOBJECT:
        // An assistive tool asks for the window: the controls' names first.
        GivePendingNames();
        return FALSE;
    case WM_DPICHANGED:
        return OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
    case WM_CLOSE:
        // Not the dialog's default, which would send IDCANCEL.
        Close();
        return TRUE;
    case WM_QUERYENDSESSION:
        return OnQueryEndSession();
    case WM_ENDSESSION:
        return OnEndSession(wParam != FALSE);
    case WM_DESTROY:
        return OnDestroy();
    default:
        return FALSE;
    }
}

INT_PTR TForm1::OnCommand(int id, int code, HWND control)
{
    if (code == BN_CLICKED)
        Click(id, control);
    else if (id == IDC_MEMO1 && code == EN_CHANGE)
        StatusChanged();
    // IDOK and IDCANCEL, which the dialog manager sends for Enter and
    // Escape, are ignored: the window has no default or cancel button.
    return TRUE;
}

// Moved to a monitor of another resolution, or its scale changed: the
// frame Windows suggests, then everything inside laid out afresh.
INT_PTR TForm1::OnDpiChanged(UINT newDpi, const RECT &suggested)
{
    SetWindowPos(Handle, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    try {
        ScaleTo(newDpi);
    } catch (const SystemError &error) {
        // The window stays as it was, at its old resolution, and says why.
        ShowError(error.message());
    }
    return TRUE;
}

// The window holds nothing that a close would lose: the session may end,
// and an installer may close the program to replace it.
INT_PTR TForm1::OnQueryEndSession()
{
    SetWindowLongPtrW(Handle, DWLP_MSGRESULT, TRUE);
    return TRUE;
}

// The user logs off or shuts down, or an installer's restart manager
// closes the program (ENDSESSION_CLOSEAPP) to replace it: closed as the
// close button does, what was copied left on the clipboard.
INT_PTR TForm1::OnEndSession(bool ending)
{
    if (ending)
        Close();
    return TRUE;
}

INT_PTR TForm1::OnDestroy()
{
    KillTimer(Handle, Timer1);
    // Image1 lets go of the form's image, which goes with the form.
    SendMessageW(Image1, STM_SETIMAGE, IMAGE_BITMAP, 0);
    if (reason.holds())
        SetAccessibleDescription(Memo1, {});
    // The annotations go with the controls they describe.
    ForgetAccessibleAnnotations(LabelRemaining, CHILDID_SELF);
    ForgetAccessibleAnnotations(ListboxFriends, 1);
    for (const HWND named : {Memo1, Edit1, ListboxFriends})
        ForgetAccessibleAnnotations(named, CHILDID_SELF);
    Handle = nullptr;
    PostQuitMessage(0);
    return TRUE;
}

// Closes the window, once the command under way, if any, has finished.
void TForm1::Close()
{
    if (commandRunning)
        closeRequested = true;
    else
        DestroyWindow(Handle);
}

// The application's central handler: a failure a command lets through is
// shown in an error box, and the window carries on as it was. "Zamień" and
// "Kopiuj" finish before the window closes: a close request that comes while
// one waits for the clipboard, or while its error box shows, is carried out
// after it.
void TForm1::Click(int id, HWND sender)
{
    const bool command = (id == IDC_BUTTON1 || id == IDC_BUTTON2) && !commandRunning;
    if (command)
        commandRunning = true;
    try {
        switch (id) {
        case IDC_BUTTON1:
            Button1Click(sender);
            break;
        case IDC_BUTTON2:
            Button2Click(sender);
            break;
        case IDC_BUTTON3:
            Button3Click(sender);
            break;
        default:
            break;
        }
    } catch (const CommandError &error) {
        ShowError(error.message());
    } catch (const SystemError &error) {
        ShowError(error.message());
    } catch (const std::exception &error) {
        ShowError(FromUtf8(error.what()));
    }
    if (command) {
        commandRunning = false;
        if (closeRequested)
            DestroyWindow(Handle);
    }
}

void TForm1::ShowError(const std::u16string &message)
{
    ShowErrorBox(Handle, message);
}

// Keys whose meaning here is not the dialog manager's: no default or cancel
// button, so Enter presses only a focused button and Escape does nothing;
// the arrows on a button go round the whole tab order, not the group.
bool TForm1::PreTranslate(const MSG &msg)
{
    if (msg.message != WM_KEYDOWN || !IsChild(Handle, msg.hwnd))
        return false;
    const HWND focus = GetFocus();
    const bool onButton = focus == Button1 || focus == Button2 || focus == Button3;
    switch (msg.wParam) {
    case VK_ESCAPE:
        return true;
    case VK_RETURN:
        if (onButton) {
            Click(GetDlgCtrlID(focus), focus);
            return true;
        }
        return focus != Memo1; // a line break in the editor, nothing elsewhere
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (!onButton)
            return false;
        SendMessageW(Handle, WM_NEXTDLGCTL, msg.wParam == VK_LEFT || msg.wParam == VK_UP, FALSE);
        return true;
    default:
        return false;
    }
}

// The entry as an owner-drawn list hands it over: drawn afresh only when
// its name, the status, its size, the resolution, the colours or the
// selection changed (each drawing readies the surface: the font, a brush and
// text colours of the window, or of the selection), else copied as it was;
// the focus rectangle afterwards.
void TForm1::DrawListItem(const DRAWITEMSTRUCT &item)
{
    if (item.itemID != static_cast<UINT>(-1)) {
        const bool selected = item.itemState & ODS_SELECTED;
        // Status lines from the tenth on reach below the item, into the strip
        // that the list erases only when uncovered: the strip is part of the
        // picture, so that lines the status no longer has do not stay behind.
        RECT client{};
        GetClientRect(item.hwndItem, &client);
        EntryImage::Source source{
            listItemText(ListboxFriends, static_cast<int>(item.itemID)),
            TextOf(Memo1),
            RECT{client.left, item.rcItem.top, client.right, std::max(client.bottom, item.rcItem.bottom)},
            item.rcItem.bottom,
            dpi,
            selected,
            GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW),
            GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT),
            GetSysColor(COLOR_WINDOW)};
        // Nothing but the plain colours below a line's pitch past the last
        // line (the name and the icon end above the first line's pitch).
        const auto bottom = [&] {
            const Preview::Scale at{static_cast<int>(dpi)};
            return item.rcItem.top + at.line(static_cast<int>(shownLines(Memo1).size())).y + at.linePitch();
        };
        entryImage.Show(item.hDC, source, bottom, [&](HDC canvas) {
            const int saved = SaveDC(canvas);
            SelectObject(canvas, listFont.get());
            SelectObject(canvas, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            SetTextColor(canvas, source.text);
            SetBkColor(canvas, source.background);
            const RECT below{client.left, item.rcItem.bottom, client.right, client.bottom};
            if (below.bottom > below.top)
                FillRect(canvas, &below, GetSysColorBrush(COLOR_WINDOW));
            ListboxFriendsDrawItem(ListboxFriends, static_cast<int>(item.itemID), item.rcItem, item.itemState, canvas);
            RestoreDC(canvas, saved);
        });
    }
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(item.hDC, &item.rcItem);
}

void TForm1::Button1Click(HWND)
{
    Form1Commands window(Handle, Edit1);
    ReplaceStatus(TextOf(Memo1), window);
}

void TForm1::ListboxFriendsDrawItem(HWND Control, int Index, const RECT &Rect, UINT, HDC Canvas)
{
    const Preview::Scale at{static_cast<int>(dpi)};
    FillRect(Canvas, &Rect, static_cast<HBRUSH>(GetCurrentObject(Canvas, OBJ_BRUSH)));

    // The status icon, see-through where its picture was white or blended
    // with white; drawn to the icon's size at this resolution, from
    // whichever image the window holds for it.
    DrawSeeThroughIcon(Canvas, seeThroughStatusIcon.get(), Rect.left + at.icon().x, Rect.top + at.icon().y,
                       at.iconSize().width, at.iconSize().height);

    // Text by its top-left corner, the brush's colour behind the glyphs.
    SetTextAlign(Canvas, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    SetBkMode(Canvas, OPAQUE);

    const HGDIOBJ regular = SelectObject(Canvas, listBoldFont.get());
    const std::u16string name = listItemText(Control, Index);
    TextOutW(Canvas, Rect.left + at.name().x, Rect.top + at.name().y, AsWide(name), static_cast<int>(name.size()));
    SelectObject(Canvas, regular);

    const std::vector<std::u16string> lines = shownLines(Memo1);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const Preview::Offset place = at.line(static_cast<int>(k));
        TextOutW(Canvas, Rect.left + place.x, Rect.top + place.y, AsWide(lines[k]), static_cast<int>(lines[k].size()));
    }
}

void TForm1::Timer1Timer(UINT_PTR)
{
    // Nothing tells the preview that the status changed: drop any selection
    // and show it afresh, before this tick ends (DrawListItem draws it anew
    // only if it changed). The list is opaque, so no erase first.
    SendMessageW(ListboxFriends, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    RedrawWindow(ListboxFriends, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void TForm1::Button3Click(HWND)
{
    // CR LF: the line end every message box breaks on, and what Ctrl+C in
    // the box then copies pastes as four lines anywhere.
    MessageBoxW(Handle, AsWide(AboutTextWithBreaks(u"\r\n")), AsWide(std::u16string(AboutTitle)), MB_OK);
}

void TForm1::Button2Click(HWND)
{
    Form1Commands window(Handle, Edit1);
    CopyStatus(TextOf(Memo1), window);
}
