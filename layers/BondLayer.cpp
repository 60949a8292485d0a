#include "layers/BondLayer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "layers/AtomColours.h"
#include "layers/ColoredVertex.h"
#include "layers/LayerAtoms.h"
#include "molecule/Molecule.h"
#include "molecule/ParallelFor.h"
#include "render/RenderDevice.h"

CBondLayer::CBondLayer(const CMolecule& molecule) {
    const size_t slots = layers::SlotCount(molecule);
    // The first vertex an atom got in the open chunk, which the far lines use for it:
    // chunkOf[slot] names the chunk that gave it, so that nothing has to be cleared when the
    // next chunk opens. The far lines' graph is the atoms', not the vertices'.
    std::vector<uint32_t> chunkOf(molecule.atoms.size(), UINT32_MAX);
    std::vector<uint16_t> firstOf(molecule.atoms.size(), 0);
    std::vector<uint16_t> atomIndices;  // like chunkIndices_, by each atom's first vertex
    auto chunkNumber = static_cast<uint32_t>(0);
    Run run;
    Chunk chunk;
    size_t chunkAtoms = 0;
    const auto closeChunk = [&](size_t nextSlot) {
        if (chunkAtoms > 0)
            chunks_.push_back(chunk);
        chunk = Chunk{};
        chunk.firstSlot = nextSlot;
        chunk.firstVertex = vertices_.size();
        chunk.firstIndex = chunkIndices_.size();
        chunk.firstCross = crosses_.size();
        chunkAtoms = 0;
        ++chunkNumber;
    };
    // A vertex of the atom in the open chunk. Each line has vertices of its own, as GL is
    // handed them: sharing one vertex among an atom's lines moves a few far, fogged pixels in
    // software GL.
    const auto addVertex = [&](size_t slot, const AtomRecord& atom) {
        const auto local = static_cast<uint16_t>(chunk.vertexCount++);
        if (chunkOf[slot] != chunkNumber) {
            chunkOf[slot] = chunkNumber;
            firstOf[slot] = local;
        }
        vertices_.push_back(layers::ColoredVertex(atom.position, atom.color));
        chunk.box.Add(atom.position);
        return local;
    };
    closeChunk(0);
    for (size_t i = 0; i < slots; ++i) {
        const AtomRecord& atom = molecule.atoms[i];
        if (atom.serial == 0)
            continue;
        if (atom.bondCount == -1) {
            const Vec3 p = atom.position;
            const float d = kCrossHalfLength;
            for (const Vec3& end :
                 {Vec3{p.x + d, p.y, p.z}, Vec3{p.x - d, p.y, p.z}, Vec3{p.x, p.y + d, p.z},
                  Vec3{p.x, p.y - d, p.z}, Vec3{p.x, p.y, p.z + d}, Vec3{p.x, p.y, p.z - d}}) {
                crosses_.push_back(layers::ColoredVertex(end, atom.color));
            }
            chunk.box.Add(p, d);
            chunk.crossVertices += 6;
            if (++chunkAtoms == kChunkAtoms)
                closeChunk(i + 1);
            continue;
        }
        if (atom.bondCount <= 0)
            continue;
        size_t partners[4];
        size_t partnerCount = 0;
        for (int32_t serial : atom.bonds) {
            if (serial == -1)
                continue;
            if (layers::OccupiedAtom(molecule, serial))
                partners[partnerCount++] = static_cast<size_t>(serial);
        }
        if (partnerCount == 0)
            continue;
        if (run.vertexCount + 1 + partnerCount > kMaxRunVertices) {
            runs_.push_back(run);
            run = Run{vertices_.size(), 0, indices_.size(), 0};
            closeChunk(i);  // a chunk's lines lie within one run
        }
        const auto a = static_cast<uint16_t>(run.vertexCount);
        const uint16_t c = addVertex(i, atom);
        for (size_t k = 0; k < partnerCount; ++k) {
            const AtomRecord& partner = molecule.atoms[partners[k]];
            const uint16_t p = addVertex(partners[k], partner);
            indices_.push_back(a);
            indices_.push_back(static_cast<uint16_t>(run.vertexCount + 1 + k));
            chunkIndices_.push_back(c);
            chunkIndices_.push_back(p);
            atomIndices.push_back(firstOf[i]);
            atomIndices.push_back(firstOf[partners[k]]);
        }
        run.vertexCount += 1 + partnerCount;
        run.indexCount += 2 * partnerCount;
        chunk.indexCount += 2 * partnerCount;
        if (++chunkAtoms == kChunkAtoms)
            closeChunk(i + 1);
    }
    closeChunk(slots);
    // A molecule without bonds still makes its one (empty) indexed call.
    runs_.push_back(run);
    BuildCoarseLines(atomIndices);
}

