// What deaths and finishes count: a death has the watcher shoot, adds 10
// bills before OnCharacterDie, and the shot lands 0.12 s later; a finish
// adds 5; the player's finish wins. The run never stops.

#include <gtest/gtest.h>

#include "level/glass.h"
#include "level/goal.h"
#include "platform/log.h"
#include "support/level_rig.h"

using namespace Ornel::Core;
using Framewright::Core::GameState;
using Platform::Vec2;
using Platform::Vec3;
using Testing::LevelRig;

namespace {

// Passing true also finds hidden projectiles, which is how a landed shot can still be looked up
// below. A shot that has landed and been hidden therefore stays in the count.
int Projectiles(const LevelRig& rig)
{
    return static_cast<int>(rig.Engine().FindObjectsOfType<Projectile>(true).size());
}

// Subscribes before the press, keeps the last two OnBill snapshots and freezes them when the
// player's own OnCharacterDie arrives. Contestants may die in the same run, so the handler
// compares addresses to pick out the player.
TEST(Death, TheWatcherShootsThenTenBillsThenOnCharacterDie)
{
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    // The -1 defaults mean that no such event has come yet, and cannot be mistaken for a real
    // total, amount or count.
    struct Bill {
        int total = -1;
        int amount = -1;
        int projectiles = -1; // shots fired so far
    };
    Bill last; // the latest OnBill
    Bill previous; // the one before it
    Bill beforePlayersDeath; // the latest OnBill when the player's OnCharacterDie came
    Bill previousToThat;
    int countAtDie = -1;
    Vec3 where {0.f};
    LevelManager& level = rig.Level();
    level.OnBill.Subscribe([&](int total, int amount) {
        // The order matters: last must move to previous before it is overwritten, or both would
        // describe the same bill.
        previous = last;
        last = {total, amount, Projectiles(rig)};
    });
    level.OnCharacterDie.Subscribe([&](Character& c) {
        if (&c == &rig.Player()) {
            beforePlayersDeath = last;
            previousToThat = previous;
            countAtDie = rig.Level().BillsCount();
            where = c.GetTransform().Position();
        }
    });
    rig.PressAndDrag();
    // Baseline for the shot count in case the player's death brings the first bill of the run.
    const int before = Projectiles(rig);
    ASSERT_GT(rig.StepUntil([&] { return !rig.Player().IsAlive(); }), 0);

    // The player's own death counts like any other.
    EXPECT_EQ(beforePlayersDeath.amount, 10);
    // countAtDie was read inside OnCharacterDie, so equality means the 10 bills were already in
    // the level's count and nothing else was added between the two events.
    EXPECT_EQ(beforePlayersDeath.total, countAtDie) << "OnBill came first";
    // If an earlier bill saw 3 shots, the player's must see 4. If there was none,
    // previousToThat.projectiles is still -1, so max falls back to before: with 0 shots then,
    // exactly 1 is expected.
    EXPECT_EQ(beforePlayersDeath.projectiles, std::max(previousToThat.projectiles, before) + 1)
        << "the shot was fired before the bills";
    EXPECT_TRUE(rig.Player().WasShot());

    // The shot flies 0.12 s: it has not landed after 7 frames, it has after 8.
    Platform::Animator& animator = *rig.Player().animator.Get();
    Platform::ParticleSystem& burst = *rig.Player().characterBody->DieParticle();
    // At 60 frames a second, 7 frames are about 0.117 s and 8 are about 0.133 s, so the 0.12 s
    // flight ends between the two checks.
    rig.Step(7);
    EXPECT_EQ(burst.PlayCount(), 0);
    EXPECT_FALSE(animator.IsInState("Die"));
    rig.Step();
    EXPECT_EQ(burst.PlayCount(), 1);
    // Accepts either stage of the animation: the trigger may still be waiting to be taken up, or
    // the animator may already have entered the state.
    EXPECT_TRUE(animator.IsTriggerSet(Character::ADie) || animator.IsInState("Die"));

    // It landed where the runner was when caught, one unit up, and stays hidden there.
    Projectile* landed = nullptr;
    // Shots at contestants may have landed too, so the player's is recognised by its position: the
    // spot saved in OnCharacterDie, raised by one unit.
    for (Projectile* p : rig.Engine().FindObjectsOfType<Projectile>(true)) {
        if (p->HasLanded()
            && Platform::Maths::Near(p->GetTransform().Position(), where + Vec3(0, 1, 0), 1e-3f)) {
            landed = p;
        }
    }
    ASSERT_NE(landed, nullptr);
    EXPECT_FALSE(landed->GetObject().ActiveSelf());
    EXPECT_NE(rig.Engine().Find("Impact"), nullptr) << "the impact effect plays where it landed";
}

// A pane that can break: nothing in the game makes one, a level may.
class BreakableGlass : public Ornel::World::Glass {
public:
    // Glass starts out unbreakable, and AddComponent passes no arguments here, so the constructor
    // is what makes the pane breakable from the start.
    BreakableGlass() { SetBreakable(true); }
};

// A breakable pane across the track at z, width units wide.
BreakableGlass& AddPane(LevelManager& level, float z, float width)
{
    // The pane is a child of the level object. Its box is centred 1.5 up and 3 high, so it reaches
    // from the ground to y 3; a width of 30 covers x from -15 to 15, a width of 2 only -1 to 1.
    Platform::Engine& engine = level.GetEngine();
    Platform::Object& o = engine.CreateObject("Pane", &level.GetObject());
    o.GetTransform().SetPosition({0.f, 0.f, z});
    auto& box = o.AddComponent<Platform::BoxCollider>();
    box.size = {width, 3.f, 0.2f};
    box.center = {0.f, 1.5f, 0.f};
    Platform::Object& intact = engine.CreateObject("Intact", &o);
    auto& pane = o.AddComponent<BreakableGlass>();
    pane.normalGlass = &intact;
    // The shards are an empty object: the tests ask only whether a copy was made, not what it
    // looks like.
    pane.brokenGlass = Platform::Template("Shards", [](Platform::Object&) {});
    return pane;
}

TEST(Death, AContestantKilledByGlassIsNotShotButStillCounts)
{
    // Filled in by the rig's set-up callback, which captures it by reference, so it must be
    // declared before the rig.
    BreakableGlass* pane = nullptr;
    LevelRig rig({}, 1, [&](LevelManager& level) {
        // Across the track, a few units ahead of the crowd.
        pane = &AddPane(level, 4.f, 30.f);
    });
    ASSERT_TRUE(rig.settled);
    int shotsAtDeath = -1;
    Character* first = nullptr;
    // Keeps the first death and the shot count at that moment; later deaths, which may well be by
    // shooting, must not overwrite them.
    rig.Level().OnCharacterDie.Subscribe([&](Character& c) {
        if (first == nullptr) {
            first = &c;
            shotsAtDeath = Projectiles(rig);
        }
    });
    rig.PressAndDrag();
    ASSERT_GT(rig.StepUntil([&] { return first != nullptr; }, 200), 0);

    // The player runs as well, so the cast confirms that the first to die is a contestant.
    EXPECT_NE(dynamic_cast<Npc*>(first), nullptr);
    EXPECT_FALSE(first->IsAlive());
    EXPECT_FALSE(first->WasShot());
    EXPECT_EQ(shotsAtDeath, 0);
    // Counted like any death: 10 bills, then OnCharacterDie.
    std::size_t die = 0;
    // Finds the first death in the journal. The loop has no end check of its own: it relies on the
    // assertion above that somebody has died.
    while (rig.journal.entries[die].what != "die") {
        ++die;
    }
    // die is unsigned, so at 0 the index die - 1 would wrap round; a bill entry has to come before
    // the death.
    ASSERT_GT(die, 0u);
    EXPECT_EQ(rig.journal.entries[die - 1].what, "bill");
    EXPECT_EQ(rig.journal.entries[die - 1].amount, 10);
    // 20 frames are about 0.33 s, well past the 0.12 s a shot would need to land and start the
    // death effect.
    rig.Step(20);
    EXPECT_EQ(first->characterBody->DieParticle()->PlayCount(), 0) << "no shot, no death animation";
    EXPECT_NE(pane->BrokenGlassInstance(), nullptr);
    EXPECT_FALSE(pane->normalGlass->ActiveSelf());
    // The player is tagged "Player": glass never kills it.
    rig.StepUntil([&] { return rig.Player().GetTransform().Position().z > 5.f; }, 200);
    EXPECT_TRUE(rig.Player().IsAlive());
}

// One way of leaving the race before touching the pane; name becomes the test's suffix.
struct OutOfRaceCase {
    const char* name;
    bool dead; // else finished
};

class GlassSkips : public ::testing::TestWithParam<OutOfRaceCase> { };

// A contestant already out of the race (dead, or over the line) that then
// slides into a breakable pane neither dies again nor breaks it.
TEST_P(GlassSkips, ARunnerOutOfTheRace)
{
    BreakableGlass* pane = nullptr;
    LevelRig rig({}, 1, [&](LevelManager& level) {
        // Far up the track and narrow: only the runner placed in it enters.
        pane = &AddPane(level, 30.f, 2.f);
    });
    ASSERT_TRUE(rig.settled);
    rig.PressAndDrag();
    Npc& npc = *rig.Level().Npcs().front();
    if (GetParam().dead) {
        npc.Die(false);
    } else {
        npc.ReachGoal(true);
    }
    // Lets the death or finish be dealt with before the baselines are read, so that whatever it
    // adds is not blamed on the pane.
    rig.Step();
    const int bills = rig.Level().BillsCount();
    const int deaths = rig.journal.Count("die");

    // Puts the runner straight into the pane's volume; the frames that follow give the contact
    // time to be noticed.
    npc.GetTransform().SetPosition(pane->GetTransform().Position());
    rig.Step(2);

    // The one line expected for a dead runner comes from the set-up above; a second death in the
    // pane would make it 2, and a finished runner must have none.
    EXPECT_EQ(rig.game.log.Count("lose " + npc.GetObject().Name()), GetParam().dead ? 1 : 0);
    EXPECT_EQ(rig.Level().Crowd().countOfDeadNpc, GetParam().dead ? 1 : 0);
    EXPECT_EQ(rig.journal.Count("die"), deaths);
    EXPECT_EQ(rig.Level().BillsCount(), bills);
    EXPECT_EQ(npc.IsAlive(), !GetParam().dead);
    EXPECT_EQ(pane->BrokenGlassInstance(), nullptr) << "the pane waits for a runner still racing";
}

// GoogleTest builds the test names from these strings, so they must be unique and contain only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, GlassSkips,
    ::testing::Values(OutOfRaceCase {"Dead", true}, OutOfRaceCase {"Finished", false}),
    [](const ::testing::TestParamInfo<OutOfRaceCase>& info) { return std::string(info.param.name); });

