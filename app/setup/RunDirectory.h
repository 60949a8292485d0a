// Where the program runs. Beside itself when that is a complete run directory it can write in
// (the build tree); an installed copy instead runs in a per-user run directory under the XDG data
// home ($XDG_DATA_HOME/Tessaline, by default ~/.local/share/Tessaline), made on first start with
// Engine.ini and editable copies of Atoms.ini and AminoAcids.ini, and links to the installed
// read-only files (Resources.dat, Help, PDB).
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

// The installed read-only files, relative to the program's folder.
inline constexpr char kSharedFromProgram[] = "../share/tessaline";

// The directory to run in for the program in programDir. Problems on the way are reported to err.
// When the per-user folder cannot be made or used, an installed copy runs on its installed files
// (never in its bin/, which lacks them); what to tell the user (that the folder could not be
// created, where, and why) goes to warning when given, to err otherwise.
std::filesystem::path ChooseRunDirectory(const std::filesystem::path& programDir, std::ostream& err,
                                         std::string* warning = nullptr);
