// The per-name cache of residue table values.
#include "molecule/ResidueCache.h"

#include <string>

#include "config/AminoAcidTable.h"

// The returned reference points into a slot, so a later Get for a colliding name changes what it
// shows; copy the values to keep them.
const ResidueValues& CResidueCache::Get(const char (&name)[4]) {
    const uint32_t key = static_cast<uint32_t>(static_cast<unsigned char>(name[0])) |
                         static_cast<uint32_t>(static_cast<unsigned char>(name[1])) << 8 |
                         static_cast<uint32_t>(static_cast<unsigned char>(name[2])) << 16;
    // The product wraps at 32 bits and its top six bits give 0 to 63, so the shift must change
    // together with kSlots.
    Slot& slot = slots_[(key * 2654435761u) >> 26];
    if (!slot.filled || slot.key != key) {
        const std::string code(name);
        slot.key = key;
        slot.filled = true;
        slot.values = {table_.GetColor(code), table_.GetProperty(code)};
    }
    return slot.values;
}
