// The files the launcher opened last, newest first, kept in the profile the way the platform
// keeps a recent-file list: section "Recent File List", entries "File1" to "File8". Names are
// the file system's bytes, as the launcher keeps them; an entry fetched by its code is listed
// by its code.
#pragma once

#include <string>
#include <vector>

class AppProfile;

inline constexpr int kRecentFileCount = 8;

using RecentFileList = std::vector<std::string>;

// list with file put first: an earlier mention of it goes, and the oldest beyond the count.
RecentFileList WithRecentFile(const RecentFileList& list, const std::string& file);
// The stored list; empty and repeated entries are dropped, and a file of the entry cache is
// listed by its entry's code.
RecentFileList ReadRecentFiles(const AppProfile& profile);
void WriteRecentFiles(AppProfile& profile, const RecentFileList& list);
