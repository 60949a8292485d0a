// Fixtures shared by the model and model-cache tests: small models made with the asset
// generator's writers, packed into an archive file that becomes the process-wide archive, and a
// render device on the recording fake so that draws can be looked at.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/fake/FakeDirect3DDevice.h"
#include "platform/fake/FakeGraphicsSystem.h"
#include "platform/fake/FakeWindow.h"
#include "render/RenderDevice.h"
#include "render/ResourceArchive.h"
#include "tools/assets/ArchiveWriter.h"
#include "tools/assets/BmpWriter.h"
#include "tools/assets/N3dWriter.h"

inline UnlitVertex TestVertex(float base) {
    UnlitVertex v;
    v.x = base;
    v.y = base + 0.25f;
    v.z = base + 0.5f;
    v.nx = 0.0f;
    v.ny = 0.0f;
    v.nz = -1.0f;
    v.tu = base * 0.1f;
    v.tv = base * 0.2f;
    return v;
}

inline std::vector<UnlitVertex> TestTriangles(int triangles, float base = 1.0f) {
    std::vector<UnlitVertex> vertices;
    for (int i = 0; i < 3 * triangles; ++i)
        vertices.push_back(TestVertex(base + static_cast<float>(i)));
    return vertices;
}

inline N3dMaterial TestMaterial(float transparency, int32_t textureFlag = 0,
                                std::string textureName = {}) {
    N3dMaterial m;
    m.colors.ambient = {0.1f, 0.2f, 0.3f, 1.0f};
    m.colors.diffuse = {0.4f, 0.5f, 0.6f, 1.0f};
    m.colors.specular = {0.7f, 0.8f, 0.9f, 1.0f};
    m.transparency = transparency;
    m.textureFlag = textureFlag;
    m.textureName = std::move(textureName);
    return m;
}

// One group, one batch of `triangles` triangles, one material.
inline N3dModel OneBatchModel(N3dMaterial material, int triangles = 1) {
    N3dModel model;
    model.groups.push_back({0, {{TestTriangles(triangles), 0}}});
    model.materials.push_back(std::move(material));
    return model;
}

// An archive file in the test's working directory, opened as theArchive for the test's life.
class TestArchive {
public:
    explicit TestArchive(const std::string& fileName) : path_(fileName) {}
    ~TestArchive() {
        if (theArchive == &archive_)
            theArchive = nullptr;
        std::remove(path_.c_str());
    }

    void AddModel(const std::string& name, const std::string& bytes) {
        Add("Data/n3d/" + name, bytes);
    }
    void Add(const std::string& name, const std::string& bytes) {
        std::string error;
        ASSERT_TRUE(writer_.Add(name, bytes, error)) << error;
    }
    // Writes the file and makes it the process-wide archive.
    void Open() {
        std::string error;
        ASSERT_TRUE(writer_.WriteFile(path_, "TEST ARCHIVE", error)) << error;
        ASSERT_TRUE(archive_.Open(path_)) << archive_.error;
        theArchive = &archive_;
    }

private:
    std::string path_;
    ArchiveWriter writer_;
    CResourceArchive archive_;
};

inline std::string TestArchiveName(const char* suffix = "") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name() + suffix + ".dat";
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    return name;
}

// A render device whose 3D device is the recording fake, inside a scene, as theRenderDevice.
class FakeRenderTarget {
public:
    FakeRenderTarget() : render_(fake_), window_(64, 64) {
        EXPECT_TRUE(
            Succeeded(fake_.DirectDrawCreateEx(nullptr, &render_.directDraw, IID_IDirectDraw7)));
        render_.directDraw->SetCooperativeLevel(&window_, DDSCL_NORMAL);
        DDSURFACEDESC2 desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        desc.dwWidth = 64;
        desc.dwHeight = 64;
        EXPECT_TRUE(Succeeded(render_.directDraw->CreateSurface(&desc, &render_.backBuffer)));
        EXPECT_TRUE(Succeeded(render_.directDraw->QueryInterface(
            IID_IDirect3D7, reinterpret_cast<void**>(&render_.direct3D))));
        EXPECT_TRUE(Succeeded(render_.direct3D->CreateDevice(IID_IDirect3DHALDevice,
                                                             render_.backBuffer, &render_.device)));
        render_.textureDirectory = "Data/Textures/";
        if (render_.device)
            render_.device->BeginScene();
        theRenderDevice = &render_;
    }
    ~FakeRenderTarget() {
        theRenderDevice = nullptr;
        if (render_.device)
            render_.device->EndScene();
        render_.Shutdown();
    }

    CRenderDevice& Render() { return render_; }
    FakeDirect3DDevice& Device() { return *fake_.Device(); }
    FakeCallLog& Log() { return fake_.Log(); }

private:
    FakeGraphicsSystem fake_;
    CRenderDevice render_;
    FakeWindow window_;
};
