// The live keyboard and mouse state and the device rules the real keyboard and mouse share.
#include "platform/input/LiveInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "platform/fake/FakeWindow.h"
#include "platform/input/JoystickAxes.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/LiveDevices.h"

namespace {

TEST(LiveInputTest, ClearReleasesEveryKeyAndButtonAndDropsMotion) {
    LiveInput live;
    live.SetKey(DIK_LSHIFT, true);
    live.SetKey(DIK_RMENU, true);
    live.SetMouseButton(0, true);
    live.SetMouseButton(3, true);
    live.AddMouseMotion(10, 20, 120);
    live.Clear();
    uint8_t keys[kKeyboardStateSize];
    // Filled with a value no key should have, so a byte that CopyKeys failed to write would show.
    std::memset(keys, 0xFF, sizeof keys);
    live.CopyKeys(keys);
    for (uint8_t key : keys) ASSERT_EQ(key, 0);
    DIMOUSESTATE mouse = live.TakeMouseState();
    EXPECT_EQ(mouse.lX, 0);
    EXPECT_EQ(mouse.lY, 0);
    EXPECT_EQ(mouse.lZ, 0);
    for (uint8_t button : mouse.rgbButtons) EXPECT_EQ(button, 0);
}

TEST(LiveInputTest, KeysAreHighBitBytesAndCodeZeroStaysEmpty) {
    LiveInput live;
    live.SetKey(DIK_F1, true);
    // Code 0 is not a key. Setting it must be ignored, or byte 0 would read as held.
    live.SetKey(0, true);
    uint8_t keys[kKeyboardStateSize];
    live.CopyKeys(keys);
    EXPECT_EQ(keys[DIK_F1], 0x80);
    EXPECT_EQ(keys[0], 0);
    live.SetKey(DIK_F1, false);
    EXPECT_FALSE(live.IsKeyDown(DIK_F1));
}

TEST(LiveInputTest, MotionAddsUpUntilTakenAndSaturates) {
    LiveInput live;
    live.AddMouseMotion(3, -4, 0);
    live.AddMouseMotion(3, -4, -120);
    live.SetMouseButton(4, true);   // no such button: ignored
    live.SetMouseButton(-1, true);  // likewise
    DIMOUSESTATE mouse = live.TakeMouseState();
    EXPECT_EQ(mouse.lX, 6);
    EXPECT_EQ(mouse.lY, -8);
    EXPECT_EQ(mouse.lZ, -120);
    for (uint8_t button : mouse.rgbButtons) EXPECT_EQ(button, 0);
    // Taking the state resets the motion, so a second take finds none.
    EXPECT_EQ(live.TakeMouseState().lX, 0);

    // Both axes start at the ends of the 32-bit range. Adding 5 and -5 would overflow in plain int
    // arithmetic, so the sums have to stop at the ends.
    live.AddMouseMotion(INT32_MAX, INT32_MIN, 0);
    live.AddMouseMotion(5, -5, 0);
    mouse = live.TakeMouseState();
    EXPECT_EQ(mouse.lX, INT32_MAX);
    EXPECT_EQ(mouse.lY, INT32_MIN);
}

// The window thread feeds while the loop thread reads: every read sees whole states, and the
// motion fed is read exactly once in total.
TEST(LiveInputTest, FeedingAndReadingOnTwoThreads) {
    LiveInput live;
    std::atomic<bool> done{false};
    // Not atomic: the reader alone adds to it while running, and the main thread touches it only
    // after join.
    int64_t readX = 0;
    std::thread reader([&] {
        uint8_t keys[kKeyboardStateSize];
        while (!done) {
            live.CopyKeys(keys);
            readX += live.TakeMouseState().lX;
        }
    });
    for (int i = 0; i < 20000; ++i) {
        // Even steps press and odd ones release, so the key state keeps changing while the reader
        // copies it.
        live.SetKey(DIK_A, i % 2 == 0);
        live.AddMouseMotion(1, 0, 0);
    }
    done = true;
    reader.join();
    // Picks up motion fed after the reader's last take. Without it the total could fall short
    // although nothing was lost.
    readX += live.TakeMouseState().lX;
    // One unit was fed per step, so a lost update gives less than 20000 and motion handed out
    // twice gives more.
    EXPECT_EQ(readX, 20000);
}

// What happens between two reads, one letter each: D down, U up, C the window loses the user.
struct TapCase {
    const char* name;
    const char* events;
    bool firstRead;   // down at the read right after the events
    bool secondRead;  // down at the read after that, nothing in between
};

// A keyboard and a mouse over one live state, set up and acquired as the input devices do.
class LiveTapTest : public ::testing::TestWithParam<TapCase> {
protected:
    void SetUp() override {
        // The format has to come before Acquire, which is refused without one. No cooperative
        // level is set; these reads work without it.
        ASSERT_EQ(keyboard_->SetDataFormat(&c_dfDIKeyboard), DI_OK);
        ASSERT_EQ(mouse_->SetDataFormat(&c_dfDIMouse), DI_OK);
        ASSERT_EQ(keyboard_->Acquire(), DI_OK);
        ASSERT_EQ(mouse_->Acquire(), DI_OK);
    }
    void TearDown() override {
        // The devices are reference counted and go through Release instead of delete.
        keyboard_->Release();
        mouse_->Release();
    }
    // Goes through the device, so each call is a read that uses up waiting taps. Two calls in a
    // row are therefore the first and second read of a case. The check inside is an EXPECT because
    // the fatal ASSERT form cannot be used in a function that returns a value.
    bool KeyReadsDown(uint8_t dik) {
        uint8_t keys[kKeyboardStateSize];
        EXPECT_EQ(keyboard_->GetDeviceState(sizeof keys, keys), DI_OK);
        return keys[dik] == 0x80;
    }
    bool ButtonReadsDown(int button) {
        DIMOUSESTATE state;
        EXPECT_EQ(mouse_->GetDeviceState(sizeof state, &state), DI_OK);
        return state.rgbButtons[button] == 0x80;
    }

