// The keyboard and mouse as the window sees them right now, plus the presses since the devices
// last took them. The window thread feeds it from its key and mouse events; the keyboard and
// mouse devices take it on the loop thread when they are read. Thread-safe; every operation
// takes the one lock briefly.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/input/DirectInput.h"

class LiveInput {
public:
    static constexpr int kMouseButtons = 4;

    // dik: a key code (0 is ignored). Auto-repeated presses are the caller's to drop.
    void SetKey(uint8_t dik, bool down);
    // Relative movement; it adds up until the mouse is next read.
    void AddMouseMotion(int dx, int dy, int dz);
    // button 0 left, 1 right, 2 middle, 3 the fourth; others are ignored.
    void SetMouseButton(int button, bool down);
    // Every key and button up, no press kept for the next take and no movement: for when the
    // window loses the user, whose releases then go to another window.
    void Clear();

    // The 256-byte keyboard state: 0x80 for a key held down, else 0.
    void CopyKeys(uint8_t (&keys)[kKeyboardStateSize]) const;
    // As CopyKeys, but a key also reads down if it went down since the previous take, even
    // when it is up again: a tap shorter than the time between two reads still reaches the
    // reader, once. Forgets those presses.
    void TakeKeys(uint8_t (&keys)[kKeyboardStateSize]);
    bool IsKeyDown(uint8_t dik) const;
    // The movement since the previous take (which it resets) and the buttons held or pressed
    // since the previous take, as TakeKeys has it for keys.
    DIMOUSESTATE TakeMouseState();

private:
    mutable std::mutex mutex_;
    uint8_t keys_[kKeyboardStateSize] = {};
    // 0x80 for a key that went down since the last TakeKeys.
    uint8_t keyPresses_[kKeyboardStateSize] = {};
    DIMOUSESTATE mouse_;
    uint8_t buttonPresses_[kMouseButtons] = {};
};
