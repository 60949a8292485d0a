// The main frame's start-up order and its failures, the close sequence and suspension, against
// the fake display, input and sound layers and a clock that stands still (so the loop thread
// draws but never ticks, and the test alone touches the input devices).
#include "world/MainFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/EngineSettings.h"
#include "devices/InputDevices.h"
#include "devices/SoundDevice.h"
#include "molecule/Molecule.h"
#include "platform/fake/FakeGraphicsSystem.h"
#include "platform/fake/FakeInputSystem.h"
#include "platform/fake/FakeSoundSystem.h"
#include "platform/fake/FakeWindow.h"
#include "platform/fake/SteppedTickClock.h"
#include "render/DisplayEnumerator.h"
#include "render/RenderDevice.h"
#include "render/ResourceArchive.h"
#include "tests/render/ResourceFixtures.h"
#include "world/MoleculeCache.h"
#include "world/RunParameters.h"
#include "world/World.h"

namespace {

using fixtures::Bytes;

// Drives a real CMainFrame through start-up, window events and close, and judges it by the
// process-wide pointers it sets, the fakes' call logs and the fake window's message boxes and
// close requests. Tests write Resources.dat or leave it out, call StartUp, then usually OnClose
// and ExpectEverythingReleased. The frame is made on first use and works on the fixture's own
// fakes, so a failure must be injected before StartUp. Screen mode, settings and the device and
// world pointers are globals shared by the whole process, so SetUp and TearDown reset what a test
// may have left.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        CDisplayEnumerator enumerator(graphics_);
        enumerator.Enumerate();
        // Enumerating the displays may itself write to the graphics log. Clearing it here lets the
        // archive failure tests demand an empty log as proof that start-up never reached the
        // graphics layer.
        graphics_.Log().Clear();
        ScreenWidth = 640;
        ScreenHeight = 480;
        ScreenBitDepth = 32;
        // Needed for every test, because the mouse test ends with this global set to false.
        Windowed = true;
        settings_ = std::make_unique<EngineSettings>((dir_.Path() / "Engine.ini").string());
        theSettings = settings_.get();
    }
    void TearDown() override {
        // The frame must go while theSettings still points to live settings; settings_ itself is
        // destroyed later, with the fixture.
        frame_.reset();
        theSettings = nullptr;
    }

    void WriteArchive() { dir_.Write("Resources.dat", fixtures::WriteArchive({})); }
    CMainFrame& Frame() {
        // Made on demand, so that after frame_.reset() the next call gives a fresh frame on the
        // same window and fakes. A test that never calls StartUp still gets a constructed frame.
        if (!frame_)
            frame_ = std::make_unique<CMainFrame>(window_,
                                                  RunServices{graphics_, input_, sound_, clock_});
        return *frame_;
    }
    bool StartUp() {
        // Start-up asks for Resources.dat by its bare name, so it has to run with the temporary
        // folder as the current directory. The guard lasts until the return value has been
        // computed.
        fixtures::CurrentDirectory here(dir_.Path());
        return Frame().StartUp();
    }
    // Joins each box as "caption: text". Comparing the whole list with one expected string then
    // checks the wording and also that no second box appeared.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> boxes;
        for (const FakeMessageBox& m : window_.MessageBoxes())
            boxes.push_back(m.caption + ": " + m.text);
        return boxes;
    }
    static bool NothingLeft() {
        return !theArchive && !theRenderDevice && !theInputDevices && !theSoundDevice && !theWorld;
    }
    void ExpectEverythingReleased() {
        EXPECT_TRUE(NothingLeft());
        EXPECT_EQ(graphics_.LiveObjects(), 0);
        EXPECT_EQ(input_.LiveObjects(), 0);
        EXPECT_EQ(sound_.LiveObjects(), 0);
        // A joinable handle would mean that the loop thread was started and not yet joined, so
        // this holds both after a full run and after a start-up that failed early.
        EXPECT_FALSE(LoopThreadHandle.joinable());
    }

    // Members are destroyed in reverse order of declaration. frame_ stays last because it was
    // built with references to the window, the fakes and the clock, and must not outlive them.
    TempDir dir_;
    FakeGraphicsSystem graphics_;
    FakeInputSystem input_;
    FakeSoundSystem sound_;
    SteppedTickClock clock_;
    FakeWindow window_{640, 480};
    std::unique_ptr<EngineSettings> settings_;
    std::unique_ptr<CMainFrame> frame_;
};

