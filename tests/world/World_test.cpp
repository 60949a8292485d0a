// The world's loop against the stepped clock: how many ticks a pass runs, the frame-rate
// window, suspension, start and stop, the drawing context's way between the threads, and the
// frame's texts and presentation against the recording display fake.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/fake/FakeGraphicsContext.h"
#include "platform/fake/SteppedTickClock.h"
#include "tests/world/WorldTestRig.h"
#include "world/BitmapFont.h"
#include "world/FramePictures.h"
#include "world/HudLayout.h"
#include "world/Scene.h"

namespace {

using worldtest::CountingObject;

class WorldLoop : public worldtest::WorldTestRig {
protected:
    // A world with an empty scene holding one counting object, its loop state as StartLoop
    // leaves it, stepped by hand through RunPass.
    CWorld& SteppedWorld() {
        world_ = std::make_unique<CWorld>(&window_, clock_);
        world_->scene = new CScene;
        counter_ = new CountingObject;
        AddSceneObject(counter_);
        LastTickTime = FpsWindowStart = FrameCounter = FramesPerSecond = 0;
        world_->active = true;
        world_->running = true;
        return *world_;
    }
    void TearDown() override {
        world_.reset();
        WorldTestRig::TearDown();
    }

    SteppedTickClock clock_{5000};
    std::unique_ptr<CWorld> world_;
    CountingObject* counter_ = nullptr;  // owned by the scene
};

struct ElapsedCase {
    const char* name;
    uint32_t elapsed;
    int ticks;
    uint32_t advance;  // of LastTickTime
};

class WorldElapsed : public WorldLoop, public ::testing::WithParamInterface<ElapsedCase> {};

TEST_P(WorldElapsed, RunsWholeTicksThenOneFrame) {
    const ElapsedCase& c = GetParam();
    CWorld& world = SteppedWorld();
    ASSERT_TRUE(world.RunPass());  // the first pass starts the clock: no tick
    EXPECT_EQ(LastTickTime, 5000u);
    EXPECT_EQ(counter_->updates, 0);
    clock_.Advance(c.elapsed);
    ASSERT_TRUE(world.RunPass());
    EXPECT_EQ(counter_->updates, c.ticks);
    EXPECT_EQ(LastTickTime, 5000u + c.advance);
    EXPECT_EQ(FrameCounter, 2u);  // one frame per pass, with or without a tick
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorldElapsed,
    ::testing::Values(ElapsedCase{"ms19", 19, 0, 0}, ElapsedCase{"ms20", 20, 1, 20},
                      ElapsedCase{"ms59", 59, 2, 40}, ElapsedCase{"ms1000", 1000, 50, 1000}),
    [](const ::testing::TestParamInfo<ElapsedCase>& c) { return std::string(c.param.name); });

TEST_F(WorldLoop, TheRemainderCarriesOverToTheNextPass) {
    CWorld& world = SteppedWorld();
    world.RunPass();
    clock_.Advance(59);
    world.RunPass();
    EXPECT_EQ(counter_->updates, 2);
    clock_.Advance(1);  // 19 ms left over plus 1
    world.RunPass();
    EXPECT_EQ(counter_->updates, 3);
    EXPECT_EQ(LastTickTime, 5060u);
}

TEST_F(WorldLoop, AHeldUpLoopRunsAllItsTicksBeforeTheNextFrame) {
    CWorld& world = SteppedWorld();
    world.RunPass();
    clock_.Advance(1000);
    world.RunPass();
    ASSERT_EQ(counter_->updates, 50);
    // Every tick of the catch-up ran before the pass's one frame.
    for (uint32_t frames : counter_->framesAtUpdate) EXPECT_EQ(frames, 1u);
    EXPECT_EQ(FrameCounter, 2u);
}

TEST_F(WorldLoop, TheFrameRateWindowClosesAfterMoreThan1000Ms) {
    CWorld& world = SteppedWorld();
    clock_.Set(1000);
    world.RunPass();
    EXPECT_EQ(FpsWindowStart, 1000u);
    clock_.Set(1500);
    world.RunPass();
    clock_.Set(2000);  // exactly 1000 ms: the window stays open
    world.RunPass();
    EXPECT_EQ(FramesPerSecond, 0u);
    EXPECT_EQ(FrameCounter, 3u);
    clock_.Set(2001);
    world.RunPass();
    EXPECT_EQ(FramesPerSecond, 4u);  // the frames of the window, not divided by its length
    EXPECT_EQ(FrameCounter, 0u);
    EXPECT_EQ(FpsWindowStart, 2001u);
}

TEST_F(WorldLoop, ASuspendedWorldRunsNoCatchUpTicks) {
    CWorld& world = SteppedWorld();
    clock_.Set(1000);
    world.RunPass();
    world.active = false;
    EXPECT_FALSE(world.RunPass());
    EXPECT_EQ(LastTickTime, 0u);
    clock_.Advance(10000);
    EXPECT_FALSE(world.RunPass());
    EXPECT_EQ(FrameCounter, 1u);  // nothing is drawn while suspended
    world.active = true;
    EXPECT_TRUE(world.RunPass());
    EXPECT_EQ(counter_->updates, 0);
    EXPECT_EQ(LastTickTime, 11000u);
    // The frame-rate window was not restarted: its two frames spread over ten seconds.
    EXPECT_EQ(FramesPerSecond, 2u);
    clock_.Advance(20);
    world.RunPass();
    EXPECT_EQ(counter_->updates, 1);
}

TEST_F(WorldLoop, StopWithoutStartReturnsAtOnceAndTwiceIsHarmless) {
    CWorld world(&window_, clock_);
    EXPECT_FALSE(world.StopLoop());  // no thread to wait for
    world.Stop();
    world.Stop();
    EXPECT_EQ(world.scene, nullptr);
    EXPECT_FALSE(world.running);
}

TEST_F(WorldLoop, ConstructionReloadsTheSettingsFile) {
    settings_->BACK_COLOR = 0x123456;  // not in the file
    CWorld world(&window_, clock_);
    EXPECT_NE(settings_->BACK_COLOR, 0x123456u);
}

// The real thread: it ticks while the clock moves, and Stop ends it before tearing down.
TEST_F(WorldLoop, TheLoopThreadTicksUntilStopped) {
    CWorld world(&window_, clock_);
    theWorld = &world;
    ASSERT_TRUE(world.Start());
    EXPECT_TRUE(LoopThreadHandle.joinable());
    EXPECT_FALSE(ShowFps);
    auto* counter = new CountingObject;
    {
        std::lock_guard<std::mutex> lock(WorldLock);
        AddSceneObject(counter);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int updates = 0;
    while (updates < 5 && std::chrono::steady_clock::now() < deadline) {
        clock_.Advance(20);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard<std::mutex> lock(WorldLock);
        updates = counter->updates;
    }
    EXPECT_GE(updates, 5);
    world.Stop();
    EXPECT_FALSE(LoopThreadHandle.joinable());
    EXPECT_EQ(world.scene, nullptr);
    EXPECT_EQ(SceneObjects[0], nullptr);  // torn down with the scene
    world.Stop();
}

TEST_F(WorldLoop, ARunWithoutTheThreadIsSteppedByItsCaller) {
    StartDevice();
    CWorld world(&window_, clock_);
    theWorld = &world;
    ASSERT_TRUE(world.Start(false));
    EXPECT_FALSE(LoopThreadHandle.joinable());
    ASSERT_NE(world.scene, nullptr);
    auto* counter = new CountingObject;
    AddSceneObject(counter);
    world.Tick();
    world.Tick();
    world.RenderFrame();
    EXPECT_EQ(counter->updates, 2);
    EXPECT_EQ(counter->draws, 1);
    EXPECT_EQ(world.FramesDrawn(), 1u);
    world.Stop();
    EXPECT_EQ(world.scene, nullptr);
}

TEST_F(WorldLoop, ASuspendedLoopThreadStillStops) {
    CWorld world(&window_, clock_);
    ASSERT_TRUE(world.StartLoop());
    world.active = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(world.StopLoop());
    EXPECT_FALSE(LoopThreadHandle.joinable());
}

TEST_F(WorldLoop, TheDrawingContextGoesToTheLoopThreadAndBack) {
    FakeGraphicsContext context;
    fake_.graphicsContext = &context;
    StartDevice();
    CWorld world(&window_, clock_);
    ASSERT_TRUE(world.StartLoop());
    ASSERT_TRUE(world.StopLoop());
    const std::vector<FakeContextCall> calls = context.Calls();
    ASSERT_EQ(calls.size(), 4u);
    const std::thread::id here = std::this_thread::get_id();
    EXPECT_EQ(calls[0].method, "Detach");
    EXPECT_EQ(calls[0].thread, here);
    EXPECT_EQ(calls[1].method, "Attach");
    EXPECT_NE(calls[1].thread, here);
    EXPECT_EQ(calls[2].method, "Detach");
    EXPECT_EQ(calls[2].thread, calls[1].thread);
    EXPECT_EQ(calls[3].method, "Attach");
    EXPECT_EQ(calls[3].thread, here);
}

TEST_F(WorldLoop, WithoutAContextThereIsNothingToHand) {
    StartDevice();
    CWorld world(&window_, clock_);
    ASSERT_TRUE(world.StartLoop());
    EXPECT_TRUE(world.StopLoop());
    EXPECT_EQ(fake_.Log().Count("QueryInterface"), 1);
}

// ---- the frame -------------------------------------------------------------------------------

TEST_F(WorldLoop, AWindowedFrameIsStretchedIntoTheClientArea) {
    StartDevice(true);
    CWorld& world = SteppedWorld();
    world.RenderFrame();
    const std::vector<std::string> presents = fake_.Log().LinesOf({"Blt", "Flip"});
    ASSERT_EQ(presents.size(), 1u);
    EXPECT_NE(presents[0].find("{100,50,740,530}, backbuffer, {0,0,640,480}"), std::string::npos)
        << presents[0];
}

TEST_F(WorldLoop, AFullScreenFrameFlips) {
    StartDevice(false);
    CWorld& world = SteppedWorld();
    world.RenderFrame();
    EXPECT_EQ(fake_.Log().Count("Flip"), 1);
    EXPECT_EQ(fake_.Log().Count("Blt"), 0);
}

TEST_F(WorldLoop, TheFrameRateTextShowsTheLastCompletedWindow) {
    StartDevice();
    CWorld& world = SteppedWorld();
    world.charsetImage = MakeFont();
    ShowFps = true;
    clock_.Set(1000);
    world.RunPass();
    std::vector<worldtest::Glyph> glyphs = BackBufferGlyphs();
    EXPECT_EQ(worldtest::Spelled(glyphs), "FPS: 0");  // the first window is still open
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs[0].x, 0);
    EXPECT_EQ(glyphs[0].y, 471);
    clock_.Set(1500);
    world.RunPass();
    clock_.Set(2001);
    world.RunPass();  // closes the window of three frames
    fake_.Log().Clear();
    world.RunPass();
    EXPECT_EQ(worldtest::Spelled(BackBufferGlyphs()), "FPS: 3");
    ShowFps = false;
    fake_.Log().Clear();
    world.RunPass();
    EXPECT_TRUE(BackBufferGlyphs().empty());
}

TEST_F(WorldLoop, TheFrameDrawsTheSceneThenItsTextThenPresents) {
    StartDevice();
    CWorld& world = SteppedWorld();
    world.charsetImage = MakeFont();
    ShowFps = true;
    world.RenderFrame();
    const std::vector<std::string> order = fake_.Log().LinesOf({"Clear", "EndScene", "Blt"});
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].rfind("Clear", 0), 0u);
    EXPECT_EQ(order[1].rfind("EndScene", 0), 0u);
    EXPECT_EQ(order[2].rfind("Blt", 0), 0u);
    EXPECT_EQ(counter_->draws, 1);
    EXPECT_EQ(counter_->blendedDraws, 1);
}

