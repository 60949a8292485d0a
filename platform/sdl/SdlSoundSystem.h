// The real sound layer over SDL2 audio: the sound object opens the default output device at
// the primary format (22050 Hz, 16-bit, stereo) and keeps it playing silence; the primary
// buffer's SetFormat reopens it when asked for another format. Without a usable output device
// DirectSoundCreate reports DSERR_NODRIVER and nothing stays open.
#pragma once

#include "platform/sound/DirectSound.h"

class SdlSoundSystem : public ISoundSystem {
public:
    HRESULT DirectSoundCreate(const GUID* device, IDirectSound** directSound) override;
};
