// The Wine tests' helper, run in the same Wine prefix as lumiko.exe:
//   lumiko_probe modules TITLE     prints the path of every module loaded by
//                                  the process of the window titled TITLE
//   lumiko_probe places TITLE      prints that window's frame and client area
//                                  on the screen: "left top width height", two lines
//   lumiko_probe controls TITLE    prints each child of that window: its class,
//                                  1 when visible or 0, 1 when it holds an
//                                  icon or 0, and its text with CR
//                                  and LF written as \r and \n, tab-separated
//   lumiko_probe focus TITLE       prints the control id of the keyboard focus
//                                  in that window's thread, 0 for none
//   lumiko_probe popup-menu TITLE  prints 1 while that window's process shows a
//                                  popup menu (a context menu), else 0
//   lumiko_probe selection TITLE ID
//                                  prints where the selection of that window's
//                                  control ID starts and ends, as EM_GETSEL tells
//   lumiko_probe post-chars TITLE ID HEX...
//                                  posts WM_CHAR for each UTF-16 code unit (in
//                                  hexadecimal) to that window's control ID, in
//                                  order, as a keyboard or input method sends them,
//                                  all queued before the window's thread takes
//                                  the first (it is held still meanwhile), as an
//                                  input method queues its commit
//   lumiko_probe post-ime-chars TITLE ID HEX...
//                                  the same with WM_IME_CHAR, as an input
//                                  method hands over its result
//   lumiko_probe type-units TITLE ID together|apart HEX...
//                                  types each UTF-16 code unit (in
//                                  hexadecimal) as a key of its own, pressed
//                                  and released, through SendInput with
//                                  KEYEVENTF_UNICODE, as the emoji panel and
//                                  on-screen keyboards type, into whatever
//                                  has the keyboard focus (that window's
//                                  control ID): together in one SendInput,
//                                  or apart, each in a SendInput of its own
//                                  once that control's thread has answered
//                                  three sent messages (it answers them while
//                                  it looks for more units queued, so it may
//                                  still find the next with the one before)
//   lumiko_probe send-text TITLE ID replacesel|settext HEX...
//                                  sends EM_REPLACESEL (undoable) or WM_SETTEXT
//                                  with the text of those code units to that
//                                  control, as another program or an assistive
//                                  tool puts text in; prints what it returns
//   lumiko_probe send-pattern TITLE ID replacesel|settext COUNT
//                                  sends EM_REPLACESEL (undoable) or WM_SETTEXT
//                                  with COUNT characters of "0123456789" over
//                                  and over, made here, to that control, as a
//                                  hostile program would; prints what it returns
//                                  and how long the editor took to answer it,
//                                  in milliseconds
//   lumiko_probe set-clipboard-pattern COUNT
//                                  puts COUNT characters of "0123456789" over
//                                  and over on the clipboard as CF_UNICODETEXT,
//                                  ready, as a Windows program copies a huge text
//   lumiko_probe hold-clipboard-rendering MS HEX...
//                                  offers the text of those code units on the
//                                  clipboard to be rendered when asked (delayed
//                                  rendering), answers each WM_RENDERFORMAT MS
//                                  milliseconds after it comes, prints "held",
//                                  and runs until its input ends
//   lumiko_probe set-clipboard HEX...
//                                  puts the text of those code units on the
//                                  clipboard as CF_UNICODETEXT, as a Windows
//                                  program copies it
//   lumiko_probe clipboard-sequence
//                                  prints the clipboard's sequence number,
//                                  which changes whenever its content does:
//                                  under Wine, also once Wine has taken in
//                                  what an X program put on X's clipboard
//   lumiko_probe send TITLE ID MESSAGE WPARAM LPARAM
//                                  sends that message (numbers, decimal) to that
//                                  control and prints what it returns
//   lumiko_probe edit TITLE ID     prints "ready", then takes commands on its
//                                  input, a line each, for that window's
//                                  control ID, and answers each with a line:
//                                  "set CARET HEX..." puts in the text (its
//                                  UTF-16 code units in hexadecimal) with
//                                  WM_SETTEXT and the caret at CARET with
//                                  EM_SETSEL, and answers "set"; "get" answers
//                                  "START END HEX...": the selection as
//                                  EM_GETSEL tells, then the text. One probe
//                                  for a whole table of cases, not a Wine
//                                  start for every look at the editor
//   lumiko_probe layout TITLE [FACE HEIGHT]
//                                  prints that window's resolution (dpi), then
//                                  for each visible child: its id, its client
//                                  area on the screen "left top width height",
//                                  and the size its text takes in FACE of
//                                  CreateFontW's HEIGHT (default 8-point
//                                  "MS Sans Serif" at that resolution)
//                                  "width height", tab-separated
//   lumiko_probe system-message CODE
//                                  prints the system's text for the error code
//                                  CODE (decimal), as FormatMessageW gives it
//   lumiko_probe version FILE      prints the version resource of FILE: its
//                                  fixed file and product versions, then each
//                                  string as NAME=VALUE, one a line
//   lumiko_probe hold-clipboard-while-copying TITLE MS [close]
//                                  opens the clipboard and prints "held"; once
//                                  the window's result field (IDC_EDIT1)
//                                  holds text, keeps it MS milliseconds more,
//                                  closes it and prints "released". With close,
//                                  it posts WM_CLOSE to the window as soon as the
//                                  field holds text, and before closing the
//                                  clipboard prints "standing" while the window
//                                  still answers, else "gone"
//   lumiko_probe folders           prints where Windows keeps programs and the
//                                  Start menu's: "name<TAB>path" for
//                                  program-files, common-programs and programs
//   lumiko_probe shortcut PATH     prints what the shortcut file PATH holds, as
//                                  the shell reads it: its target, working
//                                  folder, icon ("path,index") and
//                                  description, a line each
//   lumiko_probe accessible TITLE  prints what MSAA tells of each visible child
//                                  of that window: "ID<TAB>role<TAB>name<TAB>HWND",
//                                  HWND in 8 hexadecimal digits as Wine's relay
//                                  channel writes it, then for each of its items
//                                  "ID.N<TAB>role<TAB>name"; CR and LF written
//                                  as \r and \n, "-" for no name
//   lumiko_probe set-user-value KEY NAME dword|string DATA
//                                  sets the value NAME of HKEY_CURRENT_USER\KEY
//                                  (made when missing) to DATA, a decimal number
//                                  for dword, as reg add /f does
//   lumiko_probe serve             takes the commands above but edit and the
//                                  two that hold the clipboard, a line each on
//                                  its input, NAME and arguments tab-separated,
//                                  and answers each as the program started for
//                                  it would, then with a NUL and "end CODE", its
//                                  exit code, on a line of their own
//   lumiko_probe end-session TITLE LPARAM
//                                  asks that window whether the session may end
//                                  (WM_QUERYENDSESSION with LPARAM, a decimal
//                                  number such as 1, ENDSESSION_CLOSEAPP), prints
//                                  its answer, 1 or 0, and on 1 tells it that the
//                                  session ends (WM_ENDSESSION)
#include "resource.h"

