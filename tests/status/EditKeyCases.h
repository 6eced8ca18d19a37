#pragma once

// The table of editing-key cases both editors are held to (edit-keys.tsv,
// whose path LUMIKO_EDIT_KEYS_FILE gives).
#include "TableText.h"

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

struct EditKeyCase {
    std::string name;
    std::u16string text;   // without the caret mark
    std::size_t caret = 0; // in UTF-16 code units
    std::vector<std::string> keys;
    std::u16string expectedText;
    std::size_t expectedCaret = 0;
};

inline std::vector<EditKeyCase> ReadEditKeyCases(const std::string &path = LUMIKO_EDIT_KEYS_FILE)
{
    std::vector<EditKeyCase> cases;
    for (const std::vector<std::string> &row : ReadTableRows(path, 4)) {
        EditKeyCase c;
        c.name = row[0];
        c.text = TableText(row[1], &c.caret);
        std::istringstream keys(row[2]);
        for (std::string key; keys >> key;)
            c.keys.push_back(key);
        c.expectedText = TableText(row[3], &c.expectedCaret);
        cases.push_back(std::move(c));
    }
    return cases;
}
