// Where the view keeps what a user makes of a run (pictures, recorded flights): the desktop's
// pictures folder, as xdg-user-dir names it, with a folder of the program's own in it.
#pragma once

#include <ctime>
#include <string>

// "$XDG_PICTURES_DIR/Tessaline": from `xdg-user-dir PICTURES` (started with an argument list,
// never through a shell), or ~/Pictures/Tessaline when it is missing, fails, or answers the home
// folder itself (its answer when no pictures folder is set).
// Neither folder is made here.
std::string PicturesFolder();

// "<stem of moleculeFile>-YYYY-MM-DD-HHMMSS<extension>" in local time:
// "1tii-2026-12-18-221503.png".
std::string TimedFileName(const std::string& moleculeFile, std::time_t when,
                          const std::string& extension);

// folder/name, or, when that exists already (two pictures within one second), the first free of
// folder/stem-2.ext, folder/stem-3.ext, ...
std::string FreePath(const std::string& folder, const std::string& name);
