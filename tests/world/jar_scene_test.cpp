// The jar: every bill the level adds drops one copy in, near the spawn
// point, under the jar; the bills fall and settle inside its walls.

#include <gtest/gtest.h>

#include <vector>

#include "level/level_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rigidbody.h"
#include "world/jar_scene.h"

using namespace Platform;
using Ornel::Core::LevelManager;
using Ornel::World::JarScene;

namespace {

constexpr float kStep = 1.f / 60.f;

struct Jar : ::testing::Test {
    Engine engine;
    LogCapture log {engine}; // the bare level manager warns that it has no game manager
    LevelManager* level = nullptr;
    JarScene* jar = nullptr;
    Transform* spawn = nullptr;
    int copies = 0;

    void SetUp() override
    {
        level = &engine.CreateObject("LevelManager").AddComponent<LevelManager>();
        Object& root = engine.CreateObject("Jar");
        root.GetTransform().SetPosition({5.f, 0.f, 40.f});
        Object& point = engine.CreateObject("SpawnPoint", &root);
        point.GetTransform().SetLocalPosition({0.f, 3.f, 0.f});
        point.GetTransform().SetLocalRotation(Maths::Euler({0.f, 45.f, 0.f}));
        spawn = &point.GetTransform();
        jar = &root.AddComponent<JarScene>();
        jar->spawnPoint = spawn;
        jar->billPrefab = Template("Bill", [this](Object& bill) {
            ++copies;
            bill.AddComponent<Rigidbody>().useGravity = false; // stays where it appeared
        });
        engine.Frame(kStep); // first frames: the jar listens
    }
    std::vector<Transform*> Bills() const
    {
        std::vector<Transform*> out;
        for (int i = 0; i < jar->GetTransform().ChildCount(); ++i) {
            if (Transform* child = jar->GetTransform().GetChild(i); child != spawn) {
                out.push_back(child);
            }
        }
        return out;
    }
};

TEST_F(Jar, EachBillAddedDropsOneCopyNearTheSpawnPointInTheJar)
{
    struct Case {
        int amount;
        int total; // bills in the jar afterwards
    };
    const Case cases[] = {{0, 0}, {-3, 0}, {INT32_MIN, 0}, {1, 1}, {10, 11}, {5, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "amount " << c.amount);
        level->AddBill(c.amount);
        EXPECT_EQ(jar->BillCount(), c.total);
        EXPECT_EQ(copies, c.total);
    }
    const std::vector<Transform*> bills = Bills();
    ASSERT_EQ(bills.size(), 16u);
    for (Transform* bill : bills) {
        EXPECT_LE(glm::length(bill->Position() - spawn->Position()), jar->radius + 1e-4f);
        EXPECT_NEAR(glm::dot(bill->Rotation(), spawn->Rotation()), 1.f, 1e-4f)
            << "the spawn point's rotation";
    }
    EXPECT_NE(bills[0]->Position(), bills[1]->Position()) << "each at its own random point";
}

TEST_F(Jar, TheScatterNeverChangesTheGamesRandomNumbers)
{
    Engine reference;
    const float expected = reference.GetRandom().Value();
    level->AddBill(10);
    EXPECT_FLOAT_EQ(engine.GetRandom().Value(), expected);
}

TEST_F(Jar, AHiddenJarTakesNoBillsAndListensAgainWhenShown)
{
    jar->GetObject().SetActive(false);
    level->AddBill(10);
    EXPECT_EQ(jar->BillCount(), 0);
    jar->GetObject().SetActive(true);
    level->AddBill(5);
    EXPECT_EQ(jar->BillCount(), 5);
}

TEST_F(Jar, PastItsLimitTheOldestBillDropsInAgain)
{
    jar->maxBills = 4;
    level->AddBill(4);
    const std::vector<Transform*> first = Bills();
    for (Transform* b : first) {
        b->SetPosition({0.f, -50.f, 0.f}); // lying at the bottom
    }
    level->AddBill(2);
    EXPECT_EQ(jar->BillCount(), 4);
    EXPECT_EQ(copies, 4);
    EXPECT_LE(glm::length(first[0]->Position() - spawn->Position()), jar->radius + 1e-4f);
    EXPECT_LE(glm::length(first[1]->Position() - spawn->Position()), jar->radius + 1e-4f);
    EXPECT_EQ(first[2]->Position().y, -50.f);
}

TEST(JarWithoutParts, AJarWithNoTemplateOrSpawnPointDropsNothing)
{
    Engine engine;
    LogCapture log(engine);
    auto& level = engine.CreateObject("LevelManager").AddComponent<LevelManager>();
    auto& jar = engine.CreateObject("Jar").AddComponent<JarScene>();
    engine.Frame(kStep);
    level.AddBill(10);
    EXPECT_EQ(jar.BillCount(), 0);
}

} // namespace
