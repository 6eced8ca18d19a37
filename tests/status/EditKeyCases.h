#pragma once

// The table of editing-key cases both editors are held to (edit-keys.tsv,
// whose path LUMIKO_EDIT_KEYS_FILE gives).
#include "Surrogates.h"

#include <cstddef>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

struct EditKeyCase {
    std::string name;
    std::u16string text;       // without the caret mark
    std::size_t caret = 0;     // in UTF-16 code units
    std::vector<std::string> keys;
    std::u16string expectedText;
    std::size_t expectedCaret = 0;
};

// The text of a column, the caret mark taken out and \u{...} written out.
inline std::u16string ParseEditKeyText(const std::string &column, std::size_t &caret)
{
    std::u16string text;
    const auto append = [&](char32_t c) { AppendUtf16(text, c); };
    for (std::size_t i = 0; i < column.size();) {
        const auto byte = static_cast<unsigned char>(column[i]);
        if (column.compare(i, 3, "\\u{") == 0) {
            const std::size_t close = column.find('}', i);
            append(char32_t(std::stoul(column.substr(i + 3, close - i - 3), nullptr, 16)));
            i = close + 1;
        } else if (byte == '|') {
            caret = text.size();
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

inline std::vector<EditKeyCase> ReadEditKeyCases(const std::string &path = LUMIKO_EDIT_KEYS_FILE)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::vector<EditKeyCase> cases;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> columns;
        std::istringstream split(line);
        for (std::string column; std::getline(split, column, '\t');)
            columns.push_back(column);
        if (columns.size() != 4)
            throw std::runtime_error("not four columns: " + line);
        EditKeyCase c;
        c.name = columns[0];
        c.text = ParseEditKeyText(columns[1], c.caret);
        std::istringstream keys(columns[2]);
        for (std::string key; keys >> key;)
            c.keys.push_back(key);
        c.expectedText = ParseEditKeyText(columns[3], c.expectedCaret);
        cases.push_back(std::move(c));
    }
    return cases;
}
