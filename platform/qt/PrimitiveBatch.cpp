/*
 * Gathers many small draw calls into one vertex array and one index list. Append copies the
 * vertices and unrolls strips and fans into separate lines or triangles, so that calls of
 * different types can share a batch if their class and vertex format agree. Append does not check
 * this itself: the caller asks Accepts first, and has to draw and Clear the batch when the answer
 * is no. Indices gives the list to draw with.
 */
#include "platform/qt/PrimitiveBatch.h"

#include <algorithm>
#include <cstring>

// On an unknown type the output is left unset, so it may be read only after true.
bool ClassOfPrimitive(D3DPRIMITIVETYPE type, PrimitiveClass* primitiveClass) {
    switch (type) {
        case D3DPT_POINTLIST:
            *primitiveClass = PrimitiveClass::kPoints;
            return true;
        case D3DPT_LINELIST:
        case D3DPT_LINESTRIP:
            *primitiveClass = PrimitiveClass::kLines;
            return true;
        case D3DPT_TRIANGLELIST:
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN:
            *primitiveClass = PrimitiveClass::kTriangles;
            return true;
    }
    return false;
}

// An empty batch takes a call of any size, even one above kFlushVertices; the limit only stops
// further calls from joining.
bool PrimitiveBatch::Accepts(PrimitiveClass primitiveClass, DWORD fvf, DWORD vertexCount) const {
    if (Empty())
        return true;
    return primitiveClass == class_ && fvf == fvf_ && VertexCount() + vertexCount <= kFlushVertices;
}

// The storage keeps its size for the next batch. The class and format are set again by the Append
// that follows.
void PrimitiveBatch::Clear() {
    vertexCount_ = 0;
    indexCount_ = 0;
}

std::vector<uint32_t> PrimitiveBatch::Indices() const {
    return std::vector<uint32_t>(indices_.begin(),
                                 indices_.begin() + static_cast<ptrdiff_t>(indexCount_));
}

// The vector sizes serve as capacity, while the counts tell how much is in use. With 1000 bytes
// held, a need of 1100 grows the array to 2000 and a need of 5000 to 5000.
void PrimitiveBatch::Reserve(size_t vertices, size_t indices) {
    // Doubling keeps the copies rare; a frame's batches soon fit without any.
    const size_t vertexBytes = (vertexCount_ + vertices) * kVertexBytes;
    if (vertexBytes > vertices_.size())
        vertices_.resize(std::max(vertexBytes, 2 * vertices_.size()));
    if (indexCount_ + indices > indices_.size())
        indices_.resize(std::max(indexCount_ + indices, 2 * indices_.size()));
}

void PrimitiveBatch::Emit(uint32_t a) {
    *out_++ = a;
}

// The vertex named first should give the flat-shaded colour. Where GL takes it from the last one,
// the line (4, 5) is written as 5, 4.
void PrimitiveBatch::Emit(uint32_t a, uint32_t b) {
    out_[0] = lastVertexProvokes_ ? b : a;
    out_[1] = lastVertexProvokes_ ? a : b;
    out_ += 2;
}

void PrimitiveBatch::Emit(uint32_t a, uint32_t b, uint32_t c) {
    // A rotation keeps the winding and moves the first vertex to the end.
    if (lastVertexProvokes_) {
        // The triangle (0, 1, 2) becomes 1, 2, 0.
        out_[0] = b;
        out_[1] = c;
        out_[2] = a;
    } else {
        out_[0] = a;
        out_[1] = b;
        out_[2] = c;
    }
    out_ += 3;
}

bool PrimitiveBatch::Append(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices,
                            DWORD vertexCount, const uint16_t* indices, DWORD indexCount) {
    PrimitiveClass primitiveClass;
    if (!ClassOfPrimitive(type, &primitiveClass))
        return false;
    if (Empty()) {
        class_ = primitiveClass;
        fvf_ = fvf;
        vertexCount_ = 0;
    }
    const DWORD n = indices ? indexCount : vertexCount;
    // Room for the most indices the primitives can give; only what is written counts.
    const size_t most = type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN ? 3 * size_t{n}
                        : type == D3DPT_LINESTRIP                                ? 2 * size_t{n}
                                                                                 : size_t{n};
    // This may move both arrays, so out_ is taken from indices_ only afterwards.
    Reserve(vertexCount, most);
    const auto base = static_cast<uint32_t>(vertexCount_);
    std::memcpy(vertices_.data() + vertexCount_ * kVertexBytes, vertices,
                size_t{vertexCount} * kVertexBytes);
    vertexCount_ += vertexCount;
    out_ = indices_.data() + indexCount_;
    // Position k of the primitive stream, or none when it points past the vertices.
    auto at = [&](DWORD k, uint32_t* out) {
        // Indices count from the first vertex of this call. With 100 vertices already in the
        // batch, index 3 becomes 103. An index out of range drops only the primitives that use it.
        const uint32_t v = indices ? indices[k] : k;
        if (v >= vertexCount)
            return false;
        *out = base + v;
        return true;
    };
    uint32_t a, b, c;
    switch (type) {
        case D3DPT_POINTLIST:
            for (DWORD k = 0; k < n; ++k) {
                if (at(k, &a))
                    Emit(a);
            }
            break;
        case D3DPT_LINELIST:
            // Written as k + 1 < n because n is unsigned: n - 1 would wrap round for an empty
            // call. A leftover single vertex is ignored.
            for (DWORD k = 0; k + 1 < n; k += 2) {
                if (at(k, &a) && at(k + 1, &b))
                    Emit(a, b);
            }
            break;
        case D3DPT_LINESTRIP:
            for (DWORD k = 0; k + 1 < n; ++k) {
                if (at(k, &a) && at(k + 1, &b))
                    Emit(a, b);
            }
            break;
        case D3DPT_TRIANGLELIST:
            for (DWORD k = 0; k + 2 < n; k += 3) {
                if (at(k, &a) && at(k + 1, &b) && at(k + 2, &c))
                    Emit(a, b, c);
            }
            break;
        case D3DPT_TRIANGLESTRIP:
            // Four vertices at base 10 give (10, 11, 12) and (11, 13, 12). A skipped triangle
            // still advances k, so the winding of later ones stays right.
            for (DWORD k = 0; k + 2 < n; ++k) {
                if (!at(k, &a) || !at(k + 1, &b) || !at(k + 2, &c))
                    continue;
                // Every other triangle of a strip runs the other way round; (k, k+2, k+1)
                // restores its winding and keeps k first.
                if (k % 2 == 0) {
                    Emit(a, b, c);
                } else {
                    Emit(a, c, b);
                }
            }
            break;
        case D3DPT_TRIANGLEFAN:
            for (DWORD k = 1; k + 1 < n; ++k) {
                // Vertex k goes first and the shared vertex 0 last, so k sets the flat colour.
                // Five vertices give (1, 2, 0), (2, 3, 0) and (3, 4, 0).
                if (at(0, &a) && at(k, &b) && at(k + 1, &c))
                    Emit(b, c, a);
            }
            break;
    }
    indexCount_ = static_cast<size_t>(out_ - indices_.data());
    out_ = nullptr;
    // Nothing drawable came of it: keep an empty batch empty.
    if (indexCount_ == 0)
        vertexCount_ = 0;
    // True means the type was known, even if no primitive was added.
    return true;
}