#include <windows.h>
#include <oleacc.h>
#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

void printLine(const std::wstring &text)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
    std::printf("%s\n", utf8.c_str());
    std::fflush(stdout);
}

int listModules(const wchar_t *title)
{
    const HWND window = FindWindowW(nullptr, title);
    DWORD processId = 0;
    if (!window || !GetWindowThreadProcessId(window, &processId))
        return 1;
    const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process)
        return 1;
    HMODULE modules[1024];
    DWORD bytes = 0;
    if (!EnumProcessModules(process, modules, sizeof modules, &bytes))
        return 1;
    for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 1024; ++i) {
        wchar_t path[MAX_PATH * 4];
        if (GetModuleFileNameExW(process, modules[i], path, MAX_PATH * 4))
            printLine(path);
    }
    CloseHandle(process);
    return 0;
}

int printPlaces(const wchar_t *title)
{
    const HWND window = FindWindowW(nullptr, title);
    RECT frame{};
    RECT client{};
    if (!window || !GetWindowRect(window, &frame) || !GetClientRect(window, &client))
        return 1;
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::printf("%ld %ld %ld %ld\n%ld %ld %ld %ld\n", frame.left, frame.top, frame.right - frame.left,
                frame.bottom - frame.top, origin.x, origin.y, client.right, client.bottom);
    std::fflush(stdout);
    return 0;
}

