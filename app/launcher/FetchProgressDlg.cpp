// The progress dialog over one EntryFetch.
#include "app/launcher/FetchProgressDlg.h"

#include <QEventLoop>
#include <QLocale>
#include <QProgressDialog>

#include "app/fetch/EntryFetch.h"
#include "app/fetch/EntryFile.h"
#include "app/fetch/FetchFrontEnd.h"
#include "app/view/MessageBox.h"
#include "app/view/MessageEcho.h"

namespace {

QString DataSize(qint64 bytes) {
    // Qt's own words say "1 bytes".
    return bytes == 1 ? QStringLiteral("1 byte") : QLocale().formattedDataSize(bytes);
}

// The dialog with Cancel while the fetch runs.
class ProgressDialogFetch : public FetchFrontEnd {
public:
    explicit ProgressDialogFetch(QWidget* parent) : parent_(parent) {}

    // Blocks in an event loop of its own until the fetch emits Finished. Cancel does not end the
    // loop itself but only tells the fetch, so a cancelled fetch has to emit Finished too.
    void Follow(EntryFetch& fetch) override {
        QProgressDialog dialog(parent_);
        dialog.setObjectName("fetchProgress");
        dialog.setWindowTitle(QStringLiteral("Fetching %1").arg(fetch.Code()));
        dialog.setLabelText(ProgressText(fetch, 0, -1));
        dialog.setCancelButtonText("Cancel");
        dialog.setRange(0, 0);  // busy until the size is known
        // Without these two the dialog would reset and hide itself on reaching its maximum; it is
        // to stay until the fetch has finished.
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        dialog.setMinimumDuration(0);
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setMinimumWidth(CaptionWidth(dialog, dialog.windowTitle()));

        QEventLoop loop;
        QObject::connect(&dialog, &QProgressDialog::canceled, &fetch, &EntryFetch::Cancel);
        QObject::connect(&fetch, &EntryFetch::Progress, &dialog,
                         [&](qint64 received, qint64 total) {
                             // The bar counts kilobytes, so large entries stay within its range.
                             if (total > 0) {
                                 // The + 1 keeps the maximum above zero, since a range of 0 to 0
                                 // means busy: a total of 500 bytes gives 0 to 1, and 2048 bytes
                                 // give 0 to 3.
                                 dialog.setRange(0, static_cast<int>(total / 1024) + 1);
                                 dialog.setValue(static_cast<int>(received / 1024));
                             }
                             dialog.setLabelText(ProgressText(fetch, received, total));
                         });
        // Connected before Start so that no signal is missed. Quitting a loop that is not running
        // yet has no effect, so Finished must arrive after exec has begun.
        QObject::connect(&fetch, &EntryFetch::Finished, &loop, &QEventLoop::quit);
        fetch.Start();
        dialog.show();
        loop.exec();
        dialog.hide();
    }

    // The note is kept for the progress text, which puts it above the fetch line whenever that
    // text is next built.
    void Note(const QString& text) override {
        note_ = text;
        EchoMessage("Note", text.toStdString());
    }

private:
    QString ProgressText(const EntryFetch& fetch, qint64 received, qint64 total) const {
        QString text = note_.isEmpty() ? QString() : note_ + "\n\n";
        text += QStringLiteral("Fetching %1 from %2").arg(fetch.Code(), fetch.Url().host());
        // Nothing received yet, as in the first call with 0 and -1, ends the line in dots. An
        // unknown total leaves out the "of" part.
        if (received <= 0)
            return text + "...";
        text += "\n" + DataSize(received);
        if (total > 0)
            text += " of " + DataSize(total);
        return text;
    }

    QWidget* parent_;
    QString note_;
};

}  // namespace

bool FileForFieldText(QWidget* parent, const AppProfile& profile, const std::string& text,
                      std::string* file) {
    ProgressDialogFetch front(parent);
    const EntryFile entry = FileForText(text, profile, front);
    // A cancelled fetch gets no box, as it is not kFailed. Both cases return false below and leave
    // *file untouched.
    if (entry.status == EntryFile::Status::kFailed)
        ShowMessageBox(parent, QMessageBox::Warning, kFetchErrorCaption, entry.error);
    if (entry.status != EntryFile::Status::kFile)
        return false;
    *file = entry.file;
    return true;
}
