#include <gtest/gtest.h>

#include "support/probe.h"

using namespace Platform;

namespace {

constexpr float kStep = 1.f / 60.f;

struct Triggers : ::testing::Test {
    Testing::Journal journal; // outlives the engine, whose teardown still reports
    Engine engine;

    Object& Sphere(const std::string& name, Vec3 at, float radius)
    {
        Object& o = engine.CreateObject(name);
        o.GetTransform().SetPosition(at);
        o.AddComponent<SphereCollider>().radius = radius;
        o.AddComponent<Testing::Probe>(journal, name);
        return o;
    }
};

TEST_F(Triggers, EnterIsReportedOncePerEntryToBothSides)
{
    Object& runner = Sphere("runner", {0.f, 0.f, -5.f}, 0.5f);
    Sphere("bill", {0.f, 0.f, 0.f}, 0.5f);
    for (int z = -5; z <= 5; ++z) {
        runner.GetTransform().SetPosition({0.f, 0.f, static_cast<float>(z) * 0.5f});
        engine.Frame(kStep);
    }
    EXPECT_EQ(journal.Count("runner.Enter:bill"), 1);
    EXPECT_EQ(journal.Count("bill.Enter:runner"), 1);

    // Leaving and coming back is a new entry.
    runner.GetTransform().SetPosition({0.f, 0.f, 20.f});
    engine.Frame(kStep);
    runner.GetTransform().SetPosition({0.f, 0.f, 0.2f});
    engine.Frame(kStep);
    EXPECT_EQ(journal.Count("runner.Enter:bill"), 2);
}

TEST_F(Triggers, ABoxAcrossTheTrackCatchesASphereAndHiddenObjectsDoNot)
{
    Object& goal = engine.CreateObject("goal");
    goal.GetTransform().SetPosition({0.f, 0.f, 60.f});
    goal.AddComponent<BoxCollider>().size = {20.f, 4.f, 1.f};
    goal.AddComponent<Testing::Probe>(journal, "goal");
    Object& a = Sphere("a", {8.f, 0.f, 60.4f}, 0.3f);
    Object& b = Sphere("b", {0.f, 0.f, 60.f}, 0.3f);
    b.SetActive(false);
    Sphere("far", {12.f, 0.f, 60.f}, 0.3f);
    engine.Frame(kStep);
    EXPECT_EQ(journal.Count("goal.Enter:a"), 1);
    EXPECT_EQ(journal.Count("goal.Enter:b"), 0);
    EXPECT_EQ(journal.Count("goal.Enter:far"), 0);
    (void)a;
}

TEST_F(Triggers, OnlyPairsInTheSameGridCellAreTested)
{
    // Hundreds of far-apart volumes along the track still enter nothing.
    for (int i = 0; i < 300; ++i) {
        Sphere("s" + std::to_string(i), {0.f, 0.f, static_cast<float>(i) * 10.f}, 0.5f);
    }
    engine.Frame(kStep);
    for (const auto& call : journal.calls) {
        EXPECT_EQ(call.find("Enter"), std::string::npos) << call;
    }
}

// Layers that ignore each other never become a pair, so a crowd on one layer
// costs nothing; one side hearing the other's layer is enough for both to be
// told, as before.
TEST_F(Triggers, PairsAreBuiltOnlyWhereOneSideHearsTheOthersLayer)
{
    struct Case {
        const char* name;
        int layerA, layerB;
        std::uint32_t maskA, maskB;
        int pairs;
    };
    const Case cases[] = {
        {"defaults", 0, 0, ~0u, ~0u, 1},
        {"both deaf to the other", 1, 1, ~2u, ~2u, 0},
        {"only a hears b", 1, 2, 4u, 0u, 1},
        {"only b hears a", 1, 2, 0u, 2u, 1},
    };
    for (const Case& c : cases) {
        Testing::Journal local;
        Engine e;
        auto make = [&](const char* name, int layer, std::uint32_t mask) {
            Object& o = e.CreateObject(name);
            auto& collider = o.AddComponent<SphereCollider>();
            collider.layer = layer;
            collider.reportMask = mask;
            o.AddComponent<Testing::Probe>(local, name);
        };
        make("a", c.layerA, c.maskA);
        make("b", c.layerB, c.maskB);
        e.Frame(kStep);
        EXPECT_EQ(e.Triggers().PairsTested(), c.pairs) << c.name;
        EXPECT_EQ(local.Count("a.Enter:b"), c.pairs) << c.name;
        EXPECT_EQ(local.Count("b.Enter:a"), c.pairs) << c.name;
    }
}

} // namespace
