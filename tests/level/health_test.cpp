/*
 * Checks how a health component takes damage, heals, dies and revives, mostly by comparing the
 * exact sequence of notices it gives. The fixture builds an attacker and a target inside one
 * BeginBuild and EndBuild pair, and sets designer values and listeners before the pair closes.
 * Health changes, alive changes and the death message all append text to one shared list, so the
 * order across the three can be compared. Building already adds a notice of the starting health,
 * so a test about later events clears the list first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "level/health.h"
#include "platform/engine.h"
#include "platform/log.h"

using namespace Framewright::GamePlay;

namespace {

// Everything the object said, in order.
struct Heard {
    std::vector<std::string> events;
    std::vector<DamageData> deaths;
};

// Another component on the object that offers the death message.
class DeathListener : public Platform::Component {
public:
    // The handlers keep a reference to heard, so it must live longer than this component.
    explicit DeathListener(Heard& heard)
    {
        RegisterMessage<DamageData>("OnObjectDie", [&heard](const DamageData& d) {
            heard.events.push_back("OnObjectDie:" + std::to_string(d.DamageAmount()));
            heard.deaths.push_back(d);
        });
        // Same name, another argument: not the health component's message.
        RegisterMessage<int>(
            "OnObjectDie", [&heard](const int&) { heard.events.push_back("wrong handler"); });
    }
};

struct HealthTest : ::testing::Test {
    Heard heard; // outlives the engine, whose teardown still runs hooks
    Platform::Engine engine;
    // Declared after the engine, so it is built on a live engine and destroyed before it.
    Platform::LogCapture log {engine};
    Platform::Object* source = nullptr;
    Health* health = nullptr;

    // A fresh object; shape sets the designer values before it wakes.
    Health& Make(int maxHealth = 100, int initHealth = 100, bool canRevive = false)
    {
        engine.BeginBuild();
        source = &engine.CreateObject("Attacker");
        Platform::Object& o = engine.CreateObject("Target");
        health = &o.AddComponent<Health>();
        health->maxHealth = maxHealth;
        health->initHealth = initHealth;
        health->canRevive = canRevive;
        o.AddComponent<DeathListener>(heard);
        // Subscribed before EndBuild so that the notice of the starting health is caught; the
        // creation test relies on hearing it.
        health->ONHealthChanged.Subscribe(
            [this](std::int32_t h) { heard.events.push_back("health:" + std::to_string(h)); });
        health->ONIsAlive.Subscribe(
            [this](bool alive) { heard.events.push_back(alive ? "alive:true" : "alive:false"); });
        engine.EndBuild();
        return *health;
    }
    DamageData Hit(int amount) const
    {
        // Needs source, so Make must run first. The kill test expects this point, rate and flag
        // unchanged in the record it receives.
        return DamageData(amount, source->GetTransform(), {1.f, 2.f, 3.f}, DamageRate::Bad, true);
    }
    HealData Cure(int amount) const { return HealData(amount, source->GetTransform(), {0.f, 1.f, 0.f}); }
    void Kill()
    {
        // 1000 is far above the maximum of 100 its callers use. The lists are then emptied so that
        // a test sees only what follows the death.
        health->Damage(Hit(1000));
        heard.events.clear();
        heard.deaths.clear();
        log.Clear();
    }
};

TEST_F(HealthTest, CreationGivesTheInitialHealthClampedWithoutAnAliveNotice)
{
    struct Case {
        int maxHealth, initHealth, expected;
    };
    // 250 is cut to the maximum of 100 and -5 is raised to 0. With a maximum of -10 the result is
    // 0, not -10.
    for (const Case& c : {Case {100, 100, 100}, Case {100, 250, 100}, Case {100, -5, 0}, Case {-10, 50, 0}}) {
        SCOPED_TRACE(c.initHealth);
        heard.events.clear();
        Health& h = Make(c.maxHealth, c.initHealth);
        EXPECT_EQ(h.CurrentHealth(), c.expected);
        // Holds in the two cases that start at 0 as well: starting without health is not a death.
        EXPECT_TRUE(h.IsAlive());
        EXPECT_EQ(heard.events, std::vector<std::string> {"health:" + std::to_string(c.expected)});
    }
}

TEST_F(HealthTest, DamageThatLeavesHealthTakesItAndReportsAlive)
{
    Health& h = Make();
    heard.events.clear();
    // The result tells whether the object is dead after the call, not whether the hit took
    // anything.
    EXPECT_FALSE(h.Damage(Hit(10)));
    EXPECT_EQ(h.CurrentHealth(), 90);
    EXPECT_EQ(heard.events, std::vector<std::string> {"health:90"});
    EXPECT_EQ(h.LastDamageData().DamageAmount(), 10);
    EXPECT_EQ(h.LastDamageData().DamagedFrom.Get(), &source->GetTransform());
}

TEST_F(HealthTest, DamageToZeroKillsAndSendsTheKillingRecordToTheObject)
{
    Health& h = Make();
    heard.events.clear();
    EXPECT_TRUE(h.Damage(Hit(150)));
    EXPECT_EQ(h.CurrentHealth(), 0);
    EXPECT_FALSE(h.IsAlive());
    // Health is already 0 and the alive notice is out before the death message arrives. The record
    // carries the full 150, though only 100 was there to lose.
    EXPECT_EQ(heard.events, (std::vector<std::string> {"health:0", "alive:false", "OnObjectDie:150"}));
    ASSERT_EQ(heard.deaths.size(), 1u);
    const DamageData& d = heard.deaths[0];
    EXPECT_EQ(d.DamagedFrom.Get(), &source->GetTransform());
    EXPECT_EQ(d.DamagePoint, Platform::Vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(d.DamageRate, DamageRate::Bad);
    EXPECT_TRUE(d.IsLast);
}

TEST_F(HealthTest, ADeadObjectIgnoresDamage)
{
    Health& h = Make();
    Kill();
    EXPECT_TRUE(h.Damage(Hit(5)));
    // Still the killing hit: the later 5 is not stored, although the call returns true.
    EXPECT_EQ(h.LastDamageData().DamageAmount(), 1000);
    EXPECT_TRUE(heard.events.empty());
}

TEST_F(HealthTest, NegativeDamageHealsUpToTheMaximumAndExtremesSaturate)
{
    struct Case {
        int start, amount, expected;
        bool dead;
    };
    // 50 + 30 gives 80, and 50 + 80 stops at 100. Subtracting INT_MIN from 50 does not fit in an
    // int, so a plain subtraction could wrap to a negative health and kill.
    for (const Case& c : {Case {50, -30, 80, false}, Case {50, -80, 100, false},
             Case {50, INT_MIN, 100, false}, Case {50, INT_MAX, 0, true}}) {
        SCOPED_TRACE(c.amount);
        Health& h = Make(100, c.start);
        EXPECT_EQ(h.Damage(Hit(c.amount)), c.dead);
        EXPECT_EQ(h.CurrentHealth(), c.expected);
    }
}

TEST_F(HealthTest, SettingZeroDoesNotKillButTheNextDamageDoes)
{
    Health& h = Make();
    h.SetHealth(0);
    EXPECT_TRUE(h.IsAlive());
    // Even a hit of 0 kills here, because death is decided when damage is handled, not when health
    // is set.
    EXPECT_TRUE(h.Damage(Hit(0)));
    EXPECT_FALSE(h.IsAlive());
}

TEST_F(HealthTest, HealingGivesHealthUpToTheMaximum)
{
    Health& h = Make(100, 40);
    heard.events.clear();
    h.Heal(Cure(30));
    EXPECT_EQ(h.CurrentHealth(), 70);
    h.Heal(Cure(50));
    EXPECT_EQ(h.CurrentHealth(), 100);
    EXPECT_EQ(heard.events, (std::vector<std::string> {"health:70", "health:100"}));
    // The record keeps the 50 offered, though only 30 of it fitted under the maximum.
    EXPECT_EQ(h.LastHealData().HealAmount(), 50);
}

TEST_F(HealthTest, HealingTheDeadRevivesOnlyWhenAllowed)
{
    struct Case {
        bool canRevive;
        std::vector<std::string> events;
        std::vector<std::string> log;
        int health;
    };
    // Without permission the heal leaves no trace, not even a record. With it, the alive notice
    // precedes the health notice, and health counts up from 0 to 10.
    for (const Case& c :
        {Case {false, {}, {}, 0}, Case {true, {"alive:true", "health:10"}, {"Revive"}, 10}}) {
        SCOPED_TRACE(c.canRevive);
        Health& h = Make(100, 100, c.canRevive);
        Kill();
        h.Heal(Cure(10));
        EXPECT_EQ(heard.events, c.events);
        EXPECT_EQ(log.Texts(), c.log);
        EXPECT_EQ(h.CurrentHealth(), c.health);
        EXPECT_EQ(h.IsAlive(), c.canRevive);
        EXPECT_EQ(h.LastHealData().HealAmount(), c.canRevive ? 10 : 0);
    }
}

TEST_F(HealthTest, ReviveKeepsTheHealthAndAnnouncesEvenWhenAlready)
{
    Health& h = Make(100, 60);
    heard.events.clear();
    h.Revive();
    EXPECT_EQ(heard.events, std::vector<std::string> {"alive:true"});
    EXPECT_EQ(log.Texts(), std::vector<std::string> {"Revive"});
    EXPECT_EQ(h.CurrentHealth(), 60);
}

TEST_F(HealthTest, TheRecordOutlivesItsSource)
{
    Health& h = Make();
    h.Damage(Hit(10));
    engine.Destroy(*source);
    engine.Frame(1.f / 60.f);
    // The link to the attacker reads null once that object is gone, while the amount is a plain
    // value and stays.
    EXPECT_EQ(h.LastDamageData().DamagedFrom.Get(), nullptr);
    EXPECT_EQ(h.LastDamageData().DamageAmount(), 10);
}

} // namespace
