// Large mmCIF inputs for the benchmarks, made at run time from an mmCIF twin of a sample: its
// header categories once, then its _atom_site rows repeated with a coordinate shift per copy and
// ids counting on past 99,999, as the archive writes large entries.
#pragma once

#include <cstddef>
#include <string>

// Writes a file of about atomCount atoms (whole copies) and returns the atom rows written, or 0
// when the sample cannot be read or the output written.
size_t WriteTiledCif(const std::string& samplePath, const std::string& outPath, size_t atomCount);

// Writes text gzip-compressed at zlib's default level; false when it cannot.
bool WriteGzip(const std::string& inPath, const std::string& outPath);
