// "tessaline --info [--load] FILE": the file-info rows on standard output, with no display.
#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "app/setup/ExitCodes.h"

class CMolecule;

// One row of the file summary: its header and its data, the data text whole.
using InfoRow = std::pair<std::string, std::string>;

// The ten rows of the file-info dialog, from what ReadPdb filled in, and an eleventh,
// "Assemblies", when the file defines any; the dialog and the command line show the same rows.
std::vector<InfoRow> InfoRows(const CMolecule& molecule);
// The same rows, "Header<TAB>Data" a line.
void PrintInfoRows(const CMolecule& molecule, std::ostream& out);
// The two rows a full load adds: the bond entries the bond layer draws, and the unbonded atoms.
void PrintLoadRows(const CMolecule& molecule, std::ostream& out);

// Reads file as a run does (ReadMoleculeFile, and the rest of a run's load when load is set) and
// prints the rows; a file a run would refuse, one without atoms included, is refused with a
// line on err. file must already be absolute and the working directory the run directory (the
// tables are read from there).
// With an assembly id the rows count that assembly as built.
int RunInfoCommand(const std::string& file, bool load, std::ostream& out, std::ostream& err,
                   const std::string& assembly = {});
