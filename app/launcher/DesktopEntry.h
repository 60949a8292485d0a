// Reading the desktop's program entries (.desktop files): where they are, their Exec= line,
// and that line as a program with its arguments.
#pragma once

#include <QString>
#include <QStringList>

// The applications/ folders of the XDG data directories, the user's own first.
QStringList ApplicationDirectories();
// The file of desktop entry id ("firefox-esr.desktop") in those folders; a "-" in the id may
// stand for a subfolder ("kde-foo.desktop" is kde/foo.desktop). Empty when none exists.
QString FindDesktopEntry(const QString& id, const QStringList& directories);
// The Exec= value of the [Desktop Entry] group of the file, empty when it has none.
QString DesktopEntryExec(const QString& path);
QString DesktopEntryExecFromText(const QString& text);

// The command line cut where the file or address would go: before the first quoted placeholder
// ("%u", "%U", "%f" or "%F" in double quotes), else before the first bare one, else the whole
// line.
QString CutAtPlaceholder(const QString& command);
// A command line split into the program and its arguments by the desktop entry quoting rules
// (double quotes, backslash escapes); other field codes (%i, %c, %k, ...) are dropped and "%%"
// becomes "%".
QStringList SplitCommandLine(const QString& command);
