// The picture key of the view: F12 asks for the frame as it is shown, which the world reads back
// once the frame is drawn and hands to whoever keeps pictures for this run; that keeper's
// report ("Picture saved to ...") is drawn over the following frames, not into the pictures.
#pragma once

#include <string>

#include "render/SurfacePicture.h"

class IFramePictures {
public:
    virtual ~IFramePictures() = default;
    // On the loop thread, while the frame is drawn: must not wait for the file to be written.
    virtual void Take(SurfacePicture picture) = 0;
    // The head-up line to show now; empty for none. Called every frame, from the loop thread.
    virtual std::string HeadUpLine() = 0;
};

// Set for the runs a user watches; null (the picture key does nothing) in scripted runs and
// tests. Whoever sets it keeps the object until the loop has stopped.
extern IFramePictures* theFramePictures;

// Set by the scene's tick when F12 goes down; the next frame takes the picture and clears it.
extern bool PictureRequested;
