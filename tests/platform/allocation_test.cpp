// A steady frame allocates nothing: every buffer the engine walks is reused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/feedback.h"
#include "platform/frame.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/rigidbody.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "support/allocation_counter.h"

namespace {

using namespace Platform;

// Raises an event every frame that the walkers listen to.
struct Metronome : Component {
    Event<int> ONTick;
    int tick = 0;
    // The number is raised before it is sent, so listeners hear 1 first and tick equals the last
    // value sent.
    void Update() override { ONTick.Raise(++tick); }
};

struct Walker : Component {
    float speed = 1.f;
    Metronome* metronome = nullptr;
    int lastTick = 0;
    Vec3 beat {0.f};
    // The connection is made here because the test assigns metronome only after AddComponent; it
    // must be set before the first frame, or this would dereference null.
    void Start() override
    {
        // A capture too big to be stored inside the callback itself.
        const Vec3 offset {1.f, 2.f, 3.f};
        const Vec3 scale {4.f, 5.f, 6.f};
        Connect(metronome->ONTick, [this, offset, scale](int tick) {
            lastTick = tick;
            beat = offset + scale * static_cast<float>(tick);
        });
    }
    void Update() override
    {
        if (auto* dust = GetComponent<ParticleSystem>()) {
            // One particle a frame against a lifetime of half a second keeps about 30 alive, so
            // births and deaths go on in the measured frames.
            dust->Emit(1);
        }
        // Multiples of 20 fall three times into the 60 measured frames, so playing feedback is
        // part of the measurement.
        if (auto* feedback = GetComponent<FeedbackPlayer>();
            feedback != nullptr && GetTime().FrameCount() % 20 == 0) {
            feedback->Play();
        }
        Transform& t = GetTransform();
        t.SetPosition(t.Position() + Vec3(0.f, 0.f, speed * GetTime().DeltaTime()));
        if (auto* animator = GetComponent<Animator>()) {
            animator->SetFloat("Speed", speed, 0.1f, GetTime().DeltaTime());
        }
    }
};

TEST(SteadyFrame, AllocatesNothingWithUpdatesEventsRoutinesTweensTriggersScreensAndDrawing)
{
    Engine engine;
    Metronome& metronome = engine.CreateObject("metronome").AddComponent<Metronome>();
    std::vector<Walker*> walkers;
    for (int i = 0; i < 50; ++i) {
        Object& o = engine.CreateObject("walker");
        o.AddComponent<MeshRenderer>();
        o.GetTransform().SetPosition({static_cast<float>(i % 5), 0.f, static_cast<float>(i)});
        o.AddComponent<SphereCollider>().radius = 0.4f;
        o.AddComponent<Animator>();
        o.AddComponent<ParticleSystem>().lifetime = 0.5f;
        if (i % 10 == 0) {
            Feedback shake;
            shake.kind = Feedback::Kind::Shake;
            o.AddComponent<FeedbackPlayer>().feedbacks = {shake};
            o.AddComponent<TextLabel>().inWorld = true;
            o.GetComponent<TextLabel>()->text = "7";
        }
        Walker& w = o.AddComponent<Walker>();
        w.metronome = &metronome;
        walkers.push_back(&w);
        w.StartRoutine([] { return Wait::Seconds(0.25f); });
        // The looping matters: a single half-second tween would be over within the two seconds of
        // warm-up and missing from the measurement.
        Tweening::Scale(o.GetTransform(), 1.2f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    }
    // The bills stand on x = 0, 0.7 apart, and their radius plus a walker's is also 0.7: the ten
    // walkers on x = 0 keep meeting and leaving them as they walk. Those at x = 1 and beyond pass
    // by.
    for (int i = 0; i < 200; ++i) {
        Object& bill = engine.CreateObject("bill");
        bill.GetTransform().SetPosition({0.f, 0.f, static_cast<float>(i) * 0.7f});
        bill.AddComponent<SphereCollider>().radius = 0.3f;
    }
    engine.CreateObject("camera").AddComponent<Camera>();

    // Screens: a masked shop grid of cells with labels, a turning badge, a
    // number over a runner; their layout and text are worked out every frame.
    Object& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    Object& window = engine.CreateObject("Window", &canvas);
    window.AddComponent<RectTransform>().sizeDelta = {800.f, 600.f};
    window.AddComponent<RectMask>();
    window.AddComponent<GridLayoutGroup>().spacing = {10.f, 10.f};
    for (int i = 0; i < 20; ++i) {
        Object& cell = engine.CreateObject("Cell", &window);
        cell.AddComponent<RectTransform>();
        cell.AddComponent<Image>();
        auto& label = cell.AddComponent<TextLabel>();
        label.text = "Price " + std::to_string(i * 20);
        label.fontSize = 24.f;
        Tweening::AnchorPos(*cell.GetComponent<RectTransform>(), {5.f, 5.f}, 0.5f)
            .SetLoops(-1, LoopType::Yoyo);
    }
    Object& badge = engine.CreateObject("Badge", &canvas);
    badge.AddComponent<RectTransform>();
    badge.AddComponent<Image>();
    Tweening::LocalRotateEuler(badge.GetTransform(), {0.f, 0.f, 180.f}, 1.f).SetLoops(-1, LoopType::Yoyo);
    auto& number = engine.CreateObject("Number").AddComponent<TextLabel>();
    number.text = "12";
    number.inWorld = true;
    // Renderer and description live outside the lambda so that their buffers keep their size; made
    // inside it, they would start empty in each frame.
    RecordingRenderer renderer;
    FrameDescription description;
    auto frame = [&] {
        engine.Frame(1.f / 60.f);
        engine.GetDrawables().Step(
            engine.GetTime().DeltaTime(), engine.GetTime().UnscaledDeltaTime(), engine.GetRenderSettings());
        DescribeFrame(engine, description);
        renderer.Render(description);
    };
    // Let every buffer reach its working size.
    for (int i = 0; i < 120; ++i) {
        frame();
    }
    // The count is a running total, so only the difference matters. The checks ahead of the second
    // reading fall inside it: whatever is added there must not allocate.
    const long before = Testing::Allocations();
    for (int i = 0; i < 60; ++i) {
        frame();
    }
    // One frame's worth, though 180 were rendered. These counts prove that the work was done; an
    // empty scene could reach 0 allocations too.
    EXPECT_EQ(renderer.meshes, 50u);
    EXPECT_GT(renderer.particles, 0u);
    EXPECT_EQ(renderer.labels, 6u); // five numbers over walkers, one more
    EXPECT_EQ(renderer.uiElements, 41u); // 20 cells and their labels, the badge
    EXPECT_EQ(walkers.front()->lastTick, metronome.tick);
    EXPECT_EQ(Testing::Allocations() - before, 0);

    // The counter does see the engine's allocations.
    engine.CreateObject("late");
    EXPECT_GT(Testing::Allocations() - before, 0);
}

} // namespace

namespace {

TEST(SteadyFrame, RigidBodiesTumblingInAContainerAllocateNothing)
{
    Engine engine;
    auto box = [&engine](const Vec3& at, const Vec3& size) {
        Object& o = engine.CreateObject("Wall");
        o.GetTransform().SetPosition(at);
        o.AddComponent<StaticBox>().size = size;
    };
    // The floor's top is at -0.5 + 0.5 = 0 and the walls' inner faces are 1.5 - 0.5 = 1 from the
    // middle, which leaves a space 2 by 2 and 2 high.
    box({0.f, -0.5f, 0.f}, {4.f, 1.f, 4.f});
    box({1.5f, 1.f, 0.f}, {1.f, 2.f, 4.f});
    box({-1.5f, 1.f, 0.f}, {1.f, 2.f, 4.f});
    box({0.f, 1.f, 1.5f}, {4.f, 2.f, 1.f});
    box({0.f, 1.f, -1.5f}, {4.f, 2.f, 1.f});
    for (int i = 0; i < 80; ++i) {
        Object& o = engine.CreateObject("Bill");
        const float fi = static_cast<float>(i);
        // The bodies wind up a circle of radius 0.5, from height 0.5 to 8.4. Successive ones start
        // about 0.49 apart, more than the 0.2 of two radii, and the upper ones begin far above the
        // walls.
        o.GetTransform().SetPosition({0.5f * std::sin(fi), 0.5f + 0.1f * fi, 0.5f * std::cos(fi)});
        o.AddComponent<Rigidbody>().radius = 0.1f;
    }
    for (int i = 0; i < 30; ++i) {
        engine.Frame(1.f / 60.f);
    }
    const long before = Testing::Allocations();
    for (int i = 0; i < 30; ++i) {
        engine.Frame(1.f / 60.f);
    }
    // Read after the measured frames: if all bodies had come to rest, the physics would be idle
    // and 0 allocations would say little.
    EXPECT_GT(engine.Physics().AwakeCount(), 0) << "still tumbling while measured";
    EXPECT_EQ(Testing::Allocations() - before, 0);
}

} // namespace
