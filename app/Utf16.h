#pragma once

#include <QString>

#include <string>
#include <string_view>

// QString and the core's strings are both UTF-16: these views and copies
// pass text across unchanged, with no detour through another encoding.
inline std::u16string_view Utf16View(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())};
}

inline QString FromUtf16(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), static_cast<qsizetype>(text.size()));
}
