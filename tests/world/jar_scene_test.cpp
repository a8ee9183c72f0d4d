// The jar: every bill the level adds drops one copy in, near the spawn
// point, under the jar; the bills tumble, fall and settle inside its walls,
// a full jar reuses its oldest bill without leaving any in the air, and a
// jar nobody can see lays its bills at rest at once.

#include <gtest/gtest.h>

#include <cmath>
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

// Adds bills through LevelManager::AddBill and checks what the jar makes of them: how many it
// counts, where the copies appear under it, and how they behave in the physics. One fixture
// switches gravity off so that the bills stay at their drop points; the other builds a walled jar
// where they fall, pile up and go to sleep. Both set-ups end with a frame, because the jar starts
// listening to the level there and bills added earlier would be missed. A camera decides whether
// the jar counts as seen, which chooses between falling and lying down at once.
constexpr float kStep = 1.f / 60.f;

struct Jar : ::testing::Test {
    Engine engine;
    LogCapture log {engine}; // the bare level manager warns that it has no game manager
    LevelManager* level = nullptr;
    JarScene* jar = nullptr;
    Transform* spawn = nullptr;
    // Goes up whenever the template builds a bill, so reuse shows as a count that stays put while
    // bills keep coming.
    int copies = 0;

    void SetUp() override
    {
        level = &engine.CreateObject("LevelManager").AddComponent<LevelManager>();
        Object& root = engine.CreateObject("Jar");
        // The jar stands away from the origin and the spawn point is turned by 45 degrees, so a
        // mix-up of local and world space would show in the checks.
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
        // A camera in front of the jar sees it.
        engine.GetInput().SetScreenSize(1080, 1920);
        Object& eye = engine.CreateObject("Camera");
        eye.GetTransform().SetPosition({5.f, 3.f, 30.f});
        eye.AddComponent<Camera>();
        engine.Frame(kStep); // first frames: the jar listens
    }
    // Returns the jar's children without the spawn point, in child order, which the reuse test
    // reads as oldest first.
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
    // Zero and negative amounts add nothing; INT32_MIN is among them because it has no positive
    // counterpart in 32 bits. The totals run on from case to case: 1, then 1 + 10 = 11, then 11 +
    // 5 = 16.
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
        // The dot product of two unit quaternions is 1 when they are the same rotation.
        EXPECT_NEAR(glm::dot(bill->Rotation(), spawn->Rotation()), 1.f, 1e-4f)
            << "the spawn point's rotation";
    }
    EXPECT_NE(bills[0]->Position(), bills[1]->Position()) << "each at its own random point";
}

// Both engines start from the same default seed, so the reference's first value is what the game
// would draw with no bills at all. Spin is switched on so that the tumbling is covered as well as
// the scatter.
TEST_F(Jar, TheScatterAndSpinNeverChangeTheGamesRandomNumbers)
{
    Engine reference;
    const float expected = reference.GetRandom().Value();
    jar->spin = 10.f;
    level->AddBill(10);
    EXPECT_FLOAT_EQ(engine.GetRandom().Value(), expected);
}

// Bills added while the jar is hidden are not made up for later: the count ends at 5, not 15.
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
        // Far from the spawn point, so a bill that is dropped again can't be mistaken for one left
        // alone.
        b->SetPosition({0.f, -50.f, 0.f}); // lying at the bottom
    }
    // Two more than the limit of 4 take the two oldest back to the top. The third must keep its y
    // of -50, and no new copy may be built.
    level->AddBill(2);
    EXPECT_EQ(jar->BillCount(), 4);
    EXPECT_EQ(copies, 4);
    EXPECT_LE(glm::length(first[0]->Position() - spawn->Position()), jar->radius + 1e-4f);
    EXPECT_LE(glm::length(first[1]->Position() - spawn->Position()), jar->radius + 1e-4f);
    EXPECT_EQ(first[2]->Position().y, -50.f);
}

// A jar with real walls and falling bills, seen by a camera in front of it.
struct FallingJar : ::testing::Test {
    static constexpr float kInside = 1.f; // half-width inside the walls
    static constexpr float kBill = 0.12f; // a bill's radius
    Engine engine;
    LogCapture log {engine};
    LevelManager* level = nullptr;
    JarScene* jar = nullptr;
    Transform* camera = nullptr;

