#include "app/flights/FlightHeader.h"

#include <cstdio>
#include <fstream>
#include <regex>

namespace {

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

std::string Size(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

std::string FormatFlightHeader(const FlightHeader& header) {
    return "# Tessaline flight of \"" + header.file + "\", window " +
           Size(header.width, header.height) + ", settings " + Hex(header.settings);
}

std::optional<FlightHeader> ParseFlightHeader(const std::string& comment) {
    static const std::regex kLine(
        R"re(^ Tessaline flight of "(.*)", window ([0-9]{1,5})x([0-9]{1,5}), settings ([0-9a-f]{8})\r?$)re");
    std::smatch m;
    if (!std::regex_match(comment, m, kLine))
        return std::nullopt;
    FlightHeader header;
    header.file = m[1];
    header.width = std::stoi(m[2]);
    header.height = std::stoi(m[3]);
    header.settings = static_cast<uint32_t>(std::stoul(m[4], nullptr, 16));
    return header;
}

uint32_t SettingsChecksum(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;
    uint32_t hash = 2166136261u;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            hash ^= static_cast<uint8_t>(buffer[i]);
            hash *= 16777619u;
        }
    }
    return hash;
}

std::string FlightDifferences(const FlightHeader& recorded, const FlightHeader& replay) {
    std::string text;
    auto add = [&text](const std::string& what, const std::string& then, const std::string& now) {
        if (then == now)
            return;
        if (!text.empty())
            text += "; ";
        text += what + " " + then + " when recorded, " + now + " now";
    };
    add("file", "\"" + recorded.file + "\"", "\"" + replay.file + "\"");
    add("window", Size(recorded.width, recorded.height), Size(replay.width, replay.height));
    add("settings", Hex(recorded.settings), Hex(replay.settings));
    return text;
}
