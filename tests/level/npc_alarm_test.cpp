// The contestants' alarm rule: each runs on with a chance of 0.3, at most two
// per alarm, and nobody runs on once all but one of those started are dead.
// Those who run on are caught; those who stop are not.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/level_rig.h"

using namespace Ornel::Core;
using Platform::Vec2;
using Testing::LevelRig;

namespace {

// Plays the player carefully so the level runs on, and for each alarm
// records which contestants kept running and who died before the next
// move phase.
struct AlarmRound {
    std::set<std::string> ranOn;
    std::set<std::string> died;
};

std::vector<AlarmRound> PlayRounds(LevelRig& rig, int rounds)
{
    std::vector<AlarmRound> out;
    Vec2 finger = rig.PressAndDrag();
    for (int r = 0; r < rounds; ++r) {
        if (rig.StepUntil([&] { return rig.Level().TriggeredAlarm(); }) < 0) {
            break;
        }
        rig.Up(finger);
        AlarmRound round;
        for (Npc* npc : rig.Level().Npcs()) {
            if (npc->IsMoving()) {
                round.ranOn.insert(npc->GetObject().Name());
            }
        }
        const std::size_t before = rig.journal.entries.size();
        rig.StepUntil([&] { return !rig.Level().IsMoving(); });
        rig.StepUntil([&] { return rig.Level().IsMoving(); });
        for (std::size_t i = before; i < rig.journal.entries.size(); ++i) {
            if (rig.journal.entries[i].what == "die") {
                round.died.insert(rig.journal.entries[i].name);
            }
        }
        out.push_back(round);
        finger = rig.DragCentre();
        rig.Down(finger);
        rig.Step();
    }
    return out;
}

class AlarmRule : public ::testing::TestWithParam<int> { };

TEST_P(AlarmRule, AtMostTwoRunOnAndExactlyThoseAreCaught)
{
    LevelRig rig({}, static_cast<std::uint64_t>(GetParam()),
        [](LevelManager& level) { level.minGoalDistance = 500; }); // a long race
    ASSERT_TRUE(rig.settled);
    const std::vector<AlarmRound> rounds = PlayRounds(rig, 8);
    ASSERT_EQ(rounds.size(), 8u);
    int caught = 0;
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        EXPECT_LE(rounds[r].ranOn.size(), 2u) << "alarm " << r;
        EXPECT_EQ(rounds[r].died, rounds[r].ranOn) << "alarm " << r;
        caught += static_cast<int>(rounds[r].died.size());
    }
    // 24 contestants at 0.3 each: someone runs on at nearly every alarm.
    EXPECT_GE(caught, 4);
    EXPECT_EQ(rig.Level().Crowd().countOfDeadNpc, caught);
    EXPECT_TRUE(rig.Player().IsAlive());
}

INSTANTIATE_TEST_SUITE_P(Seeds, AlarmRule, ::testing::Values(1, 7, 42));

// Only two contestants start, on a long track: the rest are hidden before
// anything starts.
void KeepTwoContestants(LevelManager& level)
{
    level.minGoalDistance = 500;
    int kept = 0;
    for (Npc* npc : level.GetObject().GetComponentsInChildren<Npc>()) {
        if (++kept > 2) {
            npc->GetObject().SetActive(false);
        }
    }
}

TEST(AlarmRule, TheLastContestantOfTwoIsNeverCaught)
{
    LevelRig rig({}, 3, KeepTwoContestants);
    ASSERT_TRUE(rig.settled);
    ASSERT_EQ(rig.Level().Npcs().size(), 2u);
    EXPECT_EQ(rig.Level().Crowd().countOfNpcs, 2);

    const std::vector<AlarmRound> rounds = PlayRounds(rig, 14);
    ASSERT_EQ(rounds.size(), 14u);
    int firstDeath = -1;
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        if (firstDeath < 0 && !rounds[r].died.empty()) {
            firstDeath = static_cast<int>(r);
            EXPECT_EQ(rounds[r].died.size(), 1u) << "the guard holds for the second in the same alarm";
        } else if (firstDeath >= 0) {
            EXPECT_TRUE(rounds[r].ranOn.empty()) << "alarm " << r;
            EXPECT_TRUE(rounds[r].died.empty()) << "alarm " << r;
        }
    }
    ASSERT_GE(firstDeath, 0) << "with these seeds one of the two runs on early";
    EXPECT_EQ(rig.Level().Crowd().countOfDeadNpc, 1);
}

