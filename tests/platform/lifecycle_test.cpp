/*
 * Runs an Engine frame by frame and checks which component hooks run, how often and in what order.
 * Probe components write the hooks they get as "name.Hook" into a journal that the fixture shares
 * with its engine, and the tests read that list. Creation and visibility hooks are logged straight
 * from AddComponent, SetActive or EndBuild, while Start, Update, scene builds and removals wait
 * for Engine::Frame, so a test has to run a frame before it looks for them. The last test sends
 * messages to components instead and makes a new engine for each case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "support/probe.h"

using namespace Platform;
using Testing::Journal;
using Testing::Probe;

namespace {

constexpr float kStep = 1.f / 60.f;

struct Lifecycle : ::testing::Test {
    // Members are destroyed in reverse order of declaration, so this has to stay above the engine.
    Journal journal; // outlives the engine, whose teardown still reports
    Engine engine;

    // Outside a build the probe wakes inside AddComponent, so its first hooks are already in the
    // journal on return. Between BeginBuild and EndBuild they wait for EndBuild.
    Object& Make(const std::string& name, Object* parent = nullptr)
    {
        Object& o = engine.CreateObject(name, parent);
        o.AddComponent<Probe>(journal, name);
        return o;
    }
};

TEST_F(Lifecycle, EveryCreationStepRunsBeforeAnyFirstFrame)
{
    engine.BeginBuild();
    Object& a = Make("a");
    Make("b", &a);
    Make("c");
    engine.EndBuild();
    engine.Frame(kStep);

    const auto& calls = journal.calls;
    // Six creation calls plus three Starts make nine. The assertion ends the test early, because
    // the slice of six below would otherwise read past the end of a short list.
    ASSERT_GE(calls.size(), 9u);
    // Creation steps first, parents before children, then first frames.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 6),
        (std::vector<std::string> {
            "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable"}));
    for (const char* who : {"a", "b", "c"}) {
        // Comparing each Start with the first object's Update rules out interleaving: a.Start,
        // a.Update, b.Start would fail here.
        EXPECT_LT(journal.IndexOf(std::string(who) + ".Start"), journal.IndexOf("a.Update"));
        EXPECT_EQ(journal.Count(std::string(who) + ".Update"), 1);
    }
}

TEST_F(Lifecycle, FirstFrameComesBeforeTheFirstFrameStepAndOnlyOnce)
{
    Make("solo");
    engine.Frame(kStep);
    engine.Frame(kStep);
    EXPECT_EQ(journal.calls,
        (std::vector<std::string> {
            "solo.Awake", "solo.OnEnable", "solo.Start", "solo.Update", "solo.Update"}));
}

TEST_F(Lifecycle, HidingAParentDisablesChildrenAndStopsTheirFrames)
{
    Object& parent = Make("p");
    Make("k", &parent);
    engine.Frame(kStep);
    // Dropping the creation calls lets the lists below show just what SetActive and the next frame
    // cause.
    journal.calls.clear();

    parent.SetActive(false);
    // No frame has run since SetActive, so the hooks come from inside that call, and the child is
    // told although its own flag was not touched.
    EXPECT_EQ(journal.calls, (std::vector<std::string> {"p.OnDisable", "k.OnDisable"}));
    journal.calls.clear();
    engine.Frame(kStep);
    EXPECT_TRUE(journal.calls.empty());

    parent.SetActive(true);
    engine.Frame(kStep);
    // Showing the objects again repeats OnEnable but neither Awake nor Start, which each component
    // gets once.
    EXPECT_EQ(journal.calls, (std::vector<std::string> {"p.OnEnable", "k.OnEnable", "p.Update", "k.Update"}));
}

TEST_F(Lifecycle, ObjectsHiddenFromTheStartWakeOnlyWhenShown)
{
    Object& o = engine.CreateObject("late");
    // Hiding must come before AddComponent: on a visible object the probe would wake at once and
    // the journal would not be empty below.
    o.SetActive(false);
    o.AddComponent<Probe>(journal, "late");
    engine.Frame(kStep);
    EXPECT_TRUE(journal.calls.empty());
    o.SetActive(true);
    engine.Frame(kStep);
    EXPECT_EQ(journal.calls,
        (std::vector<std::string> {"late.Awake", "late.OnEnable", "late.Start", "late.Update"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame)
{
    Object& o = Make("gone");
    Ref<Object> ref(o);
    engine.Frame(kStep);
    engine.Destroy(o);
    // Destroy has just queued the object, so the reference still holds and no hook has run.
    EXPECT_TRUE(ref);
    EXPECT_EQ(journal.Count("gone.OnDestroy"), 0);
    engine.Frame(kStep);
    EXPECT_FALSE(ref);
    // One Update from the frame before Destroy and one from the frame that removes the object: a
    // queued object still gets its last frame.
    EXPECT_EQ(journal.Count("gone.Update"), 2);
    EXPECT_LT(journal.IndexOf("gone.OnDisable"), journal.IndexOf("gone.OnDestroy"));
}

// A copy that removes itself as soon as it wakes, as a second manager does.
class LeavesOnWake : public Probe {
public:
    using Probe::Probe;
    void Awake() override
    {
        // The base call logs the wake. Destroying the own object from inside the hook works
        // because removal is put off, so this component still exists when Awake returns.
        Probe::Awake();
        GetEngine().Destroy(GetObject());
    }
};

// The frame's last two steps: a scene built at step 8 has what its build
// destroyed removed at step 9 of the same frame, before any first frame.
TEST_F(Lifecycle, AnObjectDestroyedWhileASceneIsBuiltNeverStartsOrUpdates)
{
    engine.Scenes().Register("Built", [this](Engine& e) {
        Make("kept");
        e.Destroy(Make("dropped"));
        e.CreateObject("copy").AddComponent<LeavesOnWake>(journal, "copy");
    });
    // LoadScene just asks for the scene. The builder registered above runs inside the next Frame,
    // which is why nothing is checked before it.
    engine.Scenes().LoadScene("Built");
    engine.Frame(kStep);
    // The copy woke with its batch and was gone in the same frame; the
    // object destroyed before the batch woke never ran a hook at all.
    EXPECT_EQ(journal.Count("copy.Awake"), 1);
    EXPECT_EQ(journal.Count("copy.OnDestroy"), 1);
    // IndexOf gives -1 for a call that is not in the journal.
    EXPECT_EQ(journal.IndexOf("dropped.Awake"), -1);
    EXPECT_EQ(journal.Count("kept.Start"), 0) << "built during this frame: starts next frame";
    EXPECT_EQ(engine.Find("dropped"), nullptr);
    EXPECT_EQ(engine.Find("copy"), nullptr);

    engine.Frame(kStep);
    EXPECT_EQ(journal.Count("kept.Start"), 1);
    EXPECT_EQ(journal.Count("kept.Update"), 1);
    // The names are strings rather than char pointers so that + can append the hook name.
    for (const std::string who : {"dropped", "copy"}) {
        EXPECT_EQ(journal.Count(who + ".Start"), 0) << who;
        EXPECT_EQ(journal.Count(who + ".Update"), 0) << who;
    }
}

// Leaves once enabled, so its first frame is already queued.
class LeavesOnEnable : public Probe {
public:
    using Probe::Probe;
    void OnEnable() override
    {
        Probe::OnEnable();
        GetEngine().Destroy(GetObject());
    }
};

// Copies leaving from among queued first frames leave the others' order
// alone.
TEST_F(Lifecycle, QueuedFirstFramesKeepTheirOrderWhenSomeAreDestroyed)
{
    // The two leavers sit between the survivors on purpose. Filling each gap with the last entry
    // would turn a b c d e into a e c, which the final check would catch.
    engine.Scenes().Register("Wave", [this](Engine& e) {
        for (const char* who : {"a", "b", "c", "d", "e"}) {
            Object& o = e.CreateObject(who);
            if (who[0] == 'b' || who[0] == 'd') {
                o.AddComponent<LeavesOnEnable>(journal, who);
            } else {
                o.AddComponent<Probe>(journal, who);
            }
        }
    });
    engine.Scenes().LoadScene("Wave");
    // The first frame builds the scene and removes b and d; the second runs the Starts that are
    // left.
    engine.Frame(kStep);
    engine.Frame(kStep);
    std::vector<std::string> starts;
    for (const std::string& call : journal.calls) {
        // ".Start" has six characters, and the length test keeps size() - 6 from wrapping below
        // zero. For "a.Start" the comparison begins at index 1.
        if (call.size() > 6 && call.compare(call.size() - 6, 6, ".Start") == 0) {
            starts.push_back(call);
        }
    }
    EXPECT_EQ(starts, (std::vector<std::string> {"a.Start", "c.Start", "e.Start"}));
}

TEST_F(Lifecycle, FocusAndQuitReachLiveComponents)
{
    Make("x");
    Object& hidden = Make("y");
    // y has already woken when it is hidden, so this checks that an awake but inactive component
    // is passed over.
    hidden.SetActive(false);
    engine.SetFocus(false);
    engine.Quit();
    EXPECT_EQ(journal.Count("x.Blur"), 1);
    EXPECT_EQ(journal.Count("x.Quit"), 1);
    EXPECT_EQ(journal.Count("y.Blur"), 0);
}

TEST_F(Lifecycle, AComponentAddedDuringABuildToAnOlderObjectWakesWithTheBatch)
{
    // The object exists before the build begins, so what holds the hooks back is when the
    // component is added, not when its object was made.
    Object& old = engine.CreateObject("old");
    engine.BeginBuild();
    old.AddComponent<Probe>(journal, "late");
    EXPECT_TRUE(journal.calls.empty());
    engine.EndBuild();
    EXPECT_EQ(journal.calls, (std::vector<std::string> {"late.Awake", "late.OnEnable"}));
}

} // namespace

namespace {

// Notes each message it hears, with the argument when there is one.
class Listener : public Component {
public:
    // Set by the test after AddComponent, when Awake has already run. The handlers therefore
    // capture this and read the pointer when a message arrives.
    std::vector<std::string>* heard = nullptr;
    void Awake() override
    {
        // The same name is registered with and without an argument; a message reaches the handler
        // whose argument type matches too.
        RegisterMessage("Hit", [this] { heard->push_back("Hit"); });
        RegisterMessage<int>("Hit", [this](const int& n) { heard->push_back("Hit " + std::to_string(n)); });
        RegisterMessage("Miss", [this] { heard->push_back("Miss"); });
    }
};

} // namespace

TEST(Messages, AMessageReachesTheHandlersOfItsNameAndArgumentByNameOrByNumber)
{
    struct Case {
        const char* name;
        std::function<void(Object&)> send;
        std::vector<std::string> heard; // both listeners, in component order
    };
    // A float is not converted for the int handler, and names are case-sensitive, so those two
    // cases expect an empty list.
    const Case cases[] = {
        {"by name", [](Object& o) { o.SendMessage("Hit"); }, {"Hit", "Hit"}},
        {"by number", [](Object& o) { o.SendMessage(NameId("Hit")); }, {"Hit", "Hit"}},
        {"with an int", [](Object& o) { o.SendMessage(NameId("Hit"), 3); }, {"Hit 3", "Hit 3"}},
        {"with another type", [](Object& o) { o.SendMessage("Hit", 2.5f); }, {}},
        {"another name", [](Object& o) { o.SendMessage("Miss"); }, {"Miss", "Miss"}},
        {"an unknown name", [](Object& o) { o.SendMessage("hit"); }, {}},
    };
    for (const Case& c : cases) {
        Engine engine;
        std::vector<std::string> heard;
        Object& o = engine.CreateObject("Target");
        for (int i = 0; i < 2; ++i) {
            auto& listener = o.AddComponent<Listener>();
            listener.heard = &heard;
        }
        c.send(o);
        EXPECT_EQ(heard, c.heard) << c.name;
    }
}
