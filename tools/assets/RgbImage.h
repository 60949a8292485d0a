// A picture as the generator paints it: 8-bit red, green, blue per pixel, rows top first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Pure magenta occurs in no other picture of the program, so it can mark transparent texels.
constexpr Rgb kTransparentRgb{255, 0, 255};

class RgbImage {
public:
    RgbImage(int width, int height, Rgb fill = {})
        : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), fill) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Points outside the picture are ignored, so shapes may run over its edges.
    void Set(int x, int y, Rgb color) {
        if (Contains(x, y))
            pixels_[Index(x, y)] = color;
    }
    Rgb At(int x, int y) const { return pixels_[Index(x, y)]; }

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y * width_ + x); }

    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};
