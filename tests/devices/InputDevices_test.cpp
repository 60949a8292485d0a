/*
 * Runs CInputDevices against a fake DirectInput that logs calls, fails chosen ones on request and
 * holds the live state of keys, mouse and joysticks. The usual path is Init, a change to the
 * fake's live state, a Read method that copies it into the public state members, then a question
 * such as IsKeyDown. Questions answer from the last read, so a change stays invisible until the
 * next one. KeyPressed also updates a latch, so when it is asked matters as much as what was read.
 * The shared fixture shuts the devices down after each test and expects no object of the fake to
 * be left alive.
 */
#include "devices/InputDevices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/fake/FakeInputSystem.h"
#include "platform/fake/FakeWindow.h"

namespace {

// The numbers matter because the fake logs levels in decimal: sharing appears as 6 and exclusive
// use as 5 in the expected call lists.
constexpr DWORD kShared = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;  // 6
constexpr DWORD kExclusive = DISCL_EXCLUSIVE | DISCL_FOREGROUND;  // 5
constexpr int32_t kRawFull = JoystickAxes::kRawMax;

// Parameterised cases are named by their name field.
struct CaseName {
    // A template, so one functor serves each case type here that has a name field. The framework
    // needs these names to be unique within a suite and free of spaces and punctuation.
    template <typename Info>
    std::string operator()(const Info& param) const {
        return param.param.name;
    }
};

// An input set-up over the fake, as the main frame makes it in a window.
class InputDevicesTest : public ::testing::Test {
protected:
    // The keyboard level is fixed at shared; only the mouse level is open to a test.
    bool Init(DWORD mouseLevel = kShared) { return input.Init(&window, kShared, mouseLevel); }
    // One tick's reads, in the scene's order.
    void ReadAll() {
        // The order counts in the failed read test, where three failures in a row must hit the
        // keyboard, the joystick and the mouse once each.
        input.ReadKeyboard();
        input.ReadJoystick();
        input.ReadMouse();
    }
    // Runs after failed Inits and after tests that have already shut down, so Shutdown has to cope
    // with having nothing left to release.
    void TearDown() override {
        input.Shutdown();
        EXPECT_EQ(fake.LiveObjects(), 0);
    }