    void SetUp() override
    {
        engine.GetInput().SetScreenSize(1080, 1920);
        level = &engine.CreateObject("LevelManager").AddComponent<LevelManager>();
        Object& root = engine.CreateObject("Jar");
        auto box = [&](const Vec3& at, const Vec3& size) {
            Object& side = engine.CreateObject("Side", &root);
            side.GetTransform().SetLocalPosition(at);
            side.AddComponent<StaticBox>().size = size;
        };
        box({0.f, -0.25f, 0.f}, {2.5f, 0.5f, 2.5f}); // floor, top at y = 0
        // The centre lies half the wall's thickness beyond kInside, which puts the inner face at
        // 1.06 - 0.06 = 1. The walls reach from y = 0 to y = 2.
        box({kInside + 0.06f, 1.f, 0.f}, {0.12f, 2.f, 2.5f});
        box({-kInside - 0.06f, 1.f, 0.f}, {0.12f, 2.f, 2.5f});
        box({0.f, 1.f, kInside + 0.06f}, {2.5f, 2.f, 0.12f});
        box({0.f, 1.f, -kInside - 0.06f}, {2.5f, 2.f, 0.12f});
        Object& drop = engine.CreateObject("Drop", &root);
        // With a radius of 0.4, bills appear between y = 2.2 and y = 3, above the 2-unit walls and
        // well inside them sideways.
        drop.GetTransform().SetLocalPosition({0.f, 2.6f, 0.f});
        jar = &root.AddComponent<JarScene>();
        jar->spawnPoint = &drop.GetTransform();
        jar->radius = 0.4f;
        jar->billPrefab = Template("Bill", [](Object& bill) {
            auto& body = bill.AddComponent<Rigidbody>();
            body.radius = kBill;
            body.flatAxis = {0.f, 1.f, 0.f};
        });
        Object& eye = engine.CreateObject("Camera");
        eye.GetTransform().SetPosition({0.f, 3.f, -8.f});
        eye.AddComponent<Camera>();
        camera = &eye.GetTransform();
        engine.Frame(kStep);
    }
    // Runs whole frames at 60 a second and drops a remainder: 0.25 s is 15 frames.
    void Simulate(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            engine.Frame(kStep);
        }
    }
    void LookAway() { camera->SetRotation(Maths::Euler({0.f, 180.f, 0.f})); }
    // The walls are StaticBox parts without a Rigidbody, so this list holds just the bills.
    std::vector<Rigidbody*> Bills() const { return jar->GetObject().GetComponentsInChildren<Rigidbody>(); }
    // Each lies inside the walls, on the floor or on a lower bill, and none
    // sinks far into another.
    void ExpectAllInsideAndSupported() const
    {
        const std::vector<Rigidbody*> bills = Bills();
        for (std::size_t i = 0; i < bills.size(); ++i) {
            const Vec3 p = bills[i]->GetTransform().Position();
            EXPECT_LE(std::max(std::fabs(p.x), std::fabs(p.z)), kInside - kBill + 0.02f) << "bill " << i;
            // On the floor means that the bill's underside is less than 0.02 above y = 0.
            bool supported = p.y - kBill < 0.02f;
            for (const Rigidbody* other : bills) {
                const Vec3 d = p - other->GetTransform().Position();
                // Two touching bills are 0.24 apart, centre to centre. Up to 0.264 counts as
                // resting on the other, provided the other one lies lower.
                supported = supported || (other != bills[i] && d.y > 0.f && glm::length(d) < 2.2f * kBill);
                // Centres must stay more than 0.18 apart, so two bills may overlap by up to a
                // quarter of the touching distance.
                EXPECT_TRUE(other == bills[i] || glm::length(d) > 1.5f * kBill)
                    << "bill " << i << " sinks into another at " << p.y;
            }
            EXPECT_TRUE(supported) << "bill " << i << " hangs in the air at " << p.y;
        }
    }

    // A jar of 60 filled in bursts and left to come to rest.
    void FillFullAndAtRest()
    {
        jar->maxBills = 60;
        // Six bursts of ten fill the jar exactly to its limit of 60, so no bill has been reused
        // yet when the pile comes to rest.
        for (int burst = 0; burst < 6; ++burst) {
            level->AddBill(10);
            Simulate(0.5f);
        }
        Simulate(4.f);
    }
};

