// The colours of the two-chain fixture's nets in a picture of the real program: chain A on the
// left of the start view, chain B on the right. Each side's lines are told by the colour they
// point to from the fog (fog blends a line towards the background, which keeps that direction).
#pragma once

#include <QColor>
#include <QImage>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace colourpicture {

// Two flat nets of carbon atoms, chain A with B-factors of 95, chain B with 40, under a title
// that makes the file a predicted model.
inline const std::string kPrediction =
    std::string(TESSALINE_TEST_DATA_DIR) + "/pdb/two-chains-prediction.pdb";

constexpr int kBackground[3] = {0, 0, 48};

struct Named {
    const char* name;
    uint32_t rgb;
};
// Every colour the two nets can take in some mode.
inline const std::vector<Named> kCandidates = {
    {"carbon", 0x909090},    {"palette 1", 0xE69F00}, {"palette 2", 0x56B4E9},
    {"ramp high", 0xFF0000}, {"ramp low", 0x0000FF},  {"very high", 0x0053D6},
    {"confident", 0x65CBF3}, {"low", 0xFFDB13},       {"very low", 0xFF7D45},
};

// The candidate whose direction from the background a pixel's is closest to; none for a
// pixel of the background itself.
inline const char* NearestColour(QRgb p) {
    const double d[3] = {double(qRed(p) - kBackground[0]), double(qGreen(p) - kBackground[1]),
                         double(qBlue(p) - kBackground[2])};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length < 20.0)
        return nullptr;
    const char* best = nullptr;
    double bestCos = -2.0;
    for (const Named& c : kCandidates) {
        const double e[3] = {double(int(c.rgb >> 16) - kBackground[0]),
                             double(int((c.rgb >> 8) & 0xFF) - kBackground[1]),
                             double(int(c.rgb & 0xFF) - kBackground[2])};
        const double el = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
        const double cosine = (d[0] * e[0] + d[1] * e[1] + d[2] * e[2]) / (length * el);
        if (cosine > bestCos) {
            bestCos = cosine;
            best = c.name;
        }
    }
    return best;
}

// The colour most of a side's line pixels have, below the head-up texts and clear of the
// vessel in the middle and the cube at the bottom right.
inline std::string SideColour(const QImage& image, bool left) {
    std::map<std::string, int> counts;
    const int x0 = left ? 0 : 500;
    const int x1 = left ? 300 : 800;
    for (int y = 150; y < 490; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (const char* name = NearestColour(image.pixel(x, y)))
                ++counts[name];
        }
    }
    std::string best = "nothing";
    int most = 0;
    int all = 0;
    for (const auto& [name, n] : counts) {
        all += n;
        if (n > most) {
            most = n;
            best = name;
        }
    }
    // Lines of one colour only, and enough of them to tell.
    if (most < 500 || most < all * 9 / 10)
        return "mixed (" + best + " " + std::to_string(most) + " of " + std::to_string(all) + ")";
    return best;
}

}  // namespace colourpicture
