#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

struct GridCase {
    const char* name;
    std::vector<Vec3> spheres; // radius 0.3 each; cells are 4 units wide
    int pairsTested;
    int entries; // pairs that overlap
};

class TriggerGrid : public Triggers, public ::testing::WithParamInterface<GridCase> { };

TEST_P(TriggerGrid, OnlyPairsInTheSameGridCellAreTested)
{
    const GridCase& c = GetParam();
    for (std::size_t i = 0; i < c.spheres.size(); ++i) {
        Sphere("s" + std::to_string(i), c.spheres[i], 0.3f);
    }
    engine.Frame(kStep);
    EXPECT_EQ(engine.Triggers().PairsTested(), c.pairsTested);
    int entries = 0;
    for (const auto& call : journal.calls) {
        entries += call.find("Enter") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(entries, 2 * c.entries) << "each entry is told to both sides";
}

std::vector<Vec3> AlongTheTrack(int count, float gap)
{
    std::vector<Vec3> out;
    for (int i = 0; i < count; ++i) {
        out.push_back({0.f, 0.f, 2.f + static_cast<float>(i) * gap});
    }
    return out;
}

std::vector<Vec3> With(std::vector<Vec3> a, const std::vector<Vec3>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerGrid,
    ::testing::Values(
        // Hundreds of far-apart volumes: not one pair is tested.
        GridCase {"FarApart", AlongTheTrack(300, 10.f), 0, 0},
        // Three in one cell among far-apart ones: only their three pairs.
        GridCase {"ACluster",
            With(AlongTheTrack(100, 10.f), {{1.f, 0.f, -3.f}, {1.4f, 0.f, -3.f}, {3.f, 0.f, -1.f}}), 3, 1},
        // Overlapping across a cell border: both cells hold the pair, tested once.
        GridCase {"AcrossACellBorder", {{3.8f, 0.f, 1.f}, {4.2f, 0.f, 1.f}}, 1, 1},
        // Neighbours in adjacent cells that do not touch their border: untested.
        GridCase {"InNeighbouringCells", {{3.f, 0.f, 1.f}, {5.f, 0.f, 1.f}}, 0, 0}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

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

// Colliders that stand still stay filed: a step tests only the pairs of what
// moved, and overlaps between resting ones stand without being tested again.
TEST_F(Triggers, OnlyWhatMovedIsTestedAndRestingOverlapsStand)
{
    Object& runner = Sphere("runner", {0.f, 0.f, -30.f}, 0.5f);
    for (int i = 0; i < 20; ++i) {
        Sphere("bill" + std::to_string(i), {0.f, 0.f, static_cast<float>(i) * 3.f}, 0.5f);
    }
    Sphere("twinA", {50.f, 0.f, 0.f}, 0.5f);
    Sphere("twinB", {50.f, 0.f, 0.5f}, 0.5f);
    engine.Frame(kStep);
    EXPECT_EQ(journal.Count("twinA.Enter:twinB"), 1);

    engine.Frame(kStep);
    EXPECT_EQ(engine.Triggers().PairsTested(), 0) << "nothing moved";

    // Down the track through many cells: every bill on the way is entered
    // once, and each step tests the runner's neighbours only.
    int mostTested = 0;
    for (int step = 0; step <= 200; ++step) {
        runner.GetTransform().SetPosition({0.f, 0.f, -30.f + static_cast<float>(step) * 0.5f});
        engine.Frame(kStep);
        mostTested = std::max(mostTested, engine.Triggers().PairsTested());
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(journal.Count("runner.Enter:bill" + std::to_string(i)), 1) << i;
    }
    EXPECT_LE(mostTested, 4);
    EXPECT_EQ(journal.Count("twinA.Enter:twinB"), 1) << "a resting overlap is not entered again";
}

TEST_F(Triggers, AShapeChangedOnARestingColliderCountsAfterRefresh)
{
    Object& big = Sphere("big", {0.f, 0.f, 0.f}, 0.2f);
    Sphere("near", {1.f, 0.f, 0.f}, 0.2f);
    engine.Frame(kStep);
    EXPECT_EQ(journal.Count("big.Enter:near"), 0);
    auto* sphere = big.GetComponent<SphereCollider>();
    sphere->radius = 1.f;
    engine.Frame(kStep);
    EXPECT_EQ(journal.Count("big.Enter:near"), 0) << "read when filed";
    sphere->Refresh();
    engine.Frame(kStep);
    EXPECT_EQ(journal.Count("big.Enter:near"), 1);

    // Cells of another size: everything is filed again, overlaps stand.
    engine.Triggers().cellSize = 1.f;
    engine.Frame(kStep);
    EXPECT_EQ(journal.Count("big.Enter:near"), 1);
    big.GetTransform().SetPosition({-5.f, 0.f, 0.f});
    engine.Frame(kStep);
    big.GetTransform().SetPosition({0.f, 0.f, 0.f});
    engine.Frame(kStep);
    EXPECT_EQ(journal.Count("big.Enter:near"), 2);
}

} // namespace
