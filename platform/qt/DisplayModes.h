// The display modes a screen offers: the common sizes from 640x480 up to the screen's own size,
// each at 16 and 32 bits. The display is never switched; a mode only sizes the back buffer.
#pragma once

#include <QSize>
#include <vector>

#include "platform/graphics/GraphicsTypes.h"

struct DisplayModeSize {
    DWORD width = 0;
    DWORD height = 0;
    DWORD bitDepth = 0;
};

std::vector<DisplayModeSize> OfferedModes(QSize screen);
bool IsOfferedMode(QSize screen, DWORD width, DWORD height, DWORD bitDepth);
// The mode enumeration's filter: only the fields its dwFlags name take part.
bool MatchesFilter(const DDSURFACEDESC2& filter, const DDSURFACEDESC2& mode);