    // Declared before the devices because their initialisers use it.
    LiveInput live_;
    LiveKeyboardDevice* keyboard_ = new LiveKeyboardDevice(live_);
    LiveMouseDevice* mouse_ = new LiveMouseDevice(live_);
};

TEST_P(LiveTapTest, KeysAndButtonsReadDownIfDownNowOrPressedSinceTheLastRead) {
    for (const char* e = GetParam().events; *e != '\0'; ++e) {
        if (*e == 'C') {
            live_.Clear();
        } else {
            // D gives true and U false. Key and mouse button get the same events, so one table of
            // cases covers both.
            live_.SetKey(DIK_ESCAPE, *e == 'D');
            live_.SetMouseButton(1, *e == 'D');
        }
    }
    // The order is the test: the first call uses up a tap and the second shows what remains. The
    // mouse keeps its own pending presses, so reading the keyboard twice does not disturb them.
    EXPECT_EQ(KeyReadsDown(DIK_ESCAPE), GetParam().firstRead);
    EXPECT_EQ(KeyReadsDown(DIK_ESCAPE), GetParam().secondRead);
    EXPECT_EQ(ButtonReadsDown(1), GetParam().firstRead);
    EXPECT_EQ(ButtonReadsDown(1), GetParam().secondRead);
    // Only the key and the button pressed read down.
    uint8_t keys[kKeyboardStateSize];
    ASSERT_EQ(keyboard_->GetDeviceState(sizeof keys, keys), DI_OK);
    for (DWORD i = 0; i < kKeyboardStateSize; ++i) {
        // Escape is skipped because it is still down in the cases that end held.
        if (i != DIK_ESCAPE) {
            ASSERT_EQ(keys[i], 0) << "key " << i;
        }
    }
}
// "DU" reads down once, because the press is remembered although the key is up again. "DUDU" is no
// different: two taps before one read merge. In "DUD" the key is down at the end, so both reads
// see it. C wipes what came before it but not what follows, as "CDU" shows.
INSTANTIATE_TEST_SUITE_P(BetweenTwoReads, LiveTapTest,
                         ::testing::Values(TapCase{"Tap", "DU", true, false},
                                           TapCase{"Held", "D", true, true},
                                           TapCase{"PressReleasePress", "DUD", true, true},
                                           TapCase{"TwoTaps", "DUDU", true, false},
                                           TapCase{"TapThenFocusLost", "DUC", false, false},
                                           TapCase{"HeldThenFocusLost", "DC", false, false},
                                           TapCase{"TapAfterFocusLost", "CDU", true, false},
                                           TapCase{"Nothing", "", false, false}),
                         [](const ::testing::TestParamInfo<TapCase>& tapCase) {
                             return std::string(tapCase.param.name);
                         });

// Taps are read by the device, not by a look at the current state, and only by the next read.
TEST(LiveInputTest, CopyKeysShowsOnlyTheCurrentStateAndKeepsTaps) {
    LiveInput live;
    live.SetKey(DIK_P, true);
    live.SetKey(DIK_P, false);
    uint8_t keys[kKeyboardStateSize];
    // CopyKeys must not use up the tap, or TakeKeys below would find nothing.
    live.CopyKeys(keys);
    EXPECT_EQ(keys[DIK_P], 0);
    EXPECT_FALSE(live.IsKeyDown(DIK_P));
    live.TakeKeys(keys);
    EXPECT_EQ(keys[DIK_P], 0x80);
    live.TakeKeys(keys);
    EXPECT_EQ(keys[DIK_P], 0);
}

struct LevelCase {
    DWORD flags;
    bool accepted;
};
class CooperativeLevelRuleTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(CooperativeLevelRuleTest, OneAccessModeAndOneFocusMode) {
    LiveInput live;
    FakeWindow window(640, 480);
    auto* mouse = new LiveMouseDevice(live);
    HRESULT hr = mouse->SetCooperativeLevel(&window, GetParam().flags);
    EXPECT_EQ(Succeeded(hr), GetParam().accepted) << "flags " << GetParam().flags;
    // A refused level is not stored, so the device still reports the 0 it began with.
    EXPECT_EQ(mouse->CooperativeLevel(), GetParam().accepted ? GetParam().flags : 0u);
    mouse->Release();
}
// Exactly one of exclusive and nonexclusive has to be joined with exactly one of foreground and
// background. Two of a kind, a missing kind or a bit outside these four, like 0x10, is refused.
INSTANTIATE_TEST_SUITE_P(
    Flags, CooperativeLevelRuleTest,
    ::testing::Values(LevelCase{DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, true},
                      LevelCase{DISCL_EXCLUSIVE | DISCL_FOREGROUND, true},
                      LevelCase{DISCL_NONEXCLUSIVE | DISCL_BACKGROUND, true},
                      LevelCase{DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, false},
                      LevelCase{DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND, false},
                      LevelCase{DISCL_FOREGROUND, false}, LevelCase{DISCL_NONEXCLUSIVE, false},
                      LevelCase{0, false},
                      LevelCase{DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | 0x10, false}));

TEST(LiveDeviceTest, ReadsOnlyWhileAcquiredInItsOwnFormat) {
    LiveInput live;
    FakeWindow window(640, 480);
    auto* keyboard = new LiveKeyboardDevice(live);
    uint8_t keys[kKeyboardStateSize] = {};
    // A keyboard takes only the keyboard format. The refusal leaves it with no format at all,
    // which is why Acquire fails next.
    EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIMouse), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->Acquire(), DIERR_INVALIDPARAM);  // no format yet
    ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    ASSERT_EQ(keyboard->SetCooperativeLevel(&window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    live.SetKey(DIK_Z, true);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_NOTACQUIRED);
    // A refused read leaves the caller's buffer as it was.
    EXPECT_EQ(keys[DIK_Z], 0);
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    // Acquiring twice is not an error, but it has a result of its own, so callers comparing with
    // DI_OK will see a difference.
    EXPECT_EQ(keyboard->Acquire(), DI_NOEFFECT);
    EXPECT_EQ(keyboard->SetCooperativeLevel(&window, DISCL_EXCLUSIVE | DISCL_FOREGROUND),
              DIERR_ACQUIRED);
    // The size must be that of the device's format, 256 bytes here, not merely something that fits
    // the buffer.
    EXPECT_EQ(keyboard->GetDeviceState(16, keys), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->Poll(), DI_NOEFFECT);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
    // The key went down before Acquire and is still held, so it reads down. Motion made before
    // Acquire is treated differently, as the next test shows.
    EXPECT_EQ(keys[DIK_Z], 0x80);
    EXPECT_EQ(keyboard->Unacquire(), DI_OK);
    EXPECT_EQ(keyboard->Unacquire(), DI_NOEFFECT);
    keyboard->Release();
}

