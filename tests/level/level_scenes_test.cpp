// The five level scenes carry what the level code expects of them: the
// references, the drag area under the lower screen, the crowd beneath the
// level manager, the watcher's gun, a finish line across the whole road,
// and the track's pools.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "content/level_scenes.h"
#include "content/world_content.h"
#include "level/glass.h"
#include "level/goal.h"
#include "platform/physics.h"
#include "support/level_rig.h"
#include "world/pickup_generator.h"
#include "world/world_generator.h"

using namespace Ornel::Core;
using Testing::LevelRig;

namespace {

class LevelScene : public ::testing::TestWithParam<int> { };

TEST_P(LevelScene, IsWiredForPlay)
{
    const int index = GetParam();
    const Ornel::Content::LevelDesign& design = Ornel::Content::LevelDesignFor(index);
    std::vector<Platform::Vec3> built; // contestants' positions as built
    LevelRig rig({{"CurrentLevelKey", index}}, 1, [&](LevelManager& l) {
        for (Npc* npc : l.GetObject().GetComponentsInChildren<Npc>()) {
            built.push_back(npc->GetTransform().Position());
        }
    });
    ASSERT_TRUE(rig.settled);
    ASSERT_EQ(rig.game.ActiveScene(), "Level " + std::to_string(index));
    LevelManager& level = rig.Level();
    Platform::Engine& engine = rig.Engine();

    // References
    ASSERT_NE(level.playerController.Get(), nullptr);
    ASSERT_NE(level.enemy.Get(), nullptr);
    EXPECT_NE(level.alarmAudioSource.Get(), nullptr);
    EXPECT_NE(level.alarmVolume.Get(), nullptr);
    EXPECT_EQ(level.playerController.Get(), &rig.Player());
    EXPECT_EQ(rig.Player().GetObject().Tag(), "Player");
    EXPECT_EQ(rig.Player().GetTransform().Position(), Platform::Vec3(0.f)) << "where its target starts";

    // The drag area takes a press anywhere on the lower screen.
    Platform::Object* area = Platform::Ui::FindByName(engine, Ornel::Content::DragAreaName);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetComponent<DragArea>(), rig.Player().dragArea.Get());
    const int w = engine.GetInput().ScreenWidth();
    const int h = engine.GetInput().ScreenHeight();
    for (const Platform::Vec2 p :
        {Platform::Vec2(5.f, 5.f), Platform::Vec2(w - 5.f, h * 0.5f), Platform::Vec2(w * 0.5f, h * 0.3f)}) {
        EXPECT_EQ(engine.Pointers().Raycast(engine, p), area) << p.x << "," << p.y;
    }

    // The crowd beneath the level manager, on the design's start grid.
    const std::vector<Npc*> npcs = level.Npcs();
    EXPECT_EQ(static_cast<int>(npcs.size()), design.crowd);
    for (Npc* npc : npcs) {
        EXPECT_EQ(npc->GetObject().Tag(), "Character");
        EXPECT_NE(npc->GetObject().GetComponent<Platform::SphereCollider>(), nullptr);
        EXPECT_NE(npc->characterBody.Get(), nullptr);
        EXPECT_NE(npc->animator.Get(), nullptr);
    }
    EXPECT_EQ(built, Ornel::Content::ContestantStarts(design, design.crowd));

    // The watcher at the head of the track, facing the runners, with its gun.
    Enemy& watcher = rig.Watcher();
    EXPECT_GT(watcher.GetTransform().Position().z, 10.f);
    EXPECT_EQ(watcher.GetObject().Tag(), "Character");
    EXPECT_NE(watcher.firePoint.Get(), nullptr);
    EXPECT_TRUE(static_cast<bool>(watcher.projectile));
    EXPECT_NE(watcher.filImage.Get(), nullptr);

    // The finish line spans the whole road, contestants' weave included.
    Goal* goal = level.GoalInstance();
    ASSERT_NE(goal, nullptr);
    auto* box = goal->GetObject().GetComponent<Platform::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_GT(box->size.x * 0.5f, rig.Player().roadWidth);
    EXPECT_GT(box->size.x * 0.5f, design.npcRoadWidth + 1.f);
    EXPECT_EQ(goal->reachGoalParticleSystems.size(), 2u);

    EXPECT_NE(engine.FindObjectOfType<Ornel::World::GlassArea>(), nullptr);
    auto* world = engine.FindObjectOfType<Ornel::World::WorldGenerator>();
    auto* bills = engine.FindObjectOfType<Ornel::World::PickupGenerator>();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(bills, nullptr);
    EXPECT_EQ(world->player.Get(), &rig.Player().GetTransform());
    EXPECT_EQ(bills->target.Get(), &rig.Player().GetTransform());
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelScene, ::testing::Values(1, 2, 3, 4, 5));

TEST(LevelScenes, DifferInCrowdAndPace)
{
    std::set<int> crowds;
    std::set<std::pair<float, float>> paces;
    for (int i = 1; i <= 5; ++i) {
        const Ornel::Content::LevelDesign& d = Ornel::Content::LevelDesignFor(i);
        crowds.insert(d.crowd);
        paces.insert({d.moveDuration.x, d.moveDuration.y});
    }
    EXPECT_EQ(crowds.size(), 5u);
    EXPECT_GE(paces.size(), 4u);
}

TEST(LevelScenes, AStressCrowdIsPlacedOnTheSameGridBehindTheLine)
{
    {
        // Where they stand as built, before the idle drift of the first frames.
        std::vector<Platform::Vec3> built;
        LevelRig rig({}, 1,
            [&](LevelManager& level) {
                for (Npc* npc : level.GetObject().GetComponentsInChildren<Npc>()) {
                    built.push_back(npc->GetTransform().Position());
                }
            },
            {80});
        ASSERT_TRUE(rig.settled);
        EXPECT_EQ(rig.Level().Npcs().size(), 80u);
        EXPECT_EQ(built, Ornel::Content::ContestantStarts(Ornel::Content::LevelDesignFor(1), 80));
        std::set<std::pair<int, int>> spots;
        for (const Platform::Vec3& p : built) {
            EXPECT_LE(p.z, 0.f) << "behind the line";
            EXPECT_FALSE(std::fabs(p.x) < 1.f && std::fabs(p.z) < 1.f) << "the player's spot";
            spots.insert(
                {static_cast<int>(std::lround(p.x * 10.f)), static_cast<int>(std::lround(p.z * 10.f))});
        }
        EXPECT_EQ(spots.size(), built.size());
        EXPECT_EQ(rig.Level().Npcs().back()->PlayerNumber(), 20 + 79);
    }
}

} // namespace
