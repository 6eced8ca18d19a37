#include "ErrorBox.h"

#include "WindowText.h"

#include <ErrorMessage.h>

#include <string>

namespace {

std::u16string platformLowerCase(std::u16string_view text)
{
    std::u16string lower(text);
    CharLowerBuffW(reinterpret_cast<wchar_t *>(lower.data()), static_cast<DWORD>(lower.size()));
    return lower;
}

std::u16string executablePath()
{
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t *>(path.data()), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

void ShowErrorBox(HWND owner, std::u16string_view message)
{
    MessageBoxW(owner, AsWide(MessageWithFullStop(message)), AsWide(ApplicationTitle(executablePath(), platformLowerCase)),
                MB_OK | MB_ICONERROR);
}
