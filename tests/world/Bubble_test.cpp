// A bubble's life: it moves in each of its 201 updates and asks to be removed in the last.
#include <gtest/gtest.h>

#include "tests/world/WorldTestRig.h"
#include "world/Bubble.h"
#include "world/Scene.h"

namespace {

TEST(Bubble, RisesInAll201UpdatesAndIsDoneAfterTheLast) {
    // Start at the origin in x and y, so each coordinate checked below is simply the sum of the
    // velocity over the updates made.
    CBubble bubble(nullptr, Vec3{0.0f, 0.0f, 580.0f}, Vec3{0.005f, 0.005f, 0.005f},
                   Vec3{0.0f, 0.1f, 0.0f});
    // Adding 0.1f two hundred times gathers rounding error, so the height is compared with a
    // tolerance, while x and z have no velocity and must stay exact.
    for (int i = 1; i <= 200; ++i) ASSERT_TRUE(bubble.Update()) << i;
    EXPECT_NEAR(bubble.position.y, 20.0f, 1e-3f);
    EXPECT_FALSE(bubble.Update());
    EXPECT_EQ(bubble.age, 201);
    EXPECT_NEAR(bubble.position.y, 20.1f, 1e-3f);
    EXPECT_EQ(bubble.position.x, 0.0f);
    EXPECT_EQ(bubble.position.z, 580.0f);
}

class BubbleInScene : public worldtest::WorldTestRig {};

TEST_F(BubbleInScene, TheSceneRemovesItInTheTickOfIts201stUpdateAndPauseKeepsItWhereItIs) {
    CScene scene;
    const int index = AddSceneObject(
        new CBubble(nullptr, Vec3{}, Vec3{1.0f, 1.0f, 1.0f}, Vec3{0.5f, 0.0f, 0.0f}));
    // One hundred steps of 0.5 give exactly 50, as 0.5 has no rounding error in binary, so plain
    // equality holds here.
    for (int i = 0; i < 100; ++i) scene.Tick();
    auto* bubble = dynamic_cast<CBubble*>(SceneObjects[index]);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->position.x, 50.0f);
    scene.paused = true;
    // These 500 ticks are more than a whole life of 201 updates: if paused ticks aged the bubble,
    // its entry would already be empty.
    for (int i = 0; i < 500; ++i) scene.Tick();
    EXPECT_EQ(SceneObjects[index], bubble);
    EXPECT_EQ(bubble->position.x, 50.0f);
    scene.paused = false;
    for (int i = 0; i < 100; ++i) scene.Tick();
    ASSERT_EQ(SceneObjects[index], bubble);
    // Ticks 1 to 100 and 101 to 200 keep the bubble; this one is its 201st unpaused tick. From
    // here on only the list entry is examined, not the old pointer.
    scene.Tick();
    EXPECT_EQ(SceneObjects[index], nullptr);
}

}  // namespace
