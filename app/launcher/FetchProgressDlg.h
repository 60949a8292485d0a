// The launcher's front end to the one fetch path (app/fetch/EntryFile.h): a progress dialog
// with Cancel while it downloads, and a "Fetch Error" box when it fails.
#pragma once

#include <string>

class AppProfile;
class QWidget;

// What the launcher opens for its file field's file (the file system's bytes): the file itself
// when it exists or is no entry code; for a code, its cache file, fetched first (with the
// progress dialog) when it is not cached yet or its cache file cannot be read. False when the
// fetch failed (its message has been shown) or was cancelled.
bool FileForFieldText(QWidget* parent, const AppProfile& profile, const std::string& text,
                      std::string* file);
