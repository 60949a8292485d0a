// Writes a model in the ".n3d" layout the program reads: group count, groups (value, batch
// count, batches of vertex count, 32-byte vertices, material index), material count, materials
// (ambient, diffuse, specular, transparency, texture flag, name length, name bytes). No header.
#pragma once

#include <string>

#include "tools/assets/ByteWriter.h"
#include "tools/assets/N3dModel.h"

inline void PutN3dColor(ByteWriter& out, const ColorValue& color) {
    out.PutFloat(color.r);
    out.PutFloat(color.g);
    out.PutFloat(color.b);
    out.PutFloat(color.a);
}

inline void PutN3dVertex(ByteWriter& out, const UnlitVertex& v) {
    for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.tu, v.tv}) out.PutFloat(f);
}

inline void PutN3dMaterial(ByteWriter& out, const N3dMaterial& material) {
    PutN3dColor(out, material.colors.ambient);
    PutN3dColor(out, material.colors.diffuse);
    PutN3dColor(out, material.colors.specular);
    out.PutFloat(material.transparency);
    out.PutInt32(material.textureFlag);
    out.PutInt32(static_cast<int32_t>(material.textureName.size()));
    out.PutBytes(material.textureName);
}

inline std::string WriteN3d(const N3dModel& model) {
    ByteWriter out;
    out.PutInt32(static_cast<int32_t>(model.groups.size()));
    for (const N3dGroup& group : model.groups) {
        out.PutInt32(group.value);
        out.PutInt32(static_cast<int32_t>(group.batches.size()));
        for (const N3dBatch& batch : group.batches) {
            out.PutInt32(static_cast<int32_t>(batch.vertices.size()));
            for (const UnlitVertex& v : batch.vertices) PutN3dVertex(out, v);
            out.PutInt32(batch.materialIndex);
        }
    }
    out.PutInt32(static_cast<int32_t>(model.materials.size()));
    for (const N3dMaterial& material : model.materials) PutN3dMaterial(out, material);
    return out.Take();
}