void CBondLayer::Recolour(const CMolecule& molecule, const CAtomColours& colours) {
    // Pieces of a few tens of thousands of atoms: a million atoms take a frame's time on one
    // core, and the pieces write vertices of their own.
    constexpr size_t kChunksPerPiece = 512;
    const size_t pieces = (chunks_.size() + kChunksPerPiece - 1) / kChunksPerPiece;
    if (pieces <= 1) {
        RecolourChunks(molecule, colours, 0, chunks_.size());
        return;
    }
    ParallelFor(UsableCores(), pieces, [&](size_t piece, size_t) {
        const size_t first = piece * kChunksPerPiece;
        RecolourChunks(molecule, colours, first, std::min(chunks_.size(), first + kChunksPerPiece));
        return true;
    });
}

void CBondLayer::RecolourChunks(const CMolecule& molecule, const CAtomColours& colours,
                                size_t first, size_t end) {
    // The vertices come in the constructor's order: six per cross, else the atom and then each
    // partner that names an occupied slot.
    const size_t slots = layers::SlotCount(molecule);
    const size_t endSlot = end < chunks_.size() ? chunks_[end].firstSlot : slots;
    if (first >= end)
        return;
    size_t v = chunks_[first].firstVertex;
    size_t c = chunks_[first].firstCross;
    for (size_t i = chunks_[first].firstSlot; i < std::min(endSlot, slots); ++i) {
        const AtomRecord& atom = molecule.atoms[i];
        if (atom.serial == 0)
            continue;
        if (atom.bondCount == -1) {
            const uint32_t color = colours.OfAtom(atom);
            for (size_t k = 0; k < 6 && c < crosses_.size(); ++k) crosses_[c++].color = color;
            continue;
        }
        if (atom.bondCount <= 0)
            continue;
        const size_t atomVertex = v;
        for (int32_t serial : atom.bonds) {
            const AtomRecord* partner =
                serial == -1 ? nullptr : layers::OccupiedAtom(molecule, serial);
            if (!partner)
                continue;
            if (v == atomVertex && v < vertices_.size())
                vertices_[v++].color = colours.OfAtom(atom);
            if (v < vertices_.size())
                vertices_[v++].color = colours.OfAtom(*partner);
        }
    }
}

void CBondLayer::BuildCoarseLines(const std::vector<uint16_t>& atomIndices) {
    // Per chunk: each vertex's lines, then trails walked through lines not yet taken, each
    // starting where an odd number of lines meet where there is one (so that a chain is walked
    // whole, not cut in two), every other atom of a trail left out.
    std::vector<std::vector<std::pair<uint16_t, size_t>>> lines;  // (other end, line) by vertex
    std::vector<uint8_t> taken;
    std::vector<uint16_t> trail;
    for (Chunk& chunk : chunks_) {
        chunk.firstCoarseIndex = coarseIndices_.size();
        lines.assign(chunk.vertexCount, {});
        const size_t lineCount = chunk.indexCount / 2;
        taken.assign(lineCount, 0);
        for (size_t l = 0; l < lineCount; ++l) {
            const uint16_t a = atomIndices[chunk.firstIndex + 2 * l];
            const uint16_t b = atomIndices[chunk.firstIndex + 2 * l + 1];
            lines[a].emplace_back(b, l);
            lines[b].emplace_back(a, l);
        }
        const auto walkFrom = [&](uint16_t start) {
            for (;;) {
                trail.assign(1, start);
                for (bool moved = true; moved;) {
                    moved = false;
                    for (const auto& [other, l] : lines[trail.back()]) {
                        if (taken[l])
                            continue;
                        taken[l] = 1;
                        trail.push_back(other);
                        moved = true;
                        break;
                    }
                }
                if (trail.size() < 2)
                    return;
                for (size_t k = 0; k + 1 < trail.size(); k += 2) {
                    coarseIndices_.push_back(trail[k]);
                    coarseIndices_.push_back(trail[std::min(k + 2, trail.size() - 1)]);
                }
            }
        };
        for (size_t v = 0; v < chunk.vertexCount; ++v) {
            if (lines[v].size() % 2 == 1)
                walkFrom(static_cast<uint16_t>(v));
        }
        for (size_t v = 0; v < chunk.vertexCount; ++v) walkFrom(static_cast<uint16_t>(v));
        chunk.coarseIndexCount = coarseIndices_.size() - chunk.firstCoarseIndex;
    }
    drawnCoarse_.assign(chunks_.size(), 0);
}

