// The real sound layer over SDL2 audio: the sound object checks that the default output device
// opens at the primary format (22050 Hz, 16-bit, stereo), and the primary buffer's SetFormat
// checks another format the same way; as nothing plays, no stream is left open. Without a
// usable output device DirectSoundCreate reports DSERR_NODRIVER.
#pragma once

#include "platform/sound/DirectSound.h"

class SdlSoundSystem : public ISoundSystem {
public:
    HRESULT DirectSoundCreate(const GUID* device, IDirectSound** directSound) override;
};
