// The test scene: a lit, fogged sphere of triangles, a line list, an indexed line list, a
// textured colour-keyed quad, additive quads and a line of text, drawn through the render
// device the way the program's layers draw.
#pragma once

class CRenderDevice;
class EngineSettings;
class IDirectDrawSurface7;

struct SceneOptions {
    bool wireframe = false;
    bool flat = false;
};

// Fills settings with the scene's render switches and draws one frame into the device's back
// buffer. font: an image surface with four 8 x 9 glyphs side by side.
void DrawTestScene(CRenderDevice& device, EngineSettings& settings, const SceneOptions& options,
                   IDirectDrawSurface7* texture, IDirectDrawSurface7* font);
