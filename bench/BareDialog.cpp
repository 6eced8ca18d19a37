// The yardstick of the Windows benchmarks: a bare Win32 window of Lumiko xD's
// size and kind (a tool window, client area 627 x 210, centred), with one
// line of text in the same dialog font and nothing else: no template, no
// subclassing, no timer. It carries the same manifest (common controls 6), so
// the two differ only by what Lumiko xD itself does. Closing it ends the
// program with 0.
//
// Built again with LUMIKO_BENCH_CONTROLS, it also loads what Lumiko xD's
// window cannot start without and a bare window does not need: the common
// controls 6 that the manifest names (InitCommonControlsEx, as the editor's
// subclass and the dialog's controls load them) and IMM32, with an input
// context asked for its window as an editor asks. Against it, a start-up
// figure shows what is Lumiko xD's own.
//
// Built again with LUMIKO_BENCH_IDLE_TIMER, it runs a 200 ms timer that does
// nothing: what waking five times a second costs by itself. With
// LUMIKO_BENCH_REPAINT too, each tick repaints the line of text at once, as
// Lumiko xD repaints its preview: the least such a refresh costs.
#include <windows.h>

#ifdef LUMIKO_BENCH_CONTROLS
#include <commctrl.h>
#include <imm.h>
#endif

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
#ifdef LUMIKO_BENCH_IDLE_TIMER
    if (message == WM_TIMER) {
#ifdef LUMIKO_BENCH_REPAINT
        RedrawWindow(GetWindow(window, GW_CHILD), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
#endif
        return 0;
    }
#endif
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
#ifdef LUMIKO_BENCH_CONTROLS
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
#endif
    WNDCLASSW kind{};
    kind.lpfnWndProc = windowProc;
    kind.hInstance = instance;
    kind.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    kind.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    kind.lpszClassName = L"BareDialog";
    RegisterClassW(&kind);

    constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    constexpr DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_APPWINDOW;
    RECT frame{0, 0, 627, 210};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const HWND window = CreateWindowExW(
        exStyle, kind.lpszClassName, L"Bare dialog", style, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
        (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr, nullptr, instance, nullptr);
    const HWND label = CreateWindowExW(0, L"STATIC", L"Fajny program no nie? Autor: Trombek",
                                       WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 8, 188, 171, 13, window, nullptr, instance,
                                       nullptr);
    const HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
#ifdef LUMIKO_BENCH_CONTROLS
    if (const HIMC context = ImmGetContext(window))
        ImmReleaseContext(window, context);
#endif
#ifdef LUMIKO_BENCH_IDLE_TIMER
    SetTimer(window, 1, 200, nullptr);
#endif
    ShowWindow(window, show);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DeleteObject(font);
    return static_cast<int>(msg.wParam);
}
