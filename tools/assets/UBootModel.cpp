// The vessel's parts: hull with a glass nose dome, conning tower with windows and planes,
// stern planes and rudders, propeller hub and four blades.
#include "tools/assets/UBootModel.h"

#include <cmath>
#include <vector>

#include "tools/assets/MeshBuilder.h"

namespace {

enum Material : int32_t { kPaint, kFins, kBrass, kBulkhead, kGlass, kMaterialCount };

constexpr int kRoundSegments = 28;
constexpr float kHullRadius = 8.0f;
constexpr float kTailEnd = -36.0f;  // the hull's rear cap, where the hub sits
constexpr float kTailRadius = 2.5f;
constexpr float kTaperEnd = -12.0f;  // the tail widens to the full radius up to here
constexpr float kBowEnd = 22.0f;     // the hull's front cap, behind the dome
constexpr float kDomeRadius = 7.6f;
constexpr float kDomeLength = 13.5f;
constexpr float kPropellerZ = -39.5f;
constexpr int kBlades = 4;
constexpr float kBladePitch = 0.45f;  // radians out of the turning plane
constexpr float kFinThickness = 0.9f;
constexpr float kTowerBottom = 5.0f;  // inside the hull
constexpr float kTowerTop = 15.0f;
constexpr float kTowerHalfWidth = 2.6f;
constexpr float kTowerRearZ = 4.0f;  // centres of the tower's rounded ends
constexpr float kTowerFrontZ = 12.0f;

const V3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// Bright paint so the small vessel stands out against the dark water and the molecule.
std::vector<N3dMaterial> Materials() {
    std::vector<N3dMaterial> materials(kMaterialCount);
    materials[kPaint] = MakeN3dMaterial({0.95f, 0.80f, 0.12f, 1}, 0.6f, {0.5f, 0.5f, 0.5f, 1});
    materials[kFins] = MakeN3dMaterial({0.90f, 0.28f, 0.08f, 1}, 0.6f, {0.4f, 0.4f, 0.4f, 1});
    materials[kBrass] = MakeN3dMaterial({0.85f, 0.65f, 0.28f, 1}, 0.6f, {0.9f, 0.8f, 0.5f, 1});
    materials[kBulkhead] = MakeN3dMaterial({0.15f, 0.16f, 0.19f, 1}, 0.8f, {0.2f, 0.2f, 0.2f, 1});
    // Drawn in the additive pass: these colours are added to whatever lies behind the glass.
    materials[kGlass] =
        MakeN3dMaterial({0.15f, 0.30f, 0.38f, 1}, 0.4f, {0.9f, 0.9f, 0.9f, 1}, 0.5f);
    return materials;
}

// A part of one or more batches (one per material it uses).
class PartCollector {
public:
    explicit PartCollector(N3dModel& model) : model_(model) {}

