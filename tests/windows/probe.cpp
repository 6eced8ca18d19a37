// The Wine tests' helper, run in the same Wine prefix as lumiko.exe:
//   lumiko_probe hold-clipboard    opens the clipboard, prints "held", and
//                                  keeps it open until its input ends
//   lumiko_probe modules TITLE     prints the path of every module loaded by
//                                  the process of the window titled TITLE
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
    if (!OpenClipboard(nullptr)) {
        printLine(L"cannot open the clipboard");
        return 1;
    }
    printLine(L"held");
    while (std::getchar() != EOF) {
    }
    CloseClipboard();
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

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"hold-clipboard" && argc == 2)
        return holdClipboard();
    if (command == L"modules" && argc == 3)
        return listModules(argv[2]);
    std::fprintf(stderr, "usage: lumiko_probe hold-clipboard | modules TITLE\n");
    return 2;
}
