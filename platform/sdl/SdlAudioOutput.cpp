#include "platform/sdl/SdlAudioOutput.h"

#include <cstring>

SdlAudioOutput::SdlAudioOutput() : subsystem_(SDL_INIT_AUDIO) {}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
}

void SdlAudioOutput::FillSilence(void* userdata, Uint8* stream, int length) {
    std::memset(stream, *static_cast<const Uint8*>(userdata), static_cast<size_t>(length));
}

bool SdlAudioOutput::Open(const WAVEFORMATEX& format) {
    if (!subsystem_.Started())
        return false;
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = static_cast<int>(format.nSamplesPerSec);
    wanted.format = format.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(format.nChannels);
    wanted.samples = 1024;
    wanted.callback = &SdlAudioOutput::FillSilence;
    wanted.userdata = &silence_;
    SDL_AudioSpec obtained;
    // No changes allowed: SDL converts to whatever the hardware plays.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0)
        return false;
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    device_ = device;
    // The callback may already run on SDL's thread, but the device starts paused and only
    // reads silence_ after the unpause below.
    silence_ = obtained.silence;
    format_ = format;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

const char* SdlAudioOutput::DriverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name != nullptr ? name : "";
}