    Triangles& List(int32_t material) {
        N3dGroup& group = model_.groups.back();
        for (N3dBatch& batch : group.batches) {
            if (batch.materialIndex == material)
                return batch.vertices;
        }
        group.batches.push_back({{}, material});
        return group.batches.back().vertices;
    }
    void Begin() {
        model_.groups.push_back({});
        model_.groups.back().value = static_cast<int32_t>(model_.groups.size() - 1);
    }

private:
    N3dModel& model_;
};

std::vector<ProfilePoint> HullProfile() {
    std::vector<ProfilePoint> profile;
    constexpr int kTailSteps = 10;
    // A quarter sine from the tail cap to the full radius: concave, so the hull stays convex.
    for (int i = 0; i <= kTailSteps; ++i) {
        const float t = static_cast<float>(i) / kTailSteps;
        profile.push_back({kTailEnd + t * (kTaperEnd - kTailEnd),
                           kTailRadius + (kHullRadius - kTailRadius) * std::sin(t * kPi / 2)});
    }
    profile.push_back({kBowEnd, kHullRadius});
    return profile;
}

std::vector<ProfilePoint> DomeProfile() {
    std::vector<ProfilePoint> profile;
    constexpr int kSteps = 10;
    constexpr float kGap = 0.05f;  // keeps the dome's back off the bulkhead's plane
    for (int i = 0; i <= kSteps; ++i) {
        const float a = static_cast<float>(i) / kSteps * kPi / 2;
        profile.push_back({kBowEnd + kGap + kDomeLength * std::sin(a), kDomeRadius * std::cos(a)});
    }
    profile.back().radius = 0.0f;
    return profile;
}

std::vector<ProfilePoint> HubProfile() {
    return {{-42.0f, 0.0f}, {-41.6f, 0.9f}, {-40.5f, 1.5f}, {-38.0f, 1.9f}, {-35.5f, 2.0f}};
}

// The tower's outline in its (z, x) plane: a stadium with rounded front and back.
std::vector<P2> TowerOutline() {
    std::vector<P2> outline =
        Arc({kTowerFrontZ, 0}, kTowerHalfWidth, kTowerHalfWidth, -kPi / 2, kPi / 2, 9);
    const std::vector<P2> back =
        Arc({kTowerRearZ, 0}, kTowerHalfWidth, kTowerHalfWidth, kPi / 2, 3 * kPi / 2, 9);
    outline.insert(outline.end(), back.begin(), back.end());
    return outline;
}

std::vector<P2> Mirrored(std::vector<P2> outline) {
    for (P2& p : outline) p.v = -p.v;
    return outline;
}

void AddPropeller(PartCollector& parts) {
    parts.Begin();
    AddLathe(PartFrame{}, HubProfile(), kRoundSegments / 2, {&parts.List(kBrass)});
    // A blade in its own (radial, chord) plane, twisted out of the turning plane by the pitch.
    const std::vector<P2> blade{
        {1.2f, -1.0f}, {6.8f, -1.7f}, {7.6f, 0.0f}, {6.8f, 1.7f}, {1.2f, 1.0f}};
    for (int k = 0; k < kBlades; ++k) {
        const float phi = 2.0f * kPi * static_cast<float>(k) / kBlades + kPi / kBlades;
        const V3 radial{std::cos(phi), std::sin(phi), 0};
        const V3 tangent{-std::sin(phi), std::cos(phi), 0};
        const V3 chord = tangent * std::cos(kBladePitch) + kZ * std::sin(kBladePitch);
        parts.Begin();
        AddPrism(MakeFrame({0, 0, kPropellerZ}, radial, chord), blade, -0.18f, 0.18f,
                 parts.List(kBrass));
    }
}

void AddTower(PartCollector& parts) {
    // Frame (u, v, w) = (z, x, y): outlines drawn in the (z, x) plane, extruded upwards.
    const PartFrame upright = MakeFrame({}, kZ, kX);
    parts.Begin();
    AddPrism(upright, TowerOutline(), kTowerBottom, kTowerTop, parts.List(kPaint), true);

    for (float side : {1.0f, -1.0f}) {
        parts.Begin();
        PartFrame window;
        window.origin = {side * (kTowerHalfWidth + 0.05f), 12.6f, 8.5f};
        AddBox(window, {0.12f, 1.0f, 3.0f}, parts.List(kGlass));
    }
    const std::vector<P2> sailPlane{{7.5f, 2.0f}, {11.0f, 2.0f}, {10.4f, 7.0f}, {8.4f, 7.0f}};
    for (bool left : {false, true}) {
        parts.Begin();
        AddPrism(upright, left ? Mirrored(sailPlane) : sailPlane, 11.0f,
                 11.0f + kFinThickness * 0.7f, parts.List(kFins));
    }
}

void AddStern(PartCollector& parts) {
    const std::vector<P2> fin{{-35.0f, 1.0f}, {-25.0f, 1.0f}, {-29.0f, 12.0f}, {-34.0f, 12.0f}};
    const PartFrame flat = MakeFrame({}, kZ, kX);     // (z, x) plane, thin along y
    const PartFrame upright = MakeFrame({}, kZ, kY);  // (z, y) plane, thin along x
    for (const PartFrame* frame : {&flat, &upright}) {
        for (bool mirrored : {false, true}) {
            parts.Begin();
            AddPrism(*frame, mirrored ? Mirrored(fin) : fin, -kFinThickness / 2, kFinThickness / 2,
                     parts.List(kFins));
        }
    }
}

}  // namespace

N3dModel MakeUBootModel() {
    N3dModel model;
    model.materials = Materials();
    PartCollector parts(model);

    parts.Begin();
    // Both lists exist before either is held: adding a batch may move the others.
    parts.List(kPaint);
    parts.List(kBulkhead);
    Triangles& paint = parts.List(kPaint);
    Triangles& bulkhead = parts.List(kBulkhead);
    AddLathe(PartFrame{}, HullProfile(), kRoundSegments, {&paint, &paint, &bulkhead});

    parts.Begin();
    AddLathe(PartFrame{}, DomeProfile(), kRoundSegments, {&parts.List(kGlass)});

    AddTower(parts);
    AddStern(parts);
    AddPropeller(parts);
    return model;
}
