// Reading, writing and the defaults of "Engine.ini".
#include "config/EngineSettings.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <utility>

#include "config/ConfigFileReader.h"
#include "config/EngineSettingsKeys.h"
#include "config/KeyedLine.h"
#include "config/ScanfConversions.h"
#include "config/SettingsFileWriter.h"

EngineSettings* theSettings = nullptr;

namespace {

// The version Save writes into the header; older files are rewritten when loaded.
constexpr float kCurrentVersion = 1.5f;

}  // namespace

EngineSettings::EngineSettings(std::string filePath) : path(std::move(filePath)) {
    SetDefaults();
    // Only a missing file is created (for a dangling link: where the link points). One that
    // exists but cannot be read is the user's: it is not replaced by the defaults.
    struct stat existing {};
    if (!Load() && ::stat(path.c_str(), &existing) != 0 && errno == ENOENT) {
        Save();  // the defaults then stand, whether or not the file could be created
    }
}

void EngineSettings::SetDefaults() {
    version = 0.0f;
    engine_keys::SetDefaults(*this);
}

bool EngineSettings::Load() {
    CConfigFileReader file;
    if (!file.Open(path)) {
        return false;
    }
    // Read into a copy, so that a file that breaks off with a read error changes nothing.
    EngineSettings read(*this);
    std::string line;
    while (file.ReadLine(line)) {
        read.ApplyLine(keyed::StripComment(line));
    }
    if (file.Failed()) {
        return false;
    }
    *this = read;
    if (version < kCurrentVersion) {
        Save();
    }
    return true;
}

void EngineSettings::ApplyLine(std::string_view text) {
    if (text.find("INITFILE") != std::string_view::npos) {
        // "%s V%f": the header word, then a "V" glued to the number.
        size_t pos = 0;
        std::string_view word;
        if (scan::Word(text, pos, word)) {
            while (pos < text.size() && scan::IsSpace(text[pos])) {
                ++pos;
            }
            if (pos < text.size() && text[pos] == 'V') {
                ++pos;
                scan::Float(text, pos, version);
            }
        }
        return;
    }
    engine_keys::ReadLine(text, *this);
}

bool EngineSettings::Save() {
    // The header names the current version ("INITFILE V%.1f"), whatever version was read.
    char number[16];
    const auto printed =
        std::to_chars(number, number + sizeof number, static_cast<double>(kCurrentVersion),
                      std::chars_format::fixed, 1);
    std::string text = "INITFILE V" + std::string(number, printed.ptr) + "\n\n";
    text += engine_keys::WriteLines(*this);
    return WriteSettingsFile(path, text);
}

bool EngineSettings::Reset() {
    SetDefaults();
    return Save();
}

const char* EngineSettings::BoolToText(bool flag) {
    return flag ? "TRUE" : "FALSE";
}

bool EngineSettings::TextToBool(const std::string& word) {
    return word == "TRUE";
}
