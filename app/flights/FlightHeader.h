// The first line of a recorded flight: which molecule file it was flown on, in which window
// size, with which engine settings, so that a replay elsewhere can say why it may look
// different. "# Tessaline flight of "1tii.pdb", window 800x600, settings 5c1e09a2"
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct FlightHeader {
    std::string file;  // the molecule file's name, without its folder
    int width = 0;
    int height = 0;
    uint32_t settings = 0;  // SettingsChecksum of Engine.ini

    bool operator==(const FlightHeader&) const = default;
};

// The line as written, without its line break; it begins with the comment mark '#'.
std::string FormatFlightHeader(const FlightHeader& header);
// The header in a list's first comment (the text after '#'); nothing when it is none.
std::optional<FlightHeader> ParseFlightHeader(const std::string& comment);

// FNV-1a of the file's bytes; 0 for a file that cannot be read.
uint32_t SettingsChecksum(const std::string& path);

// "" when replay matches recorded, else what differs, as "recorded on X, replayed on Y; ...".
std::string FlightDifferences(const FlightHeader& recorded, const FlightHeader& replay);
