// One frame of the molecule view's heaviest drawing at 800 x 600 through the real device:
// 20,000 four-vertex ribbon strips, 5,000 six-vertex atom crosses and one indexed bond list of
// 200,000 lines, then the present; with the engine's fog (which starts beyond the molecule) or
// with a fog that reaches into it. Run under xvfb-run; frames per second are the rate counter.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/GlBench.h"
#include "config/EngineSettings.h"
#include "render/RenderDevice.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kStrips = 20000;
constexpr int kCrosses = 5000;
constexpr int kBondLines = 200000;
constexpr int kBondVertices = 65535;  // the most 16-bit indices can reach

struct Geometry {
    std::vector<UnlitVertex> strips;  // kStrips * 4
    std::vector<LitVertex> crosses;   // kCrosses * 6
    std::vector<LitVertex> bondVertices;
    std::vector<uint16_t> bondIndices;
};

// Molecule-sized pieces scattered through a box in front of the camera: short ribbon quads,
// small crosses, bonds between near neighbours in index order.
Geometry MakeGeometry() {
    Geometry g;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-12.0f, 12.0f), depth(20.0f, 50.0f);
    for (int i = 0; i < kStrips; ++i) {
        const float x = pos(rng), y = pos(rng), z = depth(rng);
        const float dx[4] = {0, 0.6f, 0, 0.6f}, dy[4] = {0.3f, 0.3f, 0, 0};
        for (int k = 0; k < 4; ++k) {
            UnlitVertex v;
            v.x = x + dx[k];
            v.y = y + dy[k];
            v.z = z;
            v.nz = -1.0f;
            g.strips.push_back(v);
        }
    }
    for (int i = 0; i < kCrosses; ++i) {
        const float x = pos(rng), y = pos(rng), z = depth(rng);
        const float d[6][3] = {{-0.2f, 0, 0}, {0.2f, 0, 0},  {0, -0.2f, 0},
                               {0, 0.2f, 0},  {0, 0, -0.2f}, {0, 0, 0.2f}};
        for (const auto& o : d) {
            LitVertex v;
            v.x = x + o[0];
            v.y = y + o[1];
            v.z = z + o[2];
            v.color = 0xFF80FF80;
            g.crosses.push_back(v);
        }
    }
    for (int i = 0; i < kBondVertices; ++i) {
        LitVertex v;
        v.x = pos(rng);
        v.y = pos(rng);
        v.z = depth(rng);
        v.color = 0xFFFFFFFF;
        g.bondVertices.push_back(v);
    }
    // Bonds join an atom to one a few slots on, and that one is moved next to it, so that
    // every line is as short as a bond.
    for (int i = 0; i < kBondLines; ++i) {
        const int a = i % (kBondVertices - 4), b = a + 1 + i % 3;
        g.bondIndices.push_back(static_cast<uint16_t>(a));
        g.bondIndices.push_back(static_cast<uint16_t>(b));
    }
    for (int i = 1; i < kBondVertices; ++i) {
        g.bondVertices[i].x = g.bondVertices[i - 1].x + 0.15f * std::sin(static_cast<float>(i));
        g.bondVertices[i].y = g.bondVertices[i - 1].y + 0.15f * std::cos(static_cast<float>(i));
        g.bondVertices[i].z = g.bondVertices[i - 1].z;
        if (i % 64 == 0)
            g.bondVertices[i] = LitVertex{pos(rng), pos(rng), depth(rng), 0, 0xFFFFFFFF, 0, 0, 0};
    }
    return g;
}

D3DMATRIX Perspective() {
    const float y = 1.0f / std::tan(0.5236f), q = 100.0f / (100.0f - 1.0f);
    D3DMATRIX m;
    m.m[0] = y * kHeight / kWidth;
    m.m[5] = y;
    m.m[10] = q;
    m.m[11] = 1.0f;
    m.m[14] = -q;
    return m;
}

void BM_MoleculeFrame(benchmark::State& state) {
    GlBenchDevice gl(kWidth, kHeight);
    if (!gl.ok) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    CRenderDevice& device = gl.device;
    QTemporaryDir settingsDir;
    EngineSettings settings(settingsDir.path().toStdString() + "/Engine.ini");
    settings.RENDER_SOLID = settings.RENDER_GOURAUD = true;
    // The argument picks the parts: 1 strips, 2 crosses, 4 bonds, 8 present (15: a frame);
    // 16 draws them in a fog that begins in front of the geometry and ends behind it.
    const auto parts = state.range(0);
    if (parts & 16) {
        settings.RENDER_FOG = true;
        settings.FOG_START = 10.0f;
        settings.FOG_END = 60.0f;
    }
    device.ApplyRenderSettings(settings);
    const Geometry g = MakeGeometry();
    IDirect3DDevice7* d = device.device;
    const D3DMATRIX projection = Perspective();
    d->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    device.SetDirectionalLight(0, ColorValue{0.2f, 0.2f, 0.2f, 1}, ColorValue{1, 1, 1, 1},
                               ColorValue{0, 0, 0, 0}, Vec3{0, 0, 1});
    const D3DMATERIAL7 material = CRenderDevice::MakeWhiteMaterial();
    d->SetMaterial(&material);

    for (auto _ : state) {
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x000020, 1.0f, 0);
        d->BeginScene();
        d->SetRenderState(D3DRENDERSTATE_LIGHTING, 1);
        if (parts & 1) {
            for (int i = 0; i < kStrips; ++i) device.DrawTriangleStrip(&g.strips[i * 4], 4);
        }
        d->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
        if (parts & 2) {
            for (int i = 0; i < kCrosses; ++i) device.DrawLitLineList(&g.crosses[i * 6], 6);
        }
        if (parts & 4) {
            device.DrawLitIndexedLineList(g.bondVertices.data(), kBondVertices,
                                          g.bondIndices.data(), kBondLines * 2);
        }
        d->EndScene();
        if (parts & 8)
            device.Present();
    }
    // The last present is only queued; the frame is done when the GL work is.
    DDSURFACEDESC2 desc;
    if (Succeeded(device.backBuffer->Lock(nullptr, &desc, 0)))
        device.backBuffer->Unlock(nullptr);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    device.Shutdown();
}
BENCHMARK(BM_MoleculeFrame)
    ->Arg(15)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(31)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    return RunGlBenchmarks(argc, argv, nullptr);
}
