// One frame of the molecule view at 800 x 600 through the real OpenGL device, every layer on:
// clear, bonds with the crosses, backbone, helices and sheets in the opaque pass, the water in
// the blended pass, scene end and present. Molecules: the sample 1tii, and 1tii tiled 20 times
// (113,680 atoms) as the tiler writes it (atoms only) and with the sample's sheet and helix
// records once per copy. Views: the start view of a run (the chase camera behind the vessel,
// 200 units before the molecule) and one far enough back to have the whole molecule in sight.
// Run under xvfb-run; "fps" is the frame rate, the "_ms" counters say where a frame's time goes.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/molecule/PdbTiler.h"
#include "bench/support/GlBench.h"
#include "config/EngineSettings.h"
#include "layers/MoleculeLayers.h"
#include "molecule/Molecule.h"
#include "platform/qt/GlDevice.h"
#include "render/RenderDevice.h"
#include "render/ResourceArchive.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr size_t kTiledAtoms = 113680;  // 20 copies of 1tii

enum Input { kSample = 0, kTiled = 1, kTiledWithRibbons = 2 };
enum View { kStartView = 0, kWholeView = 1 };

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

const D3DMATRIX* AsD3D(const Mat4& m) {
    return reinterpret_cast<const D3DMATRIX*>(&m);
}

// The tiler's file with the sample's sheet and helix records written once per copy in front of
// the atoms. Every copy keeps its chains and numbers its residues alike, so all records resolve
// into the first copy: twenty records for every element, each element drawn once.
bool WriteTiledWithRibbons(const std::string& sample, const std::string& tiled,
                           const std::string& out) {
    std::ifstream in(sample);
    std::string records;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("HELIX", 0) == 0 || line.rfind("SHEET", 0) == 0)
            records += line + "\n";
    }
    std::ifstream atoms(tiled, std::ios::binary);
    std::ofstream o(out, std::ios::binary);
    for (size_t copy = 0; copy < kTiledAtoms / 5684; ++copy) o << records;
    o << atoms.rdbuf();
    return static_cast<bool>(o);
}

struct Frame {
    Mat4 world;
    Vec3 eye, target;
    CameraView camera;
    Mat4 view;
};

Frame MakeFrame(const CMolecule& molecule, const EngineSettings& settings, View view) {
    Frame f;
    f.world =
        Mat4Multiply(Mat4Translation(settings.MOLECULE_POS), Mat4Scaling(settings.MOLECULE_SCALE));
    if (view == kStartView) {
        f.eye = Vec3{0, 40, 400};
        f.target = Vec3{0, 0, 600};
    } else {
        float radius = 0.0f;
        for (const AtomRecord& a : molecule.atoms) {
            if (a.serial != 0)
                radius = std::max(radius, Vec3Length(a.position));
        }
        radius *= settings.MOLECULE_SCALE.x;
        // The narrower half-angle of the view is the vertical 0.375 radians.
        f.target = settings.MOLECULE_POS;
        f.eye = Vec3Sub(f.target, Vec3{0, 0, radius / std::tan(0.375f) + radius});
    }
    f.view = Mat4LookAt(f.eye, f.target, Vec3{0, 1, 0}, 0.0f);
    Mat4 rotation = f.view;
    rotation._41 = rotation._42 = rotation._43 = 0.0f;
    f.camera = CameraView{f.eye, f.target, Mat4Inverse(rotation)};
    return f;
}

