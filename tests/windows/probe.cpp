// The Wine tests' helper, run in the same Wine prefix as lumiko.exe:
//   lumiko_probe hold-clipboard    opens the clipboard, prints "held", and
//                                  keeps it open until its input ends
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
//   lumiko_probe selection TITLE ID
//                                  prints where the selection of that window's
//                                  control ID starts and ends, as EM_GETSEL tells
//   lumiko_probe post-chars TITLE ID HEX...
//                                  posts WM_CHAR for each UTF-16 code unit (in
//                                  hexadecimal) to that window's control ID, in
//                                  order, as a keyboard or input method sends them
//   lumiko_probe key VK            prints 1 while Windows takes the virtual key
//                                  VK (a decimal number) as held down, else 0
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

namespace {

void printLine(const std::wstring &text)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
    std::printf("%s\n", utf8.c_str());
    std::fflush(stdout);
}

int holdClipboard()
{
    // Opened for a window of this program, as an application holds it.
    const HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!OpenClipboard(owner)) {
        printLine(L"cannot open the clipboard");
        return 1;
    }
    printLine(L"held");
    while (std::getchar() != EOF) {
    }
    CloseClipboard();
    DestroyWindow(owner);
    return 0;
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

BOOL CALLBACK printControl(HWND control, LPARAM)
{
    wchar_t kind[64] = {};
    GetClassNameW(control, kind, 64);
    // Asked of the control itself: GetWindowText would give another
    // process's edit control its caption, not what it holds now.
    std::wstring text(static_cast<std::size_t>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    const bool icon = SendMessageW(control, STM_GETICON, 0, 0) != 0;
    std::wstring line = std::wstring(kind) + (IsWindowVisible(control) ? L"\t1" : L"\t0") + (icon ? L"\t1\t" : L"\t0\t");
    for (const wchar_t c : text)
        line += c == L'\r' ? L"\\r" : c == L'\n' ? L"\\n" : std::wstring(1, c);
    printLine(line);
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"hold-clipboard" && argc == 2)
        return holdClipboard();
    if (command == L"modules" && argc == 3)
        return listModules(argv[2]);
    if (command == L"places" && argc == 3)
        return printPlaces(argv[2]);
    if (command == L"key" && argc == 3) {
        std::printf("%d\n", GetAsyncKeyState(std::stoi(argv[2])) < 0 ? 1 : 0);
        return 0;
    }
    if (command == L"focus" && argc == 3) {
        const HWND window = FindWindowW(nullptr, argv[2]);
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        if (!window || !GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread))
            return 1;
        std::printf("%d\n", thread.hwndFocus ? GetDlgCtrlID(thread.hwndFocus) : 0);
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
    if (command == L"post-chars" && argc >= 5) {
        const HWND window = FindWindowW(nullptr, argv[2]);
        const HWND control = window ? GetDlgItem(window, std::stoi(argv[3])) : nullptr;
        if (!control)
            return 1;
        for (int i = 4; i < argc; ++i)
            PostMessageW(control, WM_CHAR, static_cast<WPARAM>(std::stoul(argv[i], nullptr, 16)), 1);
        return 0;
    }
    if (command == L"controls" && argc == 3) {
        const HWND window = FindWindowW(nullptr, argv[2]);
        return window ? (EnumChildWindows(window, printControl, 0), 0) : 1;
    }
    std::fprintf(stderr, "usage: lumiko_probe hold-clipboard | modules TITLE | places TITLE | controls TITLE"
                         " | selection TITLE ID | post-chars TITLE ID HEX...\n");
    return 2;
}