TEST(LiveDeviceTest, MouseDropsMotionMadeBeforeItWasAcquired) {
    LiveInput live;
    FakeWindow window(640, 480);
    auto* mouse = new LiveMouseDevice(live);
    ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse), DI_OK);
    // These 50 units must be gone after Acquire. If they were kept, the read below would give 52
    // and 53.
    live.AddMouseMotion(50, 50, 0);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    live.AddMouseMotion(2, 3, 0);
    DIMOUSESTATE state;
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 2);
    EXPECT_EQ(state.lY, 3);
    mouse->Release();
}

DIPROPRANGE Range(DWORD size, DWORD obj, DWORD how, int32_t min, int32_t max) {
    DIPROPRANGE range;
    // The record size is a parameter so that a test can state a wrong one; the header size is
    // filled in correctly.
    range.diph = DIPROPHEADER{size, sizeof(DIPROPHEADER), obj, how};
    range.lMin = min;
    range.lMax = max;
    return range;
}

// Unlike Range, this one fills in the right record size itself, leaving the axis, the addressing
// and the value to the test.
DIPROPDWORD DeadZone(DWORD obj, DWORD how, DWORD value) {
    DIPROPDWORD dead;
    dead.diph = DIPROPHEADER{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), obj, how};
    dead.dwData = value;
    return dead;
}

