// The real input and sound layers over SDL2, with no hardware: SDL's dummy and disk audio
// drivers, an unknown driver, the machine's own default, and SDL's virtual joysticks.
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "devices/InputDevices.h"
#include "devices/SoundDevice.h"
#include "platform/fake/FakeWindow.h"
#include "platform/input/ScanCodes.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "platform/sdl/SdlInputSystem.h"
#include "platform/sdl/SdlSoundSystem.h"
#include "platform/sdl/SdlSubsystem.h"

namespace {

constexpr DWORD kShared = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
constexpr DWORD kExclusive = DISCL_EXCLUSIVE | DISCL_FOREGROUND;

bool AudioDriverBuiltIn(const std::string& name) {
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        if (name == SDL_GetAudioDriver(i))
            return true;
    }
    return false;
}

// Each test chooses the audio driver the way a user would, through the environment.
class SdlSoundTest : public ::testing::Test {
protected:
    void UseDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
    void TearDown() override {
        sound.Shutdown();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "audio left running";
        unsetenv("SDL_AUDIODRIVER");
    }

    SdlSoundSystem system;
    FakeWindow window{800, 600};
    CSoundDevice sound{system};
};

TEST_F(SdlSoundTest, DummyDriverOpensTheDefaultDevice) {
    UseDriver("dummy");
    ASSERT_TRUE(sound.Init(&window));
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    EXPECT_NE(sound.primaryBuffer, nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// SDL's playback threads are named after it; /proc lists this process's threads.
int AudioThreads() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("SDLAudio", 0) == 0)
            ++count;
    }
    return count;
}

bool AnyAudioDeviceOpen() {
    // Device ids are small numbers from 1; one that is not open reads as stopped.
    for (SDL_AudioDeviceID id = 1; id <= 32; ++id) {
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED)
            return true;
    }
    return false;
}

// Nothing ever plays, so no device stream stays open after Init: not even a paused one, whose
// thread SDL still wakes to feed silence to the device, and which desktop mixers list as a
// program playing.
TEST_F(SdlSoundTest, NothingStreamsWhileNothingPlays) {
    UseDriver("dummy");
    ASSERT_TRUE(sound.Init(&window));
    EXPECT_FALSE(AnyAudioDeviceOpen());
    EXPECT_EQ(AudioThreads(), 0);
    // Asking for another format checks it the same way and leaves nothing open either.
    WAVEFORMATEX mono8{WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0};
    EXPECT_EQ(sound.primaryBuffer->SetFormat(&mono8), DS_OK);
    EXPECT_FALSE(AnyAudioDeviceOpen());
    EXPECT_EQ(AudioThreads(), 0);
}

TEST_F(SdlSoundTest, DiskDriverOpensTheDefaultDevice) {
    if (!AudioDriverBuiltIn("disk"))
        GTEST_SKIP() << "this SDL has no disk audio driver";
    // One file per process, so that two test runs at once do not share it.
    std::string file =
        ::testing::TempDir() + "tessaline-silence-" + std::to_string(getpid()) + ".raw";
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    UseDriver("disk");
    EXPECT_TRUE(sound.Init(&window));
    sound.Shutdown();
    unsetenv("SDL_DISKAUDIOFILE");
    std::remove(file.c_str());
}

TEST_F(SdlSoundTest, UnknownDriverGivesFalseAndTheRunGoesOn) {
    UseDriver("no-such-driver");
    EXPECT_FALSE(sound.Init(&window));
    EXPECT_EQ(sound.directSound, nullptr);
    EXPECT_TRUE(window.MessageBoxes().empty());
}

// Whatever this machine offers (often no sound device at all), Init answers without a word
// and the shutdown leaves nothing behind.
TEST_F(SdlSoundTest, MachineDefaultNeverFailsTheRun) {
    unsetenv("SDL_AUDIODRIVER");
    ::testing::internal::CaptureStderr();
    bool opened = sound.Init(&window);
    std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(opened, sound.primaryBuffer != nullptr);
    EXPECT_TRUE(window.MessageBoxes().empty());
    EXPECT_EQ(printed, "");
}

