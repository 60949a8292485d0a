// The sound output the program owns while a view runs: the default device with its primary
// buffer set to 22050 Hz, 16-bit stereo, and room for sound buffers nothing fills. The program
// plays no sound; a machine without a sound device runs the same, only Init says false.
#pragma once

#include "platform/graphics/PlatformWindow.h"
#include "platform/sound/DirectSound.h"

class CSoundDevice {
public:
    static constexpr int kBufferSlots = 120;

    explicit CSoundDevice(ISoundSystem& system);
    // Releases nothing: the owner calls Shutdown first.
    virtual ~CSoundDevice();

    CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice& operator=(const CSoundDevice&) = delete;

    // Shows no message; false when there is no device or it refuses the format.
    bool Init(IPlatformWindow* window);
    // Releases what exists.
    void Shutdown();

    // The primary buffer's format.
    static WAVEFORMATEX PrimaryFormat();

    IDirectSound* directSound = nullptr;
    IDirectSoundBuffer* primaryBuffer = nullptr;
    IDirectSoundBuffer* buffers[kBufferSlots] = {};

private:
    ISoundSystem& system_;
};

extern CSoundDevice* theSoundDevice;
