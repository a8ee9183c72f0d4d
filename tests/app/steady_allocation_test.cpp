// A level in play allocates nothing in a frame without a death: a minute of
// game time of the real level, its crowd weaving, phases changing, alarms,
// bills taken, contestants finishing, every frame described for drawing.
// Deaths may allocate: the shot is made from a template, and so is its
// impact when it lands a few frames later.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/common/session.h"
#include "backends/headless/bots.h"
#include "backends/headless/runner.h"
#include "level/level_manager.h"
#include "support/allocation_counter.h"

namespace {

using namespace Ornel;
constexpr float kStep = 1.f / 60.f;

TEST(SteadyFrames, AMinuteOfPlayAllocatesNothingBetweenDeaths)
{
    // The headless runner's game with no trace, as a bot plays it.
    Backends::Options options;
    std::string error;
    std::unique_ptr<Backends::HeadlessGame> game = Backends::HeadlessGame::Create(options, error);
    ASSERT_TRUE(game) << error;
    Backends::Session& session = game->GetSession();
    Backends::RunContext& context = game->Context();
    // The careful bot starts the level with its first drag; then the finger
    // lifts for good, so the player stands at the start and the level never
    // ends.
    Backends::CarefulBot bot;
    for (int f = 0; f < 1200; ++f) {
        bot.BeforeFrame(context);
        session.Frame(kStep);
        if (context.Level() != nullptr && context.Level()->IsGameOn()) {
            break;
        }
    }
    game->GetEngine().GetInput().PushPointer(Platform::PointerAction::Kind::Up, Platform::Vec2(0.f));
    session.Frame(kStep);
    Core::LevelManager* level = context.Level();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->IsGameOn());

    int deathsThisFrame = 0;
    Platform::Connection deaths = level->OnCharacterDie.Connect([&](Core::Character&) { ++deathsThisFrame; });
    constexpr int kWarmUp = 60; // a second: the first move phase is under way
    constexpr int kShotFrames = 30; // a shot lands well within half a second
    std::vector<int> allocatingFrames;
    int deathFrames = 0;
    int lastDeath = -kShotFrames - 1;
    for (int f = 0; f < kWarmUp + 3600; ++f) { // then a minute
        deathsThisFrame = 0;
        const long before = Testing::Allocations();
        session.Frame(kStep);
        if (deathsThisFrame > 0) {
            ++deathFrames;
            lastDeath = f;
        } else if (f >= kWarmUp && f - lastDeath > kShotFrames && Testing::Allocations() != before) {
            allocatingFrames.push_back(f);
        }
    }
    EXPECT_TRUE(level->IsGameOn()) << "the level ran the whole minute";
    EXPECT_GT(deathFrames, 0) << "the minute had its alarms and deaths";
    EXPECT_TRUE(allocatingFrames.empty())
        << allocatingFrames.size() << " frames without a death allocated, first " << allocatingFrames.front();
}

} // namespace
