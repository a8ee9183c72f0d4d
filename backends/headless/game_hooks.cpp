// Game-side trace records, statistics and summary fields of a headless run.
//
// Subscriptions are made with tokens that are never given back: each event
// dies with its owner (the game manager, a level manager), so nothing here
// outlives what it listens to. The handlers reach the run through its link,
// which the summary clears, so the scenes' teardown after the summary
// records nothing.

#include <cmath>
#include <string>

#include "backends/headless/runner.h"
#include "content/world_content.h"
#include "economy/wallet.h"
#include "flow/game_manager.h"
#include "flow/level_system.h"
#include "level/character.h"
#include "level/enemy.h"
#include "level/goal.h"
#include "level/level_manager.h"
#include "level/npc.h"
#include "level/player_controller.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/pointer.h"
#include "screens/menu.h"
#include "screens/ui_manager.h"

namespace Ornel::Backends {
namespace {

using Framewright::Core::GameAction;
using Framewright::Core::GameManager;
using Framewright::Core::GameState;

double Round(float v)
{
    return std::round(static_cast<double>(v) * 10000.0) / 10000.0;
}

using Link = std::shared_ptr<RunLink>;

RunContext* Context(const Link& link)
{
    return link->context;
}

// The run, when it writes a trace; records are not even built otherwise.
RunContext* Tracing(const Link& link)
{
    RunContext* context = link->context;
    return context != nullptr && context->trace.Enabled() ? context : nullptr;
}

nlohmann::ordered_json Who(const Core::Character& character)
{
    return {{"name", character.GetObject().Name()}, {"number", character.PlayerNumber()},
        {"player", dynamic_cast<const Core::PlayerController*>(&character) != nullptr}};
}

// Tells who crosses the finish line: sits beside the goal on its object
// and sees the same entries.
class FinishProbe : public Platform::Component {
public:
    explicit FinishProbe(Link link)
        : _link(std::move(link))
    {
    }

    void OnTriggerEnter(Platform::Collider& other) override
    {
        RunContext* context = Tracing(_link);
        if (context == nullptr) {
            return;
        }
        if (!other.CompareTag(Core::Goal::TagPlayer) && !other.CompareTag(Core::Goal::TagCharacter)) {
            return;
        }
        if (const auto* runner = other.GetObject().GetComponent<Core::Character>()) {
            context->trace.Record("finish", Who(*runner));
        }
    }

private:
    Link _link;
};

// Sits on the level manager's object and runs after it every frame: a phase
// change is recorded once its length has been drawn, and the goal once the
// level has placed it.
class LevelProbe : public Platform::Component {
public:
    explicit LevelProbe(Link link)
        : _link(std::move(link))
    {
    }

    Platform::Ref<Core::LevelManager> level;
    int pendingPhase = -1; // -1 none, else 1 move, 0 stop

