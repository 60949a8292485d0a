// Small PDB texts for the molecule and command-line tests: fixed-column ATOM lines built from
// their fields, and temporary files that disappear with the test.
#pragma once

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TempDir.h"

namespace fixtures {

struct Atom {
    const char* record = "ATOM";
    int serial = 1;
    const char* name = "CA";  // as it stands in columns 13-16
    const char* residue = "ALA";
    char chain = 'A';
    int residueNumber = 1;
    char insertion = ' ';  // column 27
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// One 80-column ATOM or HETATM record. The name is written from column 14 when it has fewer than
// four characters, from column 13 otherwise, the way PDB files align element symbols.
inline std::string AtomLine(const Atom& a) {
    char name[8];
    std::snprintf(name, sizeof name, std::char_traits<char>::length(a.name) < 4 ? " %-3s" : "%-4s",
                  a.name);
    char line[96];
    std::snprintf(line, sizeof line, "%-6s%5d %4s %3s %c%4d%c   %8.3f%8.3f%8.3f  1.00  0.00\n",
                  a.record, a.serial % 100000, name, a.residue, a.chain, a.residueNumber,
                  a.insertion, a.x, a.y, a.z);
    return line;
}

// A file in a fresh temporary folder, removed when the object goes.
class TempFile {
public:
    explicit TempFile(const std::string& content, const std::string& name = "test.pdb")
        : dir_("pdb"), path_(dir_.Write(name, content)) {}

    const std::string& path() const { return path_; }
    std::string dir() const { return dir_.Path().string(); }

private:
    TempDir dir_;
    std::string path_;
};

}  // namespace fixtures
