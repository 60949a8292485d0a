#include "world/HudLayout.h"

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
