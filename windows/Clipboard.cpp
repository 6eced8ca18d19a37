#include "Clipboard.h"

#include "EditorModel.h" // PastePatienceMs
#include "OfferReading.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

namespace {

// Clipboard history, a remote desktop or a password manager may hold the
// clipboard for a moment: asked again for about half a second before a copy
// fails, as a user would click again.
constexpr ULONGLONG Patience = 500;
constexpr DWORD Pause = 15;

// How long a paste waits for the clipboard's text: the program holding it
// may have put it there to be rendered only when asked (delayed rendering),
// and GetClipboardData waits for it with no bound.
constexpr ULONGLONG RenderPatience = PastePatienceMs;

// Waits up to `milliseconds`, or until `handle` (when given) is signalled,
// handling what keeps the window alive meanwhile (painting, timers, messages
// sent by other programs) but no keys or clicks, which wait their turn until
// the command has finished.
void waitPumpingMessages(DWORD milliseconds, HANDLE handle = nullptr)
{
    MsgWaitForMultipleObjectsEx(handle ? 1 : 0, handle ? &handle : nullptr, milliseconds,
                                QS_PAINT | QS_TIMER | QS_POSTMESSAGE | QS_SENDMESSAGE, 0);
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

bool openPatiently(HWND owner, bool pumping = true)
{
    const ULONGLONG deadline = GetTickCount64() + Patience;
    for (;;) {
        if (OpenClipboard(owner))
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        const auto pause = static_cast<DWORD>(std::min<ULONGLONG>(Pause, deadline - now));
        if (pumping)
            waitPumpingMessages(pause);
        else
            Sleep(pause);
    }
}

// Open for as long as it lives.
class OpenedClipboard
{
public:
    explicit OpenedClipboard(HWND owner, bool pumping = true)
        : opened(openPatiently(owner, pumping))
    {}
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

// What is read of the clipboard's text.
struct ReadText {
    std::u16string text;
    bool goesOn = false; // the text went on past what was read
};

// The text of the clipboard, opened by this thread, as far as an offer is
// read (OfferReading.h) and one unit more, for the core to cut it between
// characters. GetClipboardData hands over the whole text, in a block the
// clipboard keeps until it changes: it cannot be read in part. Only the copy
// is bounded, and the look for its end.
ReadText openedClipboardText()
{
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto *text = static_cast<const char16_t *>(data ? GlobalLock(data) : nullptr);
    if (!text)
        return {};
    // Unlocked however the copy ends, a failure to make it among them.
    const std::unique_ptr<void, BOOL (*)(HGLOBAL)> locked(data, GlobalUnlock);
    // Ends at its first 0 or at the end of the memory, whichever comes first.
    const std::u16string_view read(text, std::min(GlobalSize(data) / sizeof(char16_t), OfferReadUnits + 1));
    ReadText copy{std::u16string(read.substr(0, read.find(u'\0'))), false};
    copy.goesOn = copy.text.size() > OfferReadUnits;
    return copy;
}

// One reading of the clipboard's text, done on a thread of its own, so that
// the window need not wait for it longer than it chooses. Shared by that
// thread and the window's, and freed by the last to let it go: a reading
// the window gave up on ends when the clipboard's owner answers or ends.
class Reading
{
public:
    static Reading *start()
    {
        auto *reading = new Reading;
        if (!reading->done) {
            delete reading;
            return nullptr;
        }
        reading->references = 2;
        // A stack of its own size: the program's large default is for the
        // window's thread (windows/CMakeLists.txt), and this one gets no
        // messages.
        if (HANDLE thread = CreateThread(nullptr, ReaderStack, run, reading, STACK_SIZE_PARAM_IS_A_RESERVATION,
                                         nullptr)) {
            CloseHandle(thread);
            return reading;
        }
        delete reading;
        return nullptr;
    }

    // Waits for the reading until `deadline` (GetTickCount64), keeping the
    // window alive; whether it has finished.
    bool waitUntil(ULONGLONG deadline)
    {
        for (;;) {
            if (WaitForSingleObject(done, 0) == WAIT_OBJECT_0)
                return true;
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline)
                return false;
            waitPumpingMessages(static_cast<DWORD>(deadline - now), done);
        }
    }

    // The text read; throws what stopped the reading, if anything did.
    const ReadText &text() const
    {
        if (failure)
            std::rethrow_exception(failure);
        return read;
    }

    void release()
    {
        if (InterlockedDecrement(&references) == 0)
            delete this;
    }

private:
    Reading()
        : done(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {}
    ~Reading()
    {
        if (done)
            CloseHandle(done);
    }

    static DWORD WINAPI run(void *data)
    {
        auto *reading = static_cast<Reading *>(data);
        // Nothing thrown leaves the thread: a failure (no memory for the
        // copy) is kept for the window's thread, which tells it.
        try {
            reading->read = readClipboard();
        } catch (...) {
            reading->failure = std::current_exception();
        }
        SetEvent(reading->done);
        reading->release();
        return 0;
    }

    // Every call is made here, even the first look: Wine (8.0) asks the
    // clipboard's owner to bring it up to date before any of them, and
    // waits up to 5 s for an owner that does not answer.
    static ReadText readClipboard()
    {
        if (!IsClipboardFormatAvailable(CF_UNICODETEXT))
            return {};
        // Opened by this thread for this thread, whose own wait for it
        // keeps nothing from painting.
        OpenedClipboard clipboard(nullptr, false);
        return clipboard ? openedClipboardText() : ReadText{};
    }

    static constexpr SIZE_T ReaderStack = 1024 * 1024;

    HANDLE done;
    ReadText read;
    std::exception_ptr failure; // what stopped the reading
    LONG references = 1;
};

// A reading the window gave up on, still waiting for the clipboard's owner;
// the next paste waits for it rather than starting another behind it.
Reading *unfinished = nullptr;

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

ClipboardRead ClipboardText()
{
    const ULONGLONG deadline = GetTickCount64() + RenderPatience;
    if (unfinished) {
        if (!unfinished->waitUntil(deadline))
            return {{}, false};
        unfinished->release();
        unfinished = nullptr;
    }
    Reading *reading = Reading::start();
    if (!reading)
        return {};
    if (!reading->waitUntil(deadline)) {
        unfinished = reading;
        return {{}, false};
    }
    // Let go however the reading ended, a failure thrown on to the paste.
    const std::unique_ptr<Reading, void (*)(Reading *)> held(reading, [](Reading *r) { r->release(); });
    const ReadText &read = reading->text();
    return {read.text, true, read.goesOn};
}