TEST(Glass, BreakingTwiceMakesTwoCopiesAndRestoringRemovesOnlyTheLast)
{
    // A bare engine is enough: the pane is driven through Break directly, with no level or
    // runners.
    Platform::Engine engine;
    Platform::Object& o = engine.CreateObject("Pane");
    Platform::Object& intact = engine.CreateObject("Intact", &o);
    auto& pane = o.AddComponent<Ornel::World::Glass>();
    pane.normalGlass = &intact;
    pane.brokenGlass = Platform::Template("Shards", [](Platform::Object&) {});
    EXPECT_FALSE(pane.Breakable());

    pane.Break(false); // never broke: only shows the pane
    EXPECT_TRUE(intact.ActiveSelf());
    pane.Break(true);
    // BrokenGlassInstance gives the latest copy, so the first pointer has to be saved before the
    // second break replaces it.
    Platform::Object* firstCopy = pane.BrokenGlassInstance();
    pane.Break(true);
    Platform::Object* secondCopy = pane.BrokenGlassInstance();
    ASSERT_NE(firstCopy, nullptr);
    ASSERT_NE(firstCopy, secondCopy);
    EXPECT_EQ(secondCopy->Parent(), &o);
    EXPECT_FALSE(intact.ActiveSelf());

    pane.Break(false);
    // Runs a frame before the children are counted, so that the removal of the copy has taken
    // effect.
    engine.Frame(1.f / 60.f);
    EXPECT_TRUE(intact.ActiveSelf());
    // After two breaks the pane has three children: Intact and two copies. Restoring takes away
    // the copy it still remembers, which leaves Intact and the first.
    EXPECT_EQ(o.Children().size(), 2u) << "the first copy stays, the second is gone";
    EXPECT_EQ(pane.BrokenGlassInstance(), nullptr);
}

