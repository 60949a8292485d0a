// "tessaline --info [--load] FILE": the file-info rows on standard output, with no display.
#pragma once

#include <iosfwd>
#include <string>

class CMolecule;

// Exit codes of the command.
constexpr int kExitOk = 0;
constexpr int kExitUnreadable = 1;
constexpr int kExitUsage = 2;

// The ten rows of the file-info dialog, "Header<TAB>Data" a line, from what ReadPdb filled in.
void PrintInfoRows(const CMolecule& molecule, std::ostream& out);
// The two rows a full load adds: the bond entries the bond layer draws, and the unbonded atoms.
void PrintLoadRows(const CMolecule& molecule, std::ostream& out);

// Reads file (ReadPdb, or the full Load when load is set) and prints the rows. file must already
// be absolute and the working directory the run directory (the tables are read from there).
int RunInfoCommand(const std::string& file, bool load, std::ostream& out, std::ostream& err);
