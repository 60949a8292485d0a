// The header a flight of this run carries, made the same way for the launcher's recording, the
// command line's --record and the replay it is compared with.
#pragma once

#include <string>

#include "app/flights/FlightHeader.h"

// moleculeFile as the run opens it (its folder is left out); the settings are those the run
// loaded (theSettings), or Engine.ini in the run directory before any are.
// model: the one the run starts on.
FlightHeader RunFlightHeader(const std::string& moleculeFile, int width, int height, int model = 1);
