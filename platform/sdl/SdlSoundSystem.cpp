/*
 * Offers a sound object and its primary buffer on top of one SdlAudioOutput, which does the actual
 * opening of the device. DirectSoundCreate tries the default format first and makes no sound
 * object if that fails. The sound object passes its output on to the buffers it creates, and a
 * buffer's SetFormat screens a format before trying it on the device. Release deletes an object,
 * and the output goes with its last owner.
 */
#include "platform/sdl/SdlSoundSystem.h"

#include <memory>

#include "platform/sdl/SdlAudioOutput.h"

namespace {

// What the default device is opened with before any format is asked for.
WAVEFORMATEX DefaultFormat() {
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 22050;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 22050 * 4;
    return format;
}

// The two derived fields must agree with the rest: 22050 Hz, stereo, 16-bit needs nBlockAlign 2 *
// 16 / 8 = 4 and nAvgBytesPerSec 22050 * 4 = 88200.
bool IsPlayablePcm(const WAVEFORMATEX& f) {
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
           (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= 1000 &&
           f.nSamplesPerSec <= 192000 && f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 &&
           f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
}

// Three fields are enough, since both formats are PCM with consistent derived fields by the time
// they are compared.
bool SameFormat(const WAVEFORMATEX& a, const WAVEFORMATEX& b) {
    return a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec &&
           a.wBitsPerSample == b.wBitsPerSample;
}

class SdlPrimaryBuffer : public IDirectSoundBuffer {
public:
    explicit SdlPrimaryBuffer(std::shared_ptr<SdlAudioOutput> output)
        : output_(std::move(output)) {}

    void Release() override { delete this; }

    HRESULT SetFormat(const WAVEFORMATEX* format) override {
        if (format == nullptr || !IsPlayablePcm(*format))
            return DSERR_BADFORMAT;
        // Asking again for the current format succeeds without opening the device once more.
        if (output_->IsOpen() && SameFormat(output_->Format(), *format))
            return DS_OK;
        return output_->Open(*format) ? DS_OK : DSERR_BADFORMAT;
    }

private:
    ~SdlPrimaryBuffer() override = default;
    std::shared_ptr<SdlAudioOutput> output_;
};

class SdlDirectSound : public IDirectSound {
public:
    explicit SdlDirectSound(std::shared_ptr<SdlAudioOutput> output) : output_(std::move(output)) {}

    void Release() override { delete this; }

    // SDL shares the device with other programs whatever the level; it is only checked.
    HRESULT SetCooperativeLevel(IPlatformWindow*, DWORD level) override {
        // Levels 1 to 3 pass; 0 and 4 are refused. The window is not used.
        return level >= DSSCL_NORMAL && level <= DSSCL_EXCLUSIVE ? DS_OK : DSERR_INVALIDPARAM;
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer) override {
        if (desc == nullptr || buffer == nullptr)
            return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        // The program mixes nothing of its own: only the primary buffer is offered.
        if ((desc->dwFlags & DSBCAPS_PRIMARYBUFFER) == 0)
            return DSERR_UNSUPPORTED;
        *buffer = new SdlPrimaryBuffer(output_);
        return DS_OK;
    }

private:
    ~SdlDirectSound() override = default;
    std::shared_ptr<SdlAudioOutput> output_;
};

}  // namespace

HRESULT SdlSoundSystem::DirectSoundCreate(const GUID* device, IDirectSound** directSound) {
    if (directSound == nullptr)
        return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    if (device != nullptr)
        return DSERR_NODRIVER;  // only the default device is offered
    // If the open fails, this pointer is the only owner, so returning also gives up the hold on
    // the audio subsystem.
    auto output = std::make_shared<SdlAudioOutput>();
    if (!output->Open(DefaultFormat()))
        return DSERR_NODRIVER;
    *directSound = new SdlDirectSound(std::move(output));
    return DS_OK;
}
