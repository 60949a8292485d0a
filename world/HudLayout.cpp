/*
 * Places head-up texts relative to the current screen size and shortens report lines to the glyph
 * cells that fit.
 */
#include "world/HudLayout.h"

#include "world/BitmapFont.h"

POINT LayerListPosition(int screenWidth) {
    return POINT{screenWidth - kLayerListInset, kLayerListY};
}

POINT AutoPilotTextPosition(int screenWidth, int screenHeight) {
    return POINT{screenWidth - kAutoPilotInset, screenHeight - kBottomLineInset};
}

POINT PauseTextPosition(int screenWidth, int screenHeight) {
    return POINT{screenWidth / 2 - kPauseHalfWidth, screenHeight / 2 - kPauseHalfHeight};
}

POINT FpsTextPosition(int screenHeight) {
    return POINT{kFpsX, screenHeight - kBottomLineInset};
}

POINT PictureReportPosition(int screenHeight) {
    return POINT{kPictureReportX, screenHeight - kBottomLineInset - kHudLineHeight};
}

std::string FitReportLine(const std::string& line, int screenWidth) {
    constexpr size_t kEllipsis = 3;
    // Without the check a negative width would wrap to a huge size_t and nothing would be cut.
    const size_t fits = screenWidth > 0 ? size_t(screenWidth) / kGlyphWidth : 0;
    if (line.size() <= fits)
        return line;
    if (fits <= kEllipsis)
        return line.substr(0, fits);
    // At 640 pixels 80 characters fit: head is 77 / 3 = 25, tail is 52, and with the dots that
    // makes 80.
    const size_t head = (fits - kEllipsis) / 3;
    const size_t tail = fits - kEllipsis - head;
    return line.substr(0, head) + "..." + line.substr(line.size() - tail);
}
