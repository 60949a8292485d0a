#include "world/HudText.h"

#include <cstring>

HudText* HudTexts[kMaxHudTexts] = {};

HudText* AddHudText(const char* text, int x, int y) {
    for (HudText*& entry : HudTexts) {
        if (entry != nullptr)
            continue;
        entry = new HudText;
        if (text) {
            // Longer texts keep their first 255 characters; the record stays zero-terminated.
            std::strncpy(entry->text, text, kHudTextSize - 1);
        }
        entry->x = x;
        entry->y = y;
        return entry;
    }
    // Full: the text is dropped. Two frames between ticks fill the list twice; the rest waits
    // for the next tick to empty it.
    return nullptr;
}

void ClearHudTexts() {
    for (HudText*& entry : HudTexts) {
        delete entry;
        entry = nullptr;
    }
}
