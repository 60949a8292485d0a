// The file a text stands for where a file is asked for (the command line, the launcher's
// field): the text itself, or for an entry code or a predicted model's accession its cache
// file, fetched first when needed.
// This is the one fetch path; FetchFrontEnd shows it to the user.
#pragma once

#include <QString>
#include <string>

#include "app/fetch/EntryCache.h"
#include "app/fetch/EntryCode.h"

class AppProfile;
class FetchFrontEnd;

// The caption of every message about a fetch that failed.
inline constexpr char kFetchErrorCaption[] = "Fetch Error";

// The address template in force: the environment's (TESSALINE_FETCH_URL), else the profile's
// ("Fetch"/"URL"), else the archive's own.
QString FetchUrlTemplate(const AppProfile& profile);
// The same for predicted models: TESSALINE_MODEL_URL, else "Fetch"/"ModelURL", else the model
// archive's.
QString ModelUrlTemplate(const AppProfile& profile);
// Where name is fetched from and kept under the user's settings.
EntryLocation LocateUserEntry(const EntryName& name, const AppProfile& profile);

struct EntryFile {
    enum class Status { kFile, kFailed, kCancelled };
    Status status = Status::kFile;
    // What to open (the file system's bytes), for kFile.
    std::string file;
    // Why not, for kFailed: what was asked, of whom, what went wrong.
    QString error;
};

// text itself when it names no entry or model (EntryOfText); else its cache file. It is fetched
// through front when the cache lacks it; a cache file that is not a readable entry (empty, cut
// short, a web page) is set aside beside itself as NAME.unreadable, with a note, and fetched
// again once.
EntryFile FileForText(const std::string& text, const AppProfile& profile, FetchFrontEnd& front);
