/*
 * Checks which analytics events the bridge sends as games start, fail and complete, and which
 * level each event names. The fixture launches a game with a recording service and a bridge before
 * each of its tests; the tests drive the game manager directly and compare the recorded events as
 * strings. The level scene test uses a full level rig instead, and the last test a bare engine
 * without a game.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analytics/analytics_manager.h"
#include "platform/log.h"
#include "support/flow_rig.h"
#include "support/level_rig.h"

using Ornel::Core::AnalyticsManager;
using Testing::FlowRig;
using Testing::OpenGameManager;

namespace {

// The game manager with the analytics bridge beside it, past its first frame.
struct Analytics : ::testing::Test {
    Platform::RecordingAnalytics service; // outlives the engine
    std::unique_ptr<FlowRig> rig;
    AnalyticsManager* bridge = nullptr;

    void Launch(const Testing::StoredValues& stored = {})
    {
        rig.reset(); // the old run ends before the next one starts
        rig = std::make_unique<FlowRig>(stored);
        Platform::Engine& engine = *rig->engine;
        // Installed before the bridge is added, so the bridge is created with the recording
        // service already in place.
        engine.GetDevices().analytics = &service;
        bridge = &engine.CreateObject("Analytics").AddComponent<AnalyticsManager>();
        rig->Step();
    }
    // A test that needs stored values calls Launch again, which replaces this run. The service's
    // event list is not cleared by that.
    void SetUp() override { Launch(); }

    OpenGameManager& Game() const { return *rig->m.manager; }
    // "status level score" of every event sent, in order.
    std::vector<std::string> Sent() const
    {
        std::vector<std::string> out;
        for (const auto& e : service.events) {
            out.push_back(e.status + " " + e.progression + " " + std::to_string(e.score));
        }
        return out;
    }
};

TEST_F(Analytics, ReportsStartFailAndCompleteUnderTheLevelOfTheMoment)
{
    Game().StartGame();
    Game().LoseGame();
    // Losing keeps the level, so this start names Level 1 again; only the win moves the next start
    // to Level 2.
    Game().StartGame();
    Game().WinGame(); // reported before the level advances
    Game().StartGame();
    EXPECT_EQ(Sent(),
        (std::vector<std::string> {"start Level 1 0", "fail Level 1 0", "start Level 1 0",
            "complete Level 1 0", "start Level 2 0"}));
}

TEST_F(Analytics, OtherActionsReportNothing)
{
    const std::vector<std::function<void(OpenGameManager&)>> operations = {
        [](OpenGameManager& g) { g.EndGame(); },
        [](OpenGameManager& g) { g.Pause(); },
        [](OpenGameManager& g) { g.ContinuePause(); },
        [](OpenGameManager& g) { g.RestartGame(); },
    };
    // All four run in turn on one game, so a report from any of them would leave the list
    // non-empty.
    for (const auto& run : operations) {
        run(Game());
    }
    EXPECT_TRUE(service.events.empty());
}

TEST_F(Analytics, AStartReadsTheLevelReloadedFromTheStore)
{
    Launch({{"CurrentLevelKey", 3}});
    Game().StartGame();
    rig->Prefs().SetInt("CurrentLevelKey", 4); // the store moves on, the game reloads it at start
    Game().StartGame();
    EXPECT_EQ(Sent(), (std::vector<std::string> {"start Level 3 0", "start Level 4 0"}));
}

TEST_F(Analytics, AFailingServiceDoesNotStopTheGameAndGetsItsEventsWhenBack)
{
    service.fail = true;
    Game().StartGame();
    Game().WinGame();
    EXPECT_EQ(Game().GameStateMachine()->CurrentState(), Framewright::Core::GameState::Win);
    EXPECT_TRUE(Sent().empty());
    // The next start brings all three events: the two held back come first, in order, and still
    // name Level 1 though the game is now at Level 2.
    service.fail = false;
    Game().StartGame();
    EXPECT_EQ(
        Sent(), (std::vector<std::string> {"start Level 1 0", "complete Level 1 0", "start Level 2 0"}));
}

TEST_F(Analytics, AHiddenBridgeReportsNothingUntilShownAgain)
{
    bridge->GetObject().SetActive(false);
    Game().StartGame();
    // The start made while hidden is lost, not held back as with a failing service, so only the
    // fail arrives.
    bridge->GetObject().SetActive(true);
    Game().LoseGame();
    EXPECT_EQ(Sent(), std::vector<std::string> {"fail Level 1 0"});
}

// A stored level past the scenes of the build plays the first level: the
// events name the scene played, not the stored index.
TEST(AnalyticsInTheGame, NamesTheLevelSceneActuallyPlayed)
{
    Testing::LevelRig rig({{"CurrentLevelKey", 9}, {"CurrentLevelContinuesKey", 9}});
    ASSERT_TRUE(rig.settled);
    ASSERT_EQ(rig.game.ActiveScene(), "Level 1");
    rig.PressAndDrag();
    // The cast is unchecked: it relies on the rig having installed a RecordingAnalytics.
    const auto& sent
        = static_cast<Platform::RecordingAnalytics*>(rig.Engine().GetDevices().analytics)->events;
    // An assertion that stops the test, since the lines below index the first event.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].status, "start");
    EXPECT_EQ(sent[0].progression, "Level 1");
}

TEST_F(Analytics, ABridgeWithoutAGameManagerOnlyWarns)
{
    // SetUp has already launched a game; it must end first so that the bridge finds no game
    // manager.
    rig.reset();
    Platform::Engine engine;
    // Attached before the bridge exists, so a warning from its creation or its first frame is
    // caught.
    Platform::LogCapture log(engine);
    engine.CreateObject("Analytics").AddComponent<AnalyticsManager>();
    engine.Frame(1.f / 60.f);
    EXPECT_TRUE(log.Contains("Analytics has no game manager: nothing is reported"));
}

} // namespace
