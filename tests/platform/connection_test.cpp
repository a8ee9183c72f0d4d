// Connections between events and their subscribers, either side going first.
// Run under the asan preset: a dangling call shows up there as a finding.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/event.h"

using namespace Platform;

namespace {

constexpr float kStep = 1.f / 60.f;

// Covers both orders of ending: first the connection goes before its event, then the event goes
// before its connection.
TEST(Connections, EndWhenTheyGoAndDoNothingOnceTheEventIsGone)
{
    int calls = 0;
    auto event = std::make_unique<Event<int>>();
    {
        Connection scoped = event->Connect([&](int v) { calls += v; });
        EXPECT_TRUE(scoped.Connected());
        event->Raise(1);
    }
    event->Raise(10);
    // The scoped connection's destructor ended the subscription, so the raise of 10 reached
    // nobody; otherwise the sum would be 11.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(event->HasSubscribers());

    Connection outliving = event->Connect([&](int v) { calls += v; });
    event.reset();
    EXPECT_FALSE(outliving.Connected());
    outliving.Disconnect(); // the event is gone: nothing to touch
    // A second Disconnect on an ended connection must be harmless too.
    outliving.Disconnect();
    EXPECT_EQ(calls, 1);
}

TEST(Connections, AMovedConnectionKeepsTheSubscriptionAndAssigningOverEndsTheOld)
{
    Event<> first;
    Event<> second;
    std::vector<std::string> calls;
    Connection member = first.Connect([&] { calls.push_back("first"); });
    Connection moved = std::move(member);
    member.Disconnect(); // moved-from: must not end the subscription
    first.Raise();

    // Assigning over a live connection ends what it held, so first loses its only subscriber here
    // and the next raise of first adds nothing.
    moved = second.Connect([&] { calls.push_back("second"); });
    first.Raise();
    second.Raise();
    EXPECT_EQ(calls, (std::vector<std::string> {"first", "second"}));
    EXPECT_FALSE(first.HasSubscribers());
}

TEST(Connections, ClearingTheEventLeavesConnectionsThatDoNothing)
{
    Event<> event;
    int calls = 0;
    Connection c = event.Connect([&] { ++calls; });
    // Clear drops the callback while c is still held; c must then report itself as not connected.
    event.Clear();
    event.Raise();
    EXPECT_FALSE(c.Connected());
    EXPECT_EQ(calls, 0);
    Connection again = event.Connect([&] { ++calls; });
    c.Disconnect(); // an ended token must not reach the new subscription
    event.Raise();
    EXPECT_EQ(calls, 1);
}

// What one raise does when a callback changes the subscriptions.
TEST(Connections, ARaiseSurvivesItsCallbacksChangingTheSubscriptions)
{
    struct Case {
        const char* name;
        const char* action; // what the middle subscriber does when called
        // Calls seen in the raise during which the middle subscriber acts, then in the one after
        // it. A subscriber ended midway is skipped at once, while one added midway waits for the
        // next raise.
        std::vector<std::string> firstRaise;
        std::vector<std::string> secondRaise;
    };
    const std::vector<Case> cases = {
        {"ends itself", "self", {"a", "b", "c"}, {"a", "c"}},
        {"ends a later one", "later", {"a", "b"}, {"a", "b"}},
        {"ends an earlier one", "earlier", {"a", "b", "c"}, {"b", "c"}},
        {"connects another", "connect", {"a", "b", "c"}, {"a", "b", "c", "d"}},
        {"clears the event", "clear", {"a", "b"}, {}},
        {"destroys the event", "destroy", {"a", "b"}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::string> calls;
        auto event = std::make_unique<Event<>>();
        // Declared ahead of the callbacks because b's callback reaches the other connections, and
        // its own, by reference.
        Connection a, b, c;
        std::optional<Connection> d;
        // Without this the second raise would connect again, and assigning to d would end the old
        // subscription before its turn. The result would be a, b, c with no d.
        bool once = false;
        a = event->Connect([&] { calls.push_back("a"); });
        b = event->Connect([&] {
            calls.push_back("b");
            // Made a std::string so that == compares the text and not two pointers.
            const std::string action = test.action;
            if (action == "self") {
                b.Disconnect();
            } else if (action == "later") {
                c.Disconnect();
            } else if (action == "earlier") {
                a.Disconnect();
            } else if (action == "connect" && !once) {
                once = true;
                d = event->Connect([&] { calls.push_back("d"); });
            } else if (action == "clear") {
                event->Clear();
            } else if (action == "destroy") {
                // Destroys the event from inside its own Raise, which must then return without
                // calling c or touching the event again.
                event.reset();
            }
        });
        c = event->Connect([&] { calls.push_back("c"); });

        event->Raise();
        EXPECT_EQ(calls, test.firstRaise);
        calls.clear();
        // Null only after "destroy"; calls then stays empty, as that case's second list expects.
        if (event != nullptr) {
            event->Raise();
        }
        EXPECT_EQ(calls, test.secondRaise);
    }
}

TEST(Connections, ACallbackFreedAtTheEndOfARaiseMayEndAnotherSubscription)
{
    // The first callback owns the second one's connection: freeing the first
    // ends the second while the event is tidying up.
    Event<> event;
    int calls = 0;
    auto owned = std::make_shared<Connection>();
    // The shared pointer is captured by copy, so the callback keeps the second connection alive.
    // It is still empty here and is filled by the next statement.
    Connection first = event.Connect([&calls, owned] { ++calls; });
    *owned = event.Connect([&] { ++calls; });
    // Leaves the first callback as the only owner, so freeing that callback destroys the second
    // connection.
    owned.reset();
    // Ends the first subscription during the raise, while its callback may not yet be freed.
    Connection third = event.Connect([&] { first.Disconnect(); });
    event.Raise();
    // The first raise calls both counting callbacks before the third ends the first. Freeing the
    // first then ends the second, so the next raise reaches only the third and the count stays at
    // 2.
    EXPECT_EQ(calls, 2);
    event.Raise();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(event.SubscriberCount(), 1u);
}

// ---- component connections --------------------------------------------------

struct Publisher : Component {
    Event<int> ONPing;
};

// Listens from its first frame or from each enable, as told.
struct Listener : Component {
    // FirstFrame connects in Start, which runs once; EachEnable connects in OnEnable, which runs
    // again whenever the component is enabled.
    enum class When { FirstFrame, EachEnable };
    Listener(Publisher& publisher, When when, std::vector<int>& heard)
        : publisher(&publisher)
        , when(when)
        , heard(&heard)
    {
    }
    void OnEnable() override
    {
        if (when == When::EachEnable) {
            Listen();
        }
    }
    void Start() override
    {
        if (when == When::FirstFrame) {
            Listen();
        }
    }
    void Listen()
    {
        // The callback holds this, which works only because a connection made through the
        // component ends when it is disabled or destroyed.
        Connect(publisher->ONPing, [this](int v) { heard->push_back(v); });
    }
    // A pointer and not a reference, so that a test can clear it once the publisher is gone.
    Publisher* publisher; // the tests keep it alive or say otherwise
    When when;
    std::vector<int>* heard;
};

struct ComponentConnections : ::testing::Test {
    // Must stay ahead of the publisher members, whose initializers create objects in it.
    Engine engine;
    std::vector<int> heard;
    Object& publisherObject = engine.CreateObject("publisher");
    Publisher& publisher = publisherObject.AddComponent<Publisher>();

    // Outside a build, adding the component enables it straight away, so an EachEnable listener is
    // connected when this returns.
    Listener& MakeListener(Listener::When when)
    {
        Object& o = engine.CreateObject("listener");
        return o.AddComponent<Listener>(publisher, when, heard);
    }
};

TEST_F(ComponentConnections, EndAtDisableAndComeBackOnlyWhenMadeAtEachEnable)
{
    struct Case {
        const char* name;
        Listener::When when;
        std::vector<int> heard;
    };
    const std::vector<Case> cases = {
        // 1 before the first frame: a first-frame listener is not there yet.
        {"made at the first frame", Listener::When::FirstFrame, {2}},
        {"made at each enable", Listener::When::EachEnable, {1, 2, 4}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        heard.clear();
        Listener& listener = MakeListener(test.when);
        publisher.ONPing.Raise(1);
        engine.Frame(kStep);
        publisher.ONPing.Raise(2);
        listener.SetEnabled(false);
        publisher.ONPing.Raise(3);
        // Enabling again runs OnEnable but not Start, so the first-frame listener stays silent and
        // its list ends at 2.
        listener.SetEnabled(true);
        publisher.ONPing.Raise(4); // once, not once per enable
        EXPECT_EQ(heard, test.heard);

        heard.clear();
        listener.GetObject().SetActive(false); // hiding disables too
        publisher.ONPing.Raise(5);
        EXPECT_TRUE(heard.empty());
        // Removes this case's listener, so the next case starts with the publisher alone.
        engine.Destroy(listener.GetObject());
        engine.Frame(kStep);
    }
}

TEST_F(ComponentConnections, ADestroyedSubscriberIsNeverCalled)
{
    Listener& listener = MakeListener(Listener::When::EachEnable);
    engine.Frame(kStep);
    engine.Destroy(listener.GetObject());
    // The frame carries out the destroy; the raise after it must find no subscriber.
    engine.Frame(kStep);
    publisher.ONPing.Raise(7);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(publisher.ONPing.HasSubscribers());
}

TEST_F(ComponentConnections, ASubscriberOutlivingItsPublisherEndsQuietly)
{
    Listener& listener = MakeListener(Listener::When::EachEnable);
    // Taken while the publisher still lives, so the listener's object can be destroyed later in
    // the test.
    Object& listenerObject = listener.GetObject();
    engine.Frame(kStep);
    engine.Destroy(publisherObject);
    engine.Frame(kStep);
    listener.SetEnabled(false); // ends a connection to an event that is gone
    // The publisher's memory is gone after the frame, so the stale pointer is cleared; the
    // listener is not enabled again, which would use it.
    listener.publisher = nullptr;
    engine.Destroy(listenerObject);
    engine.Frame(kStep);
    EXPECT_TRUE(heard.empty());
}

TEST_F(ComponentConnections, ASubscriberMayDisableItselfWhileBeingCalled)
{
    struct Quitter : Component {
        explicit Quitter(Publisher& p)
            : publisher(&p)
        {
        }
        void OnEnable() override
        {
            Connect(publisher->ONPing, [this](int) {
                ++calls;
                // Disabling ends this very connection while its callback is still running.
                SetEnabled(false);
            });
        }
        Publisher* publisher;
        int calls = 0;
    };
    // Connected before the listener below, so it is called first and its leaving could disturb the
    // one after it.
    Quitter& quitter = engine.CreateObject("quitter").AddComponent<Quitter>(publisher);
    Listener& after = MakeListener(Listener::When::EachEnable);
    publisher.ONPing.Raise(1);
    publisher.ONPing.Raise(2);
    EXPECT_EQ(quitter.calls, 1);
    // The one after it heard both.
    EXPECT_EQ(heard, (std::vector<int> {1, 2}));
    EXPECT_EQ(after.publisher, &publisher);
}

} // namespace
