// The bond lines and the crosses of unbonded atoms of one molecule, built once from its atom
// slots (a loaded molecule does not change) and handed to the device every frame.
//
// Each atom that stores bonds gets a vertex of its own and one vertex per partner, in slot order,
// and each bond an index pair into them. Indices are 16-bit, so the vertices are cut into runs
// of at most 65,536, each drawn with its own indexed call; an atom's vertices never straddle two
// runs. A partner that names no occupied slot (beyond the slots, or an empty one) is skipped.
//
// Neighbouring atoms in slot order (a stretch of a chain) also form chunks with a box around
// their lines and crosses. While every chunk can show in full, a frame draws the runs as above;
// when some cannot (see ViewCulling.h) or are drawn in less detail, it draws the crosses and
// then the lines of the others, a chunk a call, in the same order.
//
// Far away a bond comes out a few pixels long and the bend at an atom between two bonds is
// hardly seen: a chunk whose bond length projects below kCoarseBelowPixels draws its bonds two
// at a time along chains of atoms, one line from an atom to the atom after next (about half as
// many lines, each as long as the two it stands for, in the colours of its ends). It takes
// its own bonds again only once the bond length projects above kFineAbovePixels, so that a
// chunk at the switch does not flicker while flying.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layers/ViewCulling.h"
#include "render/Vertex.h"

class CAtomColours;
class CMolecule;
class CRenderDevice;

class CBondLayer {
public:
    static constexpr size_t kMaxRunVertices = 65536;  // what a 16-bit index reaches
    static constexpr float kCrossHalfLength = 0.1f;   // molecule units (angstrom)
    static constexpr size_t kChunkAtoms = 48;         // atoms with lines or a cross
    static constexpr float kBondLength = 1.5f;        // a typical bond, molecule units
    static constexpr float kCoarseBelowPixels = 4.0f;
    static constexpr float kFineAbovePixels = 5.0f;

    // In the atoms' own (element) colours.
    explicit CBondLayer(const CMolecule& molecule);

    // Gives every vertex its atom's colour in colours, walking the slots as the constructor
    // did, chunks side by side on the usable cores; molecule must be the one the layer was
    // built from. Nothing else changes.
    void Recolour(const CMolecule& molecule, const CAtomColours& colours);

    // Texture off and lighting off, the crosses one call each, the bond runs, lighting on.
    void Draw(CRenderDevice& device, const CullingChoice& culling = {}) const;

    struct Run {
        size_t firstVertex = 0;
        size_t vertexCount = 0;
        size_t firstIndex = 0;
        size_t indexCount = 0;
    };
    const std::vector<Run>& Runs() const { return runs_; }
    size_t CrossCount() const { return crosses_.size() / 6; }

private:
    struct Chunk {
        ChunkBox box;
        size_t firstVertex = 0;  // lines: vertices and indices (from the chunk's first vertex)
        size_t vertexCount = 0;
        size_t firstIndex = 0;
        size_t indexCount = 0;
        size_t firstCross = 0;  // crosses: vertices in crosses_
        size_t crossVertices = 0;
        size_t firstSlot = 0;         // its atoms: from this slot to the next chunk's first
        size_t firstCoarseIndex = 0;  // the far lines, in coarseIndices_
        size_t coarseIndexCount = 0;
    };
    struct Shown {
        const Chunk* chunk;
        bool coarse;
    };
    // The far lines of every chunk, from its own; atomIndices: the chunk indices, each atom
    // by the first of its vertices in the chunk.
    void BuildCoarseLines(const std::vector<uint16_t>& atomIndices);
    // Recolour for the atoms of chunks [first, end).
    void RecolourChunks(const CMolecule& molecule, const CAtomColours& colours, size_t first,
                        size_t end);
    void DrawRuns(CRenderDevice& device) const;
    void DrawChunks(CRenderDevice& device, const std::vector<Shown>& shown) const;

    std::vector<LitVertex> vertices_;
    std::vector<uint16_t> indices_;  // relative to their run's first vertex
    std::vector<Run> runs_;
    std::vector<LitVertex> crosses_;      // six per unbonded atom
    std::vector<uint16_t> chunkIndices_;  // relative to their chunk's first vertex
    std::vector<Chunk> chunks_;
    std::vector<uint16_t> coarseIndices_;  // relative to their chunk's first vertex
    // By chunk: drawn with its far lines last time (the margin against flicker).
    mutable std::vector<uint8_t> drawnCoarse_;
};
