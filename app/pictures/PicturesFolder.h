// Where the view keeps what a user makes of a run (pictures, recorded flights): the desktop's
// pictures folder, as xdg-user-dir names it, with a folder of the program's own in it.
#pragma once

#include <ctime>
#include <string>

// The folder, or why there is none to be had.
struct PicturesPlace {
    std::string folder;   // empty when there is none
    std::string problem;  // then: "HOME is not set", "HOME is not an absolute path"
};

// "$XDG_PICTURES_DIR/Tessaline": from `xdg-user-dir PICTURES` (started with an argument list,
// never through a shell), or ~/Pictures/Tessaline when it is missing, fails, or answers the home
// folder itself (its answer when no pictures folder is set). Both lie in the home folder, so
// without a HOME that is an absolute path there is none: pictures are never put at the root or
// beside wherever the program was started. A relative XDG_CONFIG_HOME is ignored, as the XDG
// rules say. Neither folder is made here.
PicturesPlace PicturesFolder();

// "<stem of moleculeFile>-YYYY-MM-DD-HHMMSS<extension>" in local time:
// "1tii-2026-12-18-221503.png".
std::string TimedFileName(const std::string& moleculeFile, std::time_t when,
                          const std::string& extension);

// folder/name, or, when that exists already (two pictures within one second), the first free of
// folder/stem-2.ext, folder/stem-3.ext, ...
std::string FreePath(const std::string& folder, const std::string& name);
