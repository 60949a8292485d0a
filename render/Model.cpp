// Reading and drawing ".n3d" models. The whole resource is read into memory first (its size
// comes from the archive directory), and every count and length in it is compared with the
// bytes that are left before anything is allocated or copied, so a damaged file fails to load
// instead of reading past its end or into the next resource.
#include "render/Model.h"

#include <bit>
#include <fstream>
#include <utility>

#include "render/RenderDevice.h"
#include "render/ResourceArchive.h"

namespace {

// Load fetches the bytes of a resource and hands them to Read, which parses the groups and then
// the materials through one ModelBytes cursor. Batches precede the materials they name, so their
// indices become pointers only after both parts are in. The reading helpers return false with a
// short reason and each caller puts its own position in front, giving texts such as "group 0:
// batch 2: material index missing". Draw then relies on the counts and pointers that Read left
// behind.
constexpr char kModelDirectory[] = "Data/n3d/";
// Also taken as the size of a vertex in the file, where Vertices consumes eight 4-byte floats. If
// the struct gained or lost a member, the bound check there would no longer match the bytes read.
constexpr size_t kVertexBytes = sizeof(UnlitVertex);
// A batch is at least its vertex count and its material index.
constexpr size_t kMinBatchBytes = 8;

// A cursor over the file's bytes; every read checks what is left first.
class ModelBytes {
public:
    // Only a view is kept, so the bytes must outlive the cursor.
    explicit ModelBytes(std::string_view bytes) : bytes_(bytes) {}

    // No read moves position_ past the end, so this unsigned subtraction cannot wrap.
    size_t Remaining() const { return bytes_.size() - position_; }

    bool Int32(int32_t& value) {
        uint32_t u = 0;
        if (!UInt32(u))
            return false;
        value = static_cast<int32_t>(u);
        return true;
    }
    // Takes the four bytes as the bit pattern of the float: 00 00 80 3F reads as 1.0. Any pattern
    // is accepted, NaN included.
    bool Float(float& value) {
        uint32_t u = 0;
        if (!UInt32(u))
            return false;
        value = std::bit_cast<float>(u);
        return true;
    }
    bool Color(ColorValue& color) {
        return Float(color.r) && Float(color.g) && Float(color.b) && Float(color.a);
    }
    // Comparing with what is left, instead of adding length to position_, keeps a huge length from
    // overflowing the sum.
    bool Text(size_t length, std::string& out) {
        if (length > Remaining())
            return false;
        out.assign(bytes_.substr(position_, length));
        position_ += length;
        return true;
    }
    bool Vertices(size_t count, std::vector<UnlitVertex>& out) {
        // Dividing avoids the overflow that count * kVertexBytes could have. With 32-byte
        // vertices, 100 bytes left allow at most 3. Once this has passed, the Float calls below
        // cannot run out of data, so their results are not looked at.
        if (count > Remaining() / kVertexBytes)
            return false;
        out.resize(count);
        for (UnlitVertex& v : out) {
            // Field by field: the file is little-endian whatever the machine is.
            for (float* f : {&v.x, &v.y, &v.z, &v.nx, &v.ny, &v.nz, &v.tu, &v.tv}) Float(*f);
        }
        return true;
    }

private:
    bool UInt32(uint32_t& value) {
        if (Remaining() < 4)
            return false;
        value = 0;
        // Starts at the last byte, so the first one ends up lowest: 2C 01 00 00 gives 300.
        for (int i = 3; i >= 0; --i) {
            value = (value << 8) |
                    static_cast<unsigned char>(bytes_[position_ + static_cast<size_t>(i)]);
        }
        position_ += 4;
        return true;
    }

    std::string_view bytes_;
    size_t position_ = 0;
};

bool Fail(std::string& error, std::string reason) {
    error = std::move(reason);
    return false;
}

// A vertex count of 0 is accepted and gives an empty batch.
bool ReadBatch(ModelBytes& in, ModelBatch& batch, std::string& error) {
    if (!in.Int32(batch.vertexCount))
        return Fail(error, "vertex count missing");
    if (batch.vertexCount < 0) {
        return Fail(error, "negative vertex count " + std::to_string(batch.vertexCount));
    }
    if (!in.Vertices(static_cast<size_t>(batch.vertexCount), batch.vertices)) {
        return Fail(error, std::to_string(batch.vertexCount) + " vertices beyond the end");
    }
    if (!in.Int32(batch.materialIndex))
        return Fail(error, "material index missing");
    return true;
}

bool ReadGroup(ModelBytes& in, ModelGroup& group, std::string& error) {
    if (!in.Int32(group.value) || !in.Int32(group.batchCount)) {
        return Fail(error, "group cut short");
    }
    // Bounds the resize below by the data present: with 20 bytes left, at most 2 batches can
    // follow. The negative test comes first because the cast would turn -1 into a huge size.
    if (group.batchCount < 0 ||
        static_cast<size_t>(group.batchCount) > in.Remaining() / kMinBatchBytes) {
        return Fail(error, "batch count " + std::to_string(group.batchCount));
    }
    group.batches.resize(static_cast<size_t>(group.batchCount));
    for (size_t i = 0; i < group.batches.size(); ++i) {
        if (!ReadBatch(in, group.batches[i], error)) {
            error = "batch " + std::to_string(i) + ": " + error;
            return false;
        }
    }
    return true;
}

bool ReadMaterial(ModelBytes& in, ModelMaterial& material, std::string& error) {
    int32_t textureFlag = 0;
    int32_t nameLength = 0;
    if (!in.Color(material.colors.ambient) || !in.Color(material.colors.diffuse) ||
        !in.Color(material.colors.specular) || !in.Float(material.transparency) ||
        !in.Int32(textureFlag) || !in.Int32(nameLength)) {
        return Fail(error, "cut short");
    }
    if (nameLength < 0 || !in.Text(static_cast<size_t>(nameLength), material.textureName)) {
        return Fail(error, "texture name length " + std::to_string(nameLength));
    }
    // A texture that cannot be had leaves the material drawn with its colours.
    if (textureFlag != 0 && theRenderDevice != nullptr) {
        // Looked up only here, during parsing. A model read while there is no render device is not
        // given its textures later.
        material.texture = theRenderDevice->GetTexture(material.textureName);
    }
    return true;
}

}  // namespace