struct ArchiveCase {
    const char* name;
    // When false, no file is written and bytes is ignored. That differs from the Empty case, which
    // writes a file of zero bytes.
    bool present;
    Bytes bytes;
};

class BadArchive : public MainFrameTest, public ::testing::WithParamInterface<ArchiveCase> {};

// One message, one close request, no device created; the close releases the archive object.
TEST_P(BadArchive, StopsTheStartUpBeforeAnyDevice) {
    if (GetParam().present)
        dir_.Write("Resources.dat", GetParam().bytes);
    EXPECT_FALSE(StartUp());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"ERROR: Couldn't open Resources.dat"});
    // Here the frame asks for the close itself, unlike a render device failure, where the count
    // stays 0.
    EXPECT_EQ(window_.CloseRequests(), 1);
    // The frame is registered as theMainFrame even though its start-up failed.
    EXPECT_EQ(theMainFrame, &Frame());
    EXPECT_EQ(theRenderDevice, nullptr);
    EXPECT_EQ(theInputDevices, nullptr);
    EXPECT_EQ(theSoundDevice, nullptr);
    EXPECT_EQ(theWorld, nullptr);
    EXPECT_TRUE(graphics_.Log().Lines().empty());
    EXPECT_TRUE(input_.Log().Lines().empty());
    EXPECT_TRUE(sound_.Log().Lines().empty());
    Frame().OnClose();
    ExpectEverythingReleased();
}

// Builds a valid archive with one small entry, then overwrites the 32-bit value at offset 18,
// right behind the 18-byte header, with 1000. The file is well formed up to there but promises far
// more than its few bytes can hold.
Bytes CountBeyondTheFile() {
    Bytes b = fixtures::WriteArchive({{"a.bmp", fixtures::Text("xy")}});
    fixtures::PutU32(b, 18, 1000);
    return b;
}

// The last argument turns each case's name into the test's suffix, such as Missing, so the names
// must be unique and hold only characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadArchive,
    ::testing::Values(ArchiveCase{"Missing", false, {}}, ArchiveCase{"Empty", true, {}},
                      ArchiveCase{"CutInItsHeader", true, fixtures::Text("TESSALINE")},
                      ArchiveCase{"CountBeyondTheFile", true, CountBeyondTheFile()}),
    [](const ::testing::TestParamInfo<ArchiveCase>& p) { return std::string(p.param.name); });

TEST_F(MainFrameTest, StartsEveryDeviceAndTheWorld) {
    WriteArchive();
    ASSERT_TRUE(StartUp());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(window_.CloseRequests(), 0);
    // An ASSERT, since the lines below dereference these pointers. The test does not call OnClose,
    // so the run is still going when TearDown deletes the frame.
    ASSERT_TRUE(theArchive && theRenderDevice && theInputDevices && theSoundDevice && theWorld);
    EXPECT_TRUE(theArchive->loaded);
    EXPECT_EQ(theRenderDevice->textureDirectory, "Data/Textures/");
    EXPECT_EQ(theRenderDevice->width, 640);  // the loop thread owns the surfaces now
    EXPECT_TRUE(theWorld->running);
    EXPECT_TRUE(theWorld->active);
    EXPECT_NE(theWorld->scene, nullptr);
    EXPECT_TRUE(LoopThreadHandle.joinable());
    EXPECT_NE(theSoundDevice->primaryBuffer, nullptr);
}

