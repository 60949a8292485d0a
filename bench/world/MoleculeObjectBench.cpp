// What the molecule scene object costs the loop thread per frame, for 1tii and for 1tii tiled 20
// times (113,680 atoms): the probes' scan of every atom alone (no device), and the object's
// two passes through the real OpenGL device at 800 x 600 from the start view (the chase camera
// behind the vessel), with and without every layer and both probes. "object_cpu_ms" is the CPU
// time of the loop thread inside the object's Draw and DrawBlended; "frame_ms" the whole
// frame's wall time with the device's end of scene and present. Run under xvfb-run.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QTemporaryDir>
#include <chrono>
#include <string>

#include "bench/molecule/PdbTiler.h"
#include "bench/support/GlBench.h"
#include "bench/support/ThreadCpu.h"
#include "config/EngineSettings.h"
#include "molecule/Molecule.h"
#include "render/RenderDevice.h"
#include "render/ResourceArchive.h"
#include "world/Camera.h"
#include "world/HudText.h"
#include "world/MoleculeCache.h"
#include "world/MoleculeObject.h"
#include "world/MoleculeProbes.h"
#include "world/RunParameters.h"
#include "world/SceneState.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr size_t kTiledAtoms = 113680;  // 20 copies of 1tii
// The chase camera's start: 200 behind and 40 above the vessel, looking at it.
constexpr Vec3 kStartEye{0.0f, 40.0f, 400.0f};

using Clock = std::chrono::steady_clock;

// The sample, or the tiled file made in dir; empty when it cannot be written.
std::string MoleculeFile(bool tiled, const QTemporaryDir& dir) {
    const std::string sample = TESSALINE_RUN_DIR "/PDB/1tii.pdb";
    if (!tiled)
        return sample;
    const std::string path = dir.path().toStdString() + "/tiled.pdb";
    return WriteTiledPdb(sample, path, kTiledAtoms) == kTiledAtoms ? path : std::string();
}

void BM_ProbeScan(benchmark::State& state) {
    const bool tiled = state.range(0) != 0;
    const bool coulomb = state.range(1) == 0;
    QTemporaryDir dir;
    const std::string path = MoleculeFile(tiled, dir);
    EngineSettings settings(dir.path().toStdString() + "/Engine.ini");
    CMolecule molecule;
    if (path.empty() || !molecule.Load(path, settings, nullptr)) {
        state.SkipWithError("cannot load the molecule");
        return;
    }
    CProbeAtoms atoms;
    atoms.Gather(molecule);
    const Mat4 world =
        Mat4Multiply(Mat4Translation(settings.MOLECULE_POS), Mat4Scaling(settings.MOLECULE_SCALE));
    const Mat4 inverseScale = Mat4Inverse(Mat4Scaling(settings.MOLECULE_SCALE));
    const float reach =
        coulomb ? settings.MOLECULE_MAX_COULOMBDISTANCE : settings.MOLECULE_MAX_VDWDISTANCE;
    std::vector<ProbeHit> hits;
    for (auto _ : state) {
        FindAtomsInReach(coulomb ? atoms.Charged() : atoms.Occupied(), world, inverseScale,
                         settings.VESSEL_POS, reach, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["scanned"] =
        static_cast<double>(coulomb ? atoms.Charged().atoms.size() : atoms.Occupied().atoms.size());
    state.counters["in_reach"] = static_cast<double>(hits.size());
    state.SetLabel(std::string(tiled ? "1tii x20" : "1tii") + (coulomb ? ", Coulomb" : ", vdW"));
}
BENCHMARK(BM_ProbeScan)
    ->ArgNames({"tiled", "vdw"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_MoleculeObjectFrame(benchmark::State& state) {
    const bool tiled = state.range(0) != 0;
    const bool probes = state.range(1) != 0;
    // Without the layers, what is left is the object's own work: probes, texts, transforms.
    const bool layers = state.range(2) != 0;
    QTemporaryDir dir;
    const std::string path = MoleculeFile(tiled, dir);

    GlBenchDevice gl(kWidth, kHeight);
    if (path.empty() || !gl.ok) {
        state.SkipWithError("no molecule file or no OpenGL device");
        return;
    }
    CRenderDevice& device = gl.device;
    CResourceArchive archive;
    archive.Open(TESSALINE_RUN_DIR "/Resources.dat");
    theArchive = &archive;
    device.textureDirectory = "Data/Textures/";
    theRenderDevice = &device;
    EngineSettings settings(dir.path().toStdString() + "/Engine.ini");
    theSettings = &settings;
    ScreenWidth = kWidth;
    ScreenHeight = kHeight;

    // As the scene builds a run: projection, colour key, molecule, a vessel, camera, states.
    const Mat4 projection = Mat4Perspective(10.0f, -10.0f, 0.75f, 0.8f);
    device.device->SetTransform(D3DTRANSFORMSTATE_PROJECTION,
                                reinterpret_cast<const D3DMATRIX*>(&projection));
    device.LoadTransparentColor("TransCol.bmp");
    CMoleculeObject* object =
        new CMoleculeObject(GetMolecule(path), settings.MOLECULE_POS, settings.MOLECULE_SCALE);
    MoleculeObjectIndex = AddSceneObject(object);
    auto* vessel = new CSceneObject;
    vessel->position = settings.VESSEL_POS;
    vessel->scale = settings.VESSEL_SCALE;
    VesselIndex = AddSceneObject(vessel);
    MainCamera = new CCamera(kStartEye, settings.VESSEL_POS, Vec3{0.0f, 1.0f, 0.0f}, 0.0f);
    device.ApplyRenderSettings(settings);
    ShowBonds = ShowBackbone = ShowHelices = ShowSheets = ShowWater = layers;
    ShowInfo = true;
    ShowCoulomb = ShowVanDerWaals = probes;

    IDirect3DDevice7* d = device.device;
    double objectCpu = 0.0;
    Clock::duration frame{};
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        ClearHudTexts();  // as every tick does
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, settings.BACK_COLOR, 1.0f, 0);
        d->BeginScene();
        MainCamera->Update();
        const double c0 = ThreadCpuMilliseconds();
        object->Draw();
        d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        object->DrawBlended();
        const double c1 = ThreadCpuMilliseconds();
        d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
        d->EndScene();
        device.Present();
        objectCpu += c1 - c0;
        frame += Clock::now() - t0;
    }
    DDSURFACEDESC2 desc;
    if (Succeeded(device.backBuffer->Lock(nullptr, &desc, 0)))
        device.backBuffer->Unlock(nullptr);
    const auto n = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["object_cpu_ms"] = objectCpu / n;
    state.counters["frame_ms"] = std::chrono::duration<double, std::milli>(frame).count() / n;
    state.SetLabel(std::string(tiled ? "1tii x20" : "1tii") +
                   (layers ? ", layers" : ", no layers") + (probes ? ", probes" : ""));

    ClearHudTexts();
    delete MainCamera;
    MainCamera = nullptr;
    FreeMolecules();
    for (CSceneObject*& entry : SceneObjects) {
        delete entry;
        entry = nullptr;
    }
    MoleculeObjectIndex = VesselIndex = kNoSceneObject;
    theSettings = nullptr;
    device.Shutdown();
    theRenderDevice = nullptr;
    theArchive = nullptr;
}
BENCHMARK(BM_MoleculeObjectFrame)
    ->ArgNames({"tiled", "probes", "layers"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    // The element and residue tables are read from the current directory, as in a run.
    return RunGlBenchmarks(argc, argv, TESSALINE_RUN_DIR);
}
