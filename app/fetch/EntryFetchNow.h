// An entry code under the user's settings: the address template from the environment
// (TESSALINE_FETCH_URL), else the profile ("Fetch"/"URL"), else the archive's own; the cache
// folder; and a fetch that waits for its end, for the command line.
#pragma once

#include <QString>

#include "app/fetch/EntryCache.h"

class AppProfile;

QString FetchUrlTemplate(const AppProfile& profile);
// Where the entry code is fetched from and kept.
EntryLocation LocateUserEntry(const QString& code, const AppProfile& profile);

// The cache file of code, fetched first unless it is in the cache already; its own event loop
// waits for the download (a QCoreApplication must exist). False with the reason in *error.
bool FetchEntryNow(const QString& code, const AppProfile& profile, QString* path, QString* error);