std::wstring textOf(HWND control)
{
    std::wstring text(static_cast<std::size_t>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

BOOL CALLBACK printControl(HWND control, LPARAM)
{
    wchar_t kind[64] = {};
    GetClassNameW(control, kind, 64);
    // Asked of the control itself (textOf): GetWindowText would give another
    // process's edit control its caption, not what it holds now.
    const std::wstring text = textOf(control);
    const bool icon = SendMessageW(control, STM_GETICON, 0, 0) != 0;
    std::wstring line = std::wstring(kind) + (IsWindowVisible(control) ? L"\t1" : L"\t0")
                        + (icon ? L"\t1\t" : L"\t0\t");
    for (const wchar_t c : text)
        line += c == L'\r' ? L"\\r" : c == L'\n' ? L"\\n" : std::wstring(1, c);
    printLine(line);
    return TRUE;
}

// One line of the standard input, without its CR LF or LF; false at its end.
bool readLine(std::string &line)
{
    line.clear();
    int c = 0;
    while ((c = std::getchar()) != EOF) {
        if (c == '\n')
            return true;
        if (c != '\r')
            line += static_cast<char>(c);
    }
    return false;
}

int editSession(const wchar_t *title, int id)
{
    const HWND window = FindWindowW(nullptr, title);
    const HWND control = window ? GetDlgItem(window, id) : nullptr;
    if (!control)
        return 1;
    printLine(L"ready");
    std::string line;
    while (readLine(line)) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "set") {
            unsigned long caret = 0;
            words >> caret;
            std::wstring text;
            std::string unit;
            while (words >> unit)
                text += static_cast<wchar_t>(std::stoul(unit, nullptr, 16));
            SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
            SendMessageW(control, EM_SETSEL, caret, static_cast<LPARAM>(caret));
            printLine(L"set");
        } else if (verb == "get") {
            const auto selection = static_cast<DWORD>(SendMessageW(control, EM_GETSEL, 0, 0));
            std::string answer = std::to_string(LOWORD(selection)) + " " + std::to_string(HIWORD(selection));
            for (const wchar_t unit : textOf(control)) {
                char hex[8];
                std::snprintf(hex, sizeof hex, " %04x", static_cast<unsigned>(unit));
                answer += hex;
            }
            std::printf("%s\n", answer.c_str());
            std::fflush(stdout);
        } else {
            printLine(L"unknown command");
        }
    }
    return 0;
}

int printLayout(const wchar_t *title, const wchar_t *face, const wchar_t *height)
{
    const HWND window = FindWindowW(nullptr, title);
    if (!window)
        return 1;
    const UINT dpi = GetDpiForWindow(window);
    std::printf("%u\n", dpi);
    const bool bitmapFace = std::wstring(face) == L"MS Sans Serif";
    const HFONT font = CreateFontW(height ? std::stoi(height) : -MulDiv(8, static_cast<int>(dpi), 72), 0, 0, 0,
                                   FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   bitmapFace ? OUT_DEFAULT_PRECIS : OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS,
                                   DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
    const HDC canvas = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(canvas, font);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        RECT client{};
        GetClientRect(child, &client);
        POINT origin{0, 0};
        ClientToScreen(child, &origin);
        std::wstring text(static_cast<std::size_t>(SendMessageW(child, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            SendMessageW(child, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
        SIZE extent{};
        if (!text.empty())
            GetTextExtentPoint32W(canvas, text.c_str(), static_cast<int>(text.size()), &extent);
        std::printf("%d\t%ld %ld %ld %ld\t%ld %ld\n", GetDlgCtrlID(child), origin.x, origin.y, client.right,
                    client.bottom, extent.cx, extent.cy);
    }
    SelectObject(canvas, previous);
    DeleteDC(canvas);
    DeleteObject(font);
    std::fflush(stdout);
    return 0;
}

int printVersion(const wchar_t *file)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &handle);
    std::vector<char> data(size);
    if (!size || !GetFileVersionInfoW(file, 0, size, data.data()))
        return 1;
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&fixed), &length) || !fixed)
        return 1;
    std::printf("%d.%d.%d.%d\n%d.%d.%d.%d\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS), HIWORD(fixed->dwProductVersionMS),
                LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS),
                LOWORD(fixed->dwProductVersionLS));
    struct Translation {
        WORD language;
        WORD codePage;
    } *translations = nullptr;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translations), &length)
        || length < sizeof(Translation))
        return 1;
    wchar_t block[64];
    for (const wchar_t *name : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
                                L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
        swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translations->language, translations->codePage, name);
        wchar_t *value = nullptr;
        if (VerQueryValueW(data.data(), block, reinterpret_cast<void **>(&value), &length) && value)
            printLine(std::wstring(name) + L"=" + value);
    }
    return 0;
}

