// Parsing and playing the key lists of the scripted runs.
#include "app/KeyList.h"

#include <charconv>

namespace {

// A failed parse carries no items, so the part read before the fault is not handed on. unknownName
// is set only by the lookup failure, which lets a caller tell a wrong name from wrong syntax.
KeyListParse Fail(std::string error, std::string unknownName = "") {
    KeyListParse p;
    p.ok = false;
    p.error = std::move(error);
    p.unknownName = std::move(unknownName);
    return p;
}

}  // namespace

KeyListParse ParseKeyList(std::string_view list,
                          const std::function<uint8_t(std::string_view)>& lookup) {
    KeyListParse result;
    if (list.empty())
        return result;
    size_t start = 0;
    // The bound is <= so that a trailing comma still yields an item: after "F3," start is 3, equal
    // to the size, and the empty item there is refused. Without that comma start ends at size + 1.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string_view::npos)
            comma = list.size();
        std::string_view item = list.substr(start, comma - start);
        start = comma + 1;
        const std::string itemText(item);
        if (item.empty())
            return Fail("empty item in the key list");
        KeyListItem entry;
        const size_t star = item.find('*');
        if (star != std::string_view::npos) {
            const std::string_view count = item.substr(star + 1);
            int ticks = 0;
            const char* end = count.data() + count.size();
            const auto r = std::from_chars(count.data(), end, ticks);
            // r.ptr catches leftovers as in "20x", r.ec catches text without a number and a value
            // too big for int, and the range refuses 0 and negatives.
            if (count.empty() || r.ec != std::errc() || r.ptr != end || ticks < 1 ||
                ticks > kMaxKeyListTicks)
                return Fail("bad tick count in key list item \"" + itemText + "\"");
            entry.ticks = ticks;
            // The count is cut off before the names are split, so it covers the whole item:
            // "LSHIFT+UP*50" leaves "LSHIFT+UP" for 50 ticks.
            item = item.substr(0, star);
        }
        size_t nameStart = 0;
        while (nameStart <= item.size()) {
            size_t plus = item.find('+', nameStart);
            if (plus == std::string_view::npos)
                plus = item.size();
            const std::string_view name = item.substr(nameStart, plus - nameStart);
            nameStart = plus + 1;
            if (name.empty())
                return Fail("missing key name in key list item \"" + itemText + "\"");
            const uint8_t code = lookup(name);
            if (code == 0)
                return Fail("unknown key " + std::string(name), std::string(name));
            entry.keys.push_back(code);
        }
        result.items.push_back(std::move(entry));
    }
    return result;
}

// Must match the tick calls PlayKeyList makes: "F3,F4,LSHIFT*200" gives 2 + 2 + 201 = 205.
int64_t KeyListTicks(const std::vector<KeyListItem>& items) {
    int64_t ticks = 0;
    for (const KeyListItem& item : items) ticks += item.ticks + 1;
    return ticks;
}

void PlayKeyList(const std::vector<KeyListItem>& items,
                 const std::function<void(uint8_t, bool)>& setKey,
                 const std::function<void()>& tick) {
    for (const KeyListItem& item : items) {
        // All keys of the item go down before its first tick, so a combination is seen together.
        for (uint8_t key : item.keys) setKey(key, true);
        for (int i = 0; i < item.ticks; ++i) tick();
        for (uint8_t key : item.keys) setKey(key, false);
        tick();
    }
}
