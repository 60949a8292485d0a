// The general paths of the reader's number conversions.
#include "molecule/readers/PdbNumbers.h"

#include "config/ScanfConversions.h"

namespace pdbnum {

bool SlowInt(std::string_view text, size_t pos, int32_t& value) {
    return scan::Int(text, pos, value);
}

bool SlowFloat(std::string_view text, size_t pos, float& value) {
    return scan::Float(text, pos, value);
}

bool OutOfLineFloat(std::string_view text, float& value) {
    return Float(text, value);
}

}  // namespace pdbnum
