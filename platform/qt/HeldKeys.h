// The keys held down on the keyboard right now, as the window system knows them, whichever
// window they were pressed in: for a window that gets the keyboard while keys are already
// held, whose presses it never received.
#pragma once

#include <cstdint>

#include "platform/input/DirectInput.h"

// keys: 0x80 for each key held now, else 0, by key code. False (keys all 0) where the window
// system cannot say (no X11 connection, Qt's offscreen platform).
bool ReadHeldKeys(uint8_t (&keys)[kKeyboardStateSize]);
