// The per-name cache of element table values.
#include "molecule/ElementCache.h"

#include <string>

#include "config/AtomTable.h"

// Overwrites a slot with the table's three answers; the returned reference shows other values once
// a colliding name refills it.
const ElementValues& CElementCache::Fill(Slot& slot, uint32_t key, const char (&name)[4]) {
    const std::string text(name);
    slot.key = key;
    slot.filled = true;
    slot.values = {table_.GetColor(text), table_.GetVdwRadius(text), table_.GetCharge(text)};
    return slot.values;
}
