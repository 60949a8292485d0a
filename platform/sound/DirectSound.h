// The sound output interfaces the sound device opens: a sound object for the default output
// device and its primary buffer, whose format is the format the device plays. Two
// implementations exist: the real one over SDL2 audio (platform/sdl) and a recording fake
// (platform/fake). Objects are released with Release(), which deletes them.
#pragma once

#include <cstdint>

#include "platform/graphics/GraphicsTypes.h"

class IPlatformWindow;

constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_GENERIC = -0x7FFD0001;
constexpr HRESULT DSERR_INVALIDPARAM = -0x7FFD0002;
constexpr HRESULT DSERR_NODRIVER = -0x7FFD0003;  // no sound output device
constexpr HRESULT DSERR_BADFORMAT = -0x7FFD0004;
constexpr HRESULT DSERR_UNSUPPORTED = -0x7FFD0005;
constexpr HRESULT DSERR_ALLOCATED = -0x7FFD0006;  // the device is taken

constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;

constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1;

constexpr uint16_t WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
};

struct DSBUFFERDESC {
    DWORD dwSize = 0;  // 36
    DWORD dwFlags = 0;
    DWORD dwBufferBytes = 0;  // 0 for the primary buffer
    DWORD dwReserved = 0;
    WAVEFORMATEX* lpwfxFormat = nullptr;  // null for the primary buffer
};

class IDirectSoundBuffer {
public:
    virtual void Release() = 0;
    // PCM, 1 or 2 channels, 8 or 16 bits, nBlockAlign and nAvgBytesPerSec consistent.
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;

protected:
    virtual ~IDirectSoundBuffer() = default;
};

class IDirectSound {
public:
    virtual void Release() = 0;
    virtual HRESULT SetCooperativeLevel(IPlatformWindow* window, DWORD level) = 0;
    // Only the primary buffer (DSBCAPS_PRIMARYBUFFER) is offered; one at a time.
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer) = 0;

protected:
    virtual ~IDirectSound() = default;
};

class ISoundSystem {
public:
    virtual ~ISoundSystem() = default;
    // device null: the default output device. DSERR_NODRIVER when there is none.
    virtual HRESULT DirectSoundCreate(const GUID* device, IDirectSound** directSound) = 0;
};