// Has `owner` offer text on the clipboard, to be rendered only when asked
// (delayed rendering); says so and fails when it cannot.
bool offerToRender(HWND owner)
{
    if (!owner || !OpenClipboard(owner)) {
        printLine(L"cannot open the clipboard");
        return false;
    }
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, nullptr);
    CloseClipboard();
    return true;
}

// Puts text on the clipboard to be rendered when asked (delayed rendering)
// and never renders it: the window that owns it reads no message until this
// program's input ends, so a WM_RENDERFORMAT sent to it waits unanswered.
int holdClipboardUnrendered()
{
    const HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!offerToRender(owner))
        return 1;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) {
        printLine(L"cannot offer text");
        return 1;
    }
    printLine(L"held");
    while (std::getchar() != EOF) {}
    return 0;
}

// COUNT characters of "0123456789" over and over: a huge text whose cut
// shows where it fell.
std::wstring patternOf(std::size_t count)
{
    std::wstring text(count, L'0');
    for (std::size_t i = 0; i < count; ++i)
        text[i] = static_cast<wchar_t>(L'0' + i % 10);
    return text;
}

// What the clipboard's delayed renderer offers, and how long it keeps each
// request waiting.
std::wstring renderedText;
DWORD renderDelay = 0;

LRESULT CALLBACK renderingOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RENDERFORMAT && wParam == CF_UNICODETEXT) {
        Sleep(renderDelay);
        const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (renderedText.size() + 1) * sizeof(wchar_t));
        if (auto *target = memory ? static_cast<wchar_t *>(GlobalLock(memory)) : nullptr) {
            std::copy(renderedText.begin(), renderedText.end(), target);
            target[renderedText.size()] = L'\0';
            GlobalUnlock(memory);
            // The clipboard is open for us already, by whoever asked.
            if (!SetClipboardData(CF_UNICODETEXT, memory))
                GlobalFree(memory);
        }
        return 0;
    }
    if (message == WM_RENDERALLFORMATS || message == WM_DESTROYCLIPBOARD)
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Ends the message loop of the thread given once this program's input ends.
DWORD WINAPI quitAtEndOfInput(void *thread)
{
    while (std::getchar() != EOF) {}
    PostThreadMessageW(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(thread)), WM_QUIT, 0, 0);
    return 0;
}

int holdClipboardRendering(DWORD delay, const std::wstring &text)
{
    renderedText = text;
    renderDelay = delay;
    WNDCLASSW kind{};
    kind.lpfnWndProc = renderingOwnerProc;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = L"LumikoProbeRenderer";
    const HWND owner = RegisterClassW(&kind) ? CreateWindowExW(0, kind.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                                               nullptr, kind.hInstance, nullptr)
                                             : nullptr;
    if (!offerToRender(owner))
        return 1;
    const void *self = reinterpret_cast<void *>(static_cast<UINT_PTR>(GetCurrentThreadId()));
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // this thread's queue, for the quit to come to
    if (const HANDLE reader = CreateThread(nullptr, 0, quitAtEndOfInput, const_cast<void *>(self), 0, nullptr))
        CloseHandle(reader);
    else
        return 1;
    printLine(L"held");
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}

int holdClipboardWhileCopying(const wchar_t *title, int milliseconds, bool close)
{
    const HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const HWND window = FindWindowW(nullptr, title);
    const HWND field = window ? GetDlgItem(window, IDC_EDIT1) : nullptr;
    if (!field || !OpenClipboard(owner)) {
        printLine(L"cannot open the clipboard");
        return 1;
    }
    printLine(L"held");
    // The field is filled just before the clipboard is asked for.
    for (int waited = 0; waited < 15000; waited += 10) {
        DWORD_PTR length = 0;
        if (SendMessageTimeoutW(field, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000, &length) && length > 0)
            break;
        Sleep(10);
    }
    if (close)
        PostMessageW(window, WM_CLOSE, 0, 0);
    Sleep(static_cast<DWORD>(milliseconds));
    if (close) {
        // Asked of the window itself, which answers while its program waits.
        DWORD_PTR title = 0;
        const bool standing = SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000, &title)
                              && title > 0;
        printLine(standing ? L"standing" : L"gone");
    }
    CloseClipboard();
    DestroyWindow(owner);
    printLine(L"released");
    return 0;
}

