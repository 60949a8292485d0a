// The recording in-memory sound layer for tests: a default device or none, a primary buffer
// that keeps the format it is given, every call in one log, any call failing on request.
// It must outlive what it made.
#pragma once

#include "platform/fake/FakeCallLog.h"
#include "platform/sound/DirectSound.h"

class FakeSoundSystem : public ISoundSystem {
public:
    HRESULT DirectSoundCreate(const GUID* device, IDirectSound** directSound) override;

    // No sound device: DirectSoundCreate says DSERR_NODRIVER.
    bool noDevice = false;

    FakeCallLog& Log() { return log_; }
    // Fake objects not yet released.
    int LiveObjects() const { return liveObjects_; }
    // The format the primary buffer took last, all zero before.
    const WAVEFORMATEX& PrimaryFormat() const { return primaryFormat_; }

    // ---- for the fake objects ----
    void ObjectCreated() { ++liveObjects_; }
    void ObjectReleased() { --liveObjects_; }
    void FormatSet(const WAVEFORMATEX& format) { primaryFormat_ = format; }

private:
    FakeCallLog log_;
    int liveObjects_ = 0;
    WAVEFORMATEX primaryFormat_;
};
