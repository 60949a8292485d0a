// Collects consecutive draws that share every state into one indexed list, so that thousands
// of small strips and line lists cost one GL draw. Strips, fans and line strips are unrolled
// into lists with the same winding and the same first vertex per primitive (flat shading takes
// its colour from it). Indices that point past the caller's vertices drop their primitive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/GraphicsTypes.h"

enum class PrimitiveClass { kPoints, kLines, kTriangles };

// false for a primitive type the device does not know.
bool ClassOfPrimitive(D3DPRIMITIVETYPE type, PrimitiveClass* primitiveClass);

class PrimitiveBatch {
public:
    static constexpr size_t kVertexBytes = 32;  // both vertex layouts
    // A batch this full is drawn before it takes more; one larger draw goes alone.
    static constexpr size_t kFlushVertices = 1u << 18;

    // lastVertexProvokes: list each primitive's first vertex last (for GL without a
    // first-vertex convention).
    void SetLastVertexProvokes(bool last) { lastVertexProvokes_ = last; }
    bool Empty() const { return indexCount_ == 0; }
    // Whether a draw of this kind can join what is queued.
    bool Accepts(PrimitiveClass primitiveClass, DWORD fvf, DWORD vertexCount) const;
    // indices null: the vertices in order. false for an unknown primitive type.
    bool Append(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, DWORD vertexCount,
                const uint16_t* indices, DWORD indexCount);
    void Clear();

    PrimitiveClass Class() const { return class_; }
    DWORD Fvf() const { return fvf_; }
    const uint8_t* Vertices() const { return vertices_.data(); }
    size_t VertexCount() const { return vertexCount_; }
    const uint32_t* IndexData() const { return indices_.data(); }
    size_t IndexCount() const { return indexCount_; }
    std::vector<uint32_t> Indices() const;  // a copy, for looking at

private:
    // Makes room for so many more vertices and indices. The storage only grows, and is kept
    // from one batch (and frame) to the next.
    void Reserve(size_t vertices, size_t indices);

    void Emit(uint32_t a);
    void Emit(uint32_t a, uint32_t b);
    void Emit(uint32_t a, uint32_t b, uint32_t c);

    PrimitiveClass class_ = PrimitiveClass::kTriangles;
    DWORD fvf_ = 0;
    bool lastVertexProvokes_ = false;
    // Both are used up to the counts only; what lies beyond is room.
    std::vector<uint8_t> vertices_;
    std::vector<uint32_t> indices_;
    size_t vertexCount_ = 0;
    size_t indexCount_ = 0;
    uint32_t* out_ = nullptr;  // where Emit writes, inside indices_ while Append runs
};
