#pragma once
// The real game booted into one of its level scenes, on memory prefs, with
// a finger that acts only through pointer input: presses, drags and
// releases on the level's drag area, exactly as a touch screen sends them.
// A journal records the level manager's events in order.

#include <functional>
#include <string>
#include <vector>

#include "content/level_scenes.h"
#include "level/enemy.h"
#include "level/level_manager.h"
#include "level/npc.h"
#include "level/player_controller.h"
#include "platform/ui.h"
#include "support/flow_rig.h"

namespace Testing {

// What the level manager raised, in order.
struct LevelJournal {
    struct Entry {
        std::string what; // "move", "stop", "alarm", "bill", "die"
        int frame = 0;
        int total = 0; // bill: the new count
        int amount = 0; // bill: the amount added
        std::string name; // die: the object's name
    };
    std::vector<Entry> entries;

    int Count(const std::string& what) const
    {
        int n = 0;
        for (const auto& e : entries) {
            n += e.what == what ? 1 : 0;
        }
        return n;
    }
};

struct LevelRig {
    LevelJournal journal; // written by the scene's events: outlives the engine
    GameBoot game;

    // Boots with the stored values; a call before the first frame may
    // change the level's designer values (the scene is built and awake,
    // nothing has started yet).
    explicit LevelRig(const StoredValues& stored = {}, std::uint64_t seed = 1,
        std::function<void(Ornel::Core::LevelManager&)> tune = {},
        Ornel::Content::ContentOptions content = {})
        : game(stored, content)
    {
        game.engine->GetRandom().Seed(seed);
        game.engine->Scenes().sceneLoaded.Subscribe(
            [this, tune](Platform::Scene& scene, Platform::LoadSceneMode) {
                if (scene.Name().rfind("Level ", 0) != 0) {
                    return;
                }
                auto* level = Ornel::Core::LevelManager::Instance;
                if (level == nullptr) {
                    return;
                }
                Listen(*level);
                if (tune) {
                    tune(*level);
                }
            });
        settled = game.StepUntilSettled();
    }

    bool settled = false;

    Platform::Engine& Engine() const { return *game.engine; }
    Ornel::Core::LevelManager& Level() const { return *Ornel::Core::LevelManager::Instance; }
    Ornel::Core::PlayerController& Player() const { return *Ornel::Core::PlayerController::Instance; }
    Ornel::Core::Enemy& Watcher() const { return *Level().enemy.Get(); }
    Framewright::Core::GameManager& Manager() const { return game.Manager(); }
    Framewright::Core::GameState State() const { return Manager().GameStateMachine()->CurrentState(); }
    int Frame() const { return game.engine->GetTime().FrameCount(); }

    void Step(int frames = 1) { game.Step(frames); }
    // Steps until done() holds; the frames it took, or -1 when it never did.
    int StepUntil(const std::function<bool()>& done, int maxFrames = 3000)
    {
        for (int i = 1; i <= maxFrames; ++i) {
            Step();
            if (done()) {
                return i;
            }
        }
        return -1;
    }

    // The finger, in screen pixels. Actions take effect in the next frame.
    Platform::Vec2 DragCentre() const
    {
        Platform::Object* area = Platform::Ui::FindByName(*game.engine, Ornel::Content::DragAreaName);
        return Platform::Ui::Centre(*area->GetComponent<Platform::RectTransform>());
    }
    void Down(Platform::Vec2 p) { Push(Platform::PointerAction::Kind::Down, p); }
    void Move(Platform::Vec2 p) { Push(Platform::PointerAction::Kind::Move, p); }
    void Up(Platform::Vec2 p) { Push(Platform::PointerAction::Kind::Up, p); }
    // Press on the drag area and move past the drag threshold; the finger
    // stays down at the returned point.
    Platform::Vec2 PressAndDrag()
    {
        const Platform::Vec2 at = DragCentre();
        Down(at);
        Step();
        const Platform::Vec2 moved = at + Platform::Vec2(0.f, 40.f);
        Move(moved);
        Step();
        return moved;
    }
    // Holds in move phases and lifts at the alarm until the race ends;
    // true when the player finished alive.
    bool PlayCarefully(int maxFrames = 6000)
    {
        Platform::Vec2 finger = PressAndDrag();
        bool down = true;
        for (int i = 0; i < maxFrames && !Player().HasReachedGoal(); ++i) {
            const Ornel::Core::LevelManager& level = Level();
            if (down && level.TriggeredAlarm()) {
                Up(finger);
                down = false;
            } else if (!down && level.IsMoving() && !level.TriggeredAlarm()) {
                finger = DragCentre();
                Down(finger);
                down = true;
            }
            Step();
        }
        return Player().HasReachedGoal() && Player().IsAlive();
    }

private:
    void Push(Platform::PointerAction::Kind kind, Platform::Vec2 p)
    {
        game.engine->GetInput().PushPointer(kind, p);
    }

    void Listen(Ornel::Core::LevelManager& level)
    {
        level.OnMove.Subscribe([this](bool moving) { Add({moving ? "move" : "stop", 0, 0, 0, {}}); });
        level.OnAlarm.Subscribe([this] { Add({"alarm", 0, 0, 0, {}}); });
        level.OnBill.Subscribe([this](int total, int amount) { Add({"bill", 0, total, amount, {}}); });
        level.OnCharacterDie.Subscribe([this](Ornel::Core::Character& c) {
            Add({"die", 0, 0, 0, c.GetObject().Name()});
        });
    }
    void Add(LevelJournal::Entry e)
    {
        e.frame = Frame();
        journal.entries.push_back(std::move(e));
    }
};

} // namespace Testing