// A run that ends before its scene is built leaves the molecule read for it unused: its close
// deletes it. The frame's deletion, which may come after the next run was prepared, does not.
TEST_F(MainFrameTest, TheCloseOfARunThatNeverBuiltItsSceneDropsItsMoleculeOnce) {
    // Puts a one-atom molecule into the cache under a path whose file is then deleted. With the
    // file gone, a non-null GetMolecule can only be the seeded object and not a second reading of
    // the file.
    const auto readAndRemove = [this](const std::string& name) {
        const std::string path = dir_.Write(
            name, "ATOM      1  CA  ALA A   1       1.000   2.000   3.000  1.00  0.00\n");
        auto molecule = std::make_unique<CMolecule>();
        EXPECT_TRUE(molecule->ReadPdb(path));
        std::filesystem::remove(path);
        // Ownership moves to the cache here; the local pointer is empty afterwards.
        SeedMolecule(path, std::move(molecule));
        return path;
    };
    const std::string first = readAndRemove("first.pdb");
    EXPECT_FALSE(StartUp());  // no archive
    Frame().OnClose();
    EXPECT_EQ(GetMolecule(first), nullptr);
    FreeMolecules();
    const std::string next = readAndRemove("next.pdb");
    // The frame was already closed above, before next.pdb was seeded. Its deletion must not repeat
    // the close's clean-up, or the molecule prepared for the next run would vanish.
    frame_.reset();
    EXPECT_NE(GetMolecule(next), nullptr);
    FreeMolecules();
}

TEST_F(MainFrameTest, TheMouseIsSharedInAWindowAndExclusiveInFullScreen) {
    WriteArchive();
    for (const bool windowed : {true, false}) {
        SCOPED_TRACE(windowed ? "window" : "full screen");
        // Set before StartUp, which picks the mouse's cooperative level from it. The keyboard's
        // level is the same in both passes.
        Windowed = windowed;
        ASSERT_TRUE(StartUp());
        ASSERT_NE(input_.Device("mouse"), nullptr);
        EXPECT_EQ(input_.Device("keyboard")->CooperativeLevel(),
                  DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
        EXPECT_EQ(
            input_.Device("mouse")->CooperativeLevel(),
            windowed ? DISCL_NONEXCLUSIVE | DISCL_FOREGROUND : DISCL_EXCLUSIVE | DISCL_FOREGROUND);
        Frame().OnClose();
        // Drops the closed frame, so that the second pass starts from a new one.
        frame_.reset();
    }
}

TEST_F(MainFrameTest, ARenderDeviceFailureLeavesTheRestUncreated) {
    WriteArchive();
    graphics_.Log().FailCall("DirectDrawCreateEx", DDERR_GENERIC);
    EXPECT_FALSE(StartUp());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"ERROR: DirectDraw Init FAILED"});
    // The caller posts the close for this one, as the launcher does.
    EXPECT_EQ(window_.CloseRequests(), 0);
    // The device object exists although its initialisation failed, so OnClose still has it to
    // release. Input, sound and world come later in the order and stay null.
    EXPECT_NE(theRenderDevice, nullptr);
    EXPECT_EQ(theInputDevices, nullptr);
    EXPECT_EQ(theSoundDevice, nullptr);
    EXPECT_EQ(theWorld, nullptr);
    Frame().OnClose();
    ExpectEverythingReleased();
}

TEST_F(MainFrameTest, AnInputFailureLeavesSoundAndWorldUncreated) {
    WriteArchive();
    input_.Log().FailCall("DirectInputCreate", DIERR_GENERIC);
    EXPECT_FALSE(StartUp());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"ERROR: DirectInput Init FAILED"});
    EXPECT_NE(theRenderDevice, nullptr);
    // As with the render device, the failed input object stays in place until the close.
    EXPECT_NE(theInputDevices, nullptr);
    EXPECT_EQ(theSoundDevice, nullptr);
    EXPECT_EQ(theWorld, nullptr);
    Frame().OnClose();
    ExpectEverythingReleased();
}

TEST_F(MainFrameTest, NoSoundDeviceIsNoFailure) {
    WriteArchive();
    sound_.noDevice = true;
    EXPECT_TRUE(StartUp());
    EXPECT_TRUE(Boxes().empty());
    ASSERT_NE(theSoundDevice, nullptr);
    // The sound device object is still created, with a null directSound. Code that uses
    // theSoundDevice must therefore check that member and not just the global pointer.
    EXPECT_EQ(theSoundDevice->directSound, nullptr);
    ASSERT_NE(theWorld, nullptr);
    EXPECT_TRUE(theWorld->running);
    Frame().OnClose();
    ExpectEverythingReleased();
}

