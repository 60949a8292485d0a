// One open SDL audio output device that plays silence, shared by the sound object and its
// primary buffer so that either may be released first. It holds the audio subsystem while
// it lives.
#pragma once

#include <SDL.h>

#include "platform/sdl/SdlSubsystem.h"
#include "platform/sound/DirectSound.h"

class SdlAudioOutput {
public:
    SdlAudioOutput();
    ~SdlAudioOutput();

    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Opens the default device in this format instead of what was open; when that fails, the
    // device open before is opened again as it was.
    bool Open(const WAVEFORMATEX& format);
    bool IsOpen() const { return device_ != 0; }
    // The format the open device plays, all zero when none is open.
    const WAVEFORMATEX& Format() const { return format_; }
    const char* DriverName() const;

private:
    static void FillSilence(void* userdata, Uint8* stream, int length);
    bool OpenDevice(const WAVEFORMATEX& format);
    void Close();

    SdlSubsystem subsystem_;
    SDL_AudioDeviceID device_ = 0;
    Uint8 silence_ = 0;
    WAVEFORMATEX format_;
};