TEST_F(FallingJar, PastItsLimitReusedBillsLeaveNoneHangingInTheAir)
{
    FillFullAndAtRest();
    // The pile must be asleep first: a sleeping bill doesn't fall by itself, so one whose support
    // was taken away would stay hanging, and that is what the final check looks for.
    ASSERT_EQ(engine.Physics().AwakeCount(), 0);
    // Each one is taken from the sleeping pile.
    for (int i = 0; i < 20; ++i) {
        level->AddBill(1);
        Simulate(2.f);
    }
    EXPECT_EQ(jar->BillCount(), 60);
    EXPECT_EQ(engine.Physics().AwakeCount(), 0);
    ExpectAllInsideAndSupported();
}

// Taking a bill from the top disturbs nothing beneath it. One frame after the drop a single body
// may be awake, and the exact comparison of positions allows the other 59 no drift at all.
TEST_F(FallingJar, AFullJarTakesABillOffTheTopOfThePileAndLeavesTheRestLying)
{
    FillFullAndAtRest();
    ASSERT_EQ(engine.Physics().AwakeCount(), 0);
    const std::vector<Rigidbody*> bills = Bills();
    std::vector<Vec3> before;
    float top = 0.f;
    for (const Rigidbody* b : bills) {
        before.push_back(b->GetTransform().Position());
        top = std::max(top, before.back().y);
    }
    level->AddBill(1);
    engine.Frame(kStep);
    EXPECT_EQ(engine.Physics().AwakeCount(), 1) << "only the bill dropped in again";
    int moved = 0;
    for (std::size_t i = 0; i < bills.size(); ++i) {
        if (bills[i]->GetTransform().Position() != before[i]) {
            ++moved;
            // The bill's old height must be within four radii, 0.48, of the highest one.
            EXPECT_GT(before[i].y, top - 4.f * kBill) << "taken from the top of the pile";
        }
    }
    EXPECT_EQ(moved, 1);
}

// A limit of 1 makes the second AddBill take the same bill again. Had it kept its 30 units a
// second, one frame would carry it 0.5 sideways, far over the 0.01 allowed.
TEST_F(FallingJar, AReusedBillDropsInAgainFromRest)
{
    jar->maxBills = 1;
    level->AddBill(1);
    Simulate(1.f);
    Rigidbody& bill = *Bills().front();
    bill.SetVelocity({30.f, 0.f, 0.f}); // knocked about the moment it is taken
    level->AddBill(1);
    // Read before the next frame, so the difference below is the movement of exactly one step.
    const Vec3 dropped = bill.GetTransform().Position();
    engine.Frame(kStep);
    const Vec3 moved = bill.GetTransform().Position() - dropped;
    EXPECT_LT(std::hypot(moved.x, moved.z), 0.01f) << "no speed kept from before";
    EXPECT_LT(moved.y, 0.f) << "falling";
}

TEST_F(FallingJar, BillsTumbleAsTheyFallAndComeToLieFlat)
{
    jar->spin = 10.f;
    jar->radius = 0.8f; // apart enough not to touch on the way down
    level->AddBill(6);
    const std::vector<Rigidbody*> bills = Bills();
    const Quat dropped = jar->spawnPoint->Rotation();
    Simulate(0.25f);
    for (const Rigidbody* bill : bills) {
        ASSERT_GT(bill->GetTransform().Position().y, 1.f) << "still falling";
        // The absolute value is needed because q and -q are the same rotation. Below 0.99 the bill
        // has turned by more than about 16 degrees.
        EXPECT_LT(std::fabs(glm::dot(bill->GetTransform().Rotation(), dropped)), 0.99f) << "turning";
    }
    Simulate(4.f);
    EXPECT_EQ(engine.Physics().AwakeCount(), 0);
    for (const Rigidbody* bill : bills) {
        // Bills lying on others may rest at a slant, so flatness is asked only of those on the
        // floor.
        if (bill->GetTransform().Position().y < kBill + 0.02f) {
            const Vec3 side = bill->GetTransform().Rotation() * Vec3(0.f, 1.f, 0.f);
            // Either face may be up, hence the absolute value; 0.98 allows a tilt of about 11
            // degrees.
            EXPECT_GT(std::fabs(side.y), 0.98f) << "a bill on the floor lies flat";
        }
    }
    ExpectAllInsideAndSupported();
}