TEST(Finish, ThePlayersFinishAddsFiveAndWinsTheLevel)
{
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    int billsAtWin = -1;
    int lastAmountAtWin = -1;
    // The values are taken inside the Win action itself; reading them after PlayCarefully could
    // not show which came first, the bills or the win.
    rig.Manager().ONGameAction.Subscribe([&](Framewright::Core::GameAction action) {
        if (action == Framewright::Core::GameAction::Win) {
            billsAtWin = rig.Level().BillsCount();
            lastAmountAtWin = rig.journal.entries.back().amount;
        }
    });
    ASSERT_TRUE(rig.PlayCarefully());

    EXPECT_TRUE(rig.Player().HasWon());
    EXPECT_EQ(lastAmountAtWin, 5) << "the finish bills come before the win";
    EXPECT_EQ(billsAtWin, rig.journal.entries.back().total);
    EXPECT_EQ(rig.State(), GameState::Win);
    // The default of 0 differs from the expected 2, so a key that was never stored fails the
    // check.
    EXPECT_EQ(rig.Engine().Prefs().GetInt("CurrentLevelKey", 0), 2);
    EXPECT_EQ(rig.Engine().Prefs().GetInt("CurrentLevelContinuesKey", 0), 2);
    EXPECT_GE(rig.Player().GetTransform().Position().z, 60.f - 1.f);
}

