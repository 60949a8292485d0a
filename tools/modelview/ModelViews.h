// The pictures tessaline-models takes of the generated assets: each model lit the way the
// scene lights it, the vessel as the chase camera first sees it, bubbles beside the vessel,
// the indicator cube through the head-up camera, and the font sheet with head-up texts.
#pragma once

#include <string>
#include <vector>

class CRenderDevice;
class EngineSettings;

struct ModelView {
    std::string file;  // PNG name
    void (*draw)(CRenderDevice& device, EngineSettings& settings);
};

std::vector<ModelView> ModelViews();
