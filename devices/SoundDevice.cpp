#include "devices/SoundDevice.h"

CSoundDevice* theSoundDevice = nullptr;

namespace {
// The size the buffer description is announced with, whatever this build's record measures.
constexpr DWORD kBufferDescSize = 36;
}  // namespace

CSoundDevice::CSoundDevice(ISoundSystem& system) : system_(system) {}

CSoundDevice::~CSoundDevice() = default;

WAVEFORMATEX CSoundDevice::PrimaryFormat() {
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 22050;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<uint16_t>(format.nChannels * format.wBitsPerSample / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    format.cbSize = 0;
    return format;
}

bool CSoundDevice::Init(IPlatformWindow* window) {
    if (Failed(system_.DirectSoundCreate(nullptr, &directSound)) || directSound == nullptr) {
        directSound = nullptr;
        return false;
    }
    // Priority access only matters for a program that mixes its own sounds; nothing depends on it.
    directSound->SetCooperativeLevel(window, DSSCL_PRIORITY);

    DSBUFFERDESC desc;
    desc.dwSize = kBufferDescSize;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    if (Failed(directSound->CreateSoundBuffer(&desc, &primaryBuffer)) || primaryBuffer == nullptr) {
        primaryBuffer = nullptr;
        return false;
    }

    WAVEFORMATEX format = PrimaryFormat();
    if (Failed(primaryBuffer->SetFormat(&format))) {
        // The buffer exists: give it back rather than drop the handle.
        primaryBuffer->Release();
        primaryBuffer = nullptr;
        return false;
    }
    return true;
}

void CSoundDevice::Shutdown() {
    for (IDirectSoundBuffer*& buffer : buffers) {
        if (buffer != nullptr) {
            buffer->Release();
            buffer = nullptr;
        }
    }
    if (primaryBuffer != nullptr) {
        primaryBuffer->Release();
        primaryBuffer = nullptr;
    }
    if (directSound != nullptr) {
        directSound->Release();
        directSound = nullptr;
    }
}