CModel::~CModel() = default;

// Batches hold plain pointers into materials, so both tables are emptied together. error is left
// alone.
void CModel::Free() {
    for (auto& group : groups) group.reset();
    for (auto& material : materials) material.reset();
    groupCount = 0;
    materialCount = 0;
}

bool CModel::Load(const std::string& name) {
    const std::string fullName = kModelDirectory + name;
    Free();
    error.clear();
    const CResourceArchive plainFiles;  // no archive loaded: names are plain files
    const CResourceArchive& archive = theArchive ? *theArchive : plainFiles;
    std::ifstream file;
    if (!archive.OpenEntry(fullName, file))
        return Fail(error, "no resource " + fullName);
    const int32_t size = archive.GetEntrySize(fullName, file);
    // Must precede the allocation below, where a negative size would become an enormous length.
    if (size < 0 || size > kMaxFileBytes) {
        return Fail(error, fullName + ": size " + std::to_string(size));
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    file.read(bytes.data(), size);
    if (file.gcount() != size)
        return Fail(error, fullName + ": resource cut short");
    if (!Read(bytes)) {
        error = fullName + ": " + error;
        return false;
    }
    return true;
}

// Everything kept is copied out of bytes, so the caller may drop them afterwards. Data after the
// last material is ignored.
bool CModel::Read(std::string_view bytes) {
    Free();
    error.clear();
    ModelBytes in(bytes);
    auto fail = [this](std::string reason) {
        Free();
        error = std::move(reason);
        return false;
    };

    int32_t count = 0;
    if (!in.Int32(count))
        return fail("group count missing");
    if (count < 0 || count > kMaxGroups)
        return fail("group count " + std::to_string(count));
    for (int32_t i = 0; i < count; ++i) {
        auto group = std::make_unique<ModelGroup>();
        std::string reason;
        if (!ReadGroup(in, *group, reason)) {
            return fail("group " + std::to_string(i) + ": " + reason);
        }
        groups[i] = std::move(group);
        // Raised only once the slot is filled, so every index below groupCount has a group and the
        // loops here and in Draw need no null test.
        groupCount = i + 1;
    }

    if (!in.Int32(count))
        return fail("material count missing");
    if (count < 0 || count > kMaxMaterials) {
        return fail("material count " + std::to_string(count));
    }
    for (int32_t i = 0; i < count; ++i) {
        auto material = std::make_unique<ModelMaterial>();
        std::string reason;
        if (!ReadMaterial(in, *material, reason)) {
            return fail("material " + std::to_string(i) + ": " + reason);
        }
        materials[i] = std::move(material);
        materialCount = i + 1;
    }

    // With 3 materials, indices 0 to 2 resolve and -1 or 3 give null. The pointers stay valid
    // until Free because each material is a separate heap object that its slot owns.
    for (int32_t g = 0; g < groupCount; ++g) {
        for (ModelBatch& batch : groups[g]->batches) {
            const bool known = batch.materialIndex >= 0 && batch.materialIndex < materialCount;
            batch.material = known ? materials[batch.materialIndex].get() : nullptr;
        }
    }
    return true;
}

void CModel::DrawOpaque() const {
    Draw(Pass::kOpaque);
}

void CModel::DrawTransparent() const {
    Draw(Pass::kTransparent);
}

void CModel::Draw(Pass pass) const {
    CRenderDevice* renderDevice = theRenderDevice;
    if (renderDevice == nullptr || renderDevice->device == nullptr)
        return;
    IDirect3DDevice7* device = renderDevice->device;
    for (int32_t g = 0; g < groupCount; ++g) {
        for (const ModelBatch& batch : groups[g]->batches) {
            const ModelMaterial* material = batch.material;
            if (material == nullptr)
                continue;
            // Below 0 (and NaN) belongs to neither pass.
            const bool inPass = pass == Pass::kOpaque ? material->transparency == 0.0f
                                                      : material->transparency > 0.0f;
            if (!inPass)
                continue;
            D3DMATERIAL7 lit;
            if (material->texture != nullptr) {
                device->SetTexture(0, material->texture->surface);
                // A textured batch is lit with the white material, so the colours from the file
                // play no part in it.
                lit = CRenderDevice::MakeWhiteMaterial();
            } else {
                // Without this, the texture of an earlier batch would still be set for this one.
                device->SetTexture(0, nullptr);
                lit = CRenderDevice::MakeMaterial(material->colors);
            }
            device->SetMaterial(&lit);
            // ReadBatch refused negative counts and sized vertices to match, so the cast keeps the
            // value and the count fits the array.
            renderDevice->DrawTriangleList(batch.vertices.data(),
                                           static_cast<DWORD>(batch.vertexCount));
        }
    }
}
