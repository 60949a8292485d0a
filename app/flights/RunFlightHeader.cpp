/*
 * Builds the flight header from the arguments and a checksum of the run's settings file, so
 * flights made with different settings can be told apart.
 */
#include "app/flights/RunFlightHeader.h"

#include <filesystem>

#include "config/EngineSettings.h"

FlightHeader RunFlightHeader(const std::string& moleculeFile, int width, int height, int model) {
    FlightHeader header;
    header.model = model;
    header.file = std::filesystem::path(moleculeFile).filename().string();
    header.width = width;
    header.height = height;
    header.settings = SettingsChecksum(theSettings ? theSettings->path : "Engine.ini");
    return header;
}