TEST(JoystickAxesTest, PropertiesAreCheckedBeforeTheyAreKept) {
    JoystickAxes axes(2);
    DIPROPRANGE good = Range(sizeof(DIPROPRANGE), DIJOFS_Y, DIPH_BYOFFSET, -10, 10);
    // Each bad record differs from the good one in a single respect, so a refusal has only one
    // possible cause. Here it is the stated size, that of the smaller dead zone record.
    DIPROPRANGE shortRecord = Range(sizeof(DIPROPDWORD), DIJOFS_Y, DIPH_BYOFFSET, -10, 10);
    // The minimum must be below the maximum; equal ends leave no range to scale into.
    DIPROPRANGE empty = Range(sizeof(DIPROPRANGE), DIJOFS_Y, DIPH_BYOFFSET, 5, 5);
    // There are two axes, X and Y, so the offset of Z is well formed but names nothing.
    DIPROPRANGE noSuchAxis = Range(sizeof(DIPROPRANGE), DIJOFS_Z, DIPH_BYOFFSET, -10, 10);
    // Axes are four bytes wide, so offset 2 falls inside X and does not name an axis.
    DIPROPRANGE oddOffset = Range(sizeof(DIPROPRANGE), 2, DIPH_BYOFFSET, -10, 10);
    // One above the largest dead zone, 10000, which stands for the whole travel.
    DIPROPDWORD tooDead = DeadZone(DIJOFS_X, DIPH_BYOFFSET, 10001);
    EXPECT_EQ(axes.SetProperty(DIPROP_RANGE, nullptr), DIERR_INVALIDPARAM);
    EXPECT_EQ(axes.SetProperty(DIPROP_RANGE, &shortRecord.diph), DIERR_INVALIDPARAM);
    EXPECT_EQ(axes.SetProperty(DIPROP_RANGE, &empty.diph), DIERR_INVALIDPARAM);
    EXPECT_EQ(axes.SetProperty(DIPROP_RANGE, &noSuchAxis.diph), DIERR_OBJECTNOTFOUND);
    EXPECT_EQ(axes.SetProperty(DIPROP_RANGE, &oddOffset.diph), DIERR_OBJECTNOTFOUND);
    EXPECT_EQ(axes.SetProperty(DIPROP_DEADZONE, &tooDead.diph), DIERR_INVALIDPARAM);
    // The record itself is valid, so the unknown property number is what gets refused.
    EXPECT_EQ(axes.SetProperty(99, &good.diph), DIERR_UNSUPPORTED);
    // Nothing was kept from the refused records.
    EXPECT_EQ(axes.RangeMin(1), 0);
    // 0 to 65535 is the range of an axis nobody has set.
    EXPECT_EQ(axes.RangeMax(1), 65535);
    EXPECT_EQ(axes.DeadZone(0), 0u);

    ASSERT_EQ(axes.SetProperty(DIPROP_RANGE, &good.diph), DI_OK);
    EXPECT_EQ(axes.RangeMin(1), -10);
    EXPECT_EQ(axes.RangeMin(0), 0);  // only Y
    // DIPH_DEVICE addresses the device as a whole, so one record sets both axes.
    DIPROPDWORD all = DeadZone(0, DIPH_DEVICE, 2500);
    ASSERT_EQ(axes.SetProperty(DIPROP_DEADZONE, &all.diph), DI_OK);
    EXPECT_EQ(axes.DeadZone(0), 2500u);
    EXPECT_EQ(axes.DeadZone(1), 2500u);
}

TEST(JoystickAxesTest, UnsetRangeReadsFromZeroUpAndAWholeDeadZoneReadsCentre) {
    JoystickAxes axes(1);
    EXPECT_EQ(axes.Scale(0, JoystickAxes::kRawMin), 0);
    EXPECT_EQ(axes.Scale(0, JoystickAxes::kRawMax), 65535);
    // The middle of 0 to 65535 is 32767.5, which reads as 32768.
    EXPECT_EQ(axes.Scale(0, 0), 32768);
    DIPROPDWORD whole = DeadZone(DIJOFS_X, DIPH_BYOFFSET, JoystickAxes::kDeadZoneFull);
    ASSERT_EQ(axes.SetProperty(DIPROP_DEADZONE, &whole.diph), DI_OK);
    // With the whole travel dead, even full deflection reads as the centre of the range, not as
    // its lower end.
    EXPECT_EQ(axes.Scale(0, JoystickAxes::kRawMax), 32768);
    EXPECT_EQ(axes.Scale(0, 1 << 20), 32768);  // beyond the travel: clamped first
}

}  // namespace
