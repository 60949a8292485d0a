// A mesh read from a ".n3d" model file of the archive: groups of triangle lists, each list
// drawn with one material, in an opaque and a transparent pass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/ModelMaterial.h"
#include "render/Vertex.h"

struct ModelBatch {
    int32_t vertexCount = 0;
    std::vector<UnlitVertex> vertices;
    int32_t materialIndex = 0;
    // The material at materialIndex, set after loading; none when the index names no material,
    // and such a batch is drawn by neither pass.
    ModelMaterial* material = nullptr;
};

struct ModelGroup {
    int32_t value = 0;  // stored with the group, not interpreted
    int32_t batchCount = 0;
    std::vector<ModelBatch> batches;
};

class CModel {
public:
    static constexpr int kMaxGroups = 64;
    static constexpr int kMaxMaterials = 32;
    // Resources larger than this are refused before anything is allocated for them: the
    // program's own models are a few hundred kilobytes.
    static constexpr int32_t kMaxFileBytes = 64 * 1024 * 1024;

    CModel() = default;
    virtual ~CModel();
    CModel(const CModel&) = delete;
    CModel& operator=(const CModel&) = delete;

    // Reads "Data/n3d/" + name through the archive. False when the resource is missing or
    // damaged (counts out of range, a length beyond the data, a file that ends early); the
    // model then holds nothing and error says why.
    bool Load(const std::string& name);
    // The file's bytes, as Load reads them once they are in memory.
    bool Read(std::string_view bytes);
    void Free();

    // The batches whose material has transparency 0 (opaque) or above 0 (transparent), with
    // the device's current transforms. Without a render device they draw nothing.
    void DrawOpaque() const;
    void DrawTransparent() const;

    int32_t groupCount = 0;
    int32_t materialCount = 0;
    std::unique_ptr<ModelGroup> groups[kMaxGroups];
    std::unique_ptr<ModelMaterial> materials[kMaxMaterials];
    std::string error;  // why the last Load or Read failed

private:
    enum class Pass { kOpaque, kTransparent };
    void Draw(Pass pass) const;
};
