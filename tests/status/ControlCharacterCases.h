#pragma once

// The table of what becomes of each kind of character entering the status
// (control-characters.tsv, whose path LUMIKO_CONTROL_CHARACTERS_FILE gives),
// for every editor's tests.
#include "EditKeyCases.h"

struct ControlCharacterCase {
    std::string name;
    std::u16string offered;
    std::u16string status; // each line break one LF
    int remaining = 0;
};

inline std::vector<ControlCharacterCase> ReadControlCharacterCases(const std::string &path = LUMIKO_CONTROL_CHARACTERS_FILE)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::vector<ControlCharacterCase> cases;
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
        std::size_t unused = 0;
        cases.push_back({columns[0], ParseEditKeyText(columns[1], unused), ParseEditKeyText(columns[2], unused),
                         std::stoi(columns[3])});
    }
    return cases;
}
