// The speed factor of the contestants and the watcher: the base's step and
// a second, clamped lerp per frame, so the factor approaches its target as
// if the acceleration were doubled; the figure then moves by the new factor.

#include <gtest/gtest.h>

#include <cmath>

#include "level/enemy.h"
#include "level/npc.h"
#include "platform/engine.h"

using namespace Ornel::Core;
using Platform::Vec3;

namespace {

constexpr float kStep = 1.f / 60.f;

struct SmoothingCase {
    const char* name;
    bool watcher; // else a contestant
    float acceleration;
    float expected; // the factor after one frame, starting at 1 with target 0
};

class SpeedSmoothing : public ::testing::TestWithParam<SmoothingCase> { };

TEST_P(SpeedSmoothing, TheSecondStepIsAClampedLerpAndTheFigureMovesByTheNewFactor)
{
    const SmoothingCase& c = GetParam();
    Platform::Engine engine;
    Platform::Object& object = engine.CreateObject(c.name);
    Character* character = nullptr;
    if (c.watcher) {
        auto& watcher = object.AddComponent<Enemy>();
        watcher.speed = 6.f;
        character = &watcher;
    } else {
        auto& npc = object.AddComponent<Npc>();
        npc.speedRandom = {8.f, 8.f};
        character = &npc;
    }
    character->acceleration = c.acceleration;
    ASSERT_FLOAT_EQ(character->SpeedMultiplier(), 1.f);

    engine.Frame(kStep);

    EXPECT_NEAR(character->SpeedMultiplier(), c.expected, 1e-5f);
    // Standing (target 0), it still drifts by this frame's factor.
    const float speed = c.watcher ? 6.f : 8.f;
    const Vec3 moved = object.GetTransform().Position();
    EXPECT_NEAR(std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z),
        speed * c.expected * kStep, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpeedSmoothing,
    ::testing::Values(
        // Twice the base's approach: the remaining difference shrinks by e^(-2 dt a).
        SmoothingCase {"contestant", false, 5.f, std::exp(-2.f * kStep * 5.f)},
        SmoothingCase {"watcher", true, 5.f, std::exp(-2.f * kStep * 5.f)},
        // A negative rate pushes the base's step away from the target; the
        // second step's factor is clamped to 0 and leaves that as it is.
        SmoothingCase {"contestant_negative", false, -1.f, std::exp(kStep)},
        SmoothingCase {"watcher_negative", true, -1.f, std::exp(kStep)}),
    [](const ::testing::TestParamInfo<SmoothingCase>& info) { return std::string(info.param.name); });

} // namespace
