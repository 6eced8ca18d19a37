#include "Clipboard.h"

#include <CommandError.h>
#include <ErrorMessage.h>

#include <cstring>

namespace {

// Open for as long as it lives.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) : opened(OpenClipboard(owner) != FALSE) {}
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

void SetClipboardText(HWND owner, std::u16string_view text)
{
    const CommandError refused(ClipboardRefusedMessage);
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        throw refused;
    void *target = GlobalLock(memory);
    if (!target) {
        GlobalFree(memory);
        throw refused;
    }
    std::memcpy(target, text.data(), text.size() * sizeof(char16_t));
    static_cast<char16_t *>(target)[text.size()] = u'\0';
    GlobalUnlock(memory);

    OpenedClipboard clipboard(owner);
    // Emptied only once opened, so a refusal leaves the old contents there.
    if (!clipboard || !EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, memory)) {
        GlobalFree(memory);
        throw refused;
    }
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
