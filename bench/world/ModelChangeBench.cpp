// What changing model costs the loop: ensembles made at run time from 1tii (every model the
// same atoms, each moved a little), drawn through the real OpenGL device at 800 x 600 from the
// start view with every layer on. BM_ModelChange times one change (the molecule's atoms put in
// place, then the frame that builds the layers again) on a 20-model ensemble of about 30,000
// atoms; BM_ModelPlay draws frames while a change comes every changeEvery frames (0: never, a
// file of one model as drawn), on 1,000 models of about 5,000 atoms. "fps" compares the two;
// "change_ms" is the CPU time of a change and its frame. Run under xvfb-run.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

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
#include "world/RunParameters.h"
#include "world/SceneState.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr Vec3 kStartEye{0.0f, 40.0f, 400.0f};

using Clock = std::chrono::steady_clock;

// models MODEL blocks of the tiled sample's atom lines (about atoms of them), model k's
// coordinates moved by up to half an angstrom; the path, or empty when it cannot be written.
std::string WriteEnsemble(const QTemporaryDir& dir, size_t models, size_t atoms) {
    const std::string tiled = dir.path().toStdString() + "/tiled.pdb";
    if (WriteTiledPdb(TESSALINE_RUN_DIR "/PDB/1tii.pdb", tiled, atoms) == 0)
        return {};
    std::vector<std::string> lines;
    std::ifstream in(tiled);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0)
            lines.push_back(line);
    }
    const std::string path = dir.path().toStdString() + "/ensemble.pdb";
    std::ofstream out(path, std::ios::binary);
    char coordinates[32];
    for (size_t m = 0; m < models; ++m) {
        out << "MODEL     " << (m + 1) << '\n';
        const float shift = 0.5f * std::sin(static_cast<float>(m));
        for (const std::string& line : lines) {
            const float x = std::stof(line.substr(30, 8)) + shift;
            std::snprintf(coordinates, sizeof coordinates, "%8.3f", static_cast<double>(x));
            out << line.substr(0, 30) << coordinates << line.substr(38) << '\n';
        }
        out << "ENDMDL\n";
    }
    out << "END\n";
    return out ? path : std::string();
}

// The scene of a run around one molecule object, on the real device.
struct ModelScene {
    explicit ModelScene(const std::string& path) : gl(kWidth, kHeight), settings(dir()) {
        if (!gl.ok)
            return;
        archive.Open(TESSALINE_RUN_DIR "/Resources.dat");
        theArchive = &archive;
        gl.device.textureDirectory = "Data/Textures/";
        theRenderDevice = &gl.device;
        theSettings = &settings;
        ScreenWidth = kWidth;
        ScreenHeight = kHeight;
        const Mat4 projection = Mat4Perspective(10.0f, -10.0f, 0.75f, 0.8f);
        gl.device.device->SetTransform(D3DTRANSFORMSTATE_PROJECTION,
                                       reinterpret_cast<const D3DMATRIX*>(&projection));
        gl.device.LoadTransparentColor("TransCol.bmp");
        object =
            new CMoleculeObject(GetMolecule(path), settings.MOLECULE_POS, settings.MOLECULE_SCALE);
        MoleculeObjectIndex = AddSceneObject(object);
        MainCamera = new CCamera(kStartEye, settings.VESSEL_POS, Vec3{0.0f, 1.0f, 0.0f}, 0.0f);
        gl.device.ApplyRenderSettings(settings);
        ShowBonds = ShowBackbone = ShowHelices = ShowSheets = ShowWater = true;
        ShowInfo = true;
        ShowCoulomb = ShowVanDerWaals = false;
    }
    ~ModelScene() {
        ClearHudTexts();
        delete MainCamera;
        MainCamera = nullptr;
        FreeMolecules();
        for (CSceneObject*& entry : SceneObjects) {
            delete entry;
            entry = nullptr;
        }
        MoleculeObjectIndex = kNoSceneObject;
        theSettings = nullptr;
        gl.device.Shutdown();
        theRenderDevice = nullptr;
        theArchive = nullptr;
    }
    static std::string dir() { return QTemporaryDir().path().toStdString() + "/Engine.ini"; }
    bool ok() const { return gl.ok && object && object->molecule; }

    void Frame() {
        IDirect3DDevice7* d = gl.device.device;
        ClearHudTexts();
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, settings.BACK_COLOR, 1.0f, 0);
        d->BeginScene();
        MainCamera->Update();
        object->Draw();
        d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        object->DrawBlended();
        d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
        d->EndScene();
        gl.device.Present();
    }
    void NextModel() {
        CMolecule& m = *object->molecule;
        object->ChangeModel((m.ShownModel() + 1) % m.ModelCount());
    }

    GlBenchDevice gl;
    CResourceArchive archive;
    EngineSettings settings;
    CMoleculeObject* object = nullptr;
};

void BM_ModelChange(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = WriteEnsemble(dir, 20, 30000);
    ModelScene scene(path);
    if (path.empty() || !scene.ok()) {
        state.SkipWithError("no ensemble or no OpenGL device");
        return;
    }
    scene.Frame();  // the first layers, as a run has them before any change
    double cpu = 0.0;
    for (auto _ : state) {
        const double c0 = ThreadCpuMilliseconds();
        scene.NextModel();
        scene.Frame();
        cpu += ThreadCpuMilliseconds() - c0;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["change_ms"] = cpu / n;
    state.counters["atoms"] = static_cast<double>(scene.object->molecule->slotCount - 1);
    state.counters["tick_ms"] = 20.0;
    state.SetLabel("20 models, change and its frame");
}
BENCHMARK(BM_ModelChange)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_ModelPlay(benchmark::State& state) {
    const auto changeEvery = static_cast<int64_t>(state.range(0));
    QTemporaryDir dir;
    const std::string path = WriteEnsemble(dir, 1000, 5000);
    ModelScene scene(path);
    if (path.empty() || !scene.ok()) {
        state.SkipWithError("no ensemble or no OpenGL device");
        return;
    }
    scene.Frame();
    int64_t frame = 0;
    for (auto _ : state) {
        if (changeEvery > 0 && ++frame % changeEvery == 0)
            scene.NextModel();
        scene.Frame();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["models"] = static_cast<double>(scene.object->molecule->ModelCount());
    // What the models keep beside the atoms shown, per atom of each model: 12 bytes of
    // coordinates, against the 64 of an atom slot.
    state.counters["model_bytes_per_atom"] =
        static_cast<double>(scene.object->molecule->ModelBytes()) /
        static_cast<double>(scene.object->molecule->ModelCount()) /
        static_cast<double>(scene.object->molecule->slotCount - 1);
    state.counters["atoms"] = static_cast<double>(scene.object->molecule->slotCount - 1);
    state.SetLabel(changeEvery == 0
                       ? "1000 models, never changed"
                       : "1000 models, a change every " + std::to_string(changeEvery) + " frames");
}
BENCHMARK(BM_ModelPlay)
    ->ArgName("changeEvery")
    ->Arg(0)
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    return RunGlBenchmarks(argc, argv, TESSALINE_RUN_DIR);
}
