// Opening files and addresses on the desktop.
#include "app/launcher/QtDesktopServices.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include "app/launcher/DesktopEntry.h"

namespace {

// "https://...", "mailto:..."; a scheme has at least two characters, so nothing here mistakes a
// path for one.
bool HasScheme(const QString& target) {
    static const QRegularExpression scheme("^[A-Za-z][A-Za-z0-9+.-]+:");
    return scheme.match(target).hasMatch();
}

// How long the desktop's opener is given to say that it found no program for a file. The
// openers of the desktops end as soon as the program has started; xdg-open without a desktop
// runs the program in the foreground, and one still running by then has opened the file.
constexpr int kOpenerVerdictMs = 1500;

// Qt's own opening of a file starts xdg-open and counts that as success, whether or not it found
// a program: without a browser or an editor nothing showed and nothing was said. Its exit status
// is what tells.
bool OpenWithXdgOpen(const QString& path) {
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    if (opener.isEmpty())
        return false;
    // Not parented, so that neither this object nor the program's end kills a program the
    // opener still runs: it is deleted once the opener has ended.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({path});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted(5000)) {
        delete process;
        return false;
    }
    if (process->waitForFinished(kOpenerVerdictMs)) {
        const bool opened =
            process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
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
    return OpenWithXdgOpen(file.absoluteFilePath());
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
