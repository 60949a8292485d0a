// The first line of a recorded flight: which molecule file it was flown on, in which window
// size, with which engine settings, so that a replay elsewhere can say why it may look
// different. "# Tessaline flight of "1tii.pdb", window 800x600, settings 5c1e09a2" (and
// ", model 3" after it for a run started on a later model)
//
// The file's name is written escaped, so that the line stays one line whatever the name holds:
// '\\' and '"' as \\ and \", control bytes as \xHH; other bytes (UTF-8 names) as they are.
// Flights written before the escapes held the name raw; they read back as they were, since a
// backslash that starts no escape stands for itself and the name's end is found from the
// line's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct FlightHeader {
    std::string file;  // the molecule file's name, without its folder
    int width = 0;
    int height = 0;
    uint32_t settings = 0;  // SettingsChecksum of Engine.ini
    // The model the run started on; written as ", model N" after the settings when not the
    // first, so that a flight of the first model reads as every earlier flight does.
    int model = 1;

    bool operator==(const FlightHeader&) const = default;
};

// Longer first comments are no header. A name (at most 255 bytes, each at most 4 when escaped)
// and the rest of the line take well under this.
constexpr size_t kMaxFlightHeaderLength = 4096;

// The line as written, without its line break; it begins with the comment mark '#'.
std::string FormatFlightHeader(const FlightHeader& header);
// The header in a list's first comment (the text after '#'); nothing when it is none.
std::optional<FlightHeader> ParseFlightHeader(std::string_view comment);

// The name as the header writes it, without its quotes: printable on one line.
std::string EscapedFlightName(std::string_view name);

// FNV-1a of the file's bytes; 0 for a file that cannot be read.
uint32_t SettingsChecksum(const std::string& path);

// "" when replay matches recorded, else what differs, as "recorded on X, replayed on Y; ...".
std::string FlightDifferences(const FlightHeader& recorded, const FlightHeader& replay);