void CBondLayer::Draw(CRenderDevice& device, const CullingChoice& culling) const {
    IDirect3DDevice7* d3d = device.device;
    if (!d3d)
        return;
    const CViewCulling view(d3d, culling, CViewCulling::Blending::kOpaque);
    std::vector<Shown> shown;
    bool anyCoarse = false;
    shown.reserve(chunks_.size());
    for (size_t k = 0; k < chunks_.size(); ++k) {
        const Chunk& chunk = chunks_[k];
        if (!view.Sees(chunk.box))
            continue;
        const float pixels = view.PixelsAcross(chunk.box, kBondLength);
        uint8_t& coarse = drawnCoarse_[k];
        coarse = coarse ? !(pixels > kFineAbovePixels) : pixels < kCoarseBelowPixels;
        anyCoarse = anyCoarse || coarse;
        shown.push_back(Shown{&chunk, coarse != 0});
    }
    d3d->SetTexture(0, nullptr);
    d3d->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    if (!anyCoarse && shown.size() == chunks_.size())
        DrawRuns(device);
    else
        DrawChunks(device, shown);
    d3d->SetRenderState(D3DRENDERSTATE_LIGHTING, 1);
}

void CBondLayer::DrawRuns(CRenderDevice& device) const {
    for (size_t k = 0; k < crosses_.size(); k += 6) device.DrawLitLineList(&crosses_[k], 6);
    // Pointers stay valid for an empty run: the device reads nothing through them.
    static constexpr LitVertex kNoVertex{};
    static constexpr uint16_t kNoIndex = 0;
    for (const Run& run : runs_) {
        const LitVertex* v = run.vertexCount > 0 ? &vertices_[run.firstVertex] : &kNoVertex;
        const uint16_t* i = run.indexCount > 0 ? &indices_[run.firstIndex] : &kNoIndex;
        device.DrawLitIndexedLineList(v, static_cast<DWORD>(run.vertexCount), i,
                                      static_cast<DWORD>(run.indexCount));
    }
}

void CBondLayer::DrawChunks(CRenderDevice& device, const std::vector<Shown>& shown) const {
    for (const Shown& s : shown) {
        for (size_t k = 0; k < s.chunk->crossVertices; k += 6)
            device.DrawLitLineList(&crosses_[s.chunk->firstCross + k], 6);
    }
    for (const Shown& s : shown) {
        const Chunk& chunk = *s.chunk;
        const std::vector<uint16_t>& indices = s.coarse ? coarseIndices_ : chunkIndices_;
        const size_t first = s.coarse ? chunk.firstCoarseIndex : chunk.firstIndex;
        const size_t count = s.coarse ? chunk.coarseIndexCount : chunk.indexCount;
        if (count == 0)
            continue;
        device.DrawLitIndexedLineList(&vertices_[chunk.firstVertex],
                                      static_cast<DWORD>(chunk.vertexCount), &indices[first],
                                      static_cast<DWORD>(count));
    }
}
