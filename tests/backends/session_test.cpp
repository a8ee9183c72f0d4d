// The session every front end drives: a small driver of its own plays the
// same game as the runner; what is only drawn (particles, shakes) moves on
// in the frame description without touching the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "backends/common/session.h"
#include "backends/headless/runner.h"
#include "platform/feedback.h"
#include "platform/particles.h"
#include "support/run_ornel.h"

using namespace Ornel::Backends;
using Platform::Vec3;

namespace {

// The hand-driven trace is compared with the runner's byte for byte, so this step has to be the
// one the runner uses. The frame counts in the tests below also rest on it: 60 frames are one
// second.
constexpr float kStep = 1.f / 60.f;

std::string TestName()
{
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// ---- drivers -----------------------------------------------------------------

struct Touch {
    // Counted from 1, as in the runner's input script, which is written from the same list.
    int frame;
    Platform::PointerAction::Kind kind;
    float x, y;
};

// A driver of its own: fixed step, no bot, its input pushed by hand.
std::string DriveByHand(const Options& options, const std::vector<Touch>& touches, int frames)
{
    std::string error;
    auto game = HeadlessGame::Create(options, error);
    // The ASSERT macros return without a value and cannot be used in a function that returns a
    // string. The failure is noted here and an empty trace returned instead.
    EXPECT_TRUE(game) << error;
    if (!game) {
        return {};
    }
    // Starting at 1 keeps the numbers equal to those in the script. Touches are pushed before the
    // frame they belong to, so that this very frame sees them; pushed after it, they would act one
    // frame late and the traces would part.
    for (int frame = 1; frame <= frames; ++frame) {
        for (const Touch& t : touches) {
            if (t.frame == frame) {
                game->GetEngine().GetInput().PushPointer(t.kind, {t.x, t.y});
            }
        }
        game->GetSession().Frame(kStep);
    }
    // The trace is read while the game still exists, so the file has to be complete once Finish
    // returns.
    game->Finish(frames);
    return Testing::Slurp(options.trace);
}

TEST(Session, ADriverOfItsOwnPlaysTheSameGameAsTheRunner)
{
    using Kind = Platform::PointerAction::Kind;
    Testing::TempDir dir(TestName());
    // A drag starts the level, a release stops in time, a second hold is caught.
    const std::vector<Touch> touches = {
        {60, Kind::Down, 540, 500},
        {62, Kind::Move, 540, 540},
        {64, Kind::Move, 600, 560},
        {124, Kind::Up, 600, 560},
        {200, Kind::Down, 600, 560},
    };
    {
        // The braces around this close the script before the runner is started to read it.
        std::ofstream script(dir / "in.txt");
        // Indexed by the value of Kind, so the order must be that of Down, Move and Up in the
        // enum. The first touch becomes the line "60 down 540 500".
        const char* names[] = {"down", "move", "up"};
        for (const Touch& t : touches) {
            script << t.frame << ' ' << names[static_cast<int>(t.kind)] << ' ' << t.x << ' ' << t.y << '\n';
        }
    }
    // Fifteen seconds. The last touch is at frame 200 and is never released, which leaves 700
    // frames for the second hold to be caught.
    const int frames = 900;
    const auto run = Testing::RunOrnel("--headless --seed 5 --frames " + std::to_string(frames) + " --input "
        + (dir / "in.txt") + " --trace " + (dir / "runner.jsonl"));
    ASSERT_EQ(run.status, 0) << run.out;

    // Seed and input equal those given to the runner. Only the trace file differs, so neither run
    // overwrites the other's.
    Options options;
    options.seed = 5;
    options.trace = dir / "driver.jsonl";
    const std::string driven = DriveByHand(options, touches, frames);
    const std::string ran = Testing::Slurp(dir / "runner.jsonl");
    // The game was really played: started, and lost to the second hold.
    EXPECT_NE(ran.find("\"action\":\"Start\""), std::string::npos);
    // Without these two checks the traces could agree merely because nothing happened in either of
    // them.
    EXPECT_NE(ran.find("\"action\":\"Lose\""), std::string::npos);
    EXPECT_EQ(driven, ran);
}

// The careful bot through one level; the most particles any frame drew.
std::string PlayALevel(const Options& options, bool simulateParticles, std::size_t& mostParticles)
{
    std::string error;
    auto game = HeadlessGame::Create(options, error);
    EXPECT_TRUE(game) << error;
    if (!game) {
        return {};
    }
    // Set before the first frame, so that the whole run goes one way.
    game->GetEngine().GetDrawables().SetSimulateParticles(simulateParticles);
    auto bot = MakeBot("careful");
    mostParticles = 0;
    int frame = 0;
    // Ends with the first level won or lost. The limit of 20000 frames, about 333 seconds of game
    // time, keeps a bot that gets nowhere from running forever.
    for (; frame < 20000 && game->Stats().levelsWon + game->Stats().levelsLost < 1; ++frame) {
        // The bot goes first so that what it does counts in the frame that follows, like the
        // touches pushed by hand.
        bot->BeforeFrame(game->Context());
        game->GetSession().Frame(kStep);
        mostParticles = std::max(mostParticles, game->GetSession().LastFrame().particles.size());
    }
    // The counter went up once after each frame, so here it is the number of frames played.
    game->Finish(frame);
    return Testing::Slurp(options.trace);
}

TEST(Session, ARunTracesTheSameGameWithParticlesSimulatedOrNot)
{
    Testing::TempDir dir(TestName());
    Options options;
    options.seed = 3;
    options.trace = dir / "on.jsonl";
    std::size_t withParticles = 0;
    const std::string on = PlayALevel(options, true, withParticles);
    options.trace = dir / "off.jsonl";
    std::size_t without = 0;
    const std::string off = PlayALevel(options, false, without);

    EXPECT_GT(withParticles, 0u) << "the level drew no particle: the comparison shows nothing";
    EXPECT_EQ(without, 0u);
    // A death in the trace shows that the compared level had something happen in it.
    EXPECT_NE(on.find("\"type\":\"death\""), std::string::npos);
    EXPECT_EQ(on, off);
}

// ---- particles and shakes in the frame description ----------------------------

struct Presentation : ::testing::Test {
    // Must stay above engine, which is bound to this session's engine; members are initialised in
    // the order they are declared.
    Session session;
    Platform::Engine& engine = session.GetEngine();

    // Steps the session count times at the fixed step and hands back its last description by
    // reference. A test that wants to compare with later frames copies the particle out first, as
    // first and later do below.
    const Platform::FrameDescription& Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            session.Frame(kStep);
        }
        return session.LastFrame();
    }
};