// Escape, Quit and the close box all end in OnClose; a second close finds nothing to do.
TEST_F(MainFrameTest, CloseReleasesTheWholeRunOnceAndAgainIsHarmless) {
    WriteArchive();
    ASSERT_TRUE(StartUp());
    // OnAppExit only posts a request to the window. The fake window does not deliver it, so the
    // test calls OnClose itself.
    Frame().OnAppExit();
    EXPECT_EQ(window_.CloseRequests(), 1);
    Frame().OnClose();
    ExpectEverythingReleased();
    EXPECT_TRUE(Frame().IsClosed());
    Frame().OnClose();
    ExpectEverythingReleased();
    // The events of a window being closed find no run to suspend or resume.
    Frame().OnActivate(true);
    // theWorld and theInputDevices are null by now, so these handlers must check before they
    // resume or acquire anything.
    Frame().OnLButtonDown();
    Frame().OnSetFocus();
    EXPECT_TRUE(NothingLeft());
}

TEST_F(MainFrameTest, ClosingAFrameThatNeverStartedIsHarmless) {
    Frame().OnClose();
    EXPECT_TRUE(NothingLeft());
}

struct EventCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*event)(CMainFrame&);
    bool startActive;  // the world's state before the event
    bool active;       // after it
    int acquires;      // keyboard acquisitions it makes
};

class WindowEvents : public MainFrameTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(WindowEvents, SuspendOrResumeTheWorld) {
    WriteArchive();
    ASSERT_TRUE(StartUp());
    // Start-up leaves the world active, so the resume cases need it suspended by hand first.
    theWorld->active = GetParam().startActive;
    // Start-up may have acquired the keyboard already, so only the difference made by the event is
    // compared.
    const int before = input_.Log().Count("keyboard.Acquire");
    GetParam().event(Frame());
    EXPECT_EQ(theWorld->active, GetParam().active);
    EXPECT_EQ(input_.Log().Count("keyboard.Acquire") - before, GetParam().acquires);
}

// Two rows are easy to break. ActivatedWhileRunning acquires once more although the world was
// already active, and FocusOnly acquires the keyboard but leaves the world suspended. Rows that
// suspend acquire nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowEvents,
    ::testing::Values(
        EventCase{"Deactivated", [](CMainFrame& f) { f.OnActivate(false); }, true, false, 0},
        EventCase{"Activated", [](CMainFrame& f) { f.OnActivate(true); }, false, true, 1},
        EventCase{"ActivatedWhileRunning", [](CMainFrame& f) { f.OnActivate(true); }, true, true,
                  1},
        EventCase{"MenuOpened", [](CMainFrame& f) { f.OnEnterMenuLoop(); }, true, false, 0},
        EventCase{"MenuClosed", [](CMainFrame& f) { f.OnExitMenuLoop(); }, false, true, 1},
        EventCase{"LeftClick", [](CMainFrame& f) { f.OnLButtonDown(); }, false, true, 1},
        EventCase{"FocusOnly", [](CMainFrame& f) { f.OnSetFocus(); }, false, false, 1},
        EventCase{"Suspend", [](CMainFrame& f) { f.SetSuspended(true); }, true, false, 0},
        EventCase{"Resume", [](CMainFrame& f) { f.SetSuspended(false); }, false, true, 1}),
    [](const ::testing::TestParamInfo<EventCase>& p) { return std::string(p.param.name); });

TEST_F(MainFrameTest, SeveralActivationsReacquireEachTime) {
    WriteArchive();
    ASSERT_TRUE(StartUp());
    const int before = input_.Log().Count("mouse.Acquire");
    for (int i = 0; i < 3; ++i) {
        Frame().OnActivate(false);
        Frame().OnActivate(true);
    }
    // Three rounds of off and on must add exactly 3: one for each activation and none for a
    // deactivation. This counts the mouse, while the table above counts the keyboard.
    EXPECT_EQ(input_.Log().Count("mouse.Acquire") - before, 3);
    EXPECT_TRUE(theWorld->active);
}

}  // namespace
