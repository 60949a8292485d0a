// A large mmCIF input whose copies keep their chains apart: a PDB sample's atoms tiled on the
// grid WriteGridTiledPdb uses, every copy's chains named afresh (the sample's letter and the
// copy's number, "A00", "A01", ..., so that there are more than 128 names), with the sample's
// HELIX and SHEET records written as struct_conf and struct_sheet_range rows for every copy.
#pragma once

#include <string>

// False when the sample has no atoms or the output cannot be written.
bool WriteGridTiledNamedCif(const std::string& samplePath, const std::string& outPath, int copies,
                            float spacing = 80.0f);