HWND controlOf(const wchar_t *title, const wchar_t *id)
{
    const HWND window = FindWindowW(nullptr, title);
    return window ? GetDlgItem(window, std::stoi(id)) : nullptr;
}

std::wstring unitsOf(wchar_t **hex, int count)
{
    std::wstring text;
    for (int i = 0; i < count; ++i)
        text += static_cast<wchar_t>(std::stoul(hex[i], nullptr, 16));
    return text;
}

// Posts `message` for each unit while the control's thread is held still,
// so that it finds them all queued when it next looks, as it finds the
// messages an input method posts in one go from its own thread.
int postTogether(HWND control, UINT message, const std::wstring &units)
{
    const HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE,
                                     GetWindowThreadProcessId(control, nullptr));
    if (!thread)
        return 1;
    int result = 1;
    if (SuspendThread(thread) != static_cast<DWORD>(-1)) {
        // Asking for its registers waits until it has really stopped.
        CONTEXT context{};
        context.ContextFlags = CONTEXT_CONTROL;
        GetThreadContext(thread, &context);
        result = 0;
        for (const wchar_t unit : units) {
            if (!PostMessageW(control, message, unit, 1))
                result = 1;
        }
        ResumeThread(thread);
    }
    CloseHandle(thread);
    return result;
}

// Waits until `control`'s thread has looked at its queue three times: a
// message sent is handled as the thread next looks, before what is posted or
// typed there, and a key's press is taken, then the WM_CHAR it posts, then
// its release. A thread that looks at its queue while it handles a key (the
// editor does, for units queued behind it) answers sooner.
bool awaitHandled(HWND control)
{
    for (int round = 0; round < 3; ++round) {
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutW(control, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer))
            return false;
    }
    return true;
}

int typeUnits(HWND control, bool apart, const std::wstring &units)
{
    std::vector<INPUT> keys;
    for (const wchar_t unit : units) {
        for (const DWORD up : {DWORD(0), DWORD(KEYEVENTF_KEYUP)}) {
            INPUT key{};
            key.type = INPUT_KEYBOARD;
            key.ki.wScan = unit;
            key.ki.dwFlags = KEYEVENTF_UNICODE | up;
            keys.push_back(key);
        }
    }
    if (!apart)
        return SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT)) == keys.size() ? 0 : 1;
    for (std::size_t at = 0; at < keys.size(); at += 2) {
        if (SendInput(2, keys.data() + at, sizeof(INPUT)) != 2 || !awaitHandled(control))
            return 1;
    }
    return 0;
}

int setClipboard(const std::wstring &text)
{
    const HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto *target = memory ? static_cast<wchar_t *>(GlobalLock(memory)) : nullptr;
    if (!target || !OpenClipboard(owner))
        return 1;
    std::copy(text.begin(), text.end(), target);
    target[text.size()] = L'\0';
    GlobalUnlock(memory);
    const bool set = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    DestroyWindow(owner);
    return set ? 0 : 1;
}

int printFolders()
{
    const struct {
        const wchar_t *name;
        int folder;
    } folders[] = {
        {L"program-files", CSIDL_PROGRAM_FILES},
        {L"common-programs", CSIDL_COMMON_PROGRAMS},
        {L"programs", CSIDL_PROGRAMS},
    };
    for (const auto &folder : folders) {
        wchar_t path[MAX_PATH] = {};
        if (FAILED(SHGetFolderPathW(nullptr, folder.folder, nullptr, SHGFP_TYPE_CURRENT, path)))
            return 1;
        printLine(std::wstring(folder.name) + L"\t" + path);
    }
    return 0;
}

