// The biological assemblies of an mmCIF file, from _pdbx_struct_assembly (id and size words),
// _pdbx_struct_assembly_gen (one part per row: the label_asym_id list and the operator
// expression) and _pdbx_struct_oper_list (the operators' matrix[i][j] and vector[i]).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "molecule/Assembly.h"
#include "molecule/readers/CifStructure.h"

// The three categories, with the columns read from them.
std::span<const CifKeptCategory> CifAssemblyCategories();

// The assemblies the tables define, in the order _pdbx_struct_assembly lists them (then any
// that only _pdbx_struct_assembly_gen names). A definition that cannot be built is kept with its
// error, never failing the read; tableError, when not empty, says why the tables themselves
// could not be read and becomes every assembly's error.
std::vector<Assembly> ReadCifAssemblies(const CifTables& tables, const std::string& tableError);
