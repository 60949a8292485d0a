// The recent-file list in the profile.
#include "app/RecentFiles.h"

#include "app/AppProfile.h"

namespace {

// Keeps the recent files as a plain list between a read from the profile and a write back to it;
// adding a file works on a copy in memory, so it lasts only once the result is written.
const QString kSection = "Recent File List";

QString Entry(int index) {
    return "File" + QString::number(index + 1);
}

}  // namespace

QStringList WithRecentFile(const QStringList& list, const QString& file) {
    QStringList result{file};
    for (const QString& f : list) {
        if (result.size() == kRecentFileCount)
            break;
        if (!f.isEmpty() && !result.contains(f))
            result.append(f);
    }
    return result;
}

QStringList ReadRecentFiles(const AppProfile& profile) {
    QStringList list;
    for (int i = 0; i < kRecentFileCount; ++i) {
        const QString f = profile.GetString(kSection, Entry(i), QString());
        if (!f.isEmpty() && !list.contains(f))
            list.append(f);
    }
    return list;
}

void WriteRecentFiles(AppProfile& profile, const QStringList& list) {
    // Entries past the list are emptied, so a shorter list never shows an old name again.
    for (int i = 0; i < kRecentFileCount; ++i)
        profile.WriteString(kSection, Entry(i), i < list.size() ? list[i] : QString());
}
