// The user's last launcher choices: QSettings in INI format under the organisation and application
// "Tessaline", sections "Options" and "Files", every value a string.
#pragma once

#include <QSettings>
#include <QString>
#include <memory>
#include <string>

class AppProfile {
public:
    // The user's own profile ($XDG_CONFIG_HOME/Tessaline/Tessaline.ini, by default in
    // ~/.config); none, and nothing written, without a HOME that is an absolute path.
    AppProfile();
    // A profile kept in the given INI file.
    explicit AppProfile(const QString& iniFile);

    QString GetString(const QString& section, const QString& entry,
                      const QString& defaultValue) const;
    // An entry read as a decimal integer: text that does not start with a number counts as 0.
    int GetInt(const QString& section, const QString& entry, int defaultValue) const;
    // False when the profile cannot be written; the caller goes on regardless.
    bool WriteString(const QString& section, const QString& entry, const QString& value);
    bool WriteInt(const QString& section, const QString& entry, int value);
    // A file name as the file system's bytes. One that is valid UTF-8 is kept as plain text; any
    // other is kept as QSettings' byte array, so that it comes back byte for byte.
    std::string GetFilePath(const QString& section, const QString& entry) const;
    bool WriteFilePath(const QString& section, const QString& entry, const std::string& bytes);

private:
    std::unique_ptr<QSettings> settings_;
};

// The leading decimal integer of text (after blanks, with an optional sign), 0 when there is
// none; values beyond the int range are clamped.
int ParseProfileInt(const QString& text);
