#include "Clipboard.h"

#include <algorithm>
#include <cstring>

namespace {

// Clipboard history, a remote desktop or a password manager may hold the
// clipboard for a moment: asked again for about half a second before a copy
// fails, as a user would click again.
constexpr ULONGLONG Patience = 500;
constexpr DWORD Pause = 15;

// Waits up to `milliseconds`, handling what keeps the window alive meanwhile
// (painting, timers, messages sent by other programs) but no keys or clicks,
// which wait their turn until the command has finished.
void waitPumpingMessages(DWORD milliseconds)
{
    MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_PAINT | QS_TIMER | QS_POSTMESSAGE | QS_SENDMESSAGE, 0);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // for the event loop, once back there
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool openPatiently(HWND owner)
{
    const ULONGLONG deadline = GetTickCount64() + Patience;
    for (;;) {
        if (OpenClipboard(owner))
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        waitPumpingMessages(static_cast<DWORD>(std::min<ULONGLONG>(Pause, deadline - now)));
    }
}

// Open for as long as it lives.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) : opened(openPatiently(owner)) {}
    ~OpenedClipboard()
    {
        if (opened)
            CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard &) = delete;
    OpenedClipboard &operator=(const OpenedClipboard &) = delete;
    explicit operator bool() const { return opened; }

private:
    bool opened;
};

} // namespace

bool SetClipboardText(HWND owner, std::u16string_view text)
{
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return false;
    void *target = GlobalLock(memory);
    if (!target) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(target, text.data(), text.size() * sizeof(char16_t));
    static_cast<char16_t *>(target)[text.size()] = u'\0';
    GlobalUnlock(memory);

    OpenedClipboard clipboard(owner);
    // Emptied only once opened, so a refusal leaves the old contents there.
    if (!clipboard || !EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, memory)) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

std::u16string ClipboardText(HWND owner)
{
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT))
        return {};
    OpenedClipboard clipboard(owner);
    if (!clipboard)
        return {};
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto *text = static_cast<const char16_t *>(data ? GlobalLock(data) : nullptr);
    if (!text)
        return {};
    // Ends at its first 0 or at the end of the memory, whichever comes first.
    const std::u16string_view all(text, GlobalSize(data) / sizeof(char16_t));
    std::u16string copy(all.substr(0, all.find(u'\0')));
    GlobalUnlock(data);
    return copy;
}
