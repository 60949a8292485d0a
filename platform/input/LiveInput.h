// The keyboard and mouse as the window sees them right now. The window thread feeds it from its
// key and mouse events; the keyboard and mouse devices copy it on the loop thread when they are
// read. Thread-safe; every operation takes the one lock briefly.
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
    // Every key and button up and no movement: for when the window loses the user, whose
    // releases then go to another window.
    void Clear();

    // The 256-byte keyboard state: 0x80 for a key held down, else 0.
    void CopyKeys(uint8_t (&keys)[kKeyboardStateSize]) const;
    bool IsKeyDown(uint8_t dik) const;
    // The movement since the previous take (which it resets) and the buttons held.
    DIMOUSESTATE TakeMouseState();

private:
    mutable std::mutex mutex_;
    uint8_t keys_[kKeyboardStateSize] = {};
    DIMOUSESTATE mouse_;
};
