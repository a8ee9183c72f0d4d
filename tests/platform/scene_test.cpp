/*
 * Drives scene loading and template copies through a real Engine, advanced one fixed step at a
 * time, and checks what exists afterwards. The fixture registers three small scenes whose roots
 * carry a probe that writes to one shared journal, while a subscriber notes the name of each scene
 * announced as loaded. A test asks for a load, runs a frame, and then compares the open scenes,
 * the journal and that list of names. The last test needs no scene: it builds a template copy
 * directly under a parent.
 */
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/template.h"
#include "support/probe.h"

using namespace Platform;

namespace {

constexpr float kStep = 1.f / 60.f;

struct Scenes : ::testing::Test {
    Testing::Journal journal; // outlives the engine, whose teardown still reports
    Engine engine;
    std::vector<std::string> loaded;

    void SetUp() override
    {
        // The order here fixes the build indices: Boot is 0, First is 1 and Second is 2.
        // LoadScene(0) and the check on ActiveSceneBuildIndex() depend on it.
        for (const char* name : {"Boot", "First", "Second"}) {
            // The builder runs at each load, long after this loop, so it copies the name pointer,
            // which stays valid because it points to a string literal. Only the root gets a probe,
            // so one load of a scene adds one Awake to the journal.
            engine.Scenes().Register(name, [this, name](Engine& e) {
                Object& root = e.CreateObject(std::string(name) + "Root");
                root.AddComponent<Testing::Probe>(journal, name);
                e.CreateObject(std::string(name) + "Child", &root);
            });
        }
        engine.Scenes().sceneLoaded.Subscribe(
            [this](Scene& scene, LoadSceneMode) { loaded.push_back(scene.Name()); });
    }

