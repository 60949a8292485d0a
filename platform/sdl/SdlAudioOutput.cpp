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

SdlAudioOutput::~SdlAudioOutput() {
    Close();
}

void SdlAudioOutput::FillSilence(void* userdata, Uint8* stream, int length) {
    std::memset(stream, *static_cast<const Uint8*>(userdata), static_cast<size_t>(length));
}

bool SdlAudioOutput::Open(const WAVEFORMATEX& format) {
    if (!subsystem_.Started())
        return false;
    // Some drivers offer one device at a time, so the old one goes first; when the new format
    // is refused, the old one comes back.
    bool wasOpen = device_ != 0;
    WAVEFORMATEX previous = format_;
    Close();
    if (OpenDevice(format))
        return true;
    if (wasOpen)
        OpenDevice(previous);
    return false;
}

bool SdlAudioOutput::OpenDevice(const WAVEFORMATEX& format) {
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
    // The device starts paused; its callback reads silence_ only after the unpause.
    device_ = device;
    silence_ = obtained.silence;
    format_ = format;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioOutput::Close() {
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    device_ = 0;
    format_ = WAVEFORMATEX{};
}

const char* SdlAudioOutput::DriverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name != nullptr ? name : "";
}
