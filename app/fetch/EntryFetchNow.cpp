// The user's entry settings and the waiting fetch.
#include "app/fetch/EntryFetchNow.h"

#include <QEventLoop>
#include <QFile>
#include <QUrl>
#include <cstdlib>

#include "app/fetch/EntryCode.h"
#include "app/fetch/EntryFetch.h"
#include "app/profile/AppProfile.h"

QString FetchUrlTemplate(const AppProfile& profile) {
    const QString stored = profile.GetString("Fetch", "URL", QString());
    return QString::fromStdString(
        ChooseFetchUrl(std::getenv("TESSALINE_FETCH_URL"), stored.toStdString()));
}

EntryLocation LocateUserEntry(const QString& code, const AppProfile& profile) {
    return LocateEntry(code.toStdString(), FetchUrlTemplate(profile).toStdString(),
                       EntryCacheDirectory());
}

bool FetchEntryNow(const QString& code, const AppProfile& profile, QString* path, QString* error) {
    const EntryLocation location = LocateUserEntry(code, profile);
    if (!location.problem.empty()) {
        *error = QStringLiteral("Cannot fetch %1: %2.")
                     .arg(code.toUpper(), QString::fromStdString(location.problem));
        return false;
    }
    const QString cached = QFile::decodeName(location.cachePath.c_str());
    if (QFile::exists(cached)) {
        *path = cached;
        return true;
    }
    EntryFetch fetch(code, QUrl(QString::fromStdString(location.url)), cached);
    QEventLoop loop;
    QObject::connect(&fetch, &EntryFetch::Finished, &loop, &QEventLoop::quit);
    fetch.Start();
    loop.exec();
    if (fetch.Result() != EntryFetch::Outcome::kDone) {
        *error = fetch.ErrorText();
        return false;
    }
    *path = cached;
    return true;
}
