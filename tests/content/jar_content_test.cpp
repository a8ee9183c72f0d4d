// The prize jar past a level's finish line: it takes every bill the level
// adds, and the bills fall in and settle inside its glass.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/scenes.h"
#include "level/level_manager.h"
#include "platform/engine.h"
#include "platform/rigidbody.h"
#include "world/jar_scene.h"

using namespace Platform;

namespace {

TEST(JarContent, TheLevelsBillsFallIntoTheJarAndSettleInsideIt)
{
    Engine engine;
    Ornel::Content::RegisterScenes(engine);
    engine.Scenes().LoadScene("Level 1");
    for (int i = 0; i < 5; ++i) {
        engine.Frame(1.f / 60.f);
    }
    auto* jar = engine.FindObjectOfType<Ornel::World::JarScene>();
    ASSERT_NE(jar, nullptr) << "the finish line brings the jar";
    ASSERT_NE(Ornel::Core::LevelManager::Instance, nullptr);

    const Vec3 centre = jar->GetTransform().Position();
    float wall = 1e9f; // distance from the jar's axis to the inside of its glass
    for (StaticBox* side : jar->GetObject().GetComponentsInChildren<StaticBox>()) {
        const Vec3 p = side->GetTransform().Position() - centre;
        if (p.y > 0.f) {
            wall = std::min(wall, std::hypot(p.x, p.z) - 0.5f * side->size.z);
        }
    }
    ASSERT_LT(wall, 1e8f);

    Ornel::Core::LevelManager::Instance->AddBill(10);
    Ornel::Core::LevelManager::Instance->AddBill(5);
    EXPECT_EQ(jar->BillCount(), 15);
    for (int i = 0; i < 6 * 60; ++i) {
        engine.Frame(1.f / 60.f);
    }
    const auto bills = jar->GetObject().GetComponentsInChildren<Rigidbody>();
    ASSERT_EQ(bills.size(), 15u);
    for (const Rigidbody* bill : bills) {
        const Vec3 p = bill->GetTransform().Position() - centre;
        EXPECT_LE(std::hypot(p.x, p.z) + bill->radius, wall + 0.02f);
        EXPECT_GE(p.y, bill->radius - 0.02f) << "on the jar's floor or on other bills";
        EXPECT_LT(p.y, 1.5f) << "fifteen bills lie low in the jar";
        EXPECT_TRUE(bill->IsSleeping());
    }
}

} // namespace
