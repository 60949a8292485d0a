// Which atoms join the C-alpha chain: those the file names CA, as it writes the name. The test
// comes before the digits are dropped from the name for the element lookup, which would turn a
// haem's C1A to C4A into "CA" as well. A calcium ion named CA counts too, as it always has.
#pragma once

#include <string_view>

inline bool IsCAlphaName(std::string_view writtenName) {
    return writtenName == "CA";
}
