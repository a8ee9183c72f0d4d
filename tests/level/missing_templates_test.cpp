// Designer data with a template left empty: one warning naming the object
// and the template, and the game goes on without the copy.

#include <gtest/gtest.h>

#include "level/enemy.h"
#include "level/glass.h"
#include "level/npc.h"
#include "platform/log.h"

using Ornel::Core::Enemy;
using Ornel::Core::Npc;

namespace {

// A pane that can be broken from construction on, so the test needs no further set-up.
class BreakableGlass : public Ornel::World::Glass {
public:
    BreakableGlass() { SetBreakable(true); }
};

TEST(MissingTemplates, AWatcherWithoutAProjectileWarnsOnceAndShootsOn)
{
    Platform::Engine engine;
    Platform::LogCapture log(engine);
    auto& watcher = engine.CreateObject("Watcher").AddComponent<Enemy>();
    auto& runner = engine.CreateObject("Runner").AddComponent<Npc>();
    engine.Frame(0.016f);
    watcher.Shoot(runner);
    // The second shot must go through as quietly as the first: the count below is 1 for two shots,
    // so the warning is not repeated.
    watcher.Shoot(runner);
    engine.Frame(0.016f);
    EXPECT_EQ(engine.FindObjectOfType<Ornel::Core::Projectile>(), nullptr);
    EXPECT_EQ(log.Count("Enemy Watcher has no projectile template; its shots are not seen"), 1);
}

TEST(MissingTemplates, APaneWithoutShardsStillBreaksWithAWarning)
{
    Platform::Engine engine;
    Platform::LogCapture log(engine);
    Platform::Object& o = engine.CreateObject("Pane");
    Platform::Object& intact = engine.CreateObject("Intact", &o);
    auto& pane = o.AddComponent<BreakableGlass>();
    // The intact pane is a child object, so hiding it leaves the pane's own object and component
    // in place.
    pane.normalGlass = &intact;
    pane.Break(true);
    EXPECT_FALSE(intact.ActiveSelf());
    EXPECT_EQ(pane.BrokenGlassInstance(), nullptr);
    EXPECT_TRUE(log.Contains("Glass Pane has no brokenGlass template; the pane just goes"));
    // Break(false) undoes the break by showing the intact pane again, which must work even though
    // no shards were ever made.
    pane.Break(false);
    EXPECT_TRUE(intact.ActiveSelf());
}

} // namespace
