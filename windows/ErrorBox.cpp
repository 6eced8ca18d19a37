#include "ErrorBox.h"

#include "SystemError.h"
#include "WindowText.h"

#include "CommandError.h"
#include "ErrorMessage.h"

#include <exception>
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
        const DWORD length = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t *>(path.data()),
                                                static_cast<DWORD>(path.size()));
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
    MessageBoxW(owner, AsWide(MessageWithFullStop(message)),
                AsWide(ApplicationTitle(executablePath(), platformLowerCase)), MB_OK | MB_ICONERROR);
}

void ShowCurrentError(HWND owner) noexcept
{
    try {
        try {
            throw;
        } catch (const SystemError &error) {
            ShowErrorBox(owner, error.message());
        } catch (const CommandError &error) {
            ShowErrorBox(owner, error.message());
        } catch (const std::exception &error) {
            ShowErrorBox(owner, FromUtf8(error.what()));
        } catch (...) {
            ShowErrorBox(owner, u"Nieznany błąd");
        }
    } catch (...) {
        MessageBoxW(owner, L"Nieznany błąd.", L"Lumiko xD", MB_OK | MB_ICONERROR);
    }
}
