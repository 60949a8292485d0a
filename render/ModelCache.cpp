// The model cache and the one instance the scene reaches through GetModel and FreeModels.
#include "render/ModelCache.h"

namespace {

CModelCache theModelCache;

}  // namespace

CModel* CModelCache::GetModel(const std::string& name) {
    for (const auto& slot : slots_) {
        if (slot && slot->name == name)
            return slot->model.get();
    }
    for (auto& slot : slots_) {
        if (slot)
            continue;
        slot = std::make_unique<Entry>();
        slot->name = name;
        slot->model = std::make_unique<CModel>();
        // A failed name keeps its slot, so it is not tried again.
        if (!slot->model->Load(name))
            slot->model.reset();
        return slot->model.get();
    }
    return nullptr;  // full: the name is not loaded and not remembered
}

void CModelCache::FreeModels() {
    for (auto& slot : slots_) slot.reset();
}

CModel* GetModel(const std::string& name) {
    return theModelCache.GetModel(name);
}

void FreeModels() {
    theModelCache.FreeModels();
}
