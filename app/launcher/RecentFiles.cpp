// The recent-file list in the profile.
#include "app/launcher/RecentFiles.h"

#include <QString>
#include <algorithm>

#include "app/fetch/EntryCache.h"
#include "app/profile/AppProfile.h"

namespace {

const QString kSection = "Recent File List";

QString Entry(size_t index) {
    return "File" + QString::number(index + 1);
}

bool Contains(const RecentFileList& list, const std::string& file) {
    return std::find(list.begin(), list.end(), file) != list.end();
}

}  // namespace

RecentFileList WithRecentFile(const RecentFileList& list, const std::string& file) {
    RecentFileList result{file};
    for (const std::string& f : list) {
        if (result.size() == kRecentFileCount)
            break;
        if (!f.empty() && !Contains(result, f))
            result.push_back(f);
    }
    return result;
}

RecentFileList ReadRecentFiles(const AppProfile& profile) {
    RecentFileList list;
    const std::string cache = EntryCacheDirectory();
    for (size_t i = 0; i < kRecentFileCount; ++i) {
        std::string f = profile.GetFilePath(kSection, Entry(i));
        // An entry is listed by its code, which fetches it again once the cache has lost it.
        if (const std::string code = EntryCodeOfCacheFile(f, cache); !code.empty())
            f = code;
        if (!f.empty() && !Contains(list, f))
            list.push_back(f);
    }
    return list;
}

void WriteRecentFiles(AppProfile& profile, const RecentFileList& list) {
    // Entries past the list are emptied, so a shorter list never shows an old name again.
    for (size_t i = 0; i < kRecentFileCount; ++i)
        profile.WriteFilePath(kSection, Entry(i), i < list.size() ? list[i] : std::string());
}
