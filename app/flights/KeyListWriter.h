// Writes what was held at every tick as a key list that plays the same ticks back (KeyList.h):
// equal ticks in a row become one item, an item runs on into the next with ':', and a run of
// empty ticks after an item is its release tick and a WAIT. Streamed: one line per item,
// written once the next is known, so a flight of any length is never held.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/flights/KeyList.h"

// What one tick read: the keys down (in any order) and the joystick.
struct TickInput {
    std::vector<uint8_t> keys;
    JoystickInput stick;
};

class KeyListWriter {
public:
    // name gives a key's name for the list, "" for a key the list cannot name (left out).
    KeyListWriter(std::ostream& out, std::function<std::string(uint8_t)> name);

    void Tick(const TickInput& input);
    // Writes the last item. Empty ticks at the end are left out: after the list nothing is
    // held anyway.
    void Finish();

    int64_t Ticks() const { return ticks_; }

private:
    struct Run {
        std::vector<uint8_t> keys;  // sorted, named ones only
        JoystickInput stick;
        int64_t length = 0;
        bool Empty() const { return keys.empty() && stick == JoystickInput{}; }
        bool Same(const std::vector<uint8_t>& k, const JoystickInput& s) const {
            return keys == k && stick == s;
        }
    };
    void CloseRun();
    // Ends the item waiting for its separator, if any.
    void EndPending(char separator);
    std::string ItemText(const Run& run, int64_t ticks) const;

    std::ostream& out_;
    std::function<std::string(uint8_t)> name_;
    Run run_;
    bool haveRun_ = false;
    std::string pending_;  // an item written but for its separator
    int64_t ticks_ = 0;
};
