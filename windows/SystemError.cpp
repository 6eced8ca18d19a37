#include "SystemError.h"

#include <string>

std::u16string SystemMessage(DWORD code)
{
    wchar_t *buffer = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::u16string text;
    if (length && buffer)
        text.assign(reinterpret_cast<const char16_t *>(buffer), length);
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' '))
        text.pop_back();
    if (text.empty()) {
        const std::string number = std::to_string(code);
        text = u"Error " + std::u16string(number.begin(), number.end());
    }
    return text;
}

std::u16string SystemError::message() const
{
    return SystemMessage(error);
}
