// The launcher's profile over QSettings.
#include "app/profile/AppProfile.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QVariant>
#include <climits>

#include "app/profile/FileNameBytes.h"

namespace {

// Not QSettings' user scope: without HOME it would write at the root of the file system, with a
// relative HOME or XDG_CONFIG_HOME beside wherever the program runs. The XDG rules ignore a
// relative XDG_CONFIG_HOME; without a HOME that is an absolute path there is no profile file, and
// the choices last for the run only (writing them says it failed).
QString UserProfileFile() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(config)) {
        const QString home = qEnvironmentVariable("HOME");
        if (!home.startsWith('/'))
            return QString();
        config = home + "/.config";
    }
    return config + "/Tessaline/Tessaline.ini";
}

}  // namespace

AppProfile::AppProfile()
    : settings_(std::make_unique<QSettings>(UserProfileFile(), QSettings::IniFormat)) {}

AppProfile::AppProfile(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

QString AppProfile::GetString(const QString& section, const QString& entry,
                              const QString& defaultValue) const {
    const QVariant value = settings_->value(section + "/" + entry);
    if (!value.isValid()) {
        return defaultValue;
    }
    // A hand-edited value with commas comes back as a list; it was one string when written.
    if (value.metaType().id() == QMetaType::QStringList) {
        return value.toStringList().join(", ");
    }
    return value.toString();
}

int AppProfile::GetInt(const QString& section, const QString& entry, int defaultValue) const {
    const QString text = GetString(section, entry, QString());
    if (text.isNull()) {
        return defaultValue;
    }
    return ParseProfileInt(text);
}

bool AppProfile::WriteString(const QString& section, const QString& entry, const QString& value) {
    settings_->setValue(section + "/" + entry, value);
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

bool AppProfile::WriteInt(const QString& section, const QString& entry, int value) {
    return WriteString(section, entry, QString::number(value));
}

std::string AppProfile::GetFilePath(const QString& section, const QString& entry) const {
    const QVariant value = settings_->value(section + "/" + entry);
    if (value.metaType().id() == QMetaType::QByteArray)
        return value.toByteArray().toStdString();
    return QFile::encodeName(GetString(section, entry, QString())).toStdString();
}

bool AppProfile::WriteFilePath(const QString& section, const QString& entry,
                               const std::string& bytes) {
    if (SurvivesAsText(bytes))
        return WriteString(section, entry, ShownName(bytes));
    settings_->setValue(section + "/" + entry, QByteArray::fromStdString(bytes));
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

int ParseProfileInt(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
        value = value * 10 + (t[i].unicode() - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        value = INT_MAX;
    }
    return static_cast<int>(value);
}