TEST_F(SdlSoundTest, PrimaryBufferTakesOtherFormatsAndOutlivesTheSoundObject) {
    UseDriver("dummy");
    IDirectSound* directSound = nullptr;
    ASSERT_EQ(system.DirectSoundCreate(nullptr, &directSound), DS_OK);
    DSBUFFERDESC secondary;
    secondary.dwSize = 36;
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(directSound->CreateSoundBuffer(&secondary, &buffer), DSERR_UNSUPPORTED);
    DSBUFFERDESC primary = secondary;
    primary.dwFlags = DSBCAPS_PRIMARYBUFFER;
    ASSERT_EQ(directSound->CreateSoundBuffer(&primary, &buffer), DS_OK);

    WAVEFORMATEX mono8{WAVE_FORMAT_PCM, 1, 44100, 44100, 1, 8, 0};
    EXPECT_EQ(buffer->SetFormat(&mono8), DS_OK);
    WAVEFORMATEX inconsistent{WAVE_FORMAT_PCM, 2, 22050, 88200, 2, 16, 0};
    EXPECT_EQ(buffer->SetFormat(&inconsistent), DSERR_BADFORMAT);
    WAVEFORMATEX primaryFormat = CSoundDevice::PrimaryFormat();
    EXPECT_EQ(buffer->SetFormat(&primaryFormat), DS_OK);

    directSound->Release();
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // the buffer still holds the device
    buffer->Release();
}

TEST(SdlAudioOutputTest, KeepsTheFormatItOpenedWith) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        SdlAudioOutput output;
        WAVEFORMATEX format = CSoundDevice::PrimaryFormat();
        ASSERT_TRUE(output.Open(format));
        EXPECT_TRUE(output.IsOpen());
        EXPECT_EQ(output.Format().nSamplesPerSec, 22050u);
        EXPECT_EQ(output.Format().nChannels, 2u);
        EXPECT_EQ(output.Format().wBitsPerSample, 16u);
        EXPECT_STREQ(output.DriverName(), "dummy");
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    unsetenv("SDL_AUDIODRIVER");
}

class SdlInputTest : public ::testing::Test {
protected:
    void TearDown() override {
        input.Shutdown();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), held ? SDL_INIT_JOYSTICK : 0u);
    }

    LiveInput live;
    SdlInputSystem system{live};
    FakeWindow window{800, 600};
    CInputDevices input{system};
    bool held = false;  // whether the test itself holds the joystick subsystem
};

TEST_F(SdlInputTest, KeyboardAndMouseReadTheLiveStateWithoutVideo) {
    ASSERT_TRUE(input.Init(&window, kShared, kExclusive));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    if (SDL_NumJoysticks() == 0) {
        EXPECT_EQ(input.joystick, nullptr);
    }

    live.SetKey(DikFromEvdev(30), true);   // a
    live.SetKey(DikFromEvdev(100), true);  // right Alt
    live.AddMouseMotion(4, -3, 0);
    live.SetMouseButton(0, true);
    input.ReadKeyboard();
    input.ReadJoystick();
    input.ReadMouse();
    EXPECT_TRUE(input.IsKeyDown(DIK_A));
    EXPECT_TRUE(input.IsKeyDown(DIK_RMENU));
    EXPECT_TRUE(input.KeyPressed(DIK_A));
    EXPECT_EQ(input.mouseState.lX, 4);
    EXPECT_EQ(input.mouseState.lY, -3);
    EXPECT_EQ(input.mouseState.rgbButtons[0], 0x80);

    live.Clear();  // the window lost the user
    input.ReadKeyboard();
    EXPECT_FALSE(input.IsKeyDown(DIK_A));
}

// SDL would otherwise catch SIGINT and SIGTERM and turn them into events nobody reads.
TEST_F(SdlInputTest, SignalsStayWithTheProgram) {
    ASSERT_TRUE(input.Init(&window, kShared, kShared));
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal;
    }
}