int printShortcut(const wchar_t *file)
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    int result = 1;
    IShellLinkW *link = nullptr;
    IPersistFile *persist = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void **>(&link)))
        && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&persist)))
        && SUCCEEDED(persist->Load(file, STGM_READ))) {
        wchar_t target[MAX_PATH] = {};
        wchar_t folder[MAX_PATH] = {};
        wchar_t icon[MAX_PATH] = {};
        wchar_t description[INFOTIPSIZE] = {};
        int index = 0;
        // SLGP_RAWPATH: the path as stored, not searched for or resolved.
        if (SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH))
            && SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH))
            && SUCCEEDED(link->GetIconLocation(icon, MAX_PATH, &index))
            && SUCCEEDED(link->GetDescription(description, INFOTIPSIZE))) {
            printLine(target);
            printLine(folder);
            printLine(std::wstring(icon) + L"," + std::to_wstring(index));
            printLine(description);
            result = 0;
        }
    }
    if (persist)
        persist->Release();
    if (link)
        link->Release();
    CoUninitialize();
    return result;
}

// A name or role of MSAA, CR and LF written as \r and \n, "-" for none.
std::wstring escaped(const wchar_t *text)
{
    if (!text)
        return L"-";
    std::wstring line;
    for (; *text; ++text)
        line += *text == L'\r' ? L"\\r" : *text == L'\n' ? L"\\n" : std::wstring(1, *text);
    return line;
}

std::wstring accessibleLine(IAccessible *object, const std::wstring &label, LONG child)
{
    VARIANT which{};
    which.vt = VT_I4;
    which.lVal = child;
    BSTR name = nullptr;
    VARIANT role{};
    std::wstring line = label + L"\t";
    if (SUCCEEDED(object->get_accRole(which, &role)) && role.vt == VT_I4)
        line += std::to_wstring(role.lVal);
    else
        line += L"-";
    line += L"\t";
    line += SUCCEEDED(object->get_accName(which, &name)) ? escaped(name) : L"-";
    SysFreeString(name);
    VariantClear(&role);
    return line;
}

int printAccessible(const wchar_t *title)
{
    const HWND window = FindWindowW(nullptr, title);
    if (!window || FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        IAccessible *object = nullptr;
        if (FAILED(AccessibleObjectFromWindow(child, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                              reinterpret_cast<void **>(&object))))
            continue;
        const std::wstring id = std::to_wstring(GetDlgCtrlID(child));
        wchar_t handle[32];
        swprintf(handle, 32, L"\t%08llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(child)));
        printLine(accessibleLine(object, id, CHILDID_SELF) + handle);
        LONG items = 0;
        if (SUCCEEDED(object->get_accChildCount(&items))) {
            for (LONG k = 1; k <= items; ++k)
                printLine(accessibleLine(object, id + L"." + std::to_wstring(k), k));
        }
        object->Release();
    }
    CoUninitialize();
    return 0;
}

int setUserValue(const wchar_t *key, const wchar_t *name, const std::wstring &type, const wchar_t *data)
{
    if (type != L"dword" && type != L"string")
        return 1;
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr)
        != ERROR_SUCCESS)
        return 1;
    const DWORD number = type == L"dword" ? static_cast<DWORD>(std::stoul(data)) : 0;
    const LSTATUS status = type == L"dword"
                               ? RegSetValueExW(handle, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&number),
                                                sizeof number)
                               : RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(data),
                                                static_cast<DWORD>((std::wstring(data).size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS ? 0 : 1;
}

int endSession(const wchar_t *title, LPARAM reason)
{
    const HWND window = FindWindowW(nullptr, title);
    DWORD_PTR answer = 0;
    if (!window || !SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, reason, SMTO_ABORTIFHUNG, 5000, &answer))
        return 1;
    std::printf("%d\n", answer ? 1 : 0);
    std::fflush(stdout);
    DWORD_PTR ignored = 0;
    if (answer && !SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, reason, SMTO_ABORTIFHUNG, 5000, &ignored))
        return 1;
    return 0;
}

