// The frames of the running program at 800 x 600 x 32, windowed, without vertical sync, as
// "tessaline --benchmark" draws them: the sample 1tii at the start view, 1tii tiled twenty times
// (113,680 atoms) at the start view, the tiled molecule turned half round (Z held for 314
// ticks), and two views of the whole molecule at scale 1 (NUMPADMINUS held for 300 ticks, as
// "--keys NUMPADMINUS*300" does): 1tii tiled 180 times (1,023,120 atoms) and twenty copies with
// chains named apart (an mmCIF file, 160 chain names, every copy with its bands); and the test
// capsid's assembly 1 (60 copies of a 6,000-atom unit) whole. Each frame is
// the world's whole frame: the scene's passes, the texts and the present. Run under xvfb-run;
// the tiled files are made at run time. Frames per second are the rate counter, "indices" what
// a frame hands GL (two a line, three a triangle); pin it with taskset -c 0,1 to compare with a
// run on two cores.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/setup/ProgramSettings.h"
#include "app/setup/RunPreparation.h"
#include "app/view/RunSession.h"
#include "app/view/ViewSurface.h"
#include "bench/molecule/NamedCifTiler.h"
#include "bench/molecule/PdbTiler.h"
#include "molecule/Molecule.h"
#include "platform/input/KeyCodes.h"
#include "platform/qt/GlDevice.h"
#include "platform/qt/QtGraphicsSystem.h"
#include "platform/qt/RasterThreads.h"
#include "platform/system/ScriptedTickClock.h"
#include "render/DisplayEnumerator.h"
#include "render/RenderDevice.h"
#include "tests/support/CapsidFixture.h"
#include "world/MoleculeCache.h"
#include "world/RunParameters.h"
#include "world/World.h"

namespace {

constexpr int kExposeWaitMs = 5000;
constexpr int kTiledCopies = 20;
constexpr int kHalfTurnTicks = 314;  // 0.01 radians a tick
constexpr int kMillionCopies = 180;
constexpr int kWholeViewTicks = 300;  // scale 20 down to 1
// The test capsid: 30 chains of 50 helical residues make a 6,000-atom unit, 60 copies of it
// 360,000 atoms.
constexpr int kCapsidChains = 30;
constexpr int kCapsidResidues = 50;

enum View { kSampleStart, kTiledStart, kTiledTurned, kMillionWhole, kNamedWhole, kCapsidWhole };

std::string theTiledFile;
std::string theMillionFile;
std::string theNamedFile;
std::string theCapsidFile;

const std::string& FileOf(View view) {
    static const std::string sample = TESSALINE_RUN_DIR "/PDB/1tii.pdb";
    switch (view) {
        case kSampleStart:
            return sample;
        case kTiledStart:
        case kTiledTurned:
            return theTiledFile;
        case kMillionWhole:
            return theMillionFile;
        case kNamedWhole:
            return theNamedFile;
        case kCapsidWhole:
            return theCapsidFile;
    }
    return sample;
}

void BM_ViewFrame(benchmark::State& state) {
    const auto view = static_cast<View>(state.range(0));
    const std::string file = FileOf(view);
    if (file.empty()) {
        state.SkipWithError("cannot write the tiled molecule");
        return;
    }
    ProgramSettings settings;
    QtGraphicsSystem graphics;
    CDisplayEnumerator enumerator(graphics);
    enumerator.Enumerate();
    RunPlatform platform(graphics);
    SelectedDriver = 0;
    SelectedDevice = 0;
    ScreenWidth = 800;
    ScreenHeight = 600;
    ScreenBitDepth = 32;
    Windowed = true;
    PdbFileName = file;
    AssemblyId = view == kCapsidWhole ? "1" : "";
    if (view == kCapsidWhole) {
        // A run builds its assembly when it reads the file, before the scene takes the molecule.
        MoleculeFileRead read = ReadMoleculeFile(file, AssemblyId);
        if (!read.molecule) {
            state.SkipWithError("the capsid's assembly is not built");
            return;
        }
        SeedMolecule(file, std::move(read.molecule));
    }

    ScriptedTickClock clock;
    RunOptions options;
    options.loopThread = false;
    options.messageBoxes = false;
    options.verticalSync = false;
    RunSession session(platform, clock, options, [] {});
    if (!session.StartUp()) {
        session.Close();
        state.SkipWithError("the run does not start");
        return;
    }
    session.Show();
    QElapsedTimer wait;
    wait.start();
    while (!session.Window().Surface().IsExposedNow() && wait.elapsed() < kExposeWaitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (view == kTiledTurned) {
        platform.live.SetKey(DIK_Z, true);
        for (int i = 0; i < kHalfTurnTicks; ++i) theWorld->Tick();
        platform.live.SetKey(DIK_Z, false);
        theWorld->Tick();
    }
    if (view == kMillionWhole || view == kNamedWhole || view == kCapsidWhole) {
        platform.live.SetKey(DIK_NUMPADMINUS, true);
        for (int i = 0; i < kWholeViewTicks; ++i) theWorld->Tick();
        platform.live.SetKey(DIK_NUMPADMINUS, false);
        theWorld->Tick();
    }
    // The first frames at the window's size settle how they are presented.
    for (int i = 0; i < 3; ++i) theWorld->RenderFrame();
    const auto* gl = theRenderDevice ? dynamic_cast<GlDevice*>(theRenderDevice->device) : nullptr;
    const uint64_t indicesBefore = gl ? gl->GlIndices() : 0;
    for (auto _ : state) {
        theWorld->RenderFrame();
        QApplication::processEvents();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (gl) {
        state.counters["indices"] =
            benchmark::Counter(static_cast<double>(gl->GlIndices() - indicesBefore),
                               benchmark::Counter::kAvgIterations);
    }
    session.Close();
}
BENCHMARK(BM_ViewFrame)
    ->ArgName("view")
    ->DenseRange(kSampleStart, kCapsidWhole)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    ChooseRasterThreads();
    // The program's tables, archive and settings are read from its run directory.
    std::filesystem::current_path(TESSALINE_RUN_DIR);
    const std::string dir = MakeTempDir();
    const std::string tiled = dir + "/1tii_x20.pdb";
    if (WriteGridTiledPdb(TESSALINE_RUN_DIR "/PDB/1tii.pdb", tiled, kTiledCopies))
        theTiledFile = tiled;
    const std::string million = dir + "/1tii_x180.pdb";
    if (WriteGridTiledPdb(TESSALINE_RUN_DIR "/PDB/1tii.pdb", million, kMillionCopies))
        theMillionFile = million;
    const std::string named = dir + "/1tii_x20_named.cif";
    if (WriteGridTiledNamedCif(TESSALINE_RUN_DIR "/PDB/1tii.pdb", named, kTiledCopies))
        theNamedFile = named;
    const std::string capsid = dir + "/capsid.cif";
    if (std::FILE* f = std::fopen(capsid.c_str(), "wb")) {
        const std::string text = fixtures::CapsidCif(kCapsidChains, kCapsidResidues);
        if (std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fclose(f) == 0)
            theCapsidFile = capsid;
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveTree(dir);
    return 0;
}
