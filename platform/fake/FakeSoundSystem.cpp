/*
 * Hands out a sound object, which in turn hands out the primary buffer, with the calls on them
 * logged through the owning system. An injected failure is returned before anything is created or
 * stored. Both objects count themselves in the system when constructed and out when destroyed, and
 * Release deletes them directly, without a reference count.
 */
#include "platform/fake/FakeSoundSystem.h"

#include <string>

namespace {

class FakeSoundBuffer : public IDirectSoundBuffer {
public:
    explicit FakeSoundBuffer(FakeSoundSystem& system) : system_(system) { system_.ObjectCreated(); }

    void Release() override {
        // The log's result is ignored, so the buffer goes away even if a failure is injected here.
        system_.Log().Record("primary", "Release", "primary");
        delete this;
    }

    HRESULT SetFormat(const WAVEFORMATEX* f) override {
        if (f == nullptr)
            return system_.Log().Record("primary", "SetFormat", "primary, null");
        HRESULT hr = system_.Log().Record(
            "primary", "SetFormat",
            "primary, " + std::to_string(f->wFormatTag) + ", " + std::to_string(f->nChannels) +
                ", " + std::to_string(f->nSamplesPerSec) + ", " +
                std::to_string(f->nAvgBytesPerSec) + ", " + std::to_string(f->nBlockAlign) + ", " +
                std::to_string(f->wBitsPerSample) + ", " + std::to_string(f->cbSize));
        if (Failed(hr))
            return hr;
        // Accepts only PCM whose derived fields agree with the others. Stereo at 16 bits needs a
        // block of 2 * 16 / 8 = 4 bytes, and at 22050 Hz that makes 88200 bytes per second.
        if (f->wFormatTag != WAVE_FORMAT_PCM || f->nChannels < 1 || f->nChannels > 2 ||
            (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) ||
            f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8 ||
            f->nAvgBytesPerSec != f->nSamplesPerSec * f->nBlockAlign)
            return DSERR_BADFORMAT;
        // Reached only by an accepted format; after a failure the system keeps the previous one.
        system_.FormatSet(*f);
        return DS_OK;
    }

private:
    ~FakeSoundBuffer() override { system_.ObjectReleased(); }
    FakeSoundSystem& system_;
};

class FakeDirectSound : public IDirectSound {
public:
    explicit FakeDirectSound(FakeSoundSystem& system) : system_(system) { system_.ObjectCreated(); }

    void Release() override {
        system_.Log().Record("DirectSound", "Release", "DirectSound");
        delete this;
    }

    HRESULT SetCooperativeLevel(IPlatformWindow*, DWORD level) override {
        return system_.Log().Record("DirectSound", "SetCooperativeLevel", std::to_string(level));
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer) override {
        HRESULT hr = system_.Log().Record(
            "DirectSound", "CreateSoundBuffer",
            desc == nullptr
                ? "null"
                : std::to_string(desc->dwSize) + ", " +
                      ((desc->dwFlags & DSBCAPS_PRIMARYBUFFER) ? "PRIMARYBUFFER" : "SECONDARY"));
        // Checked after the call is logged, so a call with null arguments still leaves a line.
        // Later failures leave *buffer null.
        if (buffer == nullptr || desc == nullptr)
            return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (Failed(hr))
            return hr;
        // Only a primary buffer can be made; a secondary request is logged and then refused.
        if ((desc->dwFlags & DSBCAPS_PRIMARYBUFFER) == 0)
            return DSERR_UNSUPPORTED;
        *buffer = new FakeSoundBuffer(system_);
        return DS_OK;
    }

private:
    ~FakeDirectSound() override { system_.ObjectReleased(); }
    FakeSoundSystem& system_;
};

}  // namespace

HRESULT FakeSoundSystem::DirectSoundCreate(const GUID* device, IDirectSound** directSound) {
    HRESULT hr = log_.Record("Sound", "DirectSoundCreate", device == nullptr ? "default" : "guid");
    if (directSound == nullptr)
        return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    if (Failed(hr))
        return hr;
    // An injected failure takes precedence over the missing device, as it has already returned.
    if (noDevice)
        return DSERR_NODRIVER;
    *directSound = new FakeDirectSound(*this);
    return DS_OK;
}