// The guard counts the level's own contestants: a restart starts it again.
TEST(AlarmRule, TheLastContestantIsSparedAgainAfterARestart)
{
    LevelRig rig({}, 3, KeepTwoContestants);
    ASSERT_TRUE(rig.settled);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::size_t before = rig.journal.entries.size();
        const std::vector<AlarmRound> rounds = PlayRounds(rig, 14);
        ASSERT_EQ(rounds.size(), 14u) << "attempt " << attempt;
        ASSERT_EQ(rig.Level().Npcs().size(), 2u);
        int deaths = 0;
        for (std::size_t i = before; i < rig.journal.entries.size(); ++i) {
            deaths += rig.journal.entries[i].what == "die" ? 1 : 0;
        }
        EXPECT_EQ(deaths, 1) << "attempt " << attempt;
        rig.Manager().RestartGame();
        ASSERT_TRUE(rig.game.StepUntilSettled()) << "attempt " << attempt;
    }
}

// Two levels alive at once, each in its own engine, count only their own.
TEST(AlarmRule, EachLevelCountsOnlyItsOwnContestants)
{
    struct BareLevel {
        Platform::Engine engine;
        LevelManager* level = nullptr;
        explicit BareLevel(int contestants)
        {
            engine.BeginBuild();
            Platform::Object& root = engine.CreateObject("Level");
            level = &root.AddComponent<LevelManager>();
            for (int i = 0; i < contestants; ++i) {
                engine.CreateObject("Npc " + std::to_string(i), &root).AddComponent<Npc>();
            }
            engine.EndBuild();
            engine.Frame(Testing::kFrame);
        }
    };
    BareLevel three(3);
    BareLevel two(2);
    EXPECT_EQ(three.level->Crowd().countOfNpcs, 3);
    EXPECT_EQ(two.level->Crowd().countOfNpcs, 2);
    three.level->Npcs().front()->Die(false);
    EXPECT_EQ(three.level->Crowd().countOfDeadNpc, 1);
    EXPECT_EQ(two.level->Crowd().countOfDeadNpc, 0);
}

struct RuleCase {
    const char* name;
    int unStop; // countOfUnStopNpcs before the call
    int deadBelowStarted; // countOfNpcs - countOfDeadNpc
    bool draws; // a random value is drawn
};

class AlarmDecision : public ::testing::TestWithParam<RuleCase> { };

// One contestant's decision, against the engine's generator: the draw is
// made only when the first two tests fail, and decides at 0.3.
TEST_P(AlarmDecision, FollowsTheTestsInOrder)
{
    const RuleCase& c = GetParam();
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    rig.PressAndDrag();
    rig.Step(10);
    Npc& npc = *rig.Level().Npcs().front();
    ASSERT_TRUE(npc.IsMoving());

    CrowdCounters& counts = rig.Level().Crowd();
    counts.countOfUnStopNpcs = c.unStop;
    counts.countOfDeadNpc = counts.countOfNpcs - c.deadBelowStarted;
    Platform::Random expected = rig.Engine().GetRandom();
    Platform::Random predict = expected;
    const bool runsOn = c.draws && predict.Range(0.f, 1.f) <= Npc::RunOnChance;
    npc.OnAlarm();

    EXPECT_EQ(npc.IsMoving(), runsOn);
    EXPECT_EQ(counts.countOfUnStopNpcs, c.unStop + (runsOn ? 1 : 0));
    // The generator shows what was drawn: the decision's value, if any,
    // then the stopping turn's length, if it stopped.
    if (c.draws) {
        expected.Range(0.f, 1.f);
    }
    if (!runsOn) {
        expected.Range(npc.turnDelay.x, npc.turnDelay.y);
    }
    Platform::Random after = rig.Engine().GetRandom();
    EXPECT_EQ(after.NextU64(), expected.NextU64());
}

INSTANTIATE_TEST_SUITE_P(Cases, AlarmDecision,
    ::testing::Values(RuleCase {"TwoAlreadyRunOn", 2, 10, false}, RuleCase {"OneRunsOnDraws", 1, 10, true},
        RuleCase {"NoneRunOnDraws", 0, 10, true}, RuleCase {"AllButOneDead", 0, 1, false},
        RuleCase {"AllDead", 1, 0, false}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

} // namespace
