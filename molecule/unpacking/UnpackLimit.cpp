// The unpacking limit and its message.
#include "molecule/unpacking/UnpackLimit.h"

#include <algorithm>
#include <cstdint>

size_t UnpackLimitFor(size_t packedSize) {
    // Dividing first detects overflow, so a huge packedSize saturates at SIZE_MAX instead of
    // wrapping to a small limit.
    const size_t ratioLimit =
        packedSize > SIZE_MAX / kMaxUnpackRatio ? SIZE_MAX : packedSize * kMaxUnpackRatio;
    // The minimum decides up to 4 MiB packed (4 * 64 = 256 MiB); 5 MiB gives 320 MiB.
    return std::max(kMinUnpackLimit, ratioLimit);
}

std::string UnpackLimitMessage(size_t limit) {
    // The shift drops any part of a MiB, so smaller limits are given in bytes rather than as "0
    // MiB".
    const std::string size = limit >= (size_t{1} << 20) ? std::to_string(limit >> 20) + " MiB"
                                                        : std::to_string(limit) + " bytes";
    return "it unpacks to more than " + size + ", over " + std::to_string(kMaxUnpackRatio) +
           " times the packed data it came from, which no structure file does (a compression "
           "bomb?)";
}