// Runs one command, argv[1] and its arguments as wmain takes them; its
// answer goes to stdout, what went wrong to stderr; returns its exit code.
int runCommand(int argc, wchar_t **argv)
{
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"accessible" && argc == 3)
        return printAccessible(argv[2]);
    if (command == L"end-session" && argc == 4)
        return endSession(argv[2], static_cast<LPARAM>(std::stoul(argv[3])));
    if (command == L"set-user-value" && argc == 6)
        return setUserValue(argv[2], argv[3], argv[4], argv[5]);
    if (command == L"folders" && argc == 2)
        return printFolders();
    if (command == L"shortcut" && argc == 3)
        return printShortcut(argv[2]);
    if (command == L"layout" && (argc == 3 || argc == 5))
        return printLayout(argv[2], argc == 5 ? argv[3] : L"MS Sans Serif", argc == 5 ? argv[4] : nullptr);
    if (command == L"system-message" && argc == 3) {
        wchar_t *text = nullptr;
        if (!FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                            nullptr, static_cast<DWORD>(std::stoul(argv[2])), 0, reinterpret_cast<wchar_t *>(&text), 0,
                            nullptr))
            return 1;
        printLine(text);
        LocalFree(text);
        return 0;
    }
    if (command == L"version" && argc == 3)
        return printVersion(argv[2]);
    if (command == L"hold-clipboard-while-copying" && (argc == 4 || (argc == 5 && std::wstring(argv[4]) == L"close")))
        return holdClipboardWhileCopying(argv[2], std::stoi(argv[3]), argc == 5);
    if (command == L"hold-clipboard-unrendered" && argc == 2)
        return holdClipboardUnrendered();
    if (command == L"modules" && argc == 3)
        return listModules(argv[2]);
    if (command == L"places" && argc == 3)
        return printPlaces(argv[2]);
    if (command == L"edit" && argc == 4)
        return editSession(argv[2], std::stoi(argv[3]));
    if (command == L"focus" && argc == 3) {
        const HWND window = FindWindowW(nullptr, argv[2]);
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        if (!window || !GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread))
            return 1;
        std::printf("%d\n", thread.hwndFocus ? GetDlgCtrlID(thread.hwndFocus) : 0);
        return 0;
    }
    if (command == L"popup-menu" && argc == 3) {
        // A popup menu is a window of the system's menu class, #32768.
        const HWND window = FindWindowW(nullptr, argv[2]);
        const HWND menu = FindWindowW(L"#32768", nullptr);
        DWORD owner = 0;
        DWORD shown = 0;
        GetWindowThreadProcessId(window, &owner);
        GetWindowThreadProcessId(menu, &shown);
        if (!window)
            return 1;
        std::printf("%d\n", menu && IsWindowVisible(menu) && shown == owner ? 1 : 0);
        return 0;
    }
    if (command == L"selection" && argc == 4) {
        const HWND window = FindWindowW(nullptr, argv[2]);
        const HWND control = window ? GetDlgItem(window, std::stoi(argv[3])) : nullptr;
        if (!control)
            return 1;
        const auto selection = static_cast<DWORD>(SendMessageW(control, EM_GETSEL, 0, 0));
        std::printf("%u %u\n", static_cast<unsigned>(LOWORD(selection)), static_cast<unsigned>(HIWORD(selection)));
        return 0;
    }
    if ((command == L"post-chars" || command == L"post-ime-chars") && argc >= 5) {
        const HWND control = controlOf(argv[2], argv[3]);
        if (!control)
            return 1;
        return postTogether(control, command == L"post-chars" ? WM_CHAR : WM_IME_CHAR, unitsOf(argv + 4, argc - 4));
    }
    if (command == L"send-text" && argc >= 5) {
        const HWND control = controlOf(argv[2], argv[3]);
        const std::wstring how = argv[4];
        if (!control || (how != L"replacesel" && how != L"settext"))
            return 1;
        const std::wstring text = unitsOf(argv + 5, argc - 5);
        const LRESULT result = how == L"settext"
                                   ? SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()))
                                   : SendMessageW(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        std::printf("%lld\n", static_cast<long long>(result));
        return 0;
    }
    if (command == L"send-pattern" && argc == 6) {
        const HWND control = controlOf(argv[2], argv[3]);
        const std::wstring how = argv[4];
        if (!control || (how != L"replacesel" && how != L"settext"))
            return 1;
        const std::wstring text = patternOf(std::stoull(argv[5]));
        const ULONGLONG sent = GetTickCount64();
        const LRESULT result = how == L"settext"
                                   ? SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()))
                                   : SendMessageW(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        std::printf("%lld %llu\n", static_cast<long long>(result), GetTickCount64() - sent);
        return 0;
    }
    if (command == L"set-clipboard-pattern" && argc == 3)
        return setClipboard(patternOf(std::stoull(argv[2])));
    if (command == L"hold-clipboard-rendering" && argc >= 3)
        return holdClipboardRendering(static_cast<DWORD>(std::stoul(argv[2])), unitsOf(argv + 3, argc - 3));
    if (command == L"set-clipboard")
        return setClipboard(unitsOf(argv + 2, argc - 2));
    if (command == L"clipboard-sequence" && argc == 2) {
        std::printf("%lu\n", static_cast<unsigned long>(GetClipboardSequenceNumber()));
        return 0;
    }
    if (command == L"type-units" && argc >= 6) {
        const HWND control = controlOf(argv[2], argv[3]);
        const std::wstring how = argv[4];
        if (!control || (how != L"together" && how != L"apart"))
            return 1;
        return typeUnits(control, how == L"apart", unitsOf(argv + 5, argc - 5));
    }
    if (command == L"send" && argc == 7) {
        const HWND control = controlOf(argv[2], argv[3]);
        if (!control)
            return 1;
        const LRESULT result = SendMessageW(control, static_cast<UINT>(std::stoul(argv[4])),
                                            static_cast<WPARAM>(std::stoll(argv[5])),
                                            static_cast<LPARAM>(std::stoll(argv[6])));
        std::printf("%lld\n", static_cast<long long>(result));
        return 0;
    }
    if (command == L"controls" && argc == 3) {
        const HWND window = FindWindowW(nullptr, argv[2]);
        return window ? (EnumChildWindows(window, printControl, 0), 0) : 1;
    }
    std::fprintf(
        stderr, "usage: lumiko_probe hold-clipboard-unrendered | hold-clipboard-rendering MS HEX... | "
                "hold-clipboard-while-copying TITLE MS [close] | modules TITLE | "
                "places TITLE | controls TITLE | focus TITLE | popup-menu TITLE | selection TITLE ID | edit TITLE ID | "
                "post-chars TITLE ID HEX... | post-ime-chars TITLE ID HEX... | "
                "send-text TITLE ID replacesel|settext HEX... | send-pattern TITLE ID replacesel|settext COUNT | "
                "set-clipboard HEX... | set-clipboard-pattern COUNT | clipboard-sequence | type-units TITLE ID "
                "together|apart HEX... | "
                "send TITLE ID MESSAGE WPARAM LPARAM | layout TITLE | version FILE | folders | "
                "shortcut PATH | accessible TITLE | end-session TITLE LPARAM | "
                "set-user-value KEY NAME dword|string DATA | serve\n");
    return 2;
}

