#pragma once

// The one way the shared case tables (edit-keys.tsv, line-breaks.tsv,
// control-characters.tsv) are read: lines of tab-separated columns, #
// starting a comment; a column's text is UTF-8 with \u{X} for a code point,
// \r and \n for CR and LF, and, where a table marks the caret, | for it.

#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

// Appends `codePoint` as UTF-16: one unit or a pair.
inline void AppendUtf16(std::u16string &text, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        text += char16_t(codePoint);
    } else {
        text += char16_t(0xD800 + ((codePoint - 0x10000) >> 10));
        text += char16_t(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    }
}

// The text of a column as UTF-16. With `caret`, a | marks the caret and is
// taken out, its place (in code units) stored there.
inline std::u16string TableText(const std::string &column, std::size_t *caret = nullptr)
{
    std::u16string text;
    const auto append = [&](char32_t c) { AppendUtf16(text, c); };
    for (std::size_t i = 0; i < column.size();) {
        const auto byte = static_cast<unsigned char>(column[i]);
        if (column.compare(i, 3, "\\u{") == 0) {
            const std::size_t close = column.find('}', i);
            if (close == std::string::npos)
                throw std::runtime_error("unclosed \\u{ in: " + column);
            append(char32_t(std::stoul(column.substr(i + 3, close - i - 3), nullptr, 16)));
            i = close + 1;
        } else if (column.compare(i, 2, "\\r") == 0 || column.compare(i, 2, "\\n") == 0) {
            append(column[i + 1] == 'r' ? U'\r' : U'\n');
            i += 2;
        } else if (byte == '|' && caret != nullptr) {
            *caret = text.size();
            ++i;
        } else if (byte < 0x80) {
            append(byte);
            ++i;
        } else {
            // UTF-8
            const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            char32_t c = byte & (0x3F >> (length - 1));
            for (int k = 1; k < length; ++k)
                c = (c << 6) | (static_cast<unsigned char>(column[i + std::size_t(k)]) & 0x3F);
            append(c);
            i += std::size_t(length);
        }
    }
    return text;
}

// Every row of the table at `path`, each with exactly `columnCount` columns.
inline std::vector<std::vector<std::string>> ReadTableRows(const std::string &path, std::size_t columnCount)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // Split by hand: a stream would lose an empty last column.
        std::vector<std::string> columns;
        for (std::size_t start = 0;;) {
            const std::size_t tab = line.find('\t', start);
            columns.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        if (columns.size() != columnCount)
            throw std::runtime_error("not " + std::to_string(columnCount) + " columns: " + line);
        rows.push_back(std::move(columns));
    }
    if (rows.empty())
        throw std::runtime_error("no cases in " + path);
    return rows;
}
