// Where the head-up texts and overlays go. Text positions are top-left corners in back-buffer
// pixels (W = ScreenWidth, H = ScreenHeight); overlay positions are points of the plane z = 0
// seen through the overlay camera.
#pragma once

#include <string>

#include "geometry/Vec3.h"
#include "platform/graphics/GraphicsTypes.h"

// Each text line lies this far below the previous one.
constexpr int kHudLineHeight = 16;

// "-Explorer-", "Camera #%i" and the vessel lines, from the top-left corner.
constexpr int kVesselInfoX = 0;
constexpr int kVesselInfoY = 0;
// "-Molecule-" and the molecule lines.
constexpr int kMoleculeInfoX = 0;
constexpr int kMoleculeInfoY = 96;
// The compound text, this many characters per line.
constexpr int kCompoundX = 0;
constexpr int kCompoundY = 160;
constexpr int kCompoundLineLength = 64;
// The layer list: x = W - kLayerListInset, from the top.
constexpr int kLayerListInset = 164;
constexpr int kLayerListY = 0;
// "AutoPilot Activated": (W - kAutoPilotInset, H - kBottomLineInset).
constexpr int kAutoPilotInset = 160;
// The bottom line of the screen: glyphs are 9 pixels high.
constexpr int kBottomLineInset = 9;
// "Pause": (W / 2 - kPauseHalfWidth, H / 2 - kPauseHalfHeight), integer halves.
constexpr int kPauseHalfWidth = 18;
constexpr int kPauseHalfHeight = 6;
// "FPS: %u": (kFpsX, H - kBottomLineInset).
constexpr int kFpsX = 0;
// The picture key's report: (0, H - kBottomLineInset - kHudLineHeight), above the frame rate.
constexpr int kPictureReportX = 0;

constexpr const char* kAutoPilotText = "AutoPilot Activated";
constexpr const char* kPauseText = "Pause";

POINT LayerListPosition(int screenWidth);
POINT AutoPilotTextPosition(int screenWidth, int screenHeight);
POINT PauseTextPosition(int screenWidth, int screenHeight);
POINT FpsTextPosition(int screenHeight);
POINT PictureReportPosition(int screenHeight);
// The report as it fits on one line of the screen: a longer one loses the middle (of the path)
// for "...", keeping its beginning and, at twice that length, its end: the file name and why.
std::string FitReportLine(const std::string& line, int screenWidth);

// Overlays through the overlay camera: the vessel's speed bar starts in the lower-left corner,
// the indicator cube spins in the lower-right one.
constexpr Vec3 kSpeedBarOrigin{-38.0f, -32.0f, 0.0f};
constexpr Vec3 kIndicatorCubePosition{40.0f, -32.0f, 0.0f};
constexpr Vec3 kIndicatorCubeScale{0.05f, 0.05f, 0.05f};
