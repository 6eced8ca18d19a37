#pragma once

// The table of what becomes of each kind of character entering the status
// (control-characters.tsv, whose path LUMIKO_CONTROL_CHARACTERS_FILE gives),
// for every editor's tests.
#include "TableText.h"

#include <string>
#include <vector>

struct ControlCharacterCase {
    std::string name;
    std::u16string offered;
    std::u16string status; // each line break one LF
    int remaining = 0;
};

inline std::vector<ControlCharacterCase>
ReadControlCharacterCases(const std::string &path = LUMIKO_CONTROL_CHARACTERS_FILE)
{
    std::vector<ControlCharacterCase> cases;
    for (const std::vector<std::string> &row : ReadTableRows(path, 4))
        cases.push_back({row[0], TableText(row[1]), TableText(row[2]), std::stoi(row[3])});
    return cases;
}
