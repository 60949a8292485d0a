// Writing a whole settings file without harming what the user set up around it: a symbolic
// link, hard links, owner, group, mode, ACLs and extended attributes, and a file made read-only.
#pragma once

#include <string>
#include <string_view>

// Puts text into the file path names, following symbolic links to the file they point to (which
// is created when it does not exist yet but its folder does; a link is never replaced).
//
// Where that is safe (the file is ours, has one link and no extended attributes, and its folder
// takes a new file) the text goes into a temporary file beside it that is renamed over it, so a
// failed write leaves the old file whole. Otherwise the file is written in place. False, with
// the file untouched, when it is not a regular file or is read-only for the caller; false too
// when the write fails.
bool WriteSettingsFile(const std::string& path, std::string_view text);

// The temporary files WriteSettingsFile leaves only when the process dies before the rename:
// "<name>.tmp<pid>_<n>". Those of processes that no longer run are removed on the next write.
std::string SettingsTempName(const std::string& path, long pid, int attempt);
