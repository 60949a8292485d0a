/*
 * Finds the raw bytes behind a name that Qt shows as text, and tells whether text alone can carry
 * given bytes. An absolute path that is not found as encoded is rebuilt part by part, matching
 * folder entries by their decoded text.
 */
#include "app/profile/FileNameBytes.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <QStringList>

namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, so a dangling link counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of folder that Qt shows as part, or part encoded when there is none.
std::string EntryShownAs(const std::string& folder, const QString& part) {
    const std::string encoded = QFile::encodeName(part).toStdString();
    const std::string base = folder.empty() ? "/" : folder;
    if (Exists(folder + "/" + encoded))
        return encoded;
    DIR* dir = ::opendir(base.c_str());
    if (dir == nullptr)
        return encoded;
    std::string found = encoded;
    while (const dirent* entry = ::readdir(dir)) {
        if (QFile::decodeName(entry->d_name) == part) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

std::string FileSystemBytes(const QString& name) {
    const std::string encoded = QFile::encodeName(name).toStdString();
    if (encoded.empty() || Exists(encoded) || !name.startsWith('/'))
        return encoded;
    std::string path;
    for (const QString& part : name.split('/', Qt::SkipEmptyParts)) {
        // path already holds the real bytes of the earlier parts: for "/a/b" the lookups get ""
        // and then "/a".
        path += "/" + EntryShownAs(path, part);
    }
    return path;
}

QString ShownName(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

bool SurvivesAsText(const std::string& bytes) {
    return QFile::encodeName(ShownName(bytes)).toStdString() == bytes;
}
