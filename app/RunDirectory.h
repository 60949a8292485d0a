// Where the program runs. Beside itself when that is a complete run directory it can write in
// (the build tree); an installed copy instead runs in a per-user run directory under the XDG data
// home ($XDG_DATA_HOME/Tessaline, by default ~/.local/share/Tessaline), made on first start with
// Engine.ini and editable copies of Atoms.ini and AminoAcids.ini, and links to the installed
// read-only files (Resources.dat, Help, PDB).
#pragma once

#include <filesystem>
#include <iosfwd>

// The installed read-only files, relative to the program's folder.
inline constexpr char kSharedFromProgram[] = "../share/tessaline";

// The directory to run in for the program in programDir. Problems on the way are reported to err;
// the program's own folder is the answer when nothing better can be made.
std::filesystem::path ChooseRunDirectory(const std::filesystem::path& programDir,
                                         std::ostream& err);
