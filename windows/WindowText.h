#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// wchar_t is 16 bits on Windows, so the core's UTF-16 strings and the W
// functions' text are the same code units; only the type differs.
inline const wchar_t *AsWide(const std::u16string &text)
{
    return reinterpret_cast<const wchar_t *>(text.c_str());
}

inline std::u16string TextOf(HWND window)
{
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)), u'\0');
    if (!text.empty())
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(window, reinterpret_cast<wchar_t *>(text.data()), static_cast<int>(text.size()) + 1)));
    return text;
}

inline void SetText(HWND window, const std::u16string &text)
{
    SetWindowTextW(window, AsWide(text));
}

// A message of the run-time library (an exception's what()), in UTF-8, as
// the W functions take it.
inline std::u16string FromUtf8(const char *text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 1)
        return {};
    std::u16string wide(static_cast<std::size_t>(length), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, reinterpret_cast<wchar_t *>(wide.data()), length);
    wide.pop_back(); // the terminating 0
    return wide;
}
