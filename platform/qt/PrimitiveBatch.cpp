#include "platform/qt/PrimitiveBatch.h"

#include <cstring>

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

bool PrimitiveBatch::Accepts(PrimitiveClass primitiveClass, DWORD fvf, DWORD vertexCount) const {
    if (Empty())
        return true;
    return primitiveClass == class_ && fvf == fvf_ && VertexCount() + vertexCount <= kFlushVertices;
}

void PrimitiveBatch::Clear() {
    vertices_.clear();
    indices_.clear();
}

void PrimitiveBatch::Emit(uint32_t a) {
    indices_.push_back(a);
}

void PrimitiveBatch::Emit(uint32_t a, uint32_t b) {
    if (lastVertexProvokes_) {
        indices_.insert(indices_.end(), {b, a});
    } else {
        indices_.insert(indices_.end(), {a, b});
    }
}

void PrimitiveBatch::Emit(uint32_t a, uint32_t b, uint32_t c) {
    // A rotation keeps the winding and moves the first vertex to the end.
    if (lastVertexProvokes_) {
        indices_.insert(indices_.end(), {b, c, a});
    } else {
        indices_.insert(indices_.end(), {a, b, c});
    }
}

bool PrimitiveBatch::Append(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices,
                            DWORD vertexCount, const uint16_t* indices, DWORD indexCount) {
    PrimitiveClass primitiveClass;
    if (!ClassOfPrimitive(type, &primitiveClass))
        return false;
    if (Empty()) {
        class_ = primitiveClass;
        fvf_ = fvf;
        vertices_.clear();
    }
    const auto base = static_cast<uint32_t>(VertexCount());
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    vertices_.insert(vertices_.end(), bytes, bytes + size_t{vertexCount} * kVertexBytes);

    const DWORD n = indices ? indexCount : vertexCount;
    // Position k of the primitive stream, or none when it points past the vertices.
    auto at = [&](DWORD k, uint32_t* out) {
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
                if (at(0, &a) && at(k, &b) && at(k + 1, &c))
                    Emit(b, c, a);
            }
            break;
    }
    // Nothing drawable came of it: keep an empty batch empty.
    if (indices_.empty())
        vertices_.clear();
    return true;
}
