/*
 * Every mode question is answered from one fixed table cut down to the screen's size, so the list
 * offered and the check of a requested mode cannot disagree.
 */
#include "platform/qt/DisplayModes.h"

namespace {

struct CommonSize {
    int width;
    int height;
};

constexpr CommonSize kCommonSizes[] = {
    {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 800},
    {1280, 960},  {1280, 1024}, {1366, 768},  {1440, 900},  {1600, 900},  {1600, 1200},
    {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600}, {3840, 2160},
};
constexpr DWORD kDepths[] = {16, 32};

}  // namespace

std::vector<DisplayModeSize> OfferedModes(QSize screen) {
    std::vector<DisplayModeSize> modes;
    for (const CommonSize& s : kCommonSizes) {
        // A size must fit both ways, and an exact fit counts. A 1366x768 screen keeps 640x480,
        // 800x600, 1024x768, 1280x720 and 1366x768, which makes ten modes over the two depths.
        if (s.width > screen.width() || s.height > screen.height())
            continue;
        for (DWORD depth : kDepths) {
            modes.push_back(
                DisplayModeSize{static_cast<DWORD>(s.width), static_cast<DWORD>(s.height), depth});
        }
    }
    return modes;
}

bool IsOfferedMode(QSize screen, DWORD width, DWORD height, DWORD bitDepth) {
    for (const DisplayModeSize& m : OfferedModes(screen)) {
        if (m.width == width && m.height == height && m.bitDepth == bitDepth)
            return true;
    }
    return false;
}

bool MatchesFilter(const DDSURFACEDESC2& filter, const DDSURFACEDESC2& mode) {
    if ((filter.dwFlags & DDSD_WIDTH) && filter.dwWidth != mode.dwWidth)
        return false;
    if ((filter.dwFlags & DDSD_HEIGHT) && filter.dwHeight != mode.dwHeight)
        return false;
    // Only the bit count is compared, not the colour masks. A filter with none of these three
    // flags matches every mode.
    if ((filter.dwFlags & DDSD_PIXELFORMAT) &&
        filter.ddpfPixelFormat.dwRGBBitCount != mode.ddpfPixelFormat.dwRGBBitCount) {
        return false;
    }
    return true;
}
