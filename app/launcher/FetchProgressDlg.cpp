// The progress dialog over one EntryFetch.
#include "app/launcher/FetchProgressDlg.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProgressDialog>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "app/fetch/EntryCode.h"
#include "app/fetch/EntryFetch.h"
#include "app/fetch/EntryFetchNow.h"
#include "app/view/MessageBox.h"

namespace {

QString ProgressText(const EntryFetch& fetch, qint64 received, qint64 total) {
    const QLocale locale;
    QString text = QStringLiteral("Fetching %1 from %2").arg(fetch.Code(), fetch.Url().host());
    if (received <= 0)
        return text + "...";
    text += "\n" + locale.formattedDataSize(received);
    if (total > 0)
        text += " of " + locale.formattedDataSize(total);
    return text;
}

// Downloads with the dialog shown; true when the cache file is complete.
bool FetchWithProgress(QWidget* parent, const QString& code, const EntryLocation& location,
                       const QString& cached) {
    EntryFetch fetch(code, QUrl(QString::fromStdString(location.url)), cached);
    QProgressDialog dialog(parent);
    dialog.setObjectName("fetchProgress");
    dialog.setWindowTitle(QStringLiteral("Fetching %1").arg(fetch.Code()));
    dialog.setLabelText(ProgressText(fetch, 0, -1));
    dialog.setCancelButtonText("Cancel");
    dialog.setRange(0, 0);  // busy until the size is known
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumWidth(CaptionWidth(dialog, dialog.windowTitle()));

    QEventLoop loop;
    QObject::connect(&dialog, &QProgressDialog::canceled, &fetch, &EntryFetch::Cancel);
    QObject::connect(&fetch, &EntryFetch::Progress, &dialog, [&](qint64 received, qint64 total) {
        // The bar counts kilobytes, so large entries stay within its int range.
        if (total > 0) {
            dialog.setRange(0, static_cast<int>(total / 1024) + 1);
            dialog.setValue(static_cast<int>(received / 1024));
        }
        dialog.setLabelText(ProgressText(fetch, received, total));
    });
    QObject::connect(&fetch, &EntryFetch::Finished, &loop, &QEventLoop::quit);
    fetch.Start();
    dialog.show();
    loop.exec();
    dialog.hide();
    if (fetch.Result() == EntryFetch::Outcome::kFailed)
        ShowMessageBox(parent, QMessageBox::Warning, "File Error", fetch.ErrorText());
    return fetch.Result() == EntryFetch::Outcome::kDone;
}

}  // namespace

bool FileForFieldText(QWidget* parent, const AppProfile& profile, const std::string& text,
                      std::string* file) {
    *file = text;
    std::error_code ec;
    if (!IsEntryCode(text) || std::filesystem::exists(text, ec))
        return true;
    const QString code = QString::fromStdString(text);
    const EntryLocation location = LocateUserEntry(code, profile);
    if (!location.problem.empty()) {
        ShowMessageBox(parent, QMessageBox::Warning, "File Error",
                       QStringLiteral("Cannot fetch %1: %2.")
                           .arg(code.toUpper(), QString::fromStdString(location.problem)));
        return false;
    }
    const QString cached = QFile::decodeName(location.cachePath.c_str());
    if (!QFile::exists(cached) && !FetchWithProgress(parent, code, location, cached))
        return false;
    *file = location.cachePath;
    return true;
}
