/*
 * Draws the bonds of a molecule as indexed lines and its atoms marked with a bond count of -1 as
 * small crosses. The constructor walks the atom slots once and groups the same vertices in two
 * ways: into long runs for drawing everything, and into small boxed chunks for drawing only what
 * the view can show. Each grouping has its own 16-bit index list, counted from its own first
 * vertex. Draw picks one of the two, so a change to how vertices are stored must keep both lists
 * in step.
 */
#include "layers/BondLayer.h"

#include "layers/ColoredVertex.h"
#include "layers/LayerAtoms.h"
#include "molecule/Molecule.h"
#include "render/RenderDevice.h"

CBondLayer::CBondLayer(const CMolecule& molecule) {
    const size_t slots = layers::SlotCount(molecule);
    Run run;
    Chunk chunk;
    size_t chunkAtoms = 0;
    // Stores the open chunk if it holds atoms, then starts the next one where the three arrays now
    // end. Calling it on an empty chunk stores nothing, so the call after the loop does no harm
    // when the last atom has just filled a chunk.
    const auto closeChunk = [&] {
        if (chunkAtoms > 0)
            chunks_.push_back(chunk);
        chunk = Chunk{};
        chunk.firstVertex = vertices_.size();
        chunk.firstIndex = chunkIndices_.size();
        chunk.firstCross = crosses_.size();
        chunkAtoms = 0;
    };
    closeChunk();
    for (size_t i = 0; i < slots; ++i) {
        const AtomRecord& atom = molecule.atoms[i];
        if (atom.serial == 0)
            continue;
        // Three axis-parallel lines through the atom, six vertices in all. They go to crosses_ and
        // use no indices, so they count towards the chunk but not towards the run.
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
                closeChunk();
            continue;
        }
        if (atom.bondCount <= 0)
            continue;
        // Room for four partners, so atom.bonds must not have more entries than that. Entries of
        // -1 and serials that resolve to no atom are left out, and bondCount itself does not limit
        // the loop.
        const AtomRecord* partners[4];
        size_t partnerCount = 0;
        for (int32_t serial : atom.bonds) {
            if (serial == -1)
                continue;
            if (const AtomRecord* partner = layers::OccupiedAtom(molecule, serial))
                partners[partnerCount++] = partner;
        }
        if (partnerCount == 0)
            continue;
        // The atom and its partners must all fall in one run, because indices cannot reach into
        // another. The indices are 16-bit, so kMaxRunVertices must not exceed 65536.
        if (run.vertexCount + 1 + partnerCount > kMaxRunVertices) {
            runs_.push_back(run);
            run = Run{vertices_.size(), 0, indices_.size(), 0};
            closeChunk();  // a chunk's lines lie within one run
        }
        // The same vertex in both numberings: with 100 vertices in the run and a chunk just
        // opened, a is 100 and c is 0. Both must be taken after the run and chunk may have been
        // closed above.
        const auto a = static_cast<uint16_t>(run.vertexCount);
        const auto c = static_cast<uint16_t>(chunk.vertexCount);
        vertices_.push_back(layers::ColoredVertex(atom.position, atom.color));
        chunk.box.Add(atom.position);
        // An atom with three partners stores four vertices and the index pairs 0-1, 0-2 and 0-3,
        // offset by a or c. A bond that both of its atoms list is stored twice, once from each
        // end.
        for (size_t k = 0; k < partnerCount; ++k) {
            vertices_.push_back(layers::ColoredVertex(partners[k]->position, partners[k]->color));
            chunk.box.Add(partners[k]->position);
            indices_.push_back(a);
            indices_.push_back(static_cast<uint16_t>(run.vertexCount + 1 + k));
            chunkIndices_.push_back(c);
            chunkIndices_.push_back(static_cast<uint16_t>(chunk.vertexCount + 1 + k));
        }
        // Raised only after the loop, which uses the old counts as the base of its indices.
        run.vertexCount += 1 + partnerCount;
        run.indexCount += 2 * partnerCount;
        chunk.vertexCount += 1 + partnerCount;
        chunk.indexCount += 2 * partnerCount;
        if (++chunkAtoms == kChunkAtoms)
            closeChunk();
    }
    closeChunk();
    // A molecule without bonds still makes its one (empty) indexed call.
    runs_.push_back(run);
}

void CBondLayer::Draw(CRenderDevice& device, const CullingChoice& culling) const {
    IDirect3DDevice7* d3d = device.device;
    if (!d3d)
        return;
    const CViewCulling view(d3d, culling, CViewCulling::Blending::kOpaque);
    std::vector<const Chunk*> shown;
    if (view.Active()) {
        shown.reserve(chunks_.size());
        for (const Chunk& chunk : chunks_) {
            if (view.Sees(chunk.box))
                shown.push_back(&chunk);
        }
    }
    d3d->SetTexture(0, nullptr);
    d3d->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    // With every chunk visible the runs draw the same lines without going chunk by chunk. A
    // molecule without chunks also comes here, as 0 equals 0, and so still gets its empty call.
    if (!view.Active() || shown.size() == chunks_.size())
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

// Crosses of all the shown chunks go first and bonds second, the same order as in DrawRuns.
void CBondLayer::DrawChunks(CRenderDevice& device, const std::vector<const Chunk*>& shown) const {
    for (const Chunk* chunk : shown) {
        for (size_t k = 0; k < chunk->crossVertices; k += 6)
            device.DrawLitLineList(&crosses_[chunk->firstCross + k], 6);
    }
    for (const Chunk* chunk : shown) {
        // A chunk of crosses alone has no bond vertices, and its firstVertex may equal the size of
        // vertices_, so it must be skipped before that element is addressed.
        if (chunk->indexCount == 0)
            continue;
        // chunkIndices_ count from the chunk's first vertex, so they fit only this vertex pointer;
        // indices_ would need the start of the run.
        device.DrawLitIndexedLineList(
            &vertices_[chunk->firstVertex], static_cast<DWORD>(chunk->vertexCount),
            &chunkIndices_[chunk->firstIndex], static_cast<DWORD>(chunk->indexCount));
    }
}
