// What the machine's OpenGL offers, asked once through a throwaway context: the renderer's name
// for the device list and the largest texture side for the texture limits.
#pragma once

#include <string>

struct GlRendererInfo {
    bool available = false;  // false: no compatibility context could be made
    std::string renderer;    // GL_RENDERER, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)"
    int maxTextureSize = 1;  // GL_MAX_TEXTURE_SIZE, at least 1

    // Needs a QGuiApplication; runs on the GUI thread. Whatever context was current before is
    // current again afterwards.
    static GlRendererInfo Probe();
};
