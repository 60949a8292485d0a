// What a molecule file holds and how its text is reached: PDB or mmCIF text, plain or
// compressed with gzip, xz or bzip2. Both are told by the bytes, not the file's name, so a
// ".pdb" that is really compressed, or a ".cif.gz" renamed, opens all the same.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "molecule/unpacking/ByteSource.h"
#include "molecule/unpacking/RegularFile.h"

// kCifWithoutBlock: mmCIF items with no data block heading before them, which is not a CIF file
// and certainly no PDB text.
enum class MoleculeFormat { kPdb, kCif, kCifWithoutBlock };

// What text (the first bytes of a file, unpacked) is: mmCIF when its first word that is not a
// comment starts with "data_" (any case), as a CIF data block does; mmCIF without its heading
// when that word is "loop_" or a tag ("_entry.id"), or a line begins with an "_atom_site." tag;
// anything else is read as PDB.
MoleculeFormat DetectFormat(const char* text, size_t n);

struct MoleculeInput {
    // How far into the text DetectFormat looks.
    static constexpr size_t kSniffBytes = size_t{64} << 10;

    CRegularFile file;
    bool packed = false;  // gzip, xz or bzip2
    MoleculeFormat format = MoleculeFormat::kPdb;
    // The file's text from its first byte, unpacked on the way when packed.
    std::unique_ptr<CByteSource> text;

    // False with error when the file cannot be opened, is not a regular file, or its first bytes
    // cannot be read or unpacked. unpackLimit bounds the unpacked size; 0 takes
    // UnpackLimitFor the packed bytes unpacked so far.
    bool Open(const std::string& path, std::string& error, size_t unpackLimit = 0);
};