class SdlVirtualJoystickTest : public SdlInputTest {
protected:
    void SetUp() override {
        held = true;
        if (!subsystem.Started())
            GTEST_SKIP() << "SDL's joystick subsystem does not start here";
        if (SDL_NumJoysticks() != 0)
            GTEST_SKIP() << "a real joystick is attached";
    }
    // A virtual joystick with the given axes, 4 buttons and one hat; its SDL handle.
    SDL_Joystick* Attach(int axes) {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, 4, 1);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* handle = SDL_JoystickOpen(index);
        EXPECT_NE(handle, nullptr) << SDL_GetError();
        return handle;
    }
    void Detach(SDL_Joystick* handle) {
        SDL_JoystickID id = SDL_JoystickInstanceID(handle);
        SDL_JoystickClose(handle);
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id)
                SDL_JoystickDetachVirtual(index);
        }
    }
    void TearDown() override {
        SdlInputTest::TearDown();
        for (int index = SDL_NumJoysticks() - 1; index >= 0; --index) {
            if (SDL_JoystickIsVirtual(index))
                SDL_JoystickDetachVirtual(index);
        }
    }

    SdlSubsystem subsystem{SDL_INIT_JOYSTICK};
};

TEST_F(SdlVirtualJoystickTest, AxesButtonsAndHatReadInTheirRanges) {
    SDL_Joystick* handle = Attach(2);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(input.Init(&window, kShared, kShared));
    ASSERT_NE(input.joystick, nullptr);

    struct {
        Sint16 raw;
        int32_t expected;
    } const cases[] = {{0, 0},        {16000, 0},      {-16383, 0},   {24575, 500},
                       {32767, 1000}, {-32768, -1000}, {-24576, -500}};
    for (const auto& c : cases) {
        SDL_JoystickSetVirtualAxis(handle, 0, c.raw);
        SDL_JoystickSetVirtualAxis(handle, 1, static_cast<Sint16>(-c.raw - 1));
        input.ReadJoystick();
        EXPECT_EQ(input.joystickState.lX, c.expected) << "raw " << c.raw;
        EXPECT_NEAR(input.joystickState.lY, -c.expected, 1) << "raw " << c.raw;
    }

    SDL_JoystickSetVirtualButton(handle, 1, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(handle, 0, SDL_HAT_LEFTUP);
    input.ReadJoystick();
    EXPECT_FALSE(input.IsJoystickButtonDown(0));
    EXPECT_TRUE(input.IsJoystickButtonDown(1));
    EXPECT_EQ(input.joystickState.rgdwPOV[0], 31500u);
    EXPECT_EQ(input.joystickState.rgdwPOV[1], 0xFFFFFFFFu);

    // Unplugged: reads fail and keep what was read last.
    Detach(handle);
    input.ReadJoystick();
    EXPECT_EQ(input.lastResult, DIERR_INPUTLOST);
    EXPECT_TRUE(input.IsJoystickButtonDown(1));
    EXPECT_EQ(input.joystickState.lX, -500);
}

TEST_F(SdlVirtualJoystickTest, FirstJoystickWithoutYAxisEndsTheSearch) {
    SDL_Joystick* paddle = Attach(1);
    SDL_Joystick* stick = Attach(2);
    ASSERT_NE(paddle, nullptr);
    ASSERT_NE(stick, nullptr);
    ASSERT_TRUE(input.Init(&window, kShared, kShared));
    EXPECT_EQ(input.joystick, nullptr);
    EXPECT_EQ(input.lastResult, DI_OK);  // the enumeration itself went well
    SDL_JoystickClose(paddle);
    SDL_JoystickClose(stick);
}

TEST_F(SdlVirtualJoystickTest, SecondJoystickTakenWhenTheFirstIsGoneBeforeInit) {
    SDL_Joystick* first = Attach(2);
    SDL_Joystick* second = Attach(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Detach(first);
    ASSERT_TRUE(input.Init(&window, kShared, kShared));
    ASSERT_NE(input.joystick, nullptr);
    SDL_JoystickSetVirtualAxis(second, 0, 32767);
    input.ReadJoystick();
    EXPECT_EQ(input.joystickState.lX, 1000);
    SDL_JoystickClose(second);
}

}  // namespace
