// The track of a real level scene, played through the fixed-step loop by
// the careful bot: chunks and bills recycled ahead of the runner, one of
// each a frame at most, and collected bills shown again when they come round.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "backends/headless/bots.h"
#include "backends/headless/runner.h"
#include "content/scenes.h"
#include "level/level_manager.h"
#include "level/player_controller.h"
#include "platform/engine.h"
#include "world/pickup_generator.h"
#include "world/world_generator.h"

using namespace Platform;
using namespace Ornel;

namespace {

constexpr float kStep = 1.f / 60.f;

Transform& TransformOf(Transform& t)
{
    return t;
}
Transform& TransformOf(Component& c)
{
    return c.GetTransform();
}

struct LevelTrack : ::testing::Test {
    int singleBills = 0; // bills of one, as the level counted them
    Engine engine {Devices {}, 3};
    Backends::Trace trace;
    Backends::RunStats stats;
    Backends::Options options;
    Backends::RunContext context {engine, trace, stats, options};
    Backends::CarefulBot bot;
    Platform::Connection sceneHook; // hands the bot each level, as the runner does

    void Frame()
    {
        bot.BeforeFrame(context);
        engine.Frame(kStep);
    }
};

TEST_F(LevelTrack, ThePoolsFollowTheRunnerOneAFrameAndCollectedBillsComeBack)
{
    bot.handOverSeconds = 1e9f; // stay in the level after the win
    // Twenty levels won: the goal stands at 250, far past the first lay.
    engine.Prefs().SetInt("CurrentLevelContinuesKey", 20);
    Content::RegisterScenes(engine);
    sceneHook = engine.Scenes().sceneLoaded.Connect([this](Platform::Scene& scene, Platform::LoadSceneMode) {
        Backends::AttachSceneHooks(context, scene);
    });
    Backends::AttachFlowHooks(context);
    engine.Scenes().LoadScene(0);
    for (int f = 0; f < 600 && Core::LevelManager::Instance == nullptr; ++f) {
        Frame();
    }
    Core::LevelManager* level = Core::LevelManager::Instance;
    ASSERT_NE(level, nullptr);
    level->OnBill.Subscribe(
        [this](std::int32_t, std::int32_t amount) { singleBills += amount == 1 ? 1 : 0; });
    auto* pickups = engine.FindObjectOfType<World::PickupGenerator>();
    auto* world = engine.FindObjectOfType<World::WorldGenerator>();
    ASSERT_NE(pickups, nullptr);
    ASSERT_NE(world, nullptr);
    Transform& runner = level->playerController->GetTransform();

    struct Seen {
        Vec3 position;
        bool active;
    };
    auto look = [](const auto& pool) {
        std::vector<Seen> out;
        for (const auto& item : pool) {
            Transform& t = TransformOf(*item);
            out.push_back({t.Position(), t.GetObject().ActiveSelf()});
        }
        return out;
    };
    Frame(); // the level's first frame lays both pools
    std::vector<Seen> bills = look(pickups->pickups);
    std::vector<Seen> chunks = look(world->chunks);
    std::vector<float> placedZ;
    int collected = 0;
    int returned = 0;
    for (int f = 0; f < 60 * 120 && !level->playerController->HasWon(); ++f) {
        Frame();
        const std::vector<Seen> nowBills = look(pickups->pickups);
        const std::vector<Seen> nowChunks = look(world->chunks);
        int billsMoved = 0;
        int chunksMoved = 0;
        for (std::size_t i = 0; i < nowBills.size(); ++i) {
            if (nowBills[i].position != bills[i].position) {
                ++billsMoved;
                placedZ.push_back(nowBills[i].position.z);
                EXPECT_GT(nowBills[i].position.z, runner.Position().z) << "frame " << f;
                EXPECT_LE(std::fabs(nowBills[i].position.x), pickups->roadWidth + 1e-3f);
                EXPECT_TRUE(nowBills[i].active);
                returned += bills[i].active ? 0 : 1;
            } else if (bills[i].active && !nowBills[i].active) {
                ++collected;
            }
        }
        for (std::size_t i = 0; i < nowChunks.size(); ++i) {
            if (nowChunks[i].position != chunks[i].position) {
                ++chunksMoved;
                EXPECT_GT(
                    nowChunks[i].position.z, runner.Position().z + world->distanceOffset - world->chunkSize);
            }
        }
        EXPECT_LE(billsMoved, 1) << "frame " << f;
        EXPECT_LE(chunksMoved, 1) << "frame " << f;
        bills = nowBills;
        chunks = nowChunks;
    }
    ASSERT_TRUE(level->playerController->HasWon()) << "the careful bot finishes the level";
    for (const auto& bill : pickups->pickups) {
        EXPECT_NE(bill.Get(), nullptr) << "the pool is reused, never destroyed";
    }

    // Bills were picked up, each counted once, and came back further on.
    EXPECT_GT(collected, 0);
    EXPECT_GT(returned, 0);
    EXPECT_EQ(singleBills, collected);
    // Laid during play: two spacings apart, or a gap of 20 to 30 more.
    ASSERT_GT(placedZ.size(), 20u);
    const float spacing = pickups->distanceBetween;
    for (std::size_t k = 1; k < placedZ.size(); ++k) {
        const float step = placedZ[k] - placedZ[k - 1];
        const bool inGroup = std::fabs(step - 2.f * spacing) < 1e-3f;
        const bool afterGroup = step >= 2.f * spacing + pickups->chunksBetween.x - 1e-3f
            && step <= 2.f * spacing + pickups->chunksBetween.y + 1e-3f;
        EXPECT_TRUE(inGroup || afterGroup) << "step " << k << ": " << step;
    }
}

} // namespace
