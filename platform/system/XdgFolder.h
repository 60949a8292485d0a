// A per-user base folder by the XDG rules (XDG_DATA_HOME, XDG_CACHE_HOME, ...): the variable's
// value where it is an absolute path, else a folder below HOME. A relative value of either is
// ignored, as the rules say: it would put the user's files beside wherever the program was
// started.
#pragma once

#include <string>

struct XdgFolder {
    std::string path;     // empty when there is none
    std::string problem;  // why there is none, e.g. "neither XDG_CACHE_HOME nor HOME is set"
};

// variable names the XDG variable (for the problem's words); value and home are its value and
// HOME's, either null when unset; belowHome is the folder under HOME that stands in for it
// (".cache", ".local/share").
XdgFolder UserBaseFolder(const char* variable, const char* value, const char* home,
                         const char* belowHome);
// The same from this process's environment.
XdgFolder UserBaseFolder(const char* variable, const char* belowHome);