TEST(Finish, AWonRunnerCannotDieOrWinAgain)
{
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    ASSERT_TRUE(rig.PlayCarefully());
    PlayerController& player = rig.Player();
    const int bills = rig.Level().BillsCount();
    // Calls the runner directly, without a shot or a contact, so the refusal has to come from the
    // character itself.
    player.Die(true);
    player.ReachGoal(true);
    EXPECT_TRUE(player.IsAlive());
    EXPECT_EQ(rig.game.log.Count("ACTION (Lose Game)"), 0);
    // The count covers the whole test, so 1 is the real win and the second ReachGoal has added
    // none.
    EXPECT_EQ(rig.game.log.Count("ACTION (Win Game)"), 1);
    EXPECT_EQ(rig.Engine().Prefs().GetInt("CurrentLevelContinuesKey", 0), 2);
    EXPECT_EQ(rig.Level().BillsCount(), bills) << "no second finish";
}

TEST(Finish, ADeadRunnerSlidingAcrossTheLineWinsNothing)
{
    LevelRig dead;
    ASSERT_TRUE(dead.settled);
    dead.PressAndDrag();
    ASSERT_GT(dead.StepUntil([&] { return !dead.Player().IsAlive(); }), 0);
    Goal* goal = dead.Level().GoalInstance();
    ASSERT_NE(goal, nullptr);
    // Moves the body onto the line, since a dead runner will not run there; the next frames let
    // the goal notice it.
    dead.Player().GetTransform().SetPosition(goal->GetTransform().Position());
    dead.Step(3);
    EXPECT_EQ(dead.State(), GameState::Lose);
    // Reads 1 whether the key is missing or still at the first level; a win would have stored 2.
    EXPECT_EQ(dead.Engine().Prefs().GetInt("CurrentLevelContinuesKey", 1), 1);
}

