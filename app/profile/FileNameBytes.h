// File names as the file system's bytes. Qt decodes names as UTF-8 and a name that is not (a
// Latin-1 "café.pdb") comes back with U+FFFD in place of its odd bytes, so a QString cannot carry
// it: the launcher keeps names as bytes and uses QStrings only to show them.
#pragma once

#include <QString>
#include <string>

// The bytes of the existing file that name (from a Qt widget: the file dialog, a typed text)
// stands for. Each part of the path that does not exist as encoded is looked up among its
// folder's entries by the text Qt shows for them. Without a match, the encoded name.
std::string FileSystemBytes(const QString& name);

// The name to show for bytes (odd bytes shown as U+FFFD).
QString ShownName(const std::string& bytes);

// Whether the bytes survive the trip through a QString unchanged (they are valid UTF-8).
bool SurvivesAsText(const std::string& bytes);
