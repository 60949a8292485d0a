// Everything the 3D view contains during one run. The world builds it once, ticks it every
// 20 ms, draws it once per frame and tears it down at the end.
#pragma once

struct TextureEntry;

class CScene {
public:
    // Every object, model-cache and head-up entry empty, no cameras, not paused.
    CScene();
    virtual ~CScene();

    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    // Display flags, projection, transparent colour, the scene's objects, the two cameras and
    // the base render states. On the window thread, before the loop starts.
    void Build();
    // Reads the input, handles the global keys and updates the objects; false when the user
    // asked to end the run (Escape).
    bool Tick();
    // One frame: clear, the opaque and the additive object passes, then the head-up texts and
    // overlays into the back buffer, written with font (the world's font image; none: no texts).
    void Draw(const TextureEntry* font);
    // Deletes the cameras, the models, the molecules, the head-up texts and the objects. On the
    // window thread, after the loop has ended.
    void Teardown();

    // While true, ticks still read the input and the global keys but no object is updated.
    bool paused = false;
};
