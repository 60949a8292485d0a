// Locate, look in the cache, fetch.
#include "app/fetch/EntryFile.h"

#include <sys/stat.h>

#include <QFile>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "app/fetch/EntryCode.h"
#include "app/fetch/EntryFetch.h"
#include "app/fetch/EntryFileCheck.h"
#include "app/fetch/FetchFrontEnd.h"
#include "app/profile/AppProfile.h"
#include "platform/system/ErrorText.h"

namespace {

EntryFile Failed(const QString& text) {
    EntryFile result;
    result.status = EntryFile::Status::kFailed;
    result.error = text;
    return result;
}

bool NameExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

QString FetchUrlTemplate(const AppProfile& profile) {
    const QString stored = profile.GetString("Fetch", "URL", QString());
    return QString::fromStdString(
        ChooseFetchUrl(std::getenv("TESSALINE_FETCH_URL"), stored.toStdString()));
}

QString ModelUrlTemplate(const AppProfile& profile) {
    const QString stored = profile.GetString("Fetch", "ModelURL", QString());
    return QString::fromStdString(
        ChooseModelUrl(std::getenv("TESSALINE_MODEL_URL"), stored.toStdString()));
}

EntryLocation LocateUserEntry(const EntryName& name, const AppProfile& profile) {
    const QString urlTemplate = name.kind == EntryName::Kind::kPredictedModel
                                    ? ModelUrlTemplate(profile)
                                    : FetchUrlTemplate(profile);
    return LocateEntry(name, urlTemplate.toStdString(), EntryCacheDirectory());
}

EntryFile FileForText(const std::string& text, const AppProfile& profile, FetchFrontEnd& front) {
    EntryFile result;
    result.file = text;
    const EntryName name = EntryOfText(text);
    if (name.kind == EntryName::Kind::kNone)
        return result;
    const QString code = QString::fromStdString(name.shown);
    const EntryLocation location = LocateUserEntry(name, profile);
    if (!location.problem.empty())
        return Failed(QStringLiteral("Cannot fetch %1: %2.")
                          .arg(code, QString::fromStdString(location.problem)));
    result.file = location.cachePath;
    const QString shown = QFile::decodeName(location.cachePath.c_str());
    if (NameExists(location.cachePath)) {
        const EntryFileCheck check = CheckEntryFile(location.cachePath);
        if (check.IsEntry())
            return result;
        // Kept beside it rather than deleted: it may be the user's own file.
        const std::string aside = location.cachePath + ".unreadable";
        if (std::rename(location.cachePath.c_str(), aside.c_str()) != 0)
            return Failed(
                QStringLiteral("The cached file %1 cannot be read (%2) and cannot be set aside "
                               "(%3); delete it to fetch %4 again.")
                    .arg(shown, QString::fromLocal8Bit(EntryCheckText(check)),
                         QString::fromLocal8Bit(ErrnoText(errno)), code));
        front.Note(QStringLiteral("The cached file %1 cannot be read (%2); it was set aside as "
                                  "%3 and %4 is fetched again.")
                       .arg(shown, QString::fromLocal8Bit(EntryCheckText(check)),
                            QFile::decodeName(aside.c_str()), code));
    }
    EntryFetch fetch(code, QUrl(QString::fromStdString(location.url)), shown);
    fetch.SetNoun(QString::fromLatin1(EntryNoun(name.kind)));
    front.Follow(fetch);
    switch (fetch.Result()) {
        case EntryFetch::Outcome::kDone:
            return result;
        case EntryFetch::Outcome::kCancelled:
            result.status = EntryFile::Status::kCancelled;
            return result;
        default:
            return Failed(fetch.ErrorText());
    }
}
