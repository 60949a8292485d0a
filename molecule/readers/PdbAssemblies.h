// The biological assemblies of a PDB text file, from its REMARK 350 lines: "BIOMOLECULE: N"
// starts one, its size word from "AUTHOR DETERMINED BIOLOGICAL UNIT:" (or, without that,
// "SOFTWARE DETERMINED QUATERNARY STRUCTURE:"), each "APPLY THE FOLLOWING TO CHAINS:" with its
// "AND CHAINS:" lines starts a part, and the BIOMT1-3 lines after it give that part's operators.
#pragma once

#include <string_view>
#include <vector>

#include "molecule/Assembly.h"

// lines: the file's REMARK 350 lines in file order, each ended by '\n'. A biomolecule whose lines
// do not make sense (a BIOMT row missing or given twice, numbers that do not read, chains without
// operators) is kept with its error; nothing here fails the read.
std::vector<Assembly> ReadPdbAssemblies(std::string_view lines);
