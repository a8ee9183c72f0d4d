/*
 * Drives the game manager through its operations and checks both the outcome and the order of
 * events: actions, game-on changes, states, sounds, saves and level changes. The tests build a
 * FlowRig, call operations such as StartGame or WinGame, and often compare a recorded list with
 * the expected one, so a changed order fails. An operation sends its actions while the old state
 * still stands and sets the new state afterwards. Further tests cover a second game manager, which
 * removes itself, and the questions and alerts handed to the popups.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/flow_rig.h"
#include "support/popups.h"

using namespace Framewright::Core;
using Testing::FlowRig;
using Testing::Managers;

namespace {

// What a test saw, in order: actions, states, game-on and pause changes.
struct Watch {
    std::vector<std::string> seen;
    // The subscriptions capture this, so the Watch must stay where it is while events are raised.
    // Attach it after the set-up calls to keep their events out of the list.
    void Attach(BaseGameManager& gm)
    {
        gm.ONGameAction.Subscribe(
            [this](GameAction a) { seen.push_back(std::string("action:") + ToString(a)); });
        gm.GameStateMachine()->ONStateChanged.Subscribe(
            [this](GameState s) { seen.push_back(std::string("state:") + ToString(s)); });
        gm.ONGameOn.Subscribe([this](bool on) { seen.push_back(on ? "gameOn:true" : "gameOn:false"); });
        gm.ONPaused.Subscribe([this](bool on) { seen.push_back(on ? "paused:true" : "paused:false"); });
    }
};

// One row of the operation table. The set-up runs before the listener is subscribed, so its
// actions never appear in the expected list; an empty list means the operation must be ignored.
struct Operation {
    const char* name;
    std::function<void(Testing::OpenGameManager&)> before; // untraced set-up
    std::function<void(Testing::OpenGameManager&)> run;
    std::vector<std::string> actions; // actions sent, in order
    GameState state; // after
};

class GameOperations : public ::testing::TestWithParam<Operation> { };

TEST_P(GameOperations, SendTheirActionsBeforeSettingTheirState)
{
    const Operation& op = GetParam();
    FlowRig rig;
    Testing::OpenGameManager& gm = *rig.m.manager;
    // An empty function means no set-up, and the case then starts in the menu.
    if (op.before) {
        op.before(gm);
    }
    // Read after the set-up, because the listener compares with the state the operation starts
    // from, for example Pause in the Continue case.
    const GameState before = gm.GameStateMachine()->CurrentState();
    std::vector<std::string> actions;
    gm.ONGameAction.Subscribe([&](GameAction a) {
        actions.push_back(ToString(a));
        // Listeners still read the state of before.
        EXPECT_EQ(gm.GameStateMachine()->CurrentState(), before);
    });

    op.run(gm);

    EXPECT_EQ(actions, op.actions);
    EXPECT_EQ(gm.GameStateMachine()->CurrentState(), op.state);
    // The manager keeps its own copy of the state, which has to agree with the state machine after
    // the operation, even when nothing changed.
    EXPECT_EQ(gm.CopiedState(), op.state);
}

const auto start = [](Testing::OpenGameManager& gm) { gm.StartGame(); };
const auto pause = [](Testing::OpenGameManager& gm) { gm.Pause(); };

// Starting twice sends Start again, but pausing while paused and continuing while not paused send
// nothing. EndAlone sends End and stays InGame: ending by itself sets no state. Lose, Win and
// Restart send End first, then their own action, and then set their state.
INSTANTIATE_TEST_SUITE_P(Table, GameOperations,
    ::testing::Values(Operation {"Start", {}, start, {"Start"}, GameState::InGame},
        Operation {"StartWhileInGame", start, start, {"Start"}, GameState::InGame},
        Operation {"Lose", start, [](auto& gm) { gm.LoseGame(); }, {"End", "Lose"}, GameState::Lose},
        Operation {"Win", start, [](auto& gm) { gm.WinGame(); }, {"End", "Win"}, GameState::Win},
        Operation {"WinFromTheMenu", {}, [](auto& gm) { gm.WinGame(); }, {"End", "Win"}, GameState::Win},
        Operation {
            "Restart", start, [](auto& gm) { gm.RestartGame(); }, {"End", "Restart"}, GameState::InMenu},
        Operation {"EndAlone", start, [](auto& gm) { gm.EndGame(); }, {"End"}, GameState::InGame},
        Operation {"Pause", start, pause, {"Pause"}, GameState::Pause},
        Operation {
            "PauseWhilePaused", [](auto& gm) { gm.StartGame(), gm.Pause(); }, pause, {}, GameState::Pause},
        Operation {"Continue", [](auto& gm) { gm.StartGame(), gm.Pause(); },
            [](auto& gm) { gm.ContinuePause(); }, {"PauseContinue"}, GameState::InGame},
        Operation {
            "ContinueWhenNotPaused", start, [](auto& gm) { gm.ContinuePause(); }, {}, GameState::InGame}),
    [](const ::testing::TestParamInfo<Operation>& info) { return std::string(info.param.name); });

TEST(GameManager, IsCreatedInTheMenuAsTheSingleSurvivingInstance)
{
    FlowRig rig;
    EXPECT_EQ(GameManager::Instance, rig.m.manager);
    EXPECT_EQ(rig.m.manager->GameStateMachine()->CurrentState(), GameState::InMenu);
    // Being in the persistent scene is what lets the manager outlive the loading of other scenes.
    EXPECT_EQ(rig.m.root->GetScene(), &rig.engine->Scenes().PersistentScene());
    // Creation reset the managers from the store.
    EXPECT_EQ(rig.m.levels->CurrentLevelIndex(), 1);
    EXPECT_EQ(rig.m.coins->CurrentValue(), 20);
    // The first scene does not load the menus.
    EXPECT_EQ(rig.engine->Scenes().FindLoaded("Menu"), nullptr);
}

TEST(GameManager, AWinEndsSavesAnnouncesSetsTheStatePlaysThenAdvances)
{
    FlowRig rig({{"CurrentLevelKey", 2}, {"BestScore", 0}});
    Testing::OpenGameManager& gm = *rig.m.manager;
    gm.StartGame();
    rig.m.score->AddScore(4); // a new best, saved by the end

    // Attached after the start and the scoring, so the list holds nothing but what the win causes.
    Watch watch;
    watch.Attach(gm);
    rig.audio.onSubmit = [&](const Platform::AudioEvent& e) {
        if (e.kind == Platform::AudioEvent::Kind::PlayOneShot) {
            watch.seen.push_back("sound:" + e.clip);
        }
    };
    bool bestSaved = false;
    int lastLevel = 2;
    // Sees values when they reach the storage, which is later than the moment they are set in the
    // preferences. The two guards, bestSaved and lastLevel, keep a repeated write of the same
    // values from adding a second entry.
    rig.storage.onWrite = [&](const auto& values) {
        const auto best = values.find("BestScore");
        if (!bestSaved && best != values.end() && best->second == 4) {
            bestSaved = true;
            watch.seen.push_back("saved best");
        }
        const auto level = values.find("CurrentLevelKey");
        if (level != values.end() && level->second != lastLevel) {
            lastLevel = level->second;
            watch.seen.push_back("level:" + std::to_string(level->second));
        }
    };
    std::string levelNameOnWin;
    std::int32_t bestAtEnd = 0;
    // Samples what a listener can rely on. At End the new best can already be read from the
    // preferences. At Win the level system has not advanced yet, so the name is still Level 2,
    // although the index is 3 by the end of the test.
    gm.ONGameAction.Subscribe([&](GameAction a) {
        if (a == GameAction::Win) {
            levelNameOnWin = gm.LevelSystem()->CurrentLevelName();
        }
        if (a == GameAction::End) {
            bestAtEnd = rig.engine->Prefs().GetInt("BestScore");
        }
    });

    // Any scale other than 1 will do: the check for 1 below would prove nothing if the scale had
    // never been changed.
    rig.engine->SetTimeScale(0.5f);
    gm.WinGame();
    rig.engine->Prefs().Flush(); // the frame's end: best and level reach the store together

    EXPECT_EQ(bestAtEnd, 4) << "the best is saved before the end is announced";
    // The two storage entries come last because the storage is written at the flush, after the
    // sound. The best score was set in the preferences much earlier, as bestAtEnd shows.
    EXPECT_EQ(watch.seen,
        (std::vector<std::string> {"gameOn:false", "action:End", "action:Win", "state:Win", "sound:sfx/Win",
            "saved best", "level:3"}));
    EXPECT_EQ(levelNameOnWin, "Level 2");
    EXPECT_EQ(rig.engine->GetTime().TimeScale(), 1.f);
    EXPECT_EQ(rig.m.levels->CurrentLevelIndex(), 3);
}

TEST(GameManager, ALossEndsAnnouncesSetsThenPlaysAndKeepsTheLevel)
{
    FlowRig rig({{"CurrentLevelKey", 2}});
    Testing::OpenGameManager& gm = *rig.m.manager;
    gm.StartGame();
    Watch watch;
    watch.Attach(gm);
    rig.audio.onSubmit = [&](const Platform::AudioEvent& e) {
        if (e.kind == Platform::AudioEvent::Kind::PlayOneShot) {
            watch.seen.push_back("sound:" + e.clip);
        }
    };

    gm.LoseGame();

    EXPECT_EQ(watch.seen,
        (std::vector<std::string> {
            "gameOn:false", "action:End", "action:Lose", "state:Lose", "sound:sfx/Lose"}));
    // A loss does not advance: the index and the store both still hold 2, so the same level comes
    // next.
    EXPECT_EQ(rig.m.levels->CurrentLevelIndex(), 2);
    EXPECT_EQ(rig.Prefs().GetInt("CurrentLevelKey"), 2);
}

TEST(GameManager, StartingResetsScoreCoinsAndLevelsFromTheStore)
{
    FlowRig rig({{"BestScore", 7}});
    Testing::OpenGameManager& gm = *rig.m.manager;
    gm.StartGame();
    rig.m.score->AddScore(3);
    rig.Prefs().SetInt("WalletCoins", 99); // written behind the wallet's back
    rig.Prefs().SetInt("CurrentLevelKey", 4);
    std::vector<std::string> seen;
    rig.m.score->ONScoreChanged.Subscribe([&](int s) { seen.push_back("score:" + std::to_string(s)); });
    gm.ONGameOn.Subscribe([&](bool on) { seen.push_back(on ? "on" : "off"); });

    // This second start reads the store again, so the coins become 99 and the level 4. The score
    // drops from 3 to 0, and that is announced before the game is on. The best stays 7, since 3
    // does not beat it.
    gm.StartGame();

    EXPECT_EQ(seen, (std::vector<std::string> {"score:0", "on"}));
    EXPECT_EQ(rig.m.score->BestScore(), 7);
    EXPECT_EQ(rig.m.coins->CurrentValue(), 99);
    EXPECT_EQ(rig.m.levels->CurrentLevelIndex(), 4);
    EXPECT_TRUE(gm.IsGameOn());
}

TEST(GameManager, PauseFreezesTimeAndEndingAPausedGameResetsItButStaysPaused)
{
    FlowRig rig;
    Testing::OpenGameManager& gm = *rig.m.manager;
    const Platform::Time& time = rig.engine->GetTime();

    gm.Pause(); // also with no game on
    EXPECT_EQ(time.TimeScale(), 0.f);
    EXPECT_TRUE(gm.IsPaused());
    gm.ContinuePause();
    EXPECT_EQ(time.TimeScale(), 1.f);

    gm.StartGame();
    gm.Pause();
    // The loss brings the time scale back to 1 but does not clear the paused flag, so the two no
    // longer agree. The next Pause is therefore ignored and time keeps running, until a start
    // clears the flag and Pause can freeze time again.
    gm.LoseGame();
    EXPECT_EQ(time.TimeScale(), 1.f);
    EXPECT_TRUE(gm.IsPaused());

    std::vector<GameAction> actions;
    gm.ONGameAction.Subscribe([&](GameAction a) { actions.push_back(a); });
    gm.Pause(); // still paused: ignored
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(time.TimeScale(), 1.f);

    gm.StartGame(); // its reset clears the pause, silently
    EXPECT_FALSE(gm.IsPaused());
    gm.Pause();
    // The list holds Start and the last Pause only: the ignored Pause sent nothing, and neither
    // did the clearing of the flag by the start.
    EXPECT_EQ(actions, (std::vector<GameAction> {GameAction::Start, GameAction::Pause}));
    EXPECT_EQ(time.TimeScale(), 0.f);
}

TEST(GameManager, PausedTimeStopsScaledRoutinesUntilTheGameContinues)
{
    FlowRig rig;
    Testing::OpenGameManager& gm = *rig.m.manager;
    gm.StartGame();
    const float before = rig.engine->GetTime().GameTime();
    gm.Pause();
    // Thirty frames at scale 0 add nothing to the game time. The same thirty after continuing add
    // 0.5 seconds, or 1/60 of a second a frame.
    rig.Step(30);
    EXPECT_EQ(rig.engine->GetTime().GameTime(), before);
    gm.ContinuePause();
    rig.Step(30);
    // Compared with a tolerance, because summing thirty float steps may leave a small rounding
    // error.
    EXPECT_NEAR(rig.engine->GetTime().GameTime(), before + 0.5f, 1e-4f);
}

// Losing focus pauses a running game; regaining it does not continue it.
// The state is checked after every event, so swapping the two would show.
TEST(GameManager, LosingFocusPausesARunningGameAndRegainingItDoesNot)
{
    FlowRig rig;
    Testing::OpenGameManager& gm = *rig.m.manager;
    int pauses = 0;
    // Counting the actions catches what the flag cannot: a blur that pauses an already paused game
    // would leave the flag true but raise the count.
    gm.ONGameAction.Subscribe([&](GameAction a) { pauses += a == GameAction::Pause ? 1 : 0; });
    enum class Event { Blur, Regain, Start, Continue, Lose };
    struct Step {
        const char* name;
        Event event;
        GameState state;
        bool paused;
        int pauses; // Pause actions so far
    };
    // The rows run in order on one manager, so each starts from the result of the one before. The
    // first two blurs have no regain between them, yet the second one pauses: what counts is
    // whether a game is running when the loss of focus is reported.
    const Step steps[] = {
        {"blur in the menu", Event::Blur, GameState::InMenu, false, 0},
        {"start", Event::Start, GameState::InGame, false, 0},
        {"blur while running", Event::Blur, GameState::Pause, true, 1},
        {"regain", Event::Regain, GameState::Pause, true, 1},
        {"blur while paused", Event::Blur, GameState::Pause, true, 1},
        {"continue", Event::Continue, GameState::InGame, false, 1},
        {"regain while running", Event::Regain, GameState::InGame, false, 1},
        {"blur again", Event::Blur, GameState::Pause, true, 2},
        {"continue again", Event::Continue, GameState::InGame, false, 2},
        {"lose", Event::Lose, GameState::Lose, false, 2},
        {"blur after the loss", Event::Blur, GameState::Lose, false, 2},
    };
    for (const Step& step : steps) {
        switch (step.event) {
        case Event::Blur:
            rig.engine->SetFocus(false);
            break;
        case Event::Regain:
            rig.engine->SetFocus(true);
            break;
        case Event::Start:
            gm.StartGame();
            break;
        case Event::Continue:
            gm.ContinuePause();
            break;
        case Event::Lose:
            gm.LoseGame();
            break;
        }
        EXPECT_EQ(gm.GameStateMachine()->CurrentState(), step.state) << step.name;
        EXPECT_EQ(gm.IsPaused(), step.paused) << step.name;
        // The scale follows the flag in each of these rows. That holds for the loss too, because
        // it comes after a continue; losing a paused game would leave the flag true with the scale
        // at 1.
        EXPECT_EQ(rig.engine->GetTime().TimeScale(), step.paused ? 0.f : 1.f) << step.name;
        EXPECT_EQ(pauses, step.pauses) << step.name;
    }
}

TEST(GameManager, LosingFocusDoesNotPauseWhenTheDesignerSaysSo)
{
    FlowRig rig({}, [](Managers& m) { m.manager->pauseWhenLoseFocus = false; });
    rig.m.manager->StartGame();
    rig.engine->SetFocus(false);
    EXPECT_FALSE(rig.m.manager->IsPaused());
}

TEST(GameManager, QuittingSavesANewBestScore)
{
    FlowRig rig({{"BestScore", 3}});
    rig.m.manager->StartGame();
    rig.m.score->AddScore(5);
    // A score of 5 beats the stored 3, but the store keeps 3 while the game runs. Quitting writes
    // the 5 without the game having been ended by a call here.
    EXPECT_EQ(rig.Prefs().GetInt("BestScore"), 3);
    rig.engine->Quit();
    EXPECT_EQ(rig.Prefs().GetInt("BestScore"), 5);
}

TEST(GameManager, RestartReloadsTheActiveSceneBehindTheTransition)
{
    FlowRig rig;
    Testing::OpenGameManager& gm = *rig.m.manager;
    // Opens a level first, so that the restart has a level scene to reload.
    gm.OpenNextLevel();
    rig.Step(30);
    ASSERT_EQ(rig.ActiveScene(), "Level 1");
    const Platform::Scene* first = rig.engine->Scenes().ActiveScene();
    // The handle is copied because the reload replaces the scene, and the old pointer must not be
    // read after that. The name is the same before and after, so a different handle is the
    // evidence of a fresh load.
    const int firstHandle = first->Handle();

    gm.StartGame();
    gm.RestartGame();
    rig.Step(30);
    ASSERT_NE(rig.engine->Scenes().ActiveScene(), nullptr);
    EXPECT_EQ(rig.ActiveScene(), "Level 1");
    EXPECT_NE(rig.engine->Scenes().ActiveScene()->Handle(), firstHandle);
    EXPECT_EQ(gm.GameStateMachine()->CurrentState(), GameState::InMenu);
}

TEST(GameManager, OpenNextLevelFallsBackToTheFirstLevelForALevelNotInTheBuild)
{
    FlowRig rig({{"CurrentLevelKey", 9}});
    Platform::LogCapture log(*rig.engine);
    rig.m.manager->OpenNextLevel();
    rig.Step(30);
    EXPECT_TRUE(log.Contains("Level scene \"Level 9\" is not in the build; opening \"Level 1\" instead"));
    EXPECT_EQ(rig.ActiveScene(), "Level 1");
    // Stored as the level opened, so the next launch does not warn again.
    EXPECT_EQ(rig.m.levels->CurrentLevelIndex(), 1);
    EXPECT_EQ(rig.Prefs().GetInt("CurrentLevelKey"), 1);
}

TEST(GameManager, ActionsAreLoggedOnlyInDebug)
{
    // Each value gets a rig of its own, as the flag is set while the managers are being built.
    for (bool debug : {true, false}) {
        FlowRig rig({}, [debug](Managers& m) { m.manager->debug = debug; });
        Platform::LogCapture log(*rig.engine);
        Testing::OpenGameManager& gm = *rig.m.manager;
        gm.StartGame();
        gm.Pause();
        gm.ContinuePause();
        gm.LoseGame();
        gm.WinGame();
        gm.RestartGame();
        // Losing, winning and restarting each end the game first, so an End Game line comes before
        // each of them. This holds even for a win straight after a loss, where no game is on.
        const std::vector<std::string> expected = {"ACTION (Start Game)", "ACTION (Pause)",
            "ACTION (Continue Pause)", "ACTION (End Game)", "ACTION (Lose Game)", "ACTION (End Game)",
            "ACTION (Win Game)", "ACTION (End Game)", "ACTION (Restart Game)"};
        std::vector<std::string> actions;
        for (const auto& text : log.Texts()) {
            // Searching backwards from position 0 can only match at the start of the text, which
            // makes this a prefix test. Other log lines are left out of the comparison.
            if (text.rfind("ACTION", 0) == 0) {
                actions.push_back(text);
            }
        }
        EXPECT_EQ(actions, debug ? expected : std::vector<std::string> {}) << "debug " << debug;
    }
}

TEST(GameManager, FollowsTheStoredHapticSettingFromItsFirstFrame)
{
    FlowRig rig({{"SettingsValueHaptic", 0}});
    EXPECT_FALSE(rig.engine->HapticsEnabled());
    // The stored 0 becomes on, and the engine follows at once, with no frame stepped in between.
    rig.m.settings->GetSettingsBoolValue(SettingsValueType::Haptic)->Toggle();
    EXPECT_TRUE(rig.engine->HapticsEnabled());
}

TEST(GameManager, ADisableEndsTheStateCopyForGoodWhileTheSettingsStayFollowed)
{
    FlowRig rig({{"SettingsValueHaptic", 0}});
    for (Platform::Component* c : std::vector<Platform::Component*> {rig.m.manager, rig.m.sound}) {
        // Disabling ends the subscription that keeps CopiedState up to date, and enabling does not
        // make it again. After the start below, the state machine is InGame while the copy still
        // says InMenu.
        c->SetEnabled(false);
        c->SetEnabled(true);
    }
    rig.m.manager->StartGame();
    EXPECT_EQ(rig.m.manager->GameStateMachine()->CurrentState(), GameState::InGame);
    EXPECT_EQ(rig.m.manager->CopiedState(), GameState::InMenu) << "made at creation, not again";

    // The haptic and sound subscriptions last for the managers' lives.
    rig.m.settings->GetSettingsBoolValue(SettingsValueType::Haptic)->Toggle();
    EXPECT_TRUE(rig.engine->HapticsEnabled());
    rig.m.settings->GetSettingsBoolValue(SettingsValueType::SoundSfx)->SetValue(false);
    EXPECT_FALSE(rig.m.sound->CanSfx());
}

// ---- a second game manager ------------------------------------------------------

struct CopyCase {
    const char* name;
    bool inFirstScene; // the copy stands in the scene of build index 0
    bool loadMenuOnAwake;
    // expected once the copy has gone
    bool menuLoaded;
};

class SecondGameManager : public ::testing::TestWithParam<CopyCase> { };

TEST_P(SecondGameManager, RunsItsCreationThenRemovesItselfAndTheFirstStays)
{
    const CopyCase& c = GetParam();
    FlowRig rig;
    GameManager* first = GameManager::Instance;
    Platform::Engine& engine = *rig.engine;
    // Taken while the copy exists: it is gone by the end of its first frame.
    Platform::Ref<Platform::Object> copyRoot;
    bool built = false;
    // The builder runs when the scene is loaded, not here. It captures local variables by
    // reference, so they must still exist at that time.
    const int scene = engine.Scenes().Register("Copy Level", [&](Platform::Engine& e) {
        copyRoot = Testing::BuildManagers(e, [&](Managers& m) {
            m.manager->loadMenuOnAwake = c.loadMenuOnAwake;
        }).root;
        built = true;
    });
    // Building the first scene again refills rig.m, so the old root is kept for comparison; a
    // different address shows that a second object was made.
    const Platform::Object* before = rig.m.root;
    if (c.inFirstScene) {
        // The first scene again: its builder makes a second manager object.
        engine.Scenes().sceneLoaded.Subscribe([&](Platform::Scene&, Platform::LoadSceneMode) {
            built = rig.m.root != before;
            copyRoot = rig.m.root;
        });
        engine.Scenes().LoadScene(0);
    } else {
        engine.Scenes().LoadScene(scene);
    }
    rig.Step(1);
    // Checked first, because a copy that was never built would look just like one that removed
    // itself.
    ASSERT_TRUE(built);
    rig.Step(2);

    EXPECT_EQ(GameManager::Instance, first);
    // The Ref tests false once its object is destroyed, so it can be asked about a copy that no
    // longer exists.
    EXPECT_FALSE(copyRoot) << "the copy removed itself";
    EXPECT_EQ(engine.Scenes().FindLoaded("Menu") != nullptr, c.menuLoaded);
    // Without the menus the newly loaded scene stands alone; with them there are two.
    EXPECT_EQ(engine.Scenes().LoadedScenes().size(), c.menuLoaded ? 2u : 1u);
}

// The copy loads the menus during its creation, before it removes itself, and does so only in a
// level with loadMenuOnAwake set. InTheFirstScene sets the flag as well and still expects no
// menus, because the scene of index 0 does not load them.
INSTANTIATE_TEST_SUITE_P(Cases, SecondGameManager,
    ::testing::Values(CopyCase {"InALevelLoadsTheMenus", false, true, true},
        CopyCase {"InALevelWithoutMenuLoad", false, false, false},
        CopyCase {"InTheFirstScene", true, true, false}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

// ---- popups -----------------------------------------------------------------------

FlowRig RigWithPopups(Testing::Popups& popups)
{
    // The callback fills popups while the rig is being built, through a reference, so the caller
    // has to declare popups before the rig. The popups are made in the rig's engine and are to be
    // used only while the rig exists.
    return FlowRig({}, [&popups](Testing::Managers& m) { popups = Testing::AddPopups(m.root->GetEngine()); });
}

TEST(GameManagerPopups, ExtraMoneyIsAddedOnlyOnYesAndTheAnswerIsPassedOn)
{
    Testing::Popups popups;
    FlowRig rig = RigWithPopups(popups);
    std::vector<bool> answers;
    rig.m.manager->AskForExtraMoney(15, [&](bool a) { answers.push_back(a); });
    ASSERT_NE(popups.Pending(), nullptr);
    EXPECT_EQ(popups.question->text, "Do you want to have extra 15?");
    EXPECT_EQ(popups.Pending()->ConformText(), "YES");
    EXPECT_EQ(popups.Pending()->DenyText(), "NO.");
    // A no leaves the 20 coins alone but still reaches the callback as false.
    popups.ask->Answer(false);
    EXPECT_EQ(rig.m.coins->CurrentValue(), 20);

    rig.m.manager->AskForExtraMoney(15, [&](bool a) { answers.push_back(a); });
    popups.ask->Answer(true);
    EXPECT_EQ(rig.m.coins->CurrentValue(), 35);
    EXPECT_EQ(rig.Prefs().GetInt("WalletCoins"), 35);
    // A null callback is accepted: the yes still adds the money, 35 + 15 = 50, and answers keeps
    // its two earlier entries.
    rig.m.manager->AskForExtraMoney(15, nullptr);
    popups.ask->Answer(true); // no callback given
    EXPECT_EQ(rig.m.coins->CurrentValue(), 50);
    EXPECT_EQ(answers, (std::vector<bool> {false, true}));
}

TEST(GameManagerPopups, TestQuestionAndAlertGoToTheUiManagersPopups)
{
    Testing::Popups popups;
    FlowRig rig = RigWithPopups(popups);
    Platform::LogCapture log(*rig.engine);
    rig.m.manager->TestAsk();
    ASSERT_NE(popups.Pending(), nullptr);
    EXPECT_EQ(popups.question->text, "This is a test Ask?");
    popups.ask->Answer(true);
    rig.m.manager->TestAsk();
    popups.ask->Answer(false);
    rig.m.manager->TestAlert();
    // The whole log is compared, so the alert must add no line of its own; it shows up among the
    // popup's alerts instead.
    EXPECT_EQ(
        log.Texts(), (std::vector<std::string> {"Answer for test is True", "Answer for test is False"}));
    EXPECT_EQ(popups.Alerts(), std::vector<std::string> {"NO MONEY ENOUGH! -_-"});
}

TEST(GameManagerPopups, WithoutScreensAQuestionIsNotShownAndNothingIsAdded)
{
    FlowRig rig;
    Platform::LogCapture log(*rig.engine);
    bool answered = false;
    // With no popup to show, the callback is not called at all, not even with false. A caller must
    // not count on getting an answer.
    rig.m.manager->AskForExtraMoney(10, [&](bool) { answered = true; });
    rig.m.manager->Alert("hello");
    EXPECT_FALSE(answered);
    EXPECT_EQ(rig.m.coins->CurrentValue(), 20);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].level, Platform::LogLevel::Warning);
}

} // namespace