TEST(Finish, AContestantRollsAndTheWatcherStopsForGoodEachAddingFive)
{
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    rig.PressAndDrag();
    Goal& goal = *rig.Level().GoalInstance();
    int particles = 0;
    for (const auto& p : goal.reachGoalParticleSystems) {
        particles += p->PlayCount();
    }
    ASSERT_EQ(particles, 0);

    Npc& npc = *rig.Level().Npcs().back();
    // Taken just before the move. Only one frame passes before the check, which leaves little room
    // for another runner's bills to blur the 5.
    const int bills = rig.Level().BillsCount();
    npc.GetTransform().SetPosition(goal.GetTransform().Position());
    rig.Step();
    EXPECT_TRUE(npc.HasReachedGoal());
    EXPECT_TRUE(npc.IsAlive());
    EXPECT_EQ(rig.Level().BillsCount(), bills + 5);
    // The finish is recorded in the first frame; the animator gets one more to enter the roll.
    rig.Step();
    EXPECT_TRUE(npc.animator->IsInState("Roll"));
    for (const auto& p : goal.reachGoalParticleSystems) {
        EXPECT_EQ(p->PlayCount(), 1);
    }

    Enemy& watcher = rig.Watcher();
    watcher.GetTransform().SetPosition(goal.GetTransform().Position());
    rig.Step();
    EXPECT_TRUE(watcher.HasReachedGoal());
    // Measured from the same baseline: 5 for the contestant and 5 for the watcher.
    EXPECT_EQ(rig.Level().BillsCount(), bills + 10);
    for (const auto& p : goal.reachGoalParticleSystems) {
        EXPECT_EQ(p->PlayCount(), 1) << "no particles for the watcher";
    }
    // It still turns at every phase change but runs no more.
    const int changes = rig.journal.Count("move") + rig.journal.Count("stop");
    // Waits for three more phase changes and then two seconds, so the watcher has had fresh phases
    // in which to run before its position is compared across one second.
    rig.StepUntil([&] { return rig.journal.Count("move") + rig.journal.Count("stop") >= changes + 3; });
    rig.Step(120);
    const float z = watcher.GetTransform().Position().z;
    rig.Step(60);
    EXPECT_NEAR(watcher.GetTransform().Position().z, z, 1e-3f);
}

// What the player's runner and the game do once the outcome is settled,
// and what arrives before the run has started. Where the run is on, time is
// frozen for the event, so only the event itself can add bills.
enum class Before { Start, AfterDeath, AfterWin };
// Press to TouchBill go through the finger or through contacts in the world; Shot to Restart call
// the player or the game manager directly.
enum class Event { Press, Drag, EnterGoal, TouchBill, Shot, Lose, Win, Restart };

// One row of the table: when the event comes, what it is, and what must hold afterwards. The
// action counts include the set-up, so a row after a death already has one start and one loss.
struct OutcomeCase {
    const char* name;
    Before when;
    Event event;
    GameState state;
    int starts, wins, losses; // "ACTION (...)" lines over the whole test
    int bills; // added by the event
    bool runOn; // the level manager's run
    // Read with a default of 1, so 1 means no win was stored and 2 means one was.
    int continues; // stored levels won
};

class AfterTheOutcome : public ::testing::TestWithParam<OutcomeCase> { };

