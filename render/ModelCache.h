// The models of a run, shared by every scene object that names the same file: up to 32 names,
// each loaded on first use and kept, with its failure, until FreeModels.
#pragma once

#include <memory>
#include <string>

#include "render/Model.h"

class CModelCache {
public:
    static constexpr int kSlots = 32;

    // The model of name (exact bytes, without the "Data/n3d/" directory), loaded on the first
    // request. None when it failed to load, then and on every later request, or when all
    // slots are taken by other names.
    CModel* GetModel(const std::string& name);
    void FreeModels();

private:
    struct Entry {
        std::string name;
        std::unique_ptr<CModel> model;  // null when the load failed
    };
    std::unique_ptr<Entry> slots_[kSlots];
};

// The process-wide cache.
CModel* GetModel(const std::string& name);
void FreeModels();
