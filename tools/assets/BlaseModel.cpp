// The bubble: one sphere of one translucent material.
#include "tools/assets/BlaseModel.h"

#include <cmath>
#include <vector>

#include "tools/assets/MeshBuilder.h"

namespace {

constexpr float kRadius = 240.0f;
constexpr int kRings = 12;
constexpr int kSegments = 20;

}  // namespace

N3dModel MakeBlaseModel() {
    N3dModel model;
    // Added to the picture behind it: a pale blue with a strong highlight reads as glassy.
    model.materials.push_back(
        MakeN3dMaterial({0.30f, 0.45f, 0.60f, 1}, 0.5f, {1.0f, 1.0f, 1.0f, 1}, 0.6f));
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= kRings; ++i) {
        const float a = kPi * static_cast<float>(i) / kRings;
        profile.push_back({-kRadius * std::cos(a), kRadius * std::sin(a)});
    }
    profile.front().radius = 0.0f;
    profile.back().radius = 0.0f;
    model.groups.push_back({0, {{{}, 0}}});
    AddLathe(PartFrame{}, profile, kSegments, {&model.groups[0].batches[0].vertices});
    return model;
}
