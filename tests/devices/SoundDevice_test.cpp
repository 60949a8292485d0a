/*
 * Runs CSoundDevice against a fake sound system that logs calls and counts live objects, so call
 * order and ownership can be checked without audio hardware. Init must create the sound object,
 * set its cooperative level, create the primary buffer and set its format, in that order. Other
 * tests make one step fail, then check what Init leaves behind and that Shutdown brings the live
 * count to zero.
 */
#include "devices/SoundDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/FakeSoundSystem.h"
#include "platform/fake/FakeWindow.h"

namespace {

class SoundDeviceTest : public ::testing::Test {
protected:
    FakeSoundSystem fake;
    FakeWindow window{800, 600};
    // Declared after the fake it is built on, so it is constructed later and destroyed earlier.
    CSoundDevice sound{fake};
};

TEST_F(SoundDeviceTest, InitOpensTheDefaultDeviceAndSetsThePrimaryFormat) {
    ASSERT_TRUE(sound.Init(&window));
    // In the last line, 2 channels of 16 bits make blocks of 4 bytes, and 22050 blocks a second
    // make 88200 bytes.
    std::vector<std::string> expected = {
        "DirectSoundCreate(default)",
        "SetCooperativeLevel(2)",
        "CreateSoundBuffer(36, PRIMARYBUFFER)",
        "SetFormat(primary, 1, 2, 22050, 88200, 4, 16, 0)",
    };
    EXPECT_EQ(fake.Log().Lines(), expected);
    EXPECT_EQ(fake.PrimaryFormat().nSamplesPerSec, 22050u);
    for (IDirectSoundBuffer* slot : sound.buffers) EXPECT_EQ(slot, nullptr);
    // Drops Init's calls so the next comparison sees Shutdown alone, which must release the buffer
    // before the sound object.
    fake.Log().Clear();
    sound.Shutdown();
    EXPECT_EQ(fake.Log().Lines(),
              (std::vector<std::string>{"Release(primary)", "Release(DirectSound)"}));
    EXPECT_EQ(fake.LiveObjects(), 0);
    EXPECT_EQ(sound.directSound, nullptr);
    EXPECT_EQ(sound.primaryBuffer, nullptr);
}

TEST_F(SoundDeviceTest, NoDeviceGivesFalseQuietlyAndShutdownReleasesNothing) {
    fake.noDevice = true;
    EXPECT_FALSE(sound.Init(&window));
    EXPECT_TRUE(window.MessageBoxes().empty());
    EXPECT_EQ(sound.directSound, nullptr);
    sound.Shutdown();
    EXPECT_EQ(fake.Log().Count("Release"), 0);
    EXPECT_EQ(fake.LiveObjects(), 0);
}

struct FailureCase {
    const char* name;
    const char* call;
    // True for SetCooperativeLevel alone, whose failure does not stop Init.
    bool initResult;
    // Once created, the sound object survives a failed later step and is released by Shutdown, not
    // by Init.
    bool soundObjectKept;
};
class SoundFailureTest : public SoundDeviceTest,
                         public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SoundFailureTest, ShutdownAfterwardsReleasesOnlyWhatExists) {
    fake.Log().FailCall(GetParam().call, DSERR_GENERIC);
    EXPECT_EQ(sound.Init(&window), GetParam().initResult);
    EXPECT_TRUE(window.MessageBoxes().empty());
    EXPECT_EQ(sound.directSound != nullptr, GetParam().soundObjectKept);
    // A successful Init holds a primary buffer, so only the failing cases expect null.
    if (!GetParam().initResult) {
        EXPECT_EQ(sound.primaryBuffer, nullptr);
    }
    sound.Shutdown();
    EXPECT_EQ(fake.LiveObjects(), 0);
    sound.Shutdown();  // and a second one has nothing left
    EXPECT_EQ(fake.LiveObjects(), 0);
}
INSTANTIATE_TEST_SUITE_P(
    Steps, SoundFailureTest,
    ::testing::Values(FailureCase{"Create", "DirectSoundCreate", false, false},
                      FailureCase{"LevelIsIgnored", "SetCooperativeLevel", true, true},
                      FailureCase{"PrimaryBuffer", "CreateSoundBuffer", false, true},
                      FailureCase{"Format", "SetFormat", false, true}),
    [](const ::testing::TestParamInfo<FailureCase>& param) {
        return std::string(param.param.name);
    });

// A refused format leaves no primary buffer behind: it is given back at once.
TEST_F(SoundDeviceTest, RefusedFormatGivesThePrimaryBufferBack) {
    fake.Log().FailCall("SetFormat", DSERR_BADFORMAT);
    EXPECT_FALSE(sound.Init(&window));
    EXPECT_EQ(fake.Log().Count("primary.Release"), 1);
    EXPECT_EQ(fake.LiveObjects(), 1);  // the sound object, until Shutdown
    sound.Shutdown();
    EXPECT_EQ(fake.LiveObjects(), 0);
}

}  // namespace
