// Key lists of --snapshot and --benchmark: "F3,F4,LSHIFT*200", "LSHIFT+UP*50". Items are played
// in order; each holds its keys for its ticks and then releases them for one tick, so that a
// key pressed twice in a row is seen up in between.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct KeyListItem {
    std::vector<uint8_t> keys;  // key codes held together
    int ticks = 1;              // how long they are held
};

struct KeyListParse {
    bool ok = true;
    std::vector<KeyListItem> items;
    std::string error;        // what was wrong, when not ok
    std::string unknownName;  // set when the fault is a name that is no key
};

// The longest hold an item may ask for (about 5.5 hours of ticks).
constexpr int kMaxKeyListTicks = 1000000;

// lookup gives the key code of a name, 0 for a name that is no key. An empty list has no item.
KeyListParse ParseKeyList(std::string_view list,
                          const std::function<uint8_t(std::string_view)>& lookup);

// Ticks the whole list takes: each item's hold plus its release tick.
int64_t KeyListTicks(const std::vector<KeyListItem>& items);

// Plays the list: setKey(code, down) changes the live keyboard, tick runs one tick.
void PlayKeyList(const std::vector<KeyListItem>& items,
                 const std::function<void(uint8_t, bool)>& setKey,
                 const std::function<void()>& tick);
