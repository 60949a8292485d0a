#include "platform/sdl/SdlAudioOutput.h"

#include <dlfcn.h>

#include <cstring>

namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its own complaint on stderr when a machine has no sound card, although no sound
// is simply a normal way to run. Its messages are silenced when SDL has ALSA loaded.
void QuietAlsa() {
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver == nullptr || std::strcmp(driver, "alsa") != 0)
        return;
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (alsa == nullptr)
        return;
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetErrorHandler = int (*)(ErrorHandler);
    auto setHandler = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler != nullptr)
        setHandler(&IgnoreAlsaError);
    dlclose(alsa);
}

}  // namespace

SdlAudioOutput::SdlAudioOutput() : subsystem_(SDL_INIT_AUDIO) {
    if (subsystem_.Started())
        QuietAlsa();
}

void SdlAudioOutput::FillSilence(void*, Uint8* stream, int length) {
    // Never unpaused, so never called; SDL wants a callback all the same.
    std::memset(stream, 0, static_cast<size_t>(length));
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
    // No changes allowed: SDL converts to whatever the hardware plays.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0)
        return false;
    // Opened paused, and closed before it ever plays.
    SDL_CloseAudioDevice(device);
    format_ = format;
    return true;
}

const char* SdlAudioOutput::DriverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name != nullptr ? name : "";
}
