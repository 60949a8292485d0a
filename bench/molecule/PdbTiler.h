// Large PDB inputs for the benchmarks, made at run time: a sample's ATOM and HETATM lines
// repeated with a coordinate shift per copy, serials written modulo 100000 as simulation tools
// write them.
#pragma once

#include <cstddef>
#include <string>

// Writes a file of about atomCount atoms (whole copies of the sample) and returns the number of
// atom lines written, or 0 when the sample cannot be read or the output written. With
// lineLength the lines are cut after that many columns (54 keeps just the coordinates), as some
// writers leave the optional columns out.
size_t WriteTiledPdb(const std::string& samplePath, const std::string& outPath, size_t atomCount,
                     size_t lineLength = 80);

// copies of the whole sample on a near-cubic grid spacing angstrom apart, x fastest, the way
// simulation tools write large systems: serials running on (modulo 100000), each copy's chains
// (waters' blank id included) given the next block of letters A to Z, and the sample's HELIX
// and SHEET records written for every copy with its chain ids. False when the sample cannot be
// read or the output written.
bool WriteGridTiledPdb(const std::string& samplePath, const std::string& outPath, int copies,
                       float spacing = 80.0f);

// A fresh temporary directory, removed by RemoveTree.
std::string MakeTempDir();
void RemoveTree(const std::string& dir);
