// The launcher's fetch of an entry code: a progress dialog with Cancel while it downloads.
#pragma once

#include <QString>

class AppProfile;
class QWidget;

// What the launcher opens for the text of its file field: the text itself when it names a file
// or is no entry code; for a code, its cache file, fetched first (with the progress dialog)
// when it is not cached yet. A null string when the fetch failed (its message has been shown)
// or was cancelled.
QString FileForFieldText(QWidget* parent, const AppProfile& profile, const QString& text);