// No frame runs between AddBill and the first checks, so the bills must be laid down inside the
// call itself. The unchanged step count then shows that a resting pile isn't simulated.
TEST_F(FallingJar, OutOfViewBillsLieAtRestAtOnceAndCostNothing)
{
    LookAway();
    level->AddBill(25);
    EXPECT_FALSE(jar->InView());
    EXPECT_EQ(jar->BillCount(), 25);
    EXPECT_EQ(engine.Physics().AwakeCount(), 0);
    const std::uint64_t steps = engine.Physics().BodySteps();
    Simulate(1.f);
    EXPECT_EQ(engine.Physics().BodySteps(), steps);
    ExpectAllInsideAndSupported();

    // Seen again, new bills fall in on top.
    camera->SetRotation(Maths::Identity());
    level->AddBill(5);
    EXPECT_TRUE(jar->InView());
    // Just the five new bills are awake; landing among the 25 resting ones is left to the seconds
    // that follow.
    EXPECT_EQ(engine.Physics().AwakeCount(), 5);
    Simulate(4.f);
    EXPECT_EQ(engine.Physics().AwakeCount(), 0);
    ExpectAllInsideAndSupported();
}

TEST_F(FallingJar, BillsStillFallingWhenTheJarGoesOutOfViewLieDownAtOnce)
{
    jar->maxBills = 30;
    level->AddBill(30);
    Simulate(4.f);
    level->AddBill(12); // the oldest taken from the bottom, twelve falling
    Simulate(0.1f);
    // Makes sure that some bills are still falling; otherwise looking away would have nothing to
    // lay down.
    ASSERT_GT(engine.Physics().AwakeCount(), 0);
    LookAway();
    // Turning the camera changes nothing by itself; the jar notices in its next frame.
    engine.Frame(kStep);
    EXPECT_EQ(engine.Physics().AwakeCount(), 0);
    ExpectAllInsideAndSupported();
}

// The count and the visible copies part here: BillCount() takes in all 30 at once, while 8 copies
// exist and 22 wait for their turn.
TEST_F(FallingJar, ABurstPoursInAsTheBillsBeforeItSettle)
{
    jar->maxFalling = 8;
    level->AddBill(30);
    EXPECT_EQ(jar->BillCount(), 30) << "every bill counts at once";
    EXPECT_EQ(Bills().size(), 8u) << "only so many fall at a time";
    std::size_t shown = Bills().size();
    int mostAwake = 0;
    // The loop gives up after 60 rounds, about 6 s, so a burst that stalls fails the check below
    // instead of running on.
    for (int i = 0; i < 60 && shown < 30; ++i) {
        Simulate(0.1f);
        EXPECT_GE(Bills().size(), shown);
        shown = Bills().size();
        mostAwake = std::max(mostAwake, engine.Physics().AwakeCount());
    }
    EXPECT_EQ(shown, 30u) << "all of them in the end";
    EXPECT_LE(mostAwake, 2 * jar->maxFalling) << "the burst never falls all at once";
    Simulate(4.f);
    EXPECT_EQ(engine.Physics().AwakeCount(), 0);
    ExpectAllInsideAndSupported();

    // Out of view, what waits lies down at once.
    level->AddBill(20);
    LookAway();
    engine.Frame(kStep);
    // The 30 bills already in the jar and the 20 new ones, including those that were still
    // waiting.
    EXPECT_EQ(Bills().size(), 50u);
    EXPECT_EQ(engine.Physics().AwakeCount(), 0);
    ExpectAllInsideAndSupported();
}

// In view, three more bills would send the three oldest back to the top. Unseen, the full jar
// keeps its count, its copies and every position as they are.
TEST_F(Jar, AFullJarOutOfViewTakesMoreBillsWithoutMovingAny)
{
    jar->maxBills = 4;
    level->AddBill(4);
    engine.FindObjectOfType<Camera>()->GetObject().SetActive(false); // nothing draws the jar
    std::vector<Vec3> before;
    for (Transform* b : Bills()) {
        before.push_back(b->Position());
    }
    level->AddBill(3);
    engine.Frame(kStep);
    EXPECT_EQ(jar->BillCount(), 4);
    EXPECT_EQ(copies, 4);
    const std::vector<Transform*> after = Bills();
    // Stops here if the sizes differ, since the loop reads both lists by the same index.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i]->Position(), before[i]) << "bill " << i;
    }
}

// Bills that can't be dropped aren't counted either, so the total stays at 0.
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
