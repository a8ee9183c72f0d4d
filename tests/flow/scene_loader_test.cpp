/*
 * Drives a SceneLoader through whole scene changes, frame by frame, and compares the order of
 * events with the expected one. The fixture's scene builders, the MessageEar component and a
 * subscriber to ONSceneLoaded append to one list, beats, and StepUntilIdle adds the animator's
 * state changes to it, so a single comparison covers the order across them. A fixture test makes
 * its requests and then steps the engine, usually through StepUntilIdle, which waits for the
 * screen to be uncovered again. The last test stands outside the fixture and gives the loader no
 * animator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/flow_rig.h"

using namespace Framewright::Core;

namespace {

// Hears the transition's messages alongside the loader.
class MessageEar : public Platform::Component {
public:
    // Keeps the address of the fixture's list, so LoadTime lands among the beats of the builders
    // and the subscriber.
    explicit MessageEar(std::vector<std::string>& beats)
        : _beats(&beats)
    {
    }
    void Awake() override
    {
        RegisterMessage("LoadTime", [this] { _beats->push_back("LoadTime"); });
    }

private:
    std::vector<std::string>* _beats;
};

// A loader on a surviving object with the test transition and a bar;
// scenes "A" (0), "B" (1) and "C" (2) say when they are built.
struct SceneLoaderTest : ::testing::Test {
    Platform::Engine engine;
    Platform::Animator* animator = nullptr;
    Platform::Image* bar = nullptr;
    SceneLoader* loader = nullptr;
    std::vector<std::string> beats;
    std::vector<float> fills; // the bar after each frame of a load
    std::string lastState;

    void SetUp() override
    {
        for (const char* name : {"A", "B", "C"}) {
            engine.Scenes().Register(
                name, [this, name](Platform::Engine&) { beats.push_back(std::string("built ") + name); });
        }
        // Scene A is loaded and its beat dropped before the loader exists, so a test starts with A
        // active and an empty list.
        engine.Scenes().LoadScene(0);
        engine.Frame(Testing::kFrame);
        beats.clear();

        engine.BeginBuild();
        Platform::Object& root = engine.CreateObject("Loader");
        engine.DontDestroyOnLoad(root);
        animator = &Testing::AddTransitionAnimator(root, 0.1f);
        root.AddComponent<MessageEar>(beats);
        bar = &engine.CreateObject("Bar", &root).AddComponent<Platform::Image>();
        loader = &root.AddComponent<SceneLoader>();
        loader->fillImage = bar;
        engine.EndBuild();
        loader->ONSceneLoaded.Subscribe([this] { beats.push_back("ONSceneLoaded"); });
        engine.Frame(Testing::kFrame);
        // Read after a first frame, so the state the animator starts in is not reported as a
        // change.
        lastState = animator->CurrentState();
    }

    // Steps until the transition has uncovered again; false if it never does.
    bool StepUntilIdle(int maxFrames = 120)
    {
        for (int i = 0; i < maxFrames; ++i) {
            // Sampled on both sides of the frame, so the frame that starts a load and the one that
            // ends it both add a fill.
            const bool wasLoading = loader->IsLoading();
            engine.Frame(Testing::kFrame);
            // Compared after the frame, so messages and builds of a frame are listed before the
            // state it ended in.
            if (animator->CurrentState() != lastState) {
                lastState = animator->CurrentState();
                beats.push_back("state " + lastState);
            }
            if (wasLoading || loader->IsLoading()) {
                fills.push_back(bar->FillAmount());
            }
            // Idle alone is not enough: the animator can sit there with Trigger still waiting, and
            // a load may be running or queued. Checking all of these also carries the run past a
            // first return to Idle while a second request waits.
            if (animator->IsInState("Idle") && !animator->IsTriggerSet("Trigger") && !loader->IsLoading()
                && !engine.Scenes().HasPendingLoads()) {
                return true;
            }
        }
        return false;
    }
    std::string Active() { return engine.Scenes().ActiveScene()->Name(); }
};

TEST_F(SceneLoaderTest, ARequestCoversLoadsByNameAndUncoversInFourBeats)
{
    loader->OpenLevel("B");
    EXPECT_TRUE(animator->IsTriggerSet("Trigger"));
    EXPECT_FALSE(engine.Scenes().HasPendingLoads()) << "nothing loads before the screen is covered";

    ASSERT_TRUE(StepUntilIdle());
    EXPECT_EQ(beats,
        (std::vector<std::string> {
            "state Cover", "LoadTime", "built B", "ONSceneLoaded", "state Uncover", "state Idle"}));
    EXPECT_EQ(Active(), "B");
}

TEST_F(SceneLoaderTest, TheBarStartsEmptyAndFollowsTheProgressUpToItsLastPoll)
{
    loader->OpenLevel("B");
    ASSERT_TRUE(StepUntilIdle());
    // Progress 0, 0.225, 0.45, 0.675 over 0.9 while loading; the poll that
    // sees the load done fires "Loaded" and leaves the bar as it was.
    ASSERT_GE(fills.size(), 4u);
    // 0.225 / 0.9 is 0.25 and 0.675 / 0.9 is 0.75. fills may be longer than this list, so the loop
    // below goes by the list.
    const std::vector<float> expected = {0.f, 0.25f, 0.5f, 0.75f};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(fills[i], expected[i], 1e-5f) << "frame " << i;
    }
    EXPECT_NEAR(bar->FillAmount(), 0.75f, 1e-5f);
}

TEST_F(SceneLoaderTest, LoadedIsFiredInTheFirstPollThatFindsTheLoadDone)
{
    loader->OpenLevel("C");
    while (!loader->IsLoading()) {
        engine.Frame(Testing::kFrame);
    }
    // -1 until the scene is built, 0 at the end of the frame that builds it, then one more for
    // each frame. Frames are stepped directly here, so no state beats are added and ONSceneLoaded
    // stays the last entry.
    int framesAfterBuilt = -1;
    for (int i = 0; i < 30 && !animator->IsTriggerSet("Loaded") && !animator->IsInState("Uncover"); ++i) {
        engine.Frame(Testing::kFrame);
        if (framesAfterBuilt >= 0) {
            ++framesAfterBuilt;
        } else if (!beats.empty() && beats.back() == "ONSceneLoaded") {
            framesAfterBuilt = 0;
        }
    }
    // Built at the end of one frame, "Loaded" in the routine step of the next.
    EXPECT_EQ(framesAfterBuilt, 1);
    // The loop also ends on reaching Uncover, so this pins the stop to the frame that set the
    // trigger, before the animator used it up.
    EXPECT_TRUE(animator->IsTriggerSet("Loaded"));
}

TEST_F(SceneLoaderTest, RestartLoadsTheActiveSceneByIndexNotTheNameRecordedBefore)
{
    loader->OpenLevel("C");
    // No frame runs between the two calls, so A is still the active scene and the restart replaces
    // the waiting request for C.
    loader->RestartLevel();
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_EQ(std::count(beats.begin(), beats.end(), "built C"), 0);
    EXPECT_EQ(std::count(beats.begin(), beats.end(), "built A"), 1);
    EXPECT_EQ(Active(), "A");
}

TEST_F(SceneLoaderTest, OfTwoRequestsBeforeTheScreenIsCoveredTheLaterWins)
{
    loader->OpenLevel("B");
    engine.Frame(Testing::kFrame);
    loader->OpenLevel("C");
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_EQ(std::count(beats.begin(), beats.end(), "built B"), 0);
    EXPECT_EQ(Active(), "C");
}

TEST_F(SceneLoaderTest, ARequestDuringALoadPlaysOnceTheFirstHasUncovered)
{
    loader->OpenLevel("B");
    while (!loader->IsLoading()) {
        engine.Frame(Testing::kFrame);
    }
    loader->OpenLevel("C");
    loader->LoadTime(); // a stray second LoadTime while loading is ignored
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_EQ(std::count(beats.begin(), beats.end(), "built B"), 1);
    EXPECT_EQ(std::count(beats.begin(), beats.end(), "built C"), 1);
    EXPECT_EQ(Active(), "C");
}

TEST_F(SceneLoaderTest, ScenesLoadedByOtherMeansAreAnnouncedWhileEnabled)
{
    // Loaded through the engine and not the loader, and additively, so A stays the active scene
    // and the index at the end is still 0.
    engine.Scenes().LoadScene("B", Platform::LoadSceneMode::Additive);
    engine.Frame(Testing::kFrame);
    EXPECT_EQ(beats, (std::vector<std::string> {"built B", "ONSceneLoaded"}));

    beats.clear();
    loader->SetEnabled(false);
    engine.Scenes().LoadScene("C", Platform::LoadSceneMode::Additive);
    engine.Frame(Testing::kFrame);
    EXPECT_EQ(beats, (std::vector<std::string> {"built C"}));
    EXPECT_EQ(loader->GetActiveSceneIndex(), 0);
}

TEST_F(SceneLoaderTest, ASceneNotInTheBuildUncoversTheSceneStillRunning)
{
    Platform::LogCapture log(engine);
    loader->OpenLevel("Nowhere");
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_EQ(beats, (std::vector<std::string> {"state Cover", "LoadTime", "state Uncover", "state Idle"}));
    EXPECT_EQ(Active(), "A");
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines()[0].level, Platform::LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("Nowhere"), std::string::npos);
}

TEST(SceneLoader, WithoutATransitionItLoadsAtOnceAndSaysSoOnce)
{
    Platform::Engine engine;
    engine.Scenes().Register("A", [](Platform::Engine&) {});
    engine.Scenes().Register("B", [](Platform::Engine&) {});
    Platform::Object& root = engine.CreateObject("Loader");
    engine.DontDestroyOnLoad(root);
    auto& loader = root.AddComponent<SceneLoader>();
    // Capturing starts once the loader is in place, so the count at the end covers the requests
    // and what follows them.
    Platform::LogCapture log(engine);

    loader.OpenLevel("B");
    // With no animator to wait for, the load is under way before a frame has run.
    EXPECT_TRUE(loader.IsLoading());
    for (int i = 0; i < 10; ++i) {
        engine.Frame(Testing::kFrame);
    }
    EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "B");
    loader.OpenLevel("A");
    for (int i = 0; i < 10; ++i) {
        engine.Frame(Testing::kFrame);
    }
    EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "A");
    EXPECT_EQ(log.Lines().size(), 1u);
}

} // namespace