TEST_P(AfterTheOutcome, TheRunnerAndTheGameKeepWhatWasSettled)
{
    const OutcomeCase& c = GetParam();
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    if (c.when == Before::AfterDeath) {
        rig.PressAndDrag();
        ASSERT_GT(rig.StepUntil([&] { return !rig.Player().IsAlive(); }), 0);
        // Lifts the finger that is still down from the run, so that an event which presses begins
        // with a new press.
        rig.Up(rig.DragCentre());
        rig.Step();
    } else if (c.when == Before::AfterWin) {
        ASSERT_TRUE(rig.PlayCarefully());
        rig.Up(rig.DragCentre());
        rig.Step();
    }
    if (c.when != Before::Start) {
        // Frames still run at time scale 0, so input and contacts are handled while the phases
        // stand still. Before the start time is left running, because the test must show that
        // nothing begins by itself.
        rig.Engine().SetTimeScale(0.f);
    }
    const int bills = rig.Level().BillsCount();
    const float z = rig.Player().GetTransform().Position().z;
    // Checks while the finger is still down, then lifts it, so that no press is left over for the
    // frames after the event.
    const auto finger = [&] {
        rig.PressAndDrag();
        EXPECT_FALSE(rig.Player().IsMoving()) << "the finger runs nothing";
        rig.Up(rig.DragCentre());
    };

    switch (c.event) {
    case Event::Press:
        rig.Down(rig.DragCentre());
        rig.Step();
        EXPECT_FALSE(rig.Player().IsMoving());
        EXPECT_FALSE(rig.Player().IsMouseDown());
        rig.Up(rig.DragCentre());
        break;
    case Event::Drag:
        finger();
        break;
    case Event::EnterGoal: {
        // Out of the line's volume, then into it again.
        Platform::Transform& t = rig.Player().GetTransform();
        const Vec3 line = rig.Level().GoalInstance()->GetTransform().Position();
        // After a win the runner is already at the line, and staying there would be no new entry.
        // Five units back and one frame let it leave before it goes in again.
        t.SetPosition(line - Vec3(0.f, 0.f, 5.f));
        rig.Step();
        t.SetPosition(line);
        break;
    }
    case Event::TouchBill: {
        Platform::Transform* bill = nullptr;
        for (auto* collider : rig.Engine().FindObjectsOfType<Platform::SphereCollider>()) {
            if (collider->CompareTag("Bill")) {
                bill = &collider->GetTransform();
                break;
            }
        }
        ASSERT_NE(bill, nullptr);
        // The bill is brought to the runner, not the runner to the bill, so the runner stays where
        // the outcome left it.
        bill->SetPosition(rig.Player().GetTransform().Position() + Vec3(0.f, 0.5f, 0.f));
        rig.Step();
        EXPECT_TRUE(bill->GetObject().ActiveSelf()) << "the bill stays where it lies";
        break;
    }
    case Event::Shot:
        rig.Player().Die(true);
        break;
    case Event::Lose:
        rig.Manager().LoseGame();
        break;
    case Event::Win:
        rig.Manager().WinGame();
        break;
    case Event::Restart:
        // The level has to settle again before the checks below ask the rig for its player and
        // level.
        rig.Manager().RestartGame();
        ASSERT_TRUE(rig.game.StepUntilSettled());
        break;
    }
    // Before the start, 120 frames are two seconds in which a run could wrongly begin; with time
    // frozen, 3 frames are enough for the event to be handled.
    rig.Step(c.when == Before::Start ? 120 : 3);

    EXPECT_EQ(rig.State(), c.state);
    EXPECT_EQ(rig.game.log.Count("ACTION (Start Game)"), c.starts);
    EXPECT_EQ(rig.game.log.Count("ACTION (Win Game)"), c.wins);
    EXPECT_EQ(rig.game.log.Count("ACTION (Lose Game)"), c.losses);
    EXPECT_EQ(rig.Level().BillsCount() - bills, c.bills);
    EXPECT_EQ(rig.Level().IsGameOn(), c.runOn);
    EXPECT_EQ(rig.Player().IsGameOn(), c.runOn);
    EXPECT_EQ(rig.Engine().Prefs().GetInt("CurrentLevelContinuesKey", 1), c.continues);
    EXPECT_FALSE(rig.Player().IsMoving());
    // z was read before the event, so after a restart this also says that the runner waits at the
    // same starting distance. The other rows are left out because their event may move the runner.
    if (c.when == Before::Start) {
        EXPECT_EQ(rig.journal.Count("move"), 0) << "no phase began";
        EXPECT_FLOAT_EQ(rig.Player().GetTransform().Position().z, z) << "the runner waits";
    }
}

