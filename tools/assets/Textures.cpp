// Painting of the generated textures, pixel by pixel.
#include "tools/assets/Textures.h"

#include <algorithm>
#include <cmath>

#include "tools/assets/MeshMath.h"

namespace {

constexpr int kTransColSize = 8;
constexpr int kWaterSize = 64;
// Bond angle of water, and the O-H distance and radii in texels (space-filling proportions).
constexpr float kWaterAngle = 104.5f * kPi / 180.0f;
constexpr float kOxygenRadius = 15.0f;
constexpr float kHydrogenRadius = 9.0f;
constexpr float kBondTexels = 20.0f;
constexpr Rgb kOxygen{215, 35, 30};
constexpr Rgb kHydrogen{225, 225, 232};
// No channel of a painted texel goes below this, so none of them is pure black.
constexpr int kDarkest = 20;

uint8_t Channel(float value) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(value)), kDarkest, 255));
}

// A ball lit from the upper left front, with a highlight; hard-edged, since a blend with the
// transparent colour around it would show as a purple fringe.
void PaintBall(RgbImage& image, float cx, float cy, float radius, Rgb base) {
    const V3 light = Normalize({-0.45f, -0.55f, 0.7f});
    const V3 halfway = Normalize(light + V3{0, 0, 1});
    const int x0 = static_cast<int>(std::floor(cx - radius));
    const int x1 = static_cast<int>(std::ceil(cx + radius));
    const int y0 = static_cast<int>(std::floor(cy - radius));
    const int y1 = static_cast<int>(std::ceil(cy + radius));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - cx) / radius;
            const float dy = (static_cast<float>(y) + 0.5f - cy) / radius;
            const float rr = dx * dx + dy * dy;
            if (rr > 1.0f)
                continue;
            const V3 n{dx, dy, std::sqrt(1.0f - rr)};
            const float diffuse = 0.3f + 0.7f * std::max(0.0f, Dot(n, light));
            const float shine = 150.0f * std::pow(std::max(0.0f, Dot(n, halfway)), 24.0f);
            image.Set(x, y,
                      {Channel(base.r * diffuse + shine), Channel(base.g * diffuse + shine),
                       Channel(base.b * diffuse + shine)});
        }
    }
}

void FillRect(RgbImage& image, int x0, int y0, int x1, int y1, Rgb color) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) image.Set(x, y, color);
    }
}

void PaintDisc(RgbImage& image, float cx, float cy, float radius, Rgb color) {
    for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius) + 1; ++y) {
        for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius) + 1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            if (dx * dx + dy * dy <= radius * radius)
                image.Set(x, y, color);
        }
    }
}

// Pip places of a die face as (column, row) on a 3 x 3 grid, per value 1..6.
constexpr int kMaxPips = 6;
struct PipLayout {
    int count;
    int places[kMaxPips][2];
};
constexpr PipLayout kPips[] = {
    {1, {{1, 1}}},
    {2, {{0, 0}, {2, 2}}},
    {3, {{0, 0}, {1, 1}, {2, 2}}},
    {4, {{0, 0}, {2, 0}, {0, 2}, {2, 2}}},
    {5, {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}}},
    {6, {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}}},
};

}  // namespace

RgbImage MakeTransColImage() {
    return RgbImage(kTransColSize, kTransColSize, kTransparentRgb);
}

RgbImage MakeWaterImage() {
    RgbImage image(kWaterSize, kWaterSize, kTransparentRgb);
    const float cx = kWaterSize / 2.0f;
    const float oxygenY = 26.0f;
    const float half = kWaterAngle / 2.0f;
    const float hx = kBondTexels * std::sin(half);
    const float hy = oxygenY + kBondTexels * std::cos(half);
    // The hydrogens sit a little behind the oxygen, so they are painted first.
    PaintBall(image, cx - hx, hy, kHydrogenRadius, kHydrogen);
    PaintBall(image, cx + hx, hy, kHydrogenRadius, kHydrogen);
    PaintBall(image, cx, oxygenY, kOxygenRadius, kOxygen);
    return image;
}

RgbImage MakeCubeImage() {
    constexpr Rgb kFace{36, 42, 72};
    constexpr Rgb kRim{70, 200, 255};
    constexpr Rgb kPip{235, 240, 255};
    constexpr int kRimTexels = 4;
    constexpr float kPipRadius = 6.5f;
    constexpr float kPipSpacing = 16.0f;
    RgbImage image(kCubeAtlasColumns * kCubeFaceTexels, kCubeAtlasRows * kCubeFaceTexels);
    for (int value = 1; value <= kCubeAtlasColumns * kCubeAtlasRows; ++value) {
        const int left = ((value - 1) % kCubeAtlasColumns) * kCubeFaceTexels;
        const int top = ((value - 1) / kCubeAtlasColumns) * kCubeFaceTexels;
        FillRect(image, left, top, left + kCubeFaceTexels, top + kCubeFaceTexels, kRim);
        FillRect(image, left + kRimTexels, top + kRimTexels, left + kCubeFaceTexels - kRimTexels,
                 top + kCubeFaceTexels - kRimTexels, kFace);
        const PipLayout& layout = kPips[value - 1];
        for (int i = 0; i < layout.count; ++i) {
            const float px = static_cast<float>(left) + kPipSpacing * (1 + layout.places[i][0]);
            const float py = static_cast<float>(top) + kPipSpacing * (1 + layout.places[i][1]);
            PaintDisc(image, px, py, kPipRadius, kPip);
        }
    }
    return image;
}