// Keeps what the world hands over, and notes which glyphs the back buffer had by then.
class KeptPictures : public IFramePictures {
public:
    explicit KeptPictures(const FakeCallLog& log) : log_(log) { theFramePictures = this; }
    ~KeptPictures() override { theFramePictures = nullptr; }
    void Take(SurfacePicture picture) override {
        pictures.push_back(std::move(picture));
        glyphsAtTake.push_back(worldtest::GlyphsOn(log_, "backbuffer"));
    }
    std::string HeadUpLine() override { return line; }

    std::vector<SurfacePicture> pictures;
    std::vector<std::vector<worldtest::Glyph>> glyphsAtTake;
    std::string line;

private:
    const FakeCallLog& log_;
};

std::string SpelledAtY(const std::vector<worldtest::Glyph>& glyphs, int y) {
    std::vector<worldtest::Glyph> row;
    for (const worldtest::Glyph& g : glyphs)
        if (g.y == y)
            row.push_back(g);
    return worldtest::Spelled(row);
}

TEST_F(WorldLoop, F12HandsOverTheNextFrameOnceAndItsReportIsDrawnAfterThePicture) {
    StartDevice();
    StartInput();
    CWorld& world = SteppedWorld();
    world.charsetImage = MakeFont();
    KeptPictures kept(fake_.Log());
    kept.line = "Picture saved to here.png";
    const int reportY = PictureReportPosition(ScreenHeight).y;

    Keys({DIK_F12}, true);
    world.Tick();
    world.Tick();  // held: still one picture
    world.RenderFrame();
    world.RenderFrame();
    ASSERT_EQ(kept.pictures.size(), 1u);
    EXPECT_EQ(kept.pictures[0].width, ScreenWidth);
    EXPECT_EQ(kept.pictures[0].height, ScreenHeight);
    EXPECT_EQ(kept.pictures[0].pixels.size(), size_t(ScreenWidth) * size_t(ScreenHeight));
    // The report was on the screen, but not yet when the picture was read.
    EXPECT_EQ(SpelledAtY(kept.glyphsAtTake[0], reportY), "");
    // The font has capitals only.
    EXPECT_EQ(SpelledAtY(BackBufferGlyphs(), reportY).rfind("PICTURE SAVED TO HERE.PNG", 0), 0u);

    Keys({DIK_F12}, false);
    world.Tick();
    Keys({DIK_F12}, true);
    world.Tick();
    world.RenderFrame();
    EXPECT_EQ(kept.pictures.size(), 2u);
}

