// How much a compressed molecule file may unpack to: real structure files unpack to 4 to 10
// times their packed size, a "bomb" to hundreds or thousands. The bound follows the packed bytes
// unpacked so far, not the file's size, so padding after a small stream (a sparse hole of any
// size) raises it by nothing; it keeps such a file from keeping the reader busy for minutes.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t kMaxUnpackRatio = 64;
// Below this nothing is refused, however well it packed.
constexpr size_t kMinUnpackLimit = size_t{256} << 20;

// How much may be unpacked from the first packedSize bytes of packed data.
size_t UnpackLimitFor(size_t packedSize);
// What a read past limit says.
std::string UnpackLimitMessage(size_t limit);
