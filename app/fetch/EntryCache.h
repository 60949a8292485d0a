// Where fetched entries are kept: the user's cache folder for the program, one file per entry,
// named as the address names it, so the readers see the format in the name as in a download.
#pragma once

#include <string>
#include <string_view>

#include "app/fetch/EntryCode.h"

// $XDG_CACHE_HOME/tessaline, or ~/.cache/tessaline when that is unset, empty or relative (as
// the XDG rules say); "" when neither variable gives a folder.
std::string EntryCacheDirectory(const char* xdgCacheHome, const char* home);
// The same from this process's environment.
std::string EntryCacheDirectory();

// The cached file's name for an entry fetched from url: the address's last path segment when it
// holds the code ("1tii.cif.gz", "pdb1tii.ent.gz"), else the code itself. Only letters, digits
// and ". _ -" are kept, so the name never leaves the folder.
std::string CachedEntryName(std::string_view url, std::string_view code);
// The same for what name names: a predicted model's file is named by the address's last
// segment when it holds the accession ("AF-P69905-F1-model_v6.cif"), else by the archive's id
// ("AF-P69905-F1"); with the default addresses no model's file takes an entry's name.
std::string CachedFileName(std::string_view url, const EntryName& name);

// What the cache file path was fetched for, as it is typed: an entry's code ("1tii" for
// DIR/1tii.cif.gz) or a predicted model's id ("AF-P69905-F1" for
// DIR/AF-P69905-F1-model_v6.cif); "" for any other file: lists written before they kept codes
// named the cache file instead.
std::string EntryCodeOfCacheFile(const std::string& path, const std::string& directory);

// What fetching one entry needs: its address, its cache file, and why it cannot be fetched
// ("" when it can).
struct EntryLocation {
    std::string url;
    std::string cachePath;
    std::string problem;
};
// name (an entry or a predicted model) from urlTemplate into cacheDirectory.
EntryLocation LocateEntry(const EntryName& name, std::string_view urlTemplate,
                          const std::string& cacheDirectory);
