// Builds a biological assembly from the deposited unit a file holds: each copy is the part's
// chains moved by one of its transforms. Copies get chain identities of their own, so each
// copy's helices and strands resolve onto that copy, and its atoms are numbered on from the
// copy before, so that no CONECT bond reaches from one copy into another; bonds by distance
// are found later over the whole, as for any file.
#pragma once

#include <cstddef>
#include <string>

class CMolecule;

// What a loaded molecule takes per atom at its peak, all layers' data included (a million
// atoms: about 333 MB): an assembly whose atoms would take more than the machine's memory at
// this rate is refused before it is built.
constexpr size_t kLoadedBytesPerAtom = 340;
// The machine's physical memory in bytes; 0 when it cannot be told (nothing is refused then).
size_t PhysicalMemoryBytes();

// Replaces what ReadPdb left in molecule (atoms, C-alphas, waters, secondary structure and
// their counts; CompleteLoad has not run) by assembly id of its Assemblies(). False with
// error, and molecule as it was, when the file defines no such assembly (error lists those
// it does), when its definition is in error, when a transform is not finite, when its chains
// hold no atom, or when the copies would not fit in memory or in the atom numbering. error
// does not name the file: the caller does. HETATM atoms are not marked one by one: a copy
// counts its own waters and, of the unit's other HETATM atoms, the share of the unit it takes.
bool BuildAssembly(CMolecule& molecule, const std::string& id, std::string& error,
                   size_t memoryBytes = PhysicalMemoryBytes());
