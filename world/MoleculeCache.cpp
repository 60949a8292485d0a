#include "world/MoleculeCache.h"

#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "config/EngineSettings.h"
#include "molecule/Molecule.h"
#include "render/RenderDevice.h"

namespace {

struct MoleculeCacheEntry {
    std::string name;
    // Null when loading the file failed; the failure is remembered with the name.
    std::unique_ptr<CMolecule> molecule;
};

std::optional<MoleculeCacheEntry> MoleculeCache[kMoleculeCacheEntries];

std::unique_ptr<CMolecule> LoadMolecule(const std::string& name) {
    try {
        auto molecule = std::make_unique<CMolecule>();
        if (!molecule->Load(name, *theSettings, theRenderDevice))
            return nullptr;
        return molecule;
    } catch (const std::bad_alloc&) {
        // A file too large for the memory at hand is as unusable as an unreadable one; what
        // was read so far goes with the molecule.
    } catch (const std::length_error&) {
        // A size beyond what a container can hold is the same lack of memory.
    }
    return nullptr;
}

}  // namespace

CMolecule* GetMolecule(const std::string& name) {
    for (const std::optional<MoleculeCacheEntry>& entry : MoleculeCache) {
        if (entry && entry->name == name)
            return entry->molecule.get();
    }
    if (!theSettings)
        return nullptr;
    for (std::optional<MoleculeCacheEntry>& entry : MoleculeCache) {
        if (entry)
            continue;
        entry.emplace();
        entry->name = name;
        entry->molecule = LoadMolecule(name);
        return entry->molecule.get();
    }
    return nullptr;
}

void FreeMolecules() {
    for (std::optional<MoleculeCacheEntry>& entry : MoleculeCache) entry.reset();
}
