// The files the launcher opened last, newest first, kept in the profile the way the platform
// keeps a recent-file list: section "Recent File List", entries "File1" to "File8".
#pragma once

#include <QStringList>

class AppProfile;

inline constexpr int kRecentFileCount = 8;

// list with file put first: an earlier mention of it goes, and the oldest beyond the count.
QStringList WithRecentFile(const QStringList& list, const QString& file);
// The stored list; empty and repeated entries are dropped.
QStringList ReadRecentFiles(const AppProfile& profile);
void WriteRecentFiles(AppProfile& profile, const QStringList& list);
