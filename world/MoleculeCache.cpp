#include "world/MoleculeCache.h"

#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "config/EngineSettings.h"
#include "molecule/Molecule.h"
#include "render/RenderDevice.h"
#include "world/RunParameters.h"

namespace {

struct MoleculeCacheEntry {
    std::string name;
    // Null when loading the file failed; the failure is remembered with the name.
    std::unique_ptr<CMolecule> molecule;
};

std::optional<MoleculeCacheEntry> MoleculeCache[kMoleculeCacheEntries];

// What SeedMolecule handed over, until a GetMolecule of its name takes it.
std::string SeedName;
std::unique_ptr<CMolecule> Seed;

std::unique_ptr<CMolecule> TakeSeed(const std::string& name) {
    if (!Seed || SeedName != name)
        return nullptr;
    SeedName.clear();
    return std::move(Seed);
}

// The run's model in place, after a load that centred and bonded the first: every model then
// stands where stepping to it would put it. A model the file lacks leaves the first.
std::unique_ptr<CMolecule> StartOnModel(std::unique_ptr<CMolecule> molecule) {
    if (StartModel > 1 && static_cast<size_t>(StartModel) <= molecule->ModelCount() &&
        !molecule->ShowModel(static_cast<size_t>(StartModel - 1)))
        return nullptr;
    return molecule;
}

std::unique_ptr<CMolecule> LoadMolecule(const std::string& name) {
    try {
        // Read for this run already: only the rest of the load is left to do.
        if (std::unique_ptr<CMolecule> read = TakeSeed(name))
            return read->CompleteLoad(*theSettings, theRenderDevice) ? StartOnModel(std::move(read))
                                                                     : nullptr;
        auto molecule = std::make_unique<CMolecule>();
        if (!molecule->Load(name, *theSettings, theRenderDevice))
            return nullptr;
        return StartOnModel(std::move(molecule));
    } catch (const std::bad_alloc&) {
        // The molecule's tables or its water texture: a file too large for the memory at hand
        // is as unusable as an unreadable one (the read and the load themselves say so by their
        // result).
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

void SeedMolecule(const std::string& name, std::unique_ptr<CMolecule> read) {
    SeedName = name;
    Seed = std::move(read);
}

void FreeMolecules() {
    for (std::optional<MoleculeCacheEntry>& entry : MoleculeCache) entry.reset();
    Seed.reset();
    SeedName.clear();
}
