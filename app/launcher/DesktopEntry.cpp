// Desktop entry files, read as far as the help opener needs them.
#include "app/launcher/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

QStringList ApplicationDirectories() {
    QStringList dirs;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset, as the XDG base directory rules ask, and the
    // default under the home folder takes its place.
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) {
        home = QDir::homePath() + "/.local/share";
    }
    dirs << home + "/applications";
    QString shared = qEnvironmentVariable("XDG_DATA_DIRS");
    if (shared.isEmpty()) {
        shared = "/usr/local/share:/usr/share";
    }
    // Empty parts, as in "/a::/b", are skipped: such a part would otherwise add "/applications" at
    // the file system's root.
    for (const QString& d : shared.split(':', Qt::SkipEmptyParts)) {
        dirs << d + "/applications";
    }
    return dirs;
}

QString FindDesktopEntry(const QString& id, const QStringList& directories) {
    // Refused before the folders are searched: an empty id would name the folder itself, and an id
    // is a plain file name that reaches subfolders through its dashes.
    if (id.isEmpty() || id.contains('/') || id.startsWith('.')) {
        return QString();
    }
    for (const QString& dir : directories) {
        const QString direct = dir + "/" + id;
        if (QFileInfo(direct).isFile()) {
            return direct;
        }
        // Each "-" may be a folder separator, the first ones first.
        QString nested = id;
        // The replacements add up: "a-b-c.desktop" is tried as a/b-c.desktop, then as
        // a/b/c.desktop, but not as a-b/c.desktop. The search ends when no dash is left, or at
        // once when the id begins with one.
        for (qsizetype dash = nested.indexOf('-'); dash > 0; dash = nested.indexOf('-', dash)) {
            nested[dash] = '/';
            if (QFileInfo(dir + "/" + nested).isFile()) {
                return dir + "/" + nested;
            }
        }
    }
    return QString();
}

QString DesktopEntryExecFromText(const QString& text) {
    bool inEntry = false;
    for (QString line : text.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            // Leaving the group matters as much as entering it: other groups, such as those for
            // extra actions, may have Exec lines of their own.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry || !line.startsWith("Exec")) {
            continue;
        }
        // The prefix test also lets longer keys such as "ExecFoo" through; requiring "=" next
        // drops them, while "Exec = foo %u" still gives "foo %u".
        const QString rest = line.mid(4).trimmed();
        if (rest.startsWith('=')) {
            return rest.mid(1).trimmed();
        }
    }
    return QString();
}

QString DesktopEntryExec(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return QString();
    }
    return DesktopEntryExecFromText(QString::fromUtf8(file.readAll()));
}

namespace {

bool IsTargetCode(QChar c) {
    return c == 'u' || c == 'U' || c == 'f' || c == 'F';
}

}  // namespace

QString CutAtPlaceholder(const QString& command) {
    // This pass covers the whole line before bare codes are looked at. The cut falls on the
    // opening quote, so no unpaired quote stays behind: app "%u" -x becomes app and a space.
    for (qsizetype i = 0; i + 3 < command.size(); ++i) {
        if (command[i] == '"' && command[i + 1] == '%' && IsTargetCode(command[i + 2]) &&
            command[i + 3] == '"') {
            return command.left(i);
        }
    }
    // Codes are stepped over as pairs. In "%%u" the first percent sign takes the second with it,
    // so the "u" is not mistaken for a placeholder's letter.
    for (qsizetype i = 0; i + 1 < command.size(); ++i) {
        if (command[i] == '%') {
            if (IsTargetCode(command[i + 1])) {
                return command.left(i);
            }
            ++i;  // "%%" and other codes are not the placeholder
        }
    }
    return command;
}

QStringList SplitCommandLine(const QString& command) {
    QStringList args;
    QString current;
    // Kept apart from current being empty, so that a quoted empty string still becomes an argument
    // of its own.
    bool inWord = false;
    bool quoted = false;
    bool onlyCode = false;  // the word so far is a single field code such as %i
    auto finish = [&] {
        if (inWord && !onlyCode) {
            args << current;
        }
        current.clear();
        inWord = false;
        onlyCode = false;
    };
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < command.size()) {
                current += command[++i];
            } else {
                current += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t') {
            finish();
        } else if (c == '"') {
            quoted = true;
            inWord = true;
            onlyCode = false;
        } else if (c == '%' && i + 1 < command.size()) {
            const QChar code = command[++i];
            if (code == '%') {
                current += '%';
                onlyCode = false;
            } else if (!inWord) {
                onlyCode = true;  // dropped unless more text follows in the same word
            }
            inWord = true;
        } else {
            if (c == '\\' && i + 1 < command.size()) {
                current += command[++i];
            } else {
                current += c;
            }
            inWord = true;
            onlyCode = false;
        }
    }
    // No blank follows the last word, so it is closed here, even when its quote was never ended.
    finish();
    return args;
}
