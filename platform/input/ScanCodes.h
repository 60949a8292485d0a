// Key codes from the window system's key events and from names typed by a user.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The key code of a Linux evdev key code (on X11, a key event's native scan code minus 8);
// 0 for a key the keyboard state has no byte for.
uint8_t DikFromEvdev(uint32_t evdevCode);

// The key code of a key name without its "DIK_" prefix ("F1", "P", "LSHIFT", "NUMPADPLUS",
// "RMENU"), in any letter case; 0 when the name is unknown.
uint8_t DikFromName(std::string_view name);

// The first name DikFromName knows the key code by (what a recorded flight writes); "" for a
// key without a name.
std::string_view DikName(uint8_t dik);

// Every name DikFromName knows, in key code order, other names of a key after its first.
std::vector<std::string_view> DikNames();
