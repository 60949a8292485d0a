#include "devices/InputDevices.h"

#include <gtest/gtest.h>

#include "platform/fake/FakeInputSystem.h"
#include "platform/fake/FakeWindow.h"

namespace {

constexpr DWORD kShared = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;

TEST(InputDevicesTest, InitCreatesMouseAndKeyboardAndAcquiresThem) {
    FakeInputSystem fake;
    FakeWindow window(800, 600);
    CInputDevices input(fake);
    ASSERT_TRUE(input.Init(&window, kShared, kShared));
    EXPECT_TRUE(fake.Device("mouse")->IsAcquired());
    EXPECT_TRUE(fake.Device("keyboard")->IsAcquired());
    input.Shutdown();
    EXPECT_EQ(fake.LiveObjects(), 0);
}

}  // namespace