void BM_MoleculeFrame(benchmark::State& state) {
    const auto input = static_cast<Input>(state.range(0));
    const auto viewKind = static_cast<View>(state.range(1));
    // Which layers: 1 bonds, 2 backbone, 4 helices, 8 sheets, 16 water (31: all of them).
    const auto shown = state.range(2);
    QTemporaryDir dir;
    const std::string sample = TESSALINE_DATA_DIR "/PDB/1tii.pdb";
    std::string path = sample;
    if (input != kSample) {
        const std::string tiled = dir.path().toStdString() + "/tiled.pdb";
        if (WriteTiledPdb(sample, tiled, kTiledAtoms) != kTiledAtoms) {
            state.SkipWithError("cannot write the tiled molecule");
            return;
        }
        path = tiled;
        if (input == kTiledWithRibbons) {
            path = dir.path().toStdString() + "/tiled-ribbons.pdb";
            if (!WriteTiledWithRibbons(sample, tiled, path)) {
                state.SkipWithError("cannot write the tiled molecule");
                return;
            }
        }
    }

    GlBenchDevice bench(kWidth, kHeight);
    if (!bench.ok) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    CRenderDevice& device = bench.device;

    CResourceArchive archive;
    archive.Open(TESSALINE_RUN_DIR "/Resources.dat");
    CResourceArchive* savedArchive = theArchive;
    theArchive = &archive;
    device.textureDirectory = "Data/Textures/";
    // As the scene's build does it: the colour key before the first texture.
    device.LoadTransparentColor("TransCol.bmp");
    EngineSettings settings(dir.path().toStdString() + "/Engine.ini");
    device.ApplyRenderSettings(settings);
    CMolecule molecule;
    if (!molecule.Load(path, settings, &device)) {
        state.SkipWithError("cannot load the molecule");
        device.Shutdown();
        return;
    }

    IDirect3DDevice7* d = device.device;
    const Mat4 projection = Mat4Perspective(10.0f, -10.0f, 0.75f, 0.8f);
    d->SetTransform(D3DTRANSFORMSTATE_PROJECTION, AsD3D(projection));
    const Frame f = MakeFrame(molecule, settings, viewKind);
    CMoleculeLayers layers(molecule, device);
    Clock::duration layerTime{}, endTime{}, presentTime{};
    auto* gl = dynamic_cast<GlDevice*>(d);
    const uint64_t drawsBefore = gl ? gl->GlDrawCalls() : 0;
    const uint64_t verticesBefore = gl ? gl->GlVertices() : 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, settings.BACK_COLOR, 1.0f, 0);
        d->BeginScene();
        d->SetTransform(D3DTRANSFORMSTATE_VIEW, AsD3D(f.view));
        device.SetDirectionalLight(0, ColorValue{1, 1, 1, 1}, ColorValue{1, 1, 1, 1},
                                   ColorValue{0, 0, 0, 0}, Vec3Normalize(Vec3Sub(f.target, f.eye)));
        d->SetTransform(D3DTRANSFORMSTATE_WORLD, AsD3D(f.world));
        if (shown & 1)
            layers.DrawBonds();
        if (shown & 2)
            layers.DrawBackbone();
        if (shown & 4)
            layers.DrawHelices(f.world, f.camera, settings);
        if (shown & 8)
            layers.DrawSheets(f.world, f.camera, settings);
        d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        d->SetTransform(D3DTRANSFORMSTATE_WORLD, AsD3D(f.world));
        if (shown & 16)
            layers.DrawWater(f.world, QuatIdentity(), f.camera);
        d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
        const Clock::time_point t1 = Clock::now();
        d->EndScene();
        const Clock::time_point t2 = Clock::now();
        device.Present();
        const Clock::time_point t3 = Clock::now();
        layerTime += t1 - t0;
        endTime += t2 - t1;
        presentTime += t3 - t2;
    }
    // The last present is only queued; the frame is done when the GL work is.
    DDSURFACEDESC2 desc;
    if (Succeeded(device.backBuffer->Lock(nullptr, &desc, 0)))
        device.backBuffer->Unlock(nullptr);
    const auto n = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["layers_ms"] = Milliseconds(layerTime) / n;
    state.counters["endscene_ms"] = Milliseconds(endTime) / n;
    state.counters["present_ms"] = Milliseconds(presentTime) / n;
    if (gl) {
        // What reached GL per frame: its draw calls and the vertices they carried.
        state.counters["gl_draws"] = static_cast<double>(gl->GlDrawCalls() - drawsBefore) / n;
        state.counters["gl_vertices"] = static_cast<double>(gl->GlVertices() - verticesBefore) / n;
    }
    state.counters["atoms"] = static_cast<double>(molecule.slotCount);
    state.SetLabel(std::string(input == kSample  ? "1tii"
                               : input == kTiled ? "1tii x20"
                                                 : "1tii x20 ribbons") +
                   (viewKind == kStartView ? ", start view" : ", whole molecule"));
    device.Shutdown();
    theArchive = savedArchive;
}
BENCHMARK(BM_MoleculeFrame)
    ->ArgNames({"molecule", "view", "layers"})
    ->ArgsProduct({{kSample, kTiled, kTiledWithRibbons}, {kStartView, kWholeView}, {31}})
    // One layer at a time, and none (clear and present only), to see where the time goes.
    ->ArgsProduct({{kSample, kTiledWithRibbons}, {kStartView, kWholeView}, {0, 1, 2, 4, 8, 16}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    // The element and residue tables are read from the current directory, as in a run.
    return RunGlBenchmarks(argc, argv, TESSALINE_RUN_DIR);
}