// Rows before the start expect no start action and no run, even when the game is won or lost
// directly; such a win is still stored, hence 2. Rows after an outcome repeat the set-up's counts
// with 0 new bills and the run still on.
INSTANTIATE_TEST_SUITE_P(Cases, AfterTheOutcome,
    ::testing::Values(OutcomeCase {"BeforeTheStartAPress", Before::Start, Event::Press, GameState::InMenu, 0,
                          0, 0, 0, false, 1},
        OutcomeCase {
            "BeforeTheStartALose", Before::Start, Event::Lose, GameState::Lose, 0, 0, 1, 0, false, 1},
        OutcomeCase {"BeforeTheStartAWin", Before::Start, Event::Win, GameState::Win, 0, 1, 0, 0, false, 2},
        OutcomeCase {
            "BeforeTheStartARestart", Before::Start, Event::Restart, GameState::InMenu, 0, 0, 0, 0, false, 1},
        OutcomeCase {
            "AfterADeathADrag", Before::AfterDeath, Event::Drag, GameState::Lose, 1, 0, 1, 0, true, 1},
        OutcomeCase {
            "AfterADeathTheLine", Before::AfterDeath, Event::EnterGoal, GameState::Lose, 1, 0, 1, 0, true, 1},
        OutcomeCase {
            "AfterADeathABill", Before::AfterDeath, Event::TouchBill, GameState::Lose, 1, 0, 1, 0, true, 1},
        OutcomeCase {"AfterAWinADrag", Before::AfterWin, Event::Drag, GameState::Win, 1, 1, 0, 0, true, 2},
        OutcomeCase {
            "AfterAWinTheLineAgain", Before::AfterWin, Event::EnterGoal, GameState::Win, 1, 1, 0, 0, true, 2},
        OutcomeCase {
            "AfterAWinABill", Before::AfterWin, Event::TouchBill, GameState::Win, 1, 1, 0, 0, true, 2},
        OutcomeCase {"AfterAWinAShot", Before::AfterWin, Event::Shot, GameState::Win, 1, 1, 0, 0, true, 2}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// How the level ended before the run is watched further.
struct AfterCase {
    const char* name;
    bool win;
};

class RunGoesOn : public ::testing::TestWithParam<AfterCase> { };

TEST_P(RunGoesOn, PhasesAndBillsContinueAfterTheLevelEnds)
{
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    if (GetParam().win) {
        ASSERT_TRUE(rig.PlayCarefully());
    } else {
        rig.PressAndDrag();
        ASSERT_GT(rig.StepUntil([&] { return !rig.Player().IsAlive(); }), 0);
    }
    // Both baselines are read after the outcome, so the player's own finish or death is already in
    // them and cannot satisfy the checks below.
    const int changes = rig.journal.Count("move") + rig.journal.Count("stop");
    const int bills = rig.Level().BillsCount();
    // 1200 frames are 20 seconds, in which at least six phase changes must come, or one about
    // every 3.3 seconds.
    rig.Step(60 * 20);

    EXPECT_GE(rig.journal.Count("move") + rig.journal.Count("stop"), changes + 6);
    // Contestants are still caught or finish, and every one counts.
    EXPECT_GT(rig.Level().BillsCount(), bills);
    // Contestants who die or finish later must not turn the player's win into a loss, or the
    // reverse.
    EXPECT_EQ(rig.State(), GetParam().win ? GameState::Win : GameState::Lose);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunGoesOn,
    ::testing::Values(AfterCase {"AfterAWin", true}, AfterCase {"AfterALoss", false}),
    [](const ::testing::TestParamInfo<AfterCase>& info) { return std::string(info.param.name); });

} // namespace
