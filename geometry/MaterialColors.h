// Colour records shared by the engine settings, model materials and the render device.
#pragma once

// One colour as four floats, red, green, blue, alpha, each nominally 0..1.
struct ColorValue {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// The colour triple of a lit material, in this order.
struct MaterialColors {
    ColorValue ambient;
    ColorValue diffuse;
    ColorValue specular;
};
static_assert(sizeof(MaterialColors) == 48, "three colours of four floats");
