// The default SDL audio output device, shared by the sound object and its primary buffer so
// that either may be released first. It holds the audio subsystem while it lives and knows the
// format the device opens in, but keeps no stream open while nothing plays: even a paused SDL
// device has a thread that wakes every buffer's length to feed silence to the device, and
// desktop mixers list it as a program playing.
#pragma once

#include <SDL.h>

#include "platform/sdl/SdlSubsystem.h"
#include "platform/sound/DirectSound.h"

class SdlAudioOutput {
public:
    SdlAudioOutput();

    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Checks that the default device opens in this format (opening it and closing it again)
    // and makes it the format; when it does not, the format before stays.
    bool Open(const WAVEFORMATEX& format);
    // A format has been checked: the device is ready for it.
    bool IsOpen() const { return format_.nChannels != 0; }
    // The format checked last, all zero before any.
    const WAVEFORMATEX& Format() const { return format_; }
    const char* DriverName() const;

private:
    static void FillSilence(void* userdata, Uint8* stream, int length);

    SdlSubsystem subsystem_;
    WAVEFORMATEX format_;
};
