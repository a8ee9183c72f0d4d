// The world's ambience: the sky's palette cycle and its reset, the world
// bend's swing, the pulsing UI group, and the bounds refresh.

#include <gtest/gtest.h>

#include <numbers>

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "world/ambience.h"

using namespace Platform;
using Ornel::UI::AutoFlash;
using Ornel::UI::SkinnedMeshFixer;
using Ornel::World::WorldCurveAnimation;
using Ornel::World::WorldSky;

namespace {

// Steps small hand-built scenes through an Engine frame by frame and compares what the ambience
// components leave behind with values worked out by hand. The sky writes into the engine's render
// settings, the curve into a WorldBend on its own object, the pulse into an AlphaGroup and the
// fixer into a MeshRenderer, so the checks read those targets instead of the component's inner
// state. Components are wired before the first frame, and time moves on only through
// Engine::Frame. Colours are compared channel by channel with a small tolerance, since they come
// out of float blends.
void ExpectColour(const Colour& actual, const Colour& expected, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

const Colour kA {1.f, 0.f, 0.f, 1.f};
const Colour kB {0.f, 0.f, 1.f, 1.f};
const Colour kC {0.f, 1.f, 0.f, 1.f};
const Colour kTopA {0.2f, 0.2f, 0.2f, 1.f};
const Colour kTopB {0.6f, 0.6f, 0.6f, 1.f};

struct Sky : ::testing::Test {
    Engine engine;
    WorldSky* sky = nullptr;

    // Fills in the palettes right after the component is added and before a frame has run, so the
    // first frame already blends them.
    WorldSky& Build(std::vector<Colour> colors, std::vector<Colour> colors2, float duration = 2.f)
    {
        Object& o = engine.CreateObject("Sky");
        sky = &o.AddComponent<WorldSky>();
        // The component writes through this pointer into the same skybox that Horizon() and Top()
        // read back.
        sky->skybox = &engine.GetRenderSettings().skybox;
        sky->colors = std::move(colors);
        sky->colors2 = std::move(colors2);
        sky->transitionDuration = duration;
        return *sky;
    }
    Colour Horizon() { return engine.GetRenderSettings().skybox.GetColor(WorldSky::EquatorColor); }
    Colour Top() { return engine.GetRenderSettings().skybox.GetColor(WorldSky::SkyColor); }
    Colour Fog() { return engine.GetRenderSettings().FogColor(); }
    // The 1e-4 of slack keeps a sum that lands a hair below the target from adding a frame:
    // Run(0.75) is three frames of 0.25 s.
    void Run(float seconds, float step = 0.25f)
    {
        for (float t = 0.f; t < seconds - 1e-4f; t += step) {
            engine.Frame(step);
        }
    }
};

// The blend takes 2 s one way, so a full cycle is 4 s: 0.25 s gives 0.25 / 2 = 0.125 of the way to
// B, 3 s is halfway back, and 5 s is 1 s into the second cycle.
TEST_F(Sky, TwoColoursBlendThereAndBackOverTwiceTheDuration)
{
    Build({kA, kB}, {kTopA, kTopB});
    const Colour halfway {0.5f, 0.f, 0.5f, 1.f};
    const Colour topHalfway {0.4f, 0.4f, 0.4f, 1.f};
    struct Case {
        float at; // seconds since the first frame
        Colour horizon;
        Colour top;
    };
    const Case cases[] = {
        {0.25f, Maths::Lerp(kA, kB, 0.125f), Maths::Lerp(kTopA, kTopB, 0.125f)},
        {1.f, halfway, topHalfway},
        {2.f, kB, kTopB},
        {3.f, halfway, topHalfway},
        {4.f, kA, kTopA},
        {5.f, halfway, topHalfway},
    };
    float now = 0.f;
    for (const Case& c : cases) {
        // Runs just the time since the case before, so the table must stay in rising order of
        // time.
        Run(c.at - now);
        now = c.at;
        SCOPED_TRACE(testing::Message() << "at " << c.at << " s");
        ExpectColour(Horizon(), c.horizon, "horizon");
        ExpectColour(Fog(), c.horizon, "fog follows the horizon");
        ExpectColour(Top(), c.top, "top of the sky");
    }
}

// Two seconds reach B and the third goes halfway to C, so the index stands at 1, the colour being
// left. Switching the object off must then bring back A in the horizon, the fog and the top, not B
// and not the mix.
TEST_F(Sky, DisablingMidBlendRestoresTheFirstColourNotTheShownOne)
{
    Build({kA, kB, kC}, {kTopA, kTopB, kTopA});
    Run(3.f); // halfway from B to C
    EXPECT_EQ(sky->ColorIndex(), 1);
    sky->GetObject().SetActive(false);
    ExpectColour(Horizon(), kA, "horizon");
    ExpectColour(Fog(), kA, "fog");
    ExpectColour(Top(), kTopA, "top");
}

// Unlike switching the object off, SetIsActive(false) resets nothing. One second gives half the
// blend, the five idle seconds add nothing, and one more second completes the 2 s to B.
TEST_F(Sky, InactiveHoldsTheColourAndTheBlend)
{
    Build({kA, kB}, {kTopA, kTopB});
    Run(1.f);
    sky->SetIsActive(false);
    Run(5.f);
    ExpectColour(Horizon(), {0.5f, 0.f, 0.5f, 1.f}, "held");
    sky->SetIsActive(true);
    Run(1.f);
    ExpectColour(Horizon(), kB, "the blend goes on from where it stopped");
}

// Palettes that leave no ordinary pair to blend. With a zero duration the four frames step to B,
// A, B and A, so the expected colour is A again; a second palette shorter than the first is
// ignored and the top takes the horizon's colour.
TEST(SkyPalettes, OddPalettesNeitherCrashNorIndexPastTheEnd)
{
    struct Case {
        const char* name;
        std::vector<Colour> colors;
        std::vector<Colour> colors2;
        float duration;
        Colour horizonAfterOneSecond;
        Colour topAfterOneSecond;
    };
    const Colour untouched = Colour::White(); // a property never set
    const Case cases[] = {
        {"no colours leave the sky alone", {}, {kTopA}, 2.f, untouched, untouched},
        {"one colour stays", {kC}, {kTopB}, 2.f, kC, kTopB},
        {"a short second palette lets the top follow the horizon", {kA, kB}, {kTopA}, 2.f,
            {0.5f, 0.f, 0.5f, 1.f}, {0.5f, 0.f, 0.5f, 1.f}},
        {"a zero duration steps every frame", {kA, kB}, {kTopA, kTopB}, 0.f, kA, kTopA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case, so no colour written by an earlier one is still in the
        // render settings.
        Engine local;
        Object& o = local.CreateObject("Sky");
        auto& s = o.AddComponent<WorldSky>();
        s.skybox = &local.GetRenderSettings().skybox;
        s.colors = c.colors;
        s.colors2 = c.colors2;
        s.transitionDuration = c.duration;
        // Four quarter-second frames make one second, which is half of a 2 s blend.
        for (int i = 0; i < 4; ++i) {
            local.Frame(0.25f);
        }
        ExpectColour(local.GetRenderSettings().skybox.GetColor(WorldSky::EquatorColor),
            c.horizonAfterOneSecond, "horizon");
        ExpectColour(
            local.GetRenderSettings().skybox.GetColor(WorldSky::SkyColor), c.topAfterOneSecond, "top");
    }
}

// The steps build on one another through the timer. Three running seconds give 2 * sin(pi/2) = 2,
// then 0, then -2; the stopped and the inactive second add nothing, so the last half second is
// read at 3.5 s: 2 * sin(1.75 pi) = -1.414. Had the inactive second counted, it would be +1.414.
TEST(WorldCurve, SwingsOnASineOfScaledTimeAndHoldsWhenInactive)
{
    Engine engine;
    Object& o = engine.CreateObject("World");
    auto& bend = o.AddComponent<WorldBend>();
    auto& curve = o.AddComponent<WorldCurveAnimation>();
    curve.magnitude = 2.f;
    curve.speed = std::numbers::pi_v<float> / 2.f; // a period of 4 s
    struct Step {
        float seconds; // to run before checking
        float timeScale;
        bool active;
        float bend;
    };
    const Step steps[] = {
        {1.f, 1.f, true, 2.f},
        {1.f, 1.f, true, 0.f},
        {1.f, 1.f, true, -2.f},
        {1.f, 0.f, true, -2.f}, // time stands still
        {1.f, 1.f, false, -2.f}, // switched off
        {0.5f, 1.f, true, -std::sqrt(2.f)},
    };
    for (const Step& s : steps) {
        engine.SetTimeScale(s.timeScale);
        curve.SetIsActive(s.active);
        for (int i = 0; i < 4; ++i) {
            engine.Frame(s.seconds / 4.f);
        }
        EXPECT_NEAR(bend.HorizontalSize(), s.bend, 1e-3f) << "after " << curve.Timer() << " s";
    }
}

// With no WorldBend on the object there is nothing to write to, yet the timer must still advance.
TEST(WorldCurve, WithoutABenderOnlyCountsTime)
{
    Engine engine;
    auto& curve = engine.CreateObject("World").AddComponent<WorldCurveAnimation>();
    engine.Frame(0.25f);
    EXPECT_FLOAT_EQ(curve.Timer(), 0.25f);
}

struct Flash : ::testing::Test {
    Engine engine;
    Object* panel = nullptr;
    AlphaGroup* group = nullptr;
    AutoFlash* flash = nullptr;

    void SetUp() override
    {
        panel = &engine.CreateObject("Panel");
        group = &panel->AddComponent<AlphaGroup>();
        // The group is assigned before EndBuild, so the pulse already has its target when the
        // build closes.
        engine.BeginBuild();
        flash = &panel->AddComponent<AutoFlash>();
        flash->canvasGroup = group;
        engine.EndBuild();
    }
    void Run(float seconds)
    {
        // Adding 0.5 rounds to the nearest frame count; plain truncation could lose a frame when
        // the division comes out just under a whole number.
        for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i) {
            engine.Frame(0.05f);
        }
    }
};

// One delay of 0.2 s, then 0.2 s down to 0.4 and 0.2 s up to 1. Ten more stretches of 0.2 s are
// five whole pulses and end at 1 again, which also shows that the delay isn't repeated between
// pulses.
TEST_F(Flash, FadesToItsAlphaAfterTheDelayAndBackForever)
{
    Run(0.2f); // the delay
    EXPECT_NEAR(group->alpha, 1.f, 1e-3f);
    Run(0.2f);
    EXPECT_NEAR(group->alpha, 0.4f, 1e-3f);
    Run(0.2f);
    EXPECT_NEAR(group->alpha, 1.f, 1e-3f);
    Run(0.2f * 10);
    EXPECT_NEAR(group->alpha, 1.f, 1e-3f);
    Run(0.2f);
    EXPECT_NEAR(group->alpha, 0.4f, 1e-3f);
}

TEST_F(Flash, ADisabledPulseStopsWhereItIsAndTheNextFadesFromThere)
{
    Run(0.3f); // halfway into the first fade
    flash->SetEnabled(false);
    const float stopped = group->alpha;
    EXPECT_GT(stopped, 0.4f);
    EXPECT_LT(stopped, 1.f);
    Run(1.f);
    EXPECT_FLOAT_EQ(group->alpha, stopped);

    // Enabling starts a new pulse with its own delay, and the alpha found at that moment becomes
    // its upper end instead of 1.
    flash->SetEnabled(true);
    Run(0.4f); // delay and one fade
    EXPECT_NEAR(group->alpha, 0.4f, 1e-3f);
    Run(0.2f);
    EXPECT_NEAR(group->alpha, stopped, 1e-3f) << "the way back ends where the new pulse began";
}

// Neither the first start nor switching off and on may leave a tween running when there is no
// group to fade.
TEST(FlashWithoutGroup, DoesNothing)
{
    Engine engine;
    auto& flash = engine.CreateObject("Panel").AddComponent<AutoFlash>();
    engine.Frame(0.5f);
    flash.SetEnabled(false);
    flash.SetEnabled(true);
    engine.Frame(0.5f);
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0);
}

TEST(MeshFixer, RecomputesTheBoundsOfAChangedMesh)
{
    Engine engine;
    Object& o = engine.CreateObject("Body");
    auto& mesh = o.AddComponent<MeshRenderer>();
    mesh.mesh = "Runner";
    auto& fixer = o.AddComponent<SkinnedMeshFixer>();
    // The size changes after the fixer was added, so the bounds have to follow from the Fix()
    // call.
    mesh.meshSize = {2.f, 3.f, 4.f};
    EXPECT_TRUE(fixer.Fix());
    EXPECT_EQ(mesh.LocalBounds().size, Vec3(2.f, 3.f, 4.f));

    // With no mesh renderer on the object, Fix() reports false instead of failing.
    auto& bare = engine.CreateObject("Bare").AddComponent<SkinnedMeshFixer>();
    EXPECT_FALSE(bare.Fix());
}

} // namespace