// A line of UTF-8 as UTF-16.
std::wstring wideOf(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), units);
    return text;
}

// One command of a line read by serve(), caught when its arguments are not
// numbers where numbers are wanted, so that the next command is still taken.
int runServedCommand(std::vector<std::wstring> &words)
{
    const std::wstring &command = words.front();
    // These wait on this program's input or hold the clipboard for long:
    // each is a process of its own, which the tests end when they are done.
    if (command == L"serve" || command == L"edit" || command == L"hold-clipboard-unrendered"
        || command == L"hold-clipboard-rendering" || command == L"hold-clipboard-while-copying") {
        std::fprintf(stderr, "lumiko_probe serve: %ls runs as a program of its own\n", command.c_str());
        return 2;
    }
    std::vector<wchar_t *> argv{const_cast<wchar_t *>(L"lumiko_probe")};
    for (std::wstring &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    try {
        return runCommand(static_cast<int>(argv.size()) - 1, argv.data());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "lumiko_probe serve: %ls: %s\n", command.c_str(), error.what());
        return 2;
    }
}

// Takes the short commands a line each on its input, their arguments
// separated by tabs (a window's title may hold spaces), and runs each as
// the one-shot program would, in this one process: a Wine start costs far
// more than any command. After each command's answer comes its end line, a
// NUL, "end" and the exit code: no answer holds a NUL, as every text is
// written up to its first one.
int serve()
{
    std::string line;
    while (readLine(line)) {
        std::vector<std::wstring> words;
        std::wstring rest = wideOf(line);
        for (std::size_t start = 0;;) {
            const std::size_t tab = rest.find(L'\t', start);
            words.push_back(rest.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start));
            if (tab == std::wstring::npos)
                break;
            start = tab + 1;
        }
        const int code = runServedCommand(words);
        std::fflush(stderr);
        std::fputc('\0', stdout);
        std::printf("end %d\n", code);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    // Places and sizes as the screen has them, whatever resolution the
    // window it asks about was laid out for.
    SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    if (argc == 2 && std::wstring(argv[1]) == L"serve")
        return serve();
    return runCommand(argc, argv);
}