    std::vector<std::string> Open()
    {
        std::vector<std::string> names;
        for (const auto& s : engine.Scenes().LoadedScenes()) {
            names.push_back(s->Name());
        }
        return names;
    }
};

TEST_F(Scenes, AnAdditiveLoadKeepsTheFirstSceneAndASingleLoadReplacesBoth)
{
    engine.Scenes().LoadScene("First");
    engine.Frame(kStep);
    engine.Scenes().LoadScene("Second", LoadSceneMode::Additive);
    engine.Frame(kStep);
    EXPECT_EQ(Open(), (std::vector<std::string> {"First", "Second"}));
    // First keeps index 1 as the active scene: an additive load opens Second without making it
    // active.
    EXPECT_EQ(engine.Scenes().ActiveSceneBuildIndex(), 1);
    ASSERT_NE(engine.Find("FirstRoot"), nullptr);
    // Taken while the object lives, so that the reference can be seen to turn false once the
    // single load destroys it; a plain pointer would dangle.
    Ref<Object> first(engine.Find("FirstRoot"));

    engine.Scenes().LoadScene(0);
    engine.Frame(kStep);
    EXPECT_EQ(Open(), (std::vector<std::string> {"Boot"}));
    EXPECT_FALSE(first);
    EXPECT_EQ(engine.Find("SecondRoot"), nullptr);
    EXPECT_EQ(journal.Count("First.OnDestroy"), 1);
    EXPECT_EQ(journal.Count("Second.OnDestroy"), 1);
    EXPECT_EQ(loaded, (std::vector<std::string> {"First", "Second", "Boot"}));
}

TEST_F(Scenes, BuildingIsAnnouncedAfterTheOldScenesWentAndBeforeTheNewOneIsMade)
{
    engine.Scenes().LoadScene("First");
    engine.Frame(kStep);
    std::vector<std::string> seen;
    // Subscribed after First was loaded, so only the load of Second is heard. The expectations
    // inside run during Frame, and the check on seen below proves that they ran at all.
    engine.Scenes().sceneBuilding.Subscribe([&](Scene& scene, LoadSceneMode mode) {
        seen.push_back(scene.Name() + (mode == LoadSceneMode::Single ? " single" : " additive"));
        EXPECT_EQ(engine.Find("FirstRoot"), nullptr) << "the old scene is gone";
        EXPECT_EQ(engine.Find(scene.Name() + "Root"), nullptr) << "nothing of the new one is made yet";
        EXPECT_EQ(journal.Count(scene.Name() + ".Awake"), 0);
    });
    engine.Scenes().LoadScene("Second");
    engine.Frame(kStep);
    EXPECT_EQ(seen, (std::vector<std::string> {"Second single"}));
    ASSERT_NE(engine.Find("SecondRoot"), nullptr);
}

TEST_F(Scenes, ObjectsMarkedToSurviveOutliveSingleLoads)
{
    engine.Scenes().LoadScene("First");
    engine.Frame(kStep);
    Object& keeper = engine.CreateObject("Keeper");
    engine.DontDestroyOnLoad(keeper);
    Ref<Object> ref(keeper);
    engine.Scenes().LoadScene("Second");
    engine.Frame(kStep);
    EXPECT_TRUE(ref);
    EXPECT_EQ(engine.Find("Keeper"), &keeper);
}

TEST_F(Scenes, AMissingSceneIsRefusedWithAWarningAndTheCurrentOneRuns)
{
    engine.Scenes().LoadScene("First");
    engine.Frame(kStep);
    // Capturing starts after the good load, so the three lines counted below belong to the three
    // refused requests.
    LogCapture log(engine);
    EXPECT_FALSE(engine.Scenes().LoadScene("Level 9"));
    EXPECT_EQ(engine.Scenes().LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(engine.Scenes().LoadSceneAsync(42), nullptr);
    // Gives a wrongly queued load the chance to take effect before the open scenes are compared.
    engine.Frame(kStep);
    EXPECT_EQ(Open(), (std::vector<std::string> {"First"}));
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("\"Level 9\""), std::string::npos);
    EXPECT_GT(journal.Count("First.Update"), 0);
}

TEST_F(Scenes, AnAsynchronousLoadReportsProgressOverFramesThenDone)
{
    engine.Scenes().asyncLoadFrames = 3;
    auto op = engine.Scenes().LoadSceneAsync("Second");
    ASSERT_NE(op, nullptr);
    std::vector<float> progress;
    while (!op->IsDone()) {
        // Sampled before each frame, so the first value is the progress before any work, and the
        // final 1 is never in the list.
        progress.push_back(op->Progress());
        engine.Frame(kStep);
        // Ends the test on the tenth pass if the operation never finishes, instead of looping
        // forever.
        ASSERT_LT(progress.size(), 10u);
    }
    EXPECT_EQ(progress.front(), 0.f);
    for (std::size_t i = 1; i < progress.size(); ++i) {
        EXPECT_GT(progress[i], progress[i - 1]);
        EXPECT_LE(progress[i], 0.9f);
    }
    EXPECT_FLOAT_EQ(op->Progress(), 1.f);
    EXPECT_EQ(Open(), (std::vector<std::string> {"Second"}));
    // The new scene is woken before it is announced, its first frame after.
    EXPECT_EQ(journal.Count("Second.Awake"), 1);
    EXPECT_EQ(journal.Count("Second.Start"), 0);
    engine.Frame(kStep);
    EXPECT_EQ(journal.Count("Second.Start"), 1);
}

TEST_F(Scenes, ATemplateCopyWakesUnderItsParentAtItsPose)
{
    Object& parent = engine.CreateObject("Parent");
    parent.GetTransform().SetPosition({10.f, 0.f, 0.f});
    // The builder places the tail relative to the root, so the pose given to Instantiate carries
    // the whole copy with it.
    Template shot("Shot", [this](Object& root) {
        root.AddComponent<Testing::Probe>(journal, "shot");
        Object& tail = root.GetEngine().CreateObject("Tail", &root);
        tail.GetTransform().SetLocalPosition({0.f, 0.f, -1.f});
        tail.AddComponent<Testing::Probe>(journal, "tail");
    });
    const Quat turned = Maths::LookRotation(Maths::Right);
    Object* copy = shot.Instantiate(engine, {10.f, 0.f, 5.f}, turned, &parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), &parent);
    // The pose passed in is a world pose: (10, 0, 5) under a parent at (10, 0, 0) leaves (0, 0, 5)
    // as the local position.
    EXPECT_TRUE(Maths::Near(copy->GetTransform().LocalPosition(), {0.f, 0.f, 5.f}));
    // The turn takes forward to the right, so the tail's local (0, 0, -1) becomes (-1, 0, 0) in
    // the world, and 10 - 1 gives x = 9.
    EXPECT_TRUE(Maths::Near(copy->Children()[0]->GetTransform().Position(), {9.f, 0.f, 5.f}));
    EXPECT_EQ(journal.calls,
        (std::vector<std::string> {"shot.Awake", "shot.OnEnable", "tail.Awake", "tail.OnEnable"}));
    Object* second = shot.Instantiate(engine, {}, Maths::Identity());
    EXPECT_NE(second, copy);
    EXPECT_EQ(second->Parent(), nullptr);
}

} // namespace