    void Update() override
    {
        RunContext* context = Tracing(_link);
        Core::LevelManager* manager = level.Get();
        if (context == nullptr || manager == nullptr) {
            return;
        }
        if (!_goalSeen) {
            _goalSeen = true;
            if (Core::Goal* goal = manager->GoalInstance()) {
                context->trace.Record("goal",
                    {{"z", Round(goal->GetTransform().Position().z)}, {"distance", manager->goalDistance},
                        {"step", manager->LevelStep()}});
                goal->GetObject().AddComponent<FinishProbe>(_link);
            } else {
                context->trace.Record("goal", {{"z", nullptr}, {"distance", manager->goalDistance}});
            }
        }
        if (pendingPhase >= 0) {
            context->trace.Record(
                "phase", {{"moving", pendingPhase == 1}, {"duration", Round(manager->CurrentDuration())}});
            pendingPhase = -1;
        }
    }

private:
    Link _link;
    bool _goalSeen = false;
};

// A press or a tap on something a player calls a button: what takes taps,
// and the navigation buttons that act on the press.
void RecordButton(const Link& link, Platform::Object& target, bool tap)
{
    RunContext* context = Tracing(link);
    if (context == nullptr) {
        return;
    }
    if (tap) {
        if (!Platform::PointerSystem::HasHandler<Platform::IPointerClickHandler>(target)) {
            return;
        }
    } else {
        const auto* button = target.GetComponent<Framewright::UI::NavigationButton>();
        if (button == nullptr || button->click) {
            return;
        }
    }
    context->trace.Record("button", {{"name", target.Name()}, {"how", tap ? "tap" : "press"}});
}

void RecordMenu(const Link& link, const Framewright::UI::Menu& menu, bool open, bool accepted)
{
    if (RunContext* context = Tracing(link)) {
        context->trace.Record("menu",
            {{"menu", Framewright::UI::ToString(menu.MenuName())}, {"open", open}, {"accepted", accepted}});
    }
}

void AttachPopups(const Link& link, Framewright::UI::UIManager& ui)
{
    if (auto* ask = ui.AskPopup()) {
        ask->ONAsked.Subscribe([link](const Framewright::UI::AskPopupQuestion& q) {
            if (RunContext* context = Tracing(link)) {
                context->trace.Record("popup", {{"popup", "ask"}, {"text", q.MainText()}});
            }
        });
        ask->ONAnswered.Subscribe([link](bool answer) {
            if (RunContext* context = Tracing(link)) {
                context->trace.Record("popup", {{"popup", "answer"}, {"answer", answer}});
            }
        });
    }
    if (auto* alert = ui.AlertPopup()) {
        alert->ONShown.Subscribe([link](const std::string& text) {
            if (RunContext* context = Tracing(link)) {
                context->trace.Record("popup", {{"popup", "alert"}, {"text", text}});
            }
        });
    }
}

void AttachMenus(const Link& link, Platform::Scene& scene)
{
    for (Platform::Object* root : scene.Roots()) {
        for (auto* ui : root->GetComponentsInChildren<Framewright::UI::UIManager>(true)) {
            AttachPopups(link, *ui);
        }
        for (auto* menus : root->GetComponentsInChildren<Framewright::UI::MenuManager>(true)) {
            // The start menu opened while the scene was built, before this.
            for (Framewright::UI::Menu* menu : menus->AllOpenedMenus()) {
                RecordMenu(link, *menu, true, menu->IsActive());
            }
            menus->ONMenuRequest.Subscribe([link](Framewright::UI::Menu& menu, bool open, bool accepted) {
                RecordMenu(link, menu, open, accepted);
            });
        }
    }
}

void SubscribeManager(RunContext& run)
{
    const Link& link = run.link;
    GameManager* manager = GameManager::Instance;
    // Taken from the instance as each scene loads, so the rest of the run is
    // handed it.
    if (manager == nullptr || &manager->GetEngine() != &run.engine || link->manager.Get() == manager) {
        return;
    }
    link->manager = manager;
    manager->ONGameAction.Subscribe([link](GameAction action) {
        RunContext* context = Context(link);
        if (context == nullptr) {
            return;
        }
        if (context->trace.Enabled()) {
            context->trace.Record("action", {{"action", Framewright::Core::ToString(action)}});
        }
        if (action == GameAction::Win || action == GameAction::Lose) {
            RunStats& stats = context->stats;
            (action == GameAction::Win ? stats.levelsWon : stats.levelsLost) += 1;
            stats.bills.push_back(stats.currentBills);
        }
    });
    if (auto* machine = manager->GameStateMachine()) {
        machine->ONStateChanged.Subscribe([link](GameState state) {
            if (RunContext* context = Tracing(link)) {
                context->trace.Record("state", {{"state", Framewright::Core::ToString(state)}});
            }
        });
    }
}

Core::LevelManager* LevelManagerOf(Platform::Scene& scene)
{
    for (Platform::Object* root : scene.Roots()) {
        if (auto* level = root->GetComponentInChildren<Core::LevelManager>()) {
            return level;
        }
    }
    return nullptr;
}

int ContestantsOf(Platform::Scene& scene)
{
    int count = 0;
    for (Platform::Object* root : scene.Roots()) {
        count += static_cast<int>(root->GetComponentsInChildren<Core::Npc>().size());
    }
    return count;
}

void AttachLevel(RunContext& context, Core::LevelManager& level)
{
    context.stats.currentBills = level.BillsCount();
    const Link& link = context.link;
    link->level = &level;
    auto& probe = level.GetObject().AddComponent<LevelProbe>(link);
    probe.level = &level;
    Platform::Ref<LevelProbe> probeRef(probe);
    Platform::Ref<Core::LevelManager> levelRef(level);

    level.OnMove.Subscribe([probeRef](bool moving) {
        // The length is drawn after this event; the probe records both.
        if (LevelProbe* p = probeRef.Get()) {
            p->pendingPhase = moving ? 1 : 0;
        }
    });
    level.OnAlarm.Subscribe([link, levelRef] {
        RunContext* c = Tracing(link);
        Core::LevelManager* m = levelRef.Get();
        if (c != nullptr && m != nullptr) {
            c->trace.Record(
                "alarm", {{"timer", Round(m->CurrentTimer())}, {"duration", Round(m->CurrentDuration())}});
        }
    });
    level.OnBill.Subscribe([link](std::int32_t total, std::int32_t amount) {
        if (RunContext* c = Context(link)) {
            c->stats.currentBills = total;
            if (c->trace.Enabled()) {
                c->trace.Record("bill", {{"total", total}, {"amount", amount}});
            }
        }
    });
    level.OnCharacterDie.Subscribe([link](Core::Character& character) {
        if (RunContext* c = Tracing(link)) {
            nlohmann::ordered_json fields = Who(character);
            fields["shot"] = character.WasShot();
            c->trace.Record("death", fields);
        }
    });
}

} // namespace

void AttachFlowHooks(RunContext& context)
{
    context.link->context = &context;
    context.link->manager = {};
    SubscribeManager(context);
    Platform::PointerSystem& pointers = context.engine.Pointers();
    const Link& link = context.link;
    pointers.pressed.Subscribe([link](Platform::Object& target) { RecordButton(link, target, false); });
    pointers.tapped.Subscribe([link](Platform::Object& target) { RecordButton(link, target, true); });
}

void AttachSceneHooks(RunContext& context, Platform::Scene& scene)
{
    context.link->context = &context;
    SubscribeManager(context);
    if (Core::LevelManager* level = LevelManagerOf(scene)) {
        AttachLevel(context, *level);
    }
    AttachMenus(context.link, scene);
}

void ApplyCrowd(RunContext& context, Platform::Scene& scene)
{
    // The level builders place the crowd themselves (ContentOptions); this only
    // checks that the scene got what the run asked for.
    if (context.options.crowd < 0 || LevelManagerOf(scene) == nullptr) {
        return;
    }
    const int built = ContestantsOf(scene);
    context.trace.Record(
        "crowd", {{"scene", scene.Name()}, {"asked", context.options.crowd}, {"built", built}});
    if (built != context.options.crowd) {
        context.engine.GetLog().Warning(scene.Name() + " built " + std::to_string(built)
            + " contestants, not the " + std::to_string(context.options.crowd) + " asked for");
    }
}

void SummaryFields(RunContext& context, nlohmann::ordered_json& summary)
{
    GameManager* manager = context.Manager();
    auto* levels = manager != nullptr ? manager->LevelSystem() : nullptr;
    auto* coins = manager != nullptr ? manager->CoinsWallet() : nullptr;
    summary["levelIndex"] = levels != nullptr ? nlohmann::ordered_json(levels->CurrentLevelIndex()) : nullptr;
    summary["continuesIndex"]
        = levels != nullptr ? nlohmann::ordered_json(levels->CurrentLevelContinuesIndex()) : nullptr;
    summary["coins"] = coins != nullptr ? nlohmann::ordered_json(coins->CurrentValue()) : nullptr;
    // The summary is the run's last word: nothing the teardown raises is recorded.
    context.link->context = nullptr;
    context.link->manager = {};
}

} // namespace Ornel::Backends