TEST_F(Presentation, EmittedParticlesMoveFadeAndDieOnScaledTime)
{
    Platform::Object& o = engine.CreateObject("sparks");
    o.GetTransform().SetPosition({1.f, 0.f, 5.f});
    auto& sparks = o.AddComponent<Platform::ParticleSystem>();
    sparks.lifetime = 0.5f;
    sparks.spread = 0.f; // straight up
    // Rising at 3 against a gravity of 10, a particle turns after 0.3 s, or 18 frames. The checks
    // lie on either side of that: after 11 moving frames it is near 0.38 and still rising, after
    // 26 near 0.36 and falling.
    sparks.speed = 3.f;
    sparks.gravity = 10.f;
    EXPECT_TRUE(Frames(1).particles.empty());

    sparks.Emit(5);
    ASSERT_EQ(Frames(1).particles.size(), 5u);
    const Platform::FrameParticle first = session.LastFrame().particles[0];
    EXPECT_NEAR(first.position.x, 1.f, 1e-4f);
    EXPECT_GT(first.position.y, 0.f);
    EXPECT_FLOAT_EQ(first.lifetime, 0.5f);
    EXPECT_FLOAT_EQ(first.size, sparks.size);

    // Paused: nothing moves, ages or dies.
    engine.SetTimeScale(0.f);
    // Forty frames exceed the 30 of the lifetime, so the particles would be gone if paused time
    // aged them.
    Frames(40);
    ASSERT_EQ(session.LastFrame().particles.size(), 5u);
    EXPECT_EQ(session.LastFrame().particles[0].position, first.position);
    EXPECT_FLOAT_EQ(session.LastFrame().particles[0].age, first.age);

    engine.SetTimeScale(1.f);
    ASSERT_EQ(Frames(10).particles.size(), 5u);
    const Platform::FrameParticle later = session.LastFrame().particles[0];
    EXPECT_GT(later.age, first.age);
    EXPECT_LT(later.color.a, first.color.a); // fading out
    EXPECT_GT(later.position.y, first.position.y); // still rising
    ASSERT_EQ(Frames(15).particles.size(), 5u);
    EXPECT_LT(session.LastFrame().particles[0].position.y, later.position.y); // gravity won

    // Past the lifetime (0.5 s: 30 frames) every one is gone.
    EXPECT_TRUE(Frames(6).particles.empty());
    EXPECT_EQ(sparks.EmittedCount(), 5);
}

TEST_F(Presentation, ASystemKeepsAtMostItsCapAndLosesItsParticlesWhenHidden)
{
    Platform::Object& o = engine.CreateObject("fountain");
    auto& fountain = o.AddComponent<Platform::ParticleSystem>();
    fountain.maxParticles = 4;
    // Five seconds are 300 frames, so in this short test no particle can vanish from age.
    fountain.lifetime = 5.f;
    fountain.Emit(10);
    EXPECT_EQ(Frames(1).particles.size(), 4u);
    // The count is of particles asked for, including the six the cap turned away.
    EXPECT_EQ(fountain.EmittedCount(), 10);

    o.SetActive(false);
    EXPECT_TRUE(Frames(1).particles.empty());
    fountain.Emit(3); // a hidden system counts, and keeps nothing
    o.SetActive(true);
    // Neither the four particles from before hiding nor the three emitted while hidden come back.
    EXPECT_TRUE(Frames(1).particles.empty());
}

TEST_F(Presentation, ShakesAreTakenAndDecayToNothingEvenWhilePaused)
{
    auto& player = engine.CreateObject("feedbacks").AddComponent<Platform::FeedbackPlayer>();
    Platform::Feedback shake;
    shake.kind = Platform::Feedback::Kind::Shake;
    shake.intensity = 0.5f;
    shake.duration = 0.25f;
    player.feedbacks = {shake};
    EXPECT_EQ(Frames(1).shakeOffset, Vec3(0.f));

    player.Play();
    engine.SetTimeScale(0.f); // a pause must not leave the camera askew
    float last = glm::length(Frames(1).shakeOffset);
    // A request left in the list could be taken again on the next frame and the shake would never
    // die down.
    EXPECT_TRUE(engine.GetRenderSettings().shakes.empty()) << "the request was taken";
    EXPECT_GT(last, 0.f);
    EXPECT_LE(last, 0.5f);
    // With the frame above this makes 13 of the shake's 15 frames, each of which must be weaker
    // than the one before. The three that follow pass the end, where the offset must be exactly
    // zero.
    for (int i = 0; i < 12; ++i) {
        const float now = glm::length(Frames(1).shakeOffset);
        EXPECT_LT(now, last) << "frame " << i;
        last = now;
    }
    // 0.25 s is 15 frames.
    EXPECT_EQ(Frames(3).shakeOffset, Vec3(0.f));
}

} // namespace
