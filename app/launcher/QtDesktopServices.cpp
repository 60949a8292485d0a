// Opening files and addresses on the desktop.
#include "app/launcher/QtDesktopServices.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include "app/launcher/DesktopEntry.h"

namespace {

// "https://...", "mailto:..."; a scheme has at least two characters, so nothing here mistakes a
// path for one.
bool HasScheme(const QString& target) {
    static const QRegularExpression scheme("^[A-Za-z][A-Za-z0-9+.-]+:");
    return scheme.match(target).hasMatch();
}

}  // namespace

bool QtDesktopServices::Open(const QString& target) {
    if (target.isEmpty()) {
        return false;
    }
    if (HasScheme(target)) {
        const QUrl url(target, QUrl::StrictMode);
        return url.isValid() && QDesktopServices::openUrl(url);
    }
    // A file the desktop cannot find is a failure here, so the caller's fallback gets its turn.
    const QFileInfo file(target);
    if (!file.exists()) {
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

QString QtDesktopServices::HtmlHandlerCommand() {
    QProcess query;
    query.start("xdg-mime", {"query", "default", "text/html"});
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit ||
        query.exitCode() != 0) {
        query.kill();
        return QString();
    }
    const QString id = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    if (id.isEmpty()) {
        return QString();
    }
    const QString path = FindDesktopEntry(id, ApplicationDirectories());
    return path.isEmpty() ? QString() : DesktopEntryExec(path);
}

bool QtDesktopServices::Start(const QStringList& program) {
    if (program.isEmpty() || program.front().isEmpty()) {
        return false;
    }
    return QProcess::startDetached(program.front(), program.mid(1));
}