    // Members are destroyed in reverse order, so input goes before the window and the fake it was
    // given. Keep it last.
    FakeInputSystem fake;
    FakeWindow window{800, 600};
    CInputDevices input{fake};
};

TEST_F(InputDevicesTest, InitCallsInOrderAndTakesTheJoystick) {
    fake.AddJoystick();
    // The mouse gets a different level from the keyboard so that a mix-up of the two shows in the
    // log as 5 and 6 exchanged.
    ASSERT_TRUE(Init(kExclusive));
    // The mouse is created first, but the keyboard gets its level first. The joystick is looked
    // for only after both are set up, and nothing is acquired until formats, levels and properties
    // are in place, as a level cannot be changed on an acquired device.
    std::vector<std::string> expected = {
        "DirectInputCreate(0x700)",
        "CreateDevice(mouse)",
        "CreateDevice(keyboard)",
        "SetDataFormat(mouse, MOUSE)",
        "SetDataFormat(keyboard, KEYBOARD)",
        "SetCooperativeLevel(keyboard, 6)",
        "SetCooperativeLevel(mouse, 5)",
        "EnumDevices(JOYSTICK, ATTACHEDONLY)",
        "CreateDevice(joystick1)",
        "SetDataFormat(joystick1, JOYSTICK)",
        "SetCooperativeLevel(joystick1, 6)",
        "SetProperty(joystick1, RANGE, X, -1000, 1000)",
        "SetProperty(joystick1, RANGE, Y, -1000, 1000)",
        "SetProperty(joystick1, DEADZONE, X, 5000)",
        "SetProperty(joystick1, DEADZONE, Y, 5000)",
        "Acquire(mouse)",
        "Acquire(keyboard)",
        "Acquire(joystick1)",
    };
    // Compares the whole log, so an added, dropped or moved call fails the test.
    EXPECT_EQ(fake.Log().Lines(), expected);
    EXPECT_EQ(input.joystick, fake.Device("joystick1"));
    EXPECT_EQ(input.window, &window);
    EXPECT_TRUE(window.MessageBoxes().empty());
}

TEST_F(InputDevicesTest, ShutdownUnacquiresThenReleasesInOrder) {
    fake.AddJoystick();
    ASSERT_TRUE(Init());
    // Drops the calls made by Init, leaving only those of Shutdown to compare.
    fake.Log().Clear();
    input.Shutdown();
    // All three devices are unacquired before the first is released, and the DirectInput object
    // that created them goes last.
    std::vector<std::string> expected = {
        "Unacquire(mouse)",  "Unacquire(keyboard)", "Unacquire(joystick1)", "Release(mouse)",
        "Release(keyboard)", "Release(joystick1)",  "Release(DirectInput)",
    };
    EXPECT_EQ(fake.Log().Lines(), expected);
    EXPECT_EQ(input.mouse, nullptr);
    EXPECT_EQ(input.keyboard, nullptr);
    EXPECT_EQ(input.joystick, nullptr);
    EXPECT_EQ(input.directInput, nullptr);
    input.Shutdown();  // a second one finds nothing to release
    // The log was not cleared in between: the four are the three devices and the DirectInput
    // object from the first call.
    EXPECT_EQ(fake.Log().Count("Release"), 4);
}

struct LevelCase {
    const char* name;
    DWORD mouseLevel;
};
class CooperativeLevelTest : public InputDevicesTest,
                             public ::testing::WithParamInterface<LevelCase> {};

// Full screen takes the mouse for itself; a window shares it; the keyboard and the joystick
// are shared in both.
TEST_P(CooperativeLevelTest, LevelsFollowTheDisplayMode) {
    fake.AddJoystick();
    ASSERT_TRUE(Init(GetParam().mouseLevel));
    EXPECT_EQ(fake.Device("mouse")->CooperativeLevel(), GetParam().mouseLevel);
    EXPECT_EQ(fake.Device("keyboard")->CooperativeLevel(), kShared);
    EXPECT_EQ(fake.Device("joystick1")->CooperativeLevel(), kShared);
    EXPECT_EQ(fake.Device("mouse")->CooperativeWindow(), &window);
}
INSTANTIATE_TEST_SUITE_P(DisplayModes, CooperativeLevelTest,
                         ::testing::Values(LevelCase{"FullScreen", kExclusive},
                                           LevelCase{"Window", kShared}),
                         CaseName());

TEST_F(InputDevicesTest, KeyHeldForFiftyTicksIsOnePress) {
    ASSERT_TRUE(Init());
    fake.SetKey(DIK_F1, true);
    int pressed = 0;
    for (int tick = 0; tick < 50; ++tick) {
        ReadAll();
        EXPECT_TRUE(input.IsKeyDown(DIK_F1)) << "tick " << tick;
        // KeyPressed is asked on each tick while the key stays down. The first question sets the
        // latch, and the latch makes the other 49 answer false.
        if (input.KeyPressed(DIK_F1)) {
            EXPECT_EQ(tick, 0);
            ++pressed;
        }
    }
    EXPECT_EQ(pressed, 1);
}

TEST_F(InputDevicesTest, PressReleasePressSeenEachTimeGivesTwoPresses) {
    ASSERT_TRUE(Init());
    std::vector<bool> results;
    for (bool down : {true, false, true}) {
        fake.SetKey(DIK_P, down);
        input.ReadKeyboard();
        // The question on the middle step, with the key up, clears the latch. That is what lets
        // the third step count as a new press.
        results.push_back(input.KeyPressed(DIK_P));
    }
    EXPECT_EQ(results, (std::vector<bool>{true, false, true}));
}

TEST_F(InputDevicesTest, ReleaseAndPressBetweenTwoQuestionsGoUnnoticed) {
    ASSERT_TRUE(Init());
    fake.SetKey(DIK_I, true);
    input.ReadKeyboard();
    EXPECT_TRUE(input.KeyPressed(DIK_I));
    fake.SetKey(DIK_I, false);
    input.ReadKeyboard();  // the key is up, but nobody asks
    fake.SetKey(DIK_I, true);
    input.ReadKeyboard();
    // The latch changes only when the question is asked. It is still set from the first press, so
    // this looks like one long hold.
    EXPECT_FALSE(input.KeyPressed(DIK_I));
}

// A tap shorter than a tick, between two reads: the tick after it sees the key down and
// pressed, the one after that sees it up, so a later tap is a new press.
TEST_F(InputDevicesTest, TapBetweenTwoTicksIsOnePressSeenOnTheNextTickOnly) {
    ASSERT_TRUE(Init());
    ReadAll();
    std::vector<bool> down, pressed;
    for (int tap = 0; tap < 2; ++tap) {
        fake.SetKey(DIK_ESCAPE, true);
        fake.SetKey(DIK_ESCAPE, false);
        // Two ticks per tap: the first reads the key down and sets the latch, the second reads it
        // up and clears the latch. Without that second question the next tap would not count.
        for (int tick = 0; tick < 2; ++tick) {
            ReadAll();
            down.push_back(input.IsKeyDown(DIK_ESCAPE));
            pressed.push_back(input.KeyPressed(DIK_ESCAPE));
        }
    }
    EXPECT_EQ(down, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(pressed, (std::vector<bool>{true, false, true, false}));
}

TEST_F(InputDevicesTest, TapBeforeTheWindowLosesTheUserIsDropped) {
    ASSERT_TRUE(Init());
    fake.SetKey(DIK_F1, true);
    fake.SetKey(DIK_F1, false);
    fake.SetMouseButton(0, true);
    fake.SetMouseButton(0, false);
    // Clearing drops taps waiting to be read as well as what is held, so the read below finds
    // neither the key nor the button.
    fake.Live().Clear();
    ReadAll();
    EXPECT_FALSE(input.IsKeyDown(DIK_F1));
    EXPECT_FALSE(input.KeyPressed(DIK_F1));
    EXPECT_EQ(input.mouseState.rgbButtons[0], 0);
}

// The window thread taps while the loop thread ticks. A key may be seen held for a few reads
// when the window thread is held up mid-tap, but each tap is one press. After each release the
// window thread waits for three more reads: one may have taken the state before the release,
// the next takes the tap, the third sees the key up, so no two taps run together.
TEST_F(InputDevicesTest, TapsOnTheWindowThreadAreEachOnePressOnTheLoopThread) {
    constexpr int kTaps = 2000;
    ASSERT_TRUE(Init());
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    // A plain int is enough: only the loop thread changes it, and the main thread looks at it
    // after join.
    int presses = 0;
    std::thread loop([&] {
        while (!done) {
            input.ReadKeyboard();
            if (input.KeyPressed(DIK_F1))
                ++presses;
            // Counted after the question, so a counted read has also had its KeyPressed call. The
            // waiting below relies on this.
            ++reads;
        }
    });
    for (int i = 0; i < kTaps; ++i) {
        fake.SetKey(DIK_F1, true);
        fake.SetKey(DIK_F1, false);
        // Taken after the release. If 10 reads are done by then, the next tap waits until 13 are.
        const int after = reads + 3;
        while (reads < after) std::this_thread::yield();
    }
    done = true;
    loop.join();
    EXPECT_EQ(presses, kTaps);
}

TEST_F(InputDevicesTest, LatchStartsClearSoAKeyHeldAtStartCountsAsPressed) {
    // Checked before Init, so the zeros come from construction and not from a read.
    for (uint8_t latch : input.keyLatch) ASSERT_EQ(latch, 0);
    for (uint8_t key : input.keyState) ASSERT_EQ(key, 0);
    // The live state belongs to the fake and not to a device, so a key can go down before any
    // device exists and still read down after Acquire.
    fake.SetKey(DIK_ESCAPE, true);  // held while the view starts
    ASSERT_TRUE(Init());
    input.ReadKeyboard();
    EXPECT_TRUE(input.KeyPressed(DIK_ESCAPE));
    // The latch holds the same high bit as the key's state byte, not a plain 1.
    EXPECT_EQ(input.keyLatch[DIK_ESCAPE], 0x80);
}

TEST_F(InputDevicesTest, KeyQuestionsOutsideTheStateAreFalse) {
    ASSERT_TRUE(Init());
    // The keyboard state has 256 bytes, so 256 is the first code past the end. Codes out of range
    // must be turned away before they index the state or the latch.
    for (int code : {-1, 256, 1000}) {
        EXPECT_FALSE(input.IsKeyDown(code));
        EXPECT_FALSE(input.KeyPressed(code));
    }
    // Joystick buttons run from 0 to 31.
    for (int button : {-1, 32}) EXPECT_FALSE(input.IsJoystickButtonDown(button));
}

TEST_F(InputDevicesTest, WithoutJoystickReadJoystickDoesNothing) {
    ASSERT_TRUE(Init());
    EXPECT_EQ(input.joystick, nullptr);
    fake.Log().Clear();
    input.ReadJoystick();
    // Neither Poll nor GetDeviceState may be tried without a device.
    EXPECT_TRUE(fake.Log().Lines().empty());
    DIJOYSTATE zero;
    // A byte comparison works because the 80 bytes are all fields: 24 for six axes, 8 for two
    // sliders, 16 for four hats and 32 for the buttons, with no padding.
    EXPECT_EQ(std::memcmp(&input.joystickState, &zero, sizeof zero), 0);
    for (int button = 0; button < 32; ++button) EXPECT_FALSE(input.IsJoystickButtonDown(button));
}

struct AxisCase {
    const char* name;
    // The deflection in the fake's raw units; expected is the same deflection after the range and
    // dead zone that Init sets.
    int32_t raw;
    int32_t expected;
};
class JoystickAxisTest : public InputDevicesTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(JoystickAxisTest, ReadsInRangeWithHalfTheTravelAsCentre) {
    fake.AddJoystick();
    ASSERT_TRUE(Init());
    // Joysticks are numbered from 1, to match the label joystick1, and axes from 0, X then Y. Y
    // gets the opposite deflection so that both directions are checked and a swap of the axes
    // shows.
    fake.SetJoystickAxis(1, 0, GetParam().raw);
    fake.SetJoystickAxis(1, 1, -GetParam().raw);
    input.ReadJoystick();
    EXPECT_EQ(input.joystickState.lX, GetParam().expected);
    EXPECT_EQ(input.joystickState.lY, -GetParam().expected);
}
// The dead zone of 5000 in 10000 takes half the travel, and the rest is stretched over 0 to 1000.
// Three quarters of the way out is halfway through what remains, (0.75 - 0.5) / 0.5, giving 500.
// Just 40 raw units past the edge give about 2. FullNegative stops one short of kRawMin because
// the test also feeds the negated value to Y; the next test covers kRawMin on X alone.
INSTANTIATE_TEST_SUITE_P(
    Deflections, JoystickAxisTest,
    ::testing::Values(AxisCase{"Centre", 0, 0}, AxisCase{"Slight", 3000, 0},
                      AxisCase{"JustInsideDeadZone", kRawFull / 2, 0},
                      AxisCase{"JustOutsideDeadZone", kRawFull / 2 + 40, 2},
                      AxisCase{"ThreeQuarters", 24575, 500}, AxisCase{"Full", kRawFull, 1000},
                      AxisCase{"FullNegative", JoystickAxes::kRawMin + 1, -1000}),
    CaseName());

TEST_F(InputDevicesTest, FullNegativeDeflectionReadsTheRangeEnd) {
    fake.AddJoystick();
    ASSERT_TRUE(Init());
    fake.SetJoystickAxis(1, 0, JoystickAxes::kRawMin);
    input.ReadJoystick();
    EXPECT_EQ(input.joystickState.lX, -1000);
}

TEST_F(InputDevicesTest, JoystickButtonsReadAfterPoll) {
    fake.AddJoystick();
    ASSERT_TRUE(Init());
    fake.SetJoystickButton(1, 1, true);
    input.ReadJoystick();
    // The state is taken only after the poll that refreshes it. The 80 in the log is the size of
    // DIJOYSTATE.
    EXPECT_EQ(fake.Log().LinesOf({"Poll", "GetDeviceState"}),
              (std::vector<std::string>{"Poll(joystick1)", "GetDeviceState(joystick1, 80)"}));
    EXPECT_FALSE(input.IsJoystickButtonDown(0));
    EXPECT_TRUE(input.IsJoystickButtonDown(1));
}

// How the joysticks on offer end: which one is kept, which ones were made at all.
struct JoystickCase {
    const char* name;
    const char* failingCall;  // null: none fails
    // Which matching call fails, counted from 1. It has no effect when failingCall is null.
    int nth;
    const char* kept;  // label of the kept joystick, or null
    bool secondMade;   // whether the second joystick was created at all
};
class JoystickChoiceTest : public InputDevicesTest,
                           public ::testing::WithParamInterface<JoystickCase> {};

TEST_P(JoystickChoiceTest, FirstUsableJoystickIsKept) {
    const JoystickCase& c = GetParam();
    fake.AddJoystick();
    fake.AddJoystick();
    if (c.failingCall != nullptr)
        fake.Log().FailCall(c.failingCall, DIERR_UNSUPPORTED, c.nth);
    // Joystick trouble of any kind leaves Init successful: the program can run without one, and no
    // message box is shown.
    ASSERT_TRUE(Init());
    if (c.kept == nullptr) {
        EXPECT_EQ(input.joystick, nullptr);
    } else {
        ASSERT_NE(input.joystick, nullptr);
        EXPECT_EQ(input.joystick, fake.Device(c.kept));
    }
    EXPECT_EQ(fake.Log().Contains("CreateDevice(joystick2)"), c.secondMade);
    // A refused joystick is given back at once.
    for (const char* label : {"joystick1", "joystick2"}) {
        // The fake gives null both for a joystick that was released and for one that was never
        // created, so the check fits either way of not being kept.
        if (c.kept == nullptr || std::string(c.kept) != label) {
            EXPECT_EQ(fake.Device(label), nullptr) << label;
        }
    }
    EXPECT_TRUE(window.MessageBoxes().empty());
}
// A joystick that cannot be created, or refuses its format or level, is passed over for the next.
// One that refuses a range or dead zone ends the search with none kept, so the second is not even
// created. CreateDevice fails on its third call because the mouse and the keyboard take the first
// two. The four SetProperty calls go in the order range X, range Y, dead zone X, dead zone Y.
INSTANTIATE_TEST_SUITE_P(
    Offers, JoystickChoiceTest,
    ::testing::Values(
        JoystickCase{"AllWell", nullptr, 1, "joystick1", false},
        JoystickCase{"FirstCannotBeCreated", "CreateDevice", 3, "joystick2", true},
        JoystickCase{"FirstRefusesFormat", "joystick1.SetDataFormat", 1, "joystick2", true},
        JoystickCase{"FirstRefusesLevel", "joystick1.SetCooperativeLevel", 1, "joystick2", true},
        JoystickCase{"FirstRefusesRangeX", "joystick1.SetProperty", 1, nullptr, false},
        JoystickCase{"FirstRefusesRangeY", "joystick1.SetProperty", 2, nullptr, false},
        JoystickCase{"FirstRefusesDeadZoneX", "joystick1.SetProperty", 3, nullptr, false},
        JoystickCase{"FirstRefusesDeadZoneY", "joystick1.SetProperty", 4, nullptr, false},
        JoystickCase{"EnumerationFails", "EnumDevices", 1, nullptr, false}),
    CaseName());

TEST_F(InputDevicesTest, DetachedJoystickIsNotOffered) {
    FakeJoystickProfile unplugged;
    // It still uses up a number, so the joystick added after it is joystick2.
    unplugged.attached = false;
    fake.AddJoystick(unplugged);
    fake.AddJoystick();
    ASSERT_TRUE(Init());
    EXPECT_EQ(input.joystick, fake.Device("joystick2"));
    EXPECT_FALSE(fake.Log().Contains("CreateDevice(joystick1)"));
}

// A one-axis joystick has no Y axis to take a range: the enumeration rule then leaves the program
// without a joystick even though a second one would do.
TEST_F(InputDevicesTest, JoystickWithoutYAxisEndsTheSearch) {
    FakeJoystickProfile paddle;
    // Setting the range of Y is refused for want of the axis, which takes the same path as
    // FirstRefusesRangeY above.
    paddle.axisCount = 1;
    fake.AddJoystick(paddle);
    fake.AddJoystick();
    ASSERT_TRUE(Init());
    EXPECT_EQ(input.joystick, nullptr);
    EXPECT_FALSE(fake.Log().Contains("CreateDevice(joystick2)"));
}

struct InitFailureCase {
    const char* name;
    const char* call;
    int nth;
};
class InitFailureTest : public InputDevicesTest,
                        public ::testing::WithParamInterface<InitFailureCase> {};

TEST_P(InitFailureTest, ReleasesWhatWasMadeAndShowsTheMessage) {
    // A joystick is on offer, so the zero count for EnumDevices below shows that Init gave up
    // before looking, not that there was nothing to find.
    fake.AddJoystick();
    fake.Log().FailCall(GetParam().call, DIERR_GENERIC, GetParam().nth);
    EXPECT_FALSE(Init());
    EXPECT_EQ(fake.LiveObjects(), 0);
    EXPECT_EQ(input.directInput, nullptr);
    EXPECT_EQ(input.mouse, nullptr);
    EXPECT_EQ(input.keyboard, nullptr);
    EXPECT_EQ(input.joystick, nullptr);
    // Releasing what was made must not overwrite the error that stopped Init.
    EXPECT_EQ(input.lastResult, DIERR_GENERIC);
    ASSERT_EQ(window.MessageBoxes().size(), 1u);
    EXPECT_EQ(window.MessageBoxes()[0].text, "DirectInput Init FAILED");
    EXPECT_EQ(window.MessageBoxes()[0].caption, "ERROR");
    EXPECT_EQ(fake.Log().Count("EnumDevices"), 0);
    EXPECT_EQ(fake.Log().Count("Acquire"), 0);
}
// In the order Init makes the calls. CreateDevice is told apart by count, mouse first; calls on an
// existing device carry its label as a prefix.
INSTANTIATE_TEST_SUITE_P(
    Steps, InitFailureTest,
    ::testing::Values(InitFailureCase{"InputObject", "DirectInputCreate", 1},
                      InitFailureCase{"Mouse", "CreateDevice", 1},
                      InitFailureCase{"Keyboard", "CreateDevice", 2},
                      InitFailureCase{"MouseFormat", "mouse.SetDataFormat", 1},
                      InitFailureCase{"KeyboardFormat", "keyboard.SetDataFormat", 1},
                      InitFailureCase{"KeyboardLevel", "keyboard.SetCooperativeLevel", 1},
                      InitFailureCase{"MouseLevel", "mouse.SetCooperativeLevel", 1}),
    CaseName());

TEST_F(InputDevicesTest, InvalidLevelFailsInit) {
    // The bad level is the keyboard's, with both access modes at once. The mouse's level is valid.
    EXPECT_FALSE(input.Init(&window, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE, kShared));
    EXPECT_EQ(input.lastResult, DIERR_INVALIDPARAM);
    EXPECT_EQ(window.MessageBoxes().size(), 1u);
}

TEST_F(InputDevicesTest, FailedReadsKeepThePreviousState) {
    fake.AddJoystick();
    ASSERT_TRUE(Init());
    fake.SetKey(DIK_LSHIFT, true);
    fake.MoveMouse(5, -7, 120);
    fake.SetMouseButton(0, true);
    fake.SetJoystickAxis(1, 0, kRawFull);
    fake.SetJoystickButton(1, 0, true);
    // A good read first, so there is a known state for the failed reads to leave alone.
    ReadAll();

    // Each input read before now changes, so a failed read that let anything through would show.
    fake.SetKey(DIK_LSHIFT, false);
    fake.MoveMouse(1, 1, 0);
    fake.SetMouseButton(0, false);
    fake.SetJoystickAxis(1, 0, 0);
    fake.SetJoystickButton(1, 0, false);
    // Fails three GetDeviceState calls starting with the next one, whatever was called before.
    // That covers exactly one ReadAll and leaves the following one to succeed.
    fake.Log().FailCall("GetDeviceState", DIERR_INPUTLOST, 1, 3);
    ReadAll();

    EXPECT_EQ(input.lastResult, DIERR_INPUTLOST);
    EXPECT_TRUE(input.IsKeyDown(DIK_LSHIFT));
    EXPECT_EQ(input.mouseState.lX, 5);
    EXPECT_EQ(input.mouseState.lY, -7);
    EXPECT_EQ(input.mouseState.lZ, 120);
    EXPECT_EQ(input.mouseState.rgbButtons[0], 0x80);
    EXPECT_EQ(input.joystickState.lX, 1000);
    EXPECT_TRUE(input.IsJoystickButtonDown(0));

    ReadAll();  // the next good read catches up
    EXPECT_EQ(input.lastResult, DI_OK);
    EXPECT_FALSE(input.IsKeyDown(DIK_LSHIFT));
    EXPECT_EQ(input.mouseState.lX, 1);  // movement during the failed read is not lost
    EXPECT_EQ(input.mouseState.rgbButtons[0], 0);
    EXPECT_EQ(input.joystickState.lX, 0);
    EXPECT_FALSE(input.IsJoystickButtonDown(0));
}

TEST_F(InputDevicesTest, ReadsAreNotRetriedOrReacquired) {
    ASSERT_TRUE(Init());
    input.Unacquire();
    fake.Log().Clear();
    // The live state takes the key although no device is acquired, which is why it reads down once
    // Acquire has been called below.
    fake.SetKey(DIK_A, true);
    input.ReadKeyboard();
    EXPECT_EQ(input.lastResult, DIERR_NOTACQUIRED);
    EXPECT_FALSE(input.IsKeyDown(DIK_A));
    // One line only: the failed read is neither repeated nor followed by an Acquire. Getting the
    // device back is left to the caller.
    EXPECT_EQ(fake.Log().Lines(), (std::vector<std::string>{"GetDeviceState(keyboard, 256)"}));
    input.Acquire();  // as the main frame does when the view is resumed
    input.ReadKeyboard();
    EXPECT_TRUE(input.IsKeyDown(DIK_A));
}

TEST_F(InputDevicesTest, MouseGivesMovementSinceTheLastReadAndHeldButtons) {
    ASSERT_TRUE(Init());
    fake.MoveMouse(3, -2, 0);
    fake.MoveMouse(4, 1, -120);
    fake.SetMouseButton(1, true);
    input.ReadMouse();
    // Motion is summed over both moves: 3 + 4 = 7 across, -2 + 1 = -1 down, and 0 - 120 for the
    // wheel.
    EXPECT_EQ(input.mouseState.lX, 7);
    EXPECT_EQ(input.mouseState.lY, -1);
    EXPECT_EQ(input.mouseState.lZ, -120);
    EXPECT_EQ(input.mouseState.rgbButtons[1], 0x80);
    // A read uses up the motion but not the buttons, which report what is held now. With no new
    // movement the axes are back at zero and the button is still down.
    input.ReadMouse();
    EXPECT_EQ(input.mouseState.lX, 0);
    EXPECT_EQ(input.mouseState.lY, 0);
    EXPECT_EQ(input.mouseState.rgbButtons[1], 0x80);
}

// The window clears the live state when it loses the user; a key released elsewhere is then
// not stuck, and pressing it again after coming back is a new press.
TEST_F(InputDevicesTest, FocusLostWithKeyHeldLeavesNoStuckKey) {
    ASSERT_TRUE(Init());
    fake.SetKey(DIK_UP, true);
    input.ReadKeyboard();
    EXPECT_TRUE(input.KeyPressed(DIK_UP));
    fake.Live().Clear();
    input.ReadKeyboard();
    EXPECT_FALSE(input.IsKeyDown(DIK_UP));
    // This question does more than check: asked while the key reads up, it clears the latch, so
    // the press below counts.
    EXPECT_FALSE(input.KeyPressed(DIK_UP));
    fake.SetKey(DIK_UP, true);
    input.ReadKeyboard();
    EXPECT_TRUE(input.KeyPressed(DIK_UP));
}

}  // namespace
