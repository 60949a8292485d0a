// The molecule cache: up to four PDB files, each read into a CMolecule the first time its name
// is asked for, owned here and freed together at the end of a run. Process-wide like the rest
// of the scene state; used on the window thread while the scene is built and torn down.
#pragma once

#include <memory>
#include <string>

class CMolecule;

// Fixed capacity: a fifth name gets no molecule.
constexpr int kMoleculeCacheEntries = 4;

// The molecule of the PDB file name (the path exactly as given, compared case-sensitively),
// loaded on the first request with theSettings and the water texture of theRenderDevice. None
// when the file cannot be read (running out of memory while reading counts the same), when
// there are no settings to load it with, or when the cache is full. A failed name stays failed
// until FreeMolecules: the file is not read again. A molecule handed over by SeedMolecule for
// the name is loaded from what was read, without reading the file again.
CMolecule* GetMolecule(const std::string& name);

// Hands over a molecule read from the file name (ReadPdb, not yet loaded) for the run about to
// start, so that the run reads its file once: the first GetMolecule of the name takes it. A
// molecule handed over before and not yet taken is deleted.
void SeedMolecule(const std::string& name, std::unique_ptr<CMolecule> read);

// Deletes every cached molecule, empties every entry, and deletes a molecule handed over and
// not taken (a run that ended before its scene was built).
void FreeMolecules();
