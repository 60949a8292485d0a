// The per-name cache of element table values.
#include "molecule/ElementCache.h"

#include <string>

#include "config/AtomTable.h"

const ElementValues& CElementCache::Get(const char (&name)[4]) {
    const uint32_t key = static_cast<uint32_t>(static_cast<unsigned char>(name[0])) |
                         static_cast<uint32_t>(static_cast<unsigned char>(name[1])) << 8 |
                         static_cast<uint32_t>(static_cast<unsigned char>(name[2])) << 16;
    Slot& slot = slots_[(key * 2654435761u) >> 24];
    if (!slot.filled || slot.key != key) {
        const std::string text(name);
        slot.key = key;
        slot.filled = true;
        slot.values = {table_.GetColor(text), table_.GetVdwRadius(text), table_.GetCharge(text)};
    }
    return slot.values;
}
