#pragma once

// The table of what turning CR LF into LF does to a status text
// (line-breaks.tsv, whose path LUMIKO_LINE_BREAKS_FILE gives), read by every
// test of the conversion, the core's and the front ends'.
#include "TableText.h"

#include <string>
#include <vector>

struct LineBreakCase {
    std::string name;
    std::u16string status;
    std::u16string converted;
};

inline std::vector<LineBreakCase> ReadLineBreakCases(const std::string &path = LUMIKO_LINE_BREAKS_FILE)
{
    std::vector<LineBreakCase> cases;
    for (const std::vector<std::string> &row : ReadTableRows(path, 3))
        cases.push_back({row[0], TableText(row[1]), TableText(row[2])});
    return cases;
}
