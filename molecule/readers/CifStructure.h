// The records of an mmCIF file besides its atoms, from the small categories kept whole: the
// texts (_struct.title, _entity.pdbx_description, _audit_author.name), helices and turns
// (_struct_conf), strands (_struct_sheet_range) and covalent links (_struct_conn), with the
// meaning the PDB reader gives TITLE, COMPND, AUTHOR, HELIX, TURN, SHEET and CONECT.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "molecule/ChainCodes.h"
#include "molecule/readers/CifAtomSite.h"
#include "molecule/readers/CifTable.h"
#include "molecule/readers/PdbBlock.h"

// A category kept, by its tag prefix in lower case ("_struct_conf."), with the columns read from
// it.
struct CifKeptCategory {
    std::string_view prefix;
    std::span<const std::string_view> items;
};
std::span<const CifKeptCategory> CifKeptCategories();

// The kept categories a file has, by prefix.
using CifTables = std::map<std::string_view, CCifTable>;

// Fills block's texts, sheets, helices, turns and CONECT records from tables; links name their
// atoms through keys.
void BuildCifStructure(const CifTables& tables, const std::vector<CifAtomKey>& keys,
                       CChainCodes& chains, PdbBlock& block);
