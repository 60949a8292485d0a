/*
 * Two layers of state sit behind one mutex: what is held now, and the presses latched until the
 * next take. A press writes both layers and a release only the first; the Take methods merge the
 * two and then clear the latch. CopyKeys and IsKeyDown leave the latch alone, so they can be
 * called without using up a press.
 */
#include "platform/input/LiveInput.h"

#include <algorithm>
#include <cstring>

void LiveInput::SetKey(uint8_t dik, bool down) {
    if (dik == 0)
        return;
    std::lock_guard lock(mutex_);
    keys_[dik] = down ? 0x80 : 0;
    if (down)
        keyPresses_[dik] = 0x80;
}

void LiveInput::AddMouseMotion(int dx, int dy, int dz) {
    std::lock_guard lock(mutex_);
    // Saturate rather than wrap should nobody read for a very long time.
    auto add = [](int32_t& sum, int d) {
        // Summed in 64 bits because 2147483647 + 1 would overflow an int32_t before the clamp
        // could act.
        int64_t v = static_cast<int64_t>(sum) + d;
        sum = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    add(mouse_.lX, dx);
    add(mouse_.lY, dy);
    add(mouse_.lZ, dz);
}

void LiveInput::SetMouseButton(int button, bool down) {
    if (button < 0 || button >= kMouseButtons)
        return;
    std::lock_guard lock(mutex_);
    mouse_.rgbButtons[button] = down ? 0x80 : 0;
    if (down)
        buttonPresses_[button] = 0x80;
}

void LiveInput::Clear() {
    std::lock_guard lock(mutex_);
    std::memset(keys_, 0, sizeof keys_);
    std::memset(keyPresses_, 0, sizeof keyPresses_);
    mouse_ = DIMOUSESTATE{};
    std::memset(buttonPresses_, 0, sizeof buttonPresses_);
}

void LiveInput::CopyKeys(uint8_t (&keys)[kKeyboardStateSize]) const {
    std::lock_guard lock(mutex_);
    std::memcpy(keys, keys_, sizeof keys_);
}

void LiveInput::TakeKeys(uint8_t (&keys)[kKeyboardStateSize]) {
    std::lock_guard lock(mutex_);
    for (DWORD i = 0; i < kKeyboardStateSize; ++i) keys[i] = keys_[i] | keyPresses_[i];
    std::memset(keyPresses_, 0, sizeof keyPresses_);
}

bool LiveInput::IsKeyDown(uint8_t dik) const {
    std::lock_guard lock(mutex_);
    // A tap that is already over reads false here, even while the next TakeKeys would still report
    // it.
    return (keys_[dik] & 0x80) != 0;
}

DIMOUSESTATE LiveInput::TakeMouseState() {
    std::lock_guard lock(mutex_);
    DIMOUSESTATE state = mouse_;
    for (int i = 0; i < kMouseButtons; ++i) state.rgbButtons[i] |= buttonPresses_[i];
    std::memset(buttonPresses_, 0, sizeof buttonPresses_);
    // Only the movement is reset: rgbButtons stays, so a button still held reads down on the next
    // take too.
    mouse_.lX = 0;
    mouse_.lY = 0;
    mouse_.lZ = 0;
    return state;
}
