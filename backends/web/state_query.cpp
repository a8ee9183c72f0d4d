/*
 * Gathers one JSON snapshot from two sources: the game's static Instance pointers for the state,
 * level, coins, phase, player and menus, and the engine passed in for scenes, storage and frame
 * count. Each pointer is tested before it is followed, so a missing manager costs only the fields
 * read through it. The ordered object writes its keys in the order they are assigned here.
 */
#include "backends/web/state_query.h"

#include "economy/wallet.h"
#include "flow/game_manager.h"
#include "flow/level_system.h"
#include "level/level_manager.h"
#include "level/player_controller.h"
#include "screens/menu.h"
#include "screens/ui_manager.h"

namespace Ornel::Backends::Web {

nlohmann::ordered_json StateQuery(Platform::Engine& engine)
{
    using Json = nlohmann::ordered_json;
    using Framewright::Core::GameManager;
    Json state = Json::object();
    GameManager* manager = GameManager::Instance;
    const auto* machine = manager != nullptr ? manager->GameStateMachine() : nullptr;
    state["state"]
        = machine != nullptr ? Json(Framewright::Core::ToString(machine->CurrentState())) : Json(nullptr);
    // The level system and the wallet are reached through the game manager, so without one the
    // state, level, continues and coins all read null together.
    const auto* levels = manager != nullptr ? manager->LevelSystem() : nullptr;
    state["level"] = levels != nullptr ? Json(levels->CurrentLevelIndex()) : Json(nullptr);
    state["continues"] = levels != nullptr ? Json(levels->CurrentLevelContinuesIndex()) : Json(nullptr);
    const auto* coins = manager != nullptr ? manager->CoinsWallet() : nullptr;
    state["coins"] = coins != nullptr ? Json(coins->CurrentValue()) : Json(nullptr);
    const auto* level = Ornel::Core::LevelManager::Instance;
    state["bills"] = level != nullptr ? Json(level->BillsCount()) : Json(nullptr);
    // The first test that holds wins: a level that is on but standing still reads "stop" even with
    // its alarm triggered, so "alarm" also means the runners are moving.
    const char* phase = level == nullptr || !level->IsGameOn() ? nullptr
        : !level->IsMoving()                                   ? "stop"
        : level->TriggeredAlarm()                              ? "alarm"
                                                               : "move";
    // A null char pointer must not reach the Json constructor, which would try to build a string
    // from it.
    state["phase"] = phase != nullptr ? Json(phase) : Json(nullptr);
    auto* player = Ornel::Core::PlayerController::Instance;
    state["playerZ"] = player != nullptr ? Json(player->GetTransform().Position().z) : Json(nullptr);
    const auto* ui = Framewright::UI::UIManager::Instance;
    const auto* menus = ui != nullptr ? ui->MenuManager() : nullptr;
    // What is on screen, not what was asked: a dropped close leaves a menu
    // shown, and a closing one shows until its animation ends.
    Json shown = Json::array();
    // Without a menu manager the list stays an empty array rather than null, so a reader can loop
    // over it unchecked.
    if (menus != nullptr) {
        for (const auto* menu : menus->GetObject().GetComponentsInChildren<Framewright::UI::Menu>()) {
            shown.push_back(Framewright::UI::ToString(menu->MenuName()));
        }
    }
    state["menus"] = std::move(shown);
    Json scenes = Json::array();
    for (const auto& scene : engine.Scenes().LoadedScenes()) {
        scenes.push_back(scene->Name());
    }
    state["scenes"] = std::move(scenes);
    state["storageRefused"] = engine.Prefs().StorageRefused();
    state["frame"] = engine.GetTime().frameCount;
    return state;
}

} // namespace Ornel::Backends::Web