// A report wider than the screen (a long home folder) loses the middle of its path, never the
// reason at its end.
TEST_F(WorldLoop, AReportWiderThanTheScreenKeepsItsBeginningAndItsReason) {
    StartDevice();
    StartInput();
    CWorld& world = SteppedWorld();
    world.charsetImage = MakeFont();
    KeptPictures kept(fake_.Log());
    const size_t fits = size_t(ScreenWidth) / kGlyphWidth;
    kept.line = "Picture not saved: cannot write " + std::string(fits, 'X') +
                "/1tii-2026-12-19-012226.png: Permission denied";
    world.RenderFrame();
    const std::string shown = SpelledAtY(BackBufferGlyphs(), PictureReportPosition(ScreenHeight).y);
    EXPECT_EQ(shown.size(), fits) << shown;
    EXPECT_EQ(shown.rfind("PICTURE NOT SAVED: ", 0), 0u) << shown;
    const std::string end = "/1TII-2026-12-19-012226.PNG: PERMISSION DENIED";
    ASSERT_GE(shown.size(), end.size());
    EXPECT_EQ(shown.substr(shown.size() - end.size()), end) << shown;
    EXPECT_NE(shown.find("..."), std::string::npos) << shown;
}

TEST_F(WorldLoop, WithoutAKeeperF12TakesNothingAndNoPictureWaitsForLater) {
    StartDevice();
    StartInput();
    CWorld& world = SteppedWorld();
    Keys({DIK_F12}, true);
    world.Tick();
    world.RenderFrame();
    KeptPictures kept(fake_.Log());
    world.RenderFrame();
    EXPECT_TRUE(kept.pictures.empty());
}

}  // namespace
