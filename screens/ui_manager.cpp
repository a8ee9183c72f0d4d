/*
 * Turns game actions into opened and closed menus, and button input into requests to the game. The
 * UI manager publishes itself and finds its menu manager in Awake, then takes the game manager and
 * connects to its action signal in Start. A navigation button picks up the published UI manager in
 * its own Start and sends start, pause, continue and restart through it; Custom works on the
 * menus, and the remaining actions go straight to the game manager. Simple buttons stand apart
 * from this and fire their own bound callbacks.
 */
#include "screens/ui_manager.h"

#include "economy/score_manager.h"
#include "economy/wallet.h"
#include "flow/game_manager.h"
#include "platform/log.h"
#include "screens/app_info.h"

namespace Framewright::UI {

using Core::GameAction;
using Core::GameManager;
using Platform::Log;

// ---- UIManager ----------------------------------------------------------------

void UIManager::Awake()
{
    Instance = this;
    _menuManager = GetComponent<::Framewright::UI::MenuManager>();
}

void UIManager::Start()
{
    // Set even when no game manager is found below: a later enable then calls Subscribe, which
    // does nothing while the reference is empty.
    _started = true;
    _gameManager = GameManager::Instance;
    if (_gameManager.Get() == nullptr) {
        GetLog().Warning("UI manager found no game manager: the screens follow no game action");
        return;
    }
    Subscribe();
}

void UIManager::OnEnable()
{
    // The first enable comes before Start, which subscribes.
    if (_started) {
        Subscribe();
    }
}

void UIManager::Subscribe()
{
    if (GameManager* manager = _gameManager.Get()) {
        Connect(manager->ONGameAction, [this](GameAction action) { OnGameAction(action); });
    }
}

void UIManager::OnDestroy()
{
    // A newer manager may have taken Instance over in its Awake. With A awake first and B second,
    // destroying A must leave Instance pointing at B.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void UIManager::OnGameAction(GameAction action)
{
    ::Framewright::UI::MenuManager* menus = _menuManager.Get();
    // Without a menu manager on this object, game actions are dropped without a message; a button
    // request that lacks its game manager does log one.
    if (menus == nullptr) {
        return;
    }
    switch (action) {
    case GameAction::Start:
        menus->OpenMenu(MenuName::Game);
        menus->CloseMenu(MenuName::Start);
        break;
    case GameAction::Lose:
        // Unlike Win, this does not ask for the Game menu to be closed.
        menus->OpenMenu(MenuName::Lose);
        break;
    case GameAction::Win:
        menus->OpenMenu(MenuName::Win);
        menus->CloseMenu(MenuName::Game);
        break;
    case GameAction::Pause:
        menus->OpenMenu(MenuName::Pause);
        break;
    case GameAction::PauseContinue:
        menus->CloseMenu(MenuName::Pause);
        break;
    case GameAction::End:
    // Named here instead of under a default label, so a compiler that checks enum switches can
    // point out an action added later.
    case GameAction::Restart:
        break;
    }
}

// Returns null after logging, so callers must test the result. The request completes the sentence:
// "pause" logs "UI manager has no game manager to pause".
GameManager* UIManager::Manager(const char* request) const
{
    GameManager* manager = _gameManager.Get();
    if (manager == nullptr) {
        GetLog().Warning(std::string("UI manager has no game manager to ") + request);
    }
    return manager;
}

void UIManager::StartGame()
{
    if (GameManager* manager = Manager("start the game")) {
        manager->StartGame();
    }
}

void UIManager::PauseGame()
{
    if (GameManager* manager = Manager("pause")) {
        manager->Pause();
    }
}

void UIManager::ContinuePauseGame()
{
    if (GameManager* manager = Manager("continue")) {
        manager->ContinuePause();
    }
}

void UIManager::RestartGame()
{
    if (GameManager* manager = Manager("restart")) {
        manager->RestartGame();
    }
}

// ---- NavigationButton ---------------------------------------------------------

const char* ToString(NavigationButtonAction action)
{
    switch (action) {
    case NavigationButtonAction::Custom:
        return "Custom";
    case NavigationButtonAction::StartGame:
        return "StartGame";
    case NavigationButtonAction::Pause:
        return "Pause";
    case NavigationButtonAction::ContinuePause:
        return "ContinuePause";
    case NavigationButtonAction::RestartGame:
        return "RestartGame";
    case NavigationButtonAction::Lose:
        return "Lose";
    case NavigationButtonAction::Win:
        return "Win";
    case NavigationButtonAction::AddScore:
        return "AddScore";
    case NavigationButtonAction::AddCoin:
        return "AddCoin";
    case NavigationButtonAction::TestAsk:
        return "TestAsk";
    case NavigationButtonAction::OpenPrivacyPolicy:
        return "OpenPrivacyPolicy";
    case NavigationButtonAction::TestAlert:
        return "TestAlert";
    case NavigationButtonAction::OpenNextLevel:
        return "OpenNextLevel";
    }
    // Reached only by a value outside the enumerators, such as 13 cast to the type.
    return "Unknown";
}

void NavigationButton::OnEnable()
{
    // A nonzero _delay means a routine is already waiting. _isActive is not cleared on disable, so
    // a button that became active once skips the delay when shown again.
    if (_isActive || _delay != 0) {
        return;
    }
    if (activateAfter <= 0.f) {
        _isActive = true;
        return;
    }
    bool waited = false;
    const float seconds = activateAfter;
    // The routine keeps its own state between calls: the first call returns the wait, the next one
    // activates the button. The seconds are copied, so changing activateAfter during the wait does
    // not alter it.
    _delay = StartRoutine([this, waited, seconds]() mutable {
        if (!waited) {
            waited = true;
            return Platform::Wait::Seconds(seconds);
        }
        // The routine is ending, so its handle is dropped and OnDisable will not try to stop it.
        _delay = 0;
        _isActive = true;
        return Platform::Wait::Done();
    });
}

void NavigationButton::OnDisable()
{
    if (_delay != 0) {
        StopRoutine(_delay);
        // Zero lets the next OnEnable pass its guard. A button with a 2 second delay hidden after
        // 1 second waits the full 2 again.
        _delay = 0;
    }
}

void NavigationButton::Start()
{
    // Read once: if no UI manager has run Awake by now, the reference stays empty and Ui() warns
    // at each flow action.
    _uiManager = UIManager::Instance;
}

MenuManager* NavigationButton::Menus()
{
    // Looked up on first use and kept; while nothing is found, the next call searches the parents
    // again.
    if (_menuManager.Get() == nullptr) {
        _menuManager = GetObject().GetComponentInParent<MenuManager>(true);
    }
    return _menuManager.Get();
}

UIManager* NavigationButton::Ui() const
{
    UIManager* ui = _uiManager.Get();
    if (ui == nullptr) {
        GetLog().Warning(Name() + " has no UI manager for " + ToString(action));
    }
    return ui;
}

void NavigationButton::OnPointerClick(const Platform::PointerEventData& data)
{
    (void)data;
    // A tap brings both a press and a click, so the click flag lets just one of the two handlers
    // act.
    if (click && _isActive) {
        PerformAction();
    }
}

void NavigationButton::OnPointerDown(const Platform::PointerEventData& data)
{
    (void)data;
    if (!click && _isActive) {
        PerformAction();
    }
}

void NavigationButton::PerformAction()
{
    // Read afresh at each action, unlike the UI manager taken in Start.
    GameManager* manager = GameManager::Instance;
    // Called only by the cases that use the game manager directly, so Custom and the flow actions
    // do not warn here.
    auto needManager = [this, manager] {
        if (manager == nullptr) {
            GetLog().Warning(Name() + " has no game manager for " + ToString(action));
        }
        return manager != nullptr;
    };
    switch (action) {
    case NavigationButtonAction::Custom:
        // None skips its half, so a button may only open, only close, or do both, opening first.
        if (openMenuName != MenuName::None) {
            if (MenuManager* menus = Menus()) {
                menus->OpenMenu(openMenuName);
            }
        }
        if (closeMenuName != MenuName::None) {
            if (MenuManager* menus = Menus()) {
                menus->CloseMenu(closeMenuName);
            }
        }
        break;
    case NavigationButtonAction::StartGame:
        if (UIManager* ui = Ui()) {
            ui->StartGame();
        }
        break;
    case NavigationButtonAction::Pause:
        if (UIManager* ui = Ui()) {
            ui->PauseGame();
        }
        break;
    case NavigationButtonAction::ContinuePause:
        if (UIManager* ui = Ui()) {
            ui->ContinuePauseGame();
        }
        break;
    case NavigationButtonAction::RestartGame:
        if (UIManager* ui = Ui()) {
            ui->RestartGame();
        }
        break;
    case NavigationButtonAction::Lose:
        if (needManager()) {
            manager->LoseGame();
        }
        break;
    case NavigationButtonAction::Win:
        if (needManager()) {
            manager->WinGame();
        }
        break;
    case NavigationButtonAction::AddScore:
        if (needManager()) {
            // A missing score manager skips the action without a warning; the wallet and app info
            // cases below do the same.
            if (auto* score = manager->ScoreManager()) {
                score->AddScore(1);
            }
        }
        break;
    case NavigationButtonAction::AddCoin:
        if (needManager()) {
            if (auto* coins = manager->CoinsWallet()) {
                coins->Add(1);
            }
        }
        break;
    case NavigationButtonAction::TestAsk:
        if (needManager()) {
            manager->TestAsk();
        }
        break;
    case NavigationButtonAction::OpenPrivacyPolicy:
        if (needManager()) {
            if (auto* info = manager->AppInfo()) {
                info->OpenPrivacyPolicy();
            }
        }
        break;
    case NavigationButtonAction::TestAlert:
        if (needManager()) {
            manager->TestAlert();
        }
        break;
    case NavigationButtonAction::OpenNextLevel:
        if (needManager()) {
            manager->OpenNextLevel();
        }
        break;
    }
}

// ---- SimpleButton -------------------------------------------------------------

void ButtonEvent::Fire() const
{
    if (!isActive) {
        return;
    }
    // Index loop over a copy: a callback may rebind the list.
    const std::vector<std::function<void()>> callbacks = action;
    for (const auto& callback : callbacks) {
        // Calling an empty std::function throws, so unbound entries are skipped.
        if (callback) {
            callback();
        }
    }
}

void SimpleButton::OnPointerClick(const Platform::PointerEventData& data)
{
    (void)data;
    // Independent of onMouseDown: with both events active, one tap fires the press callbacks and
    // then these.
    onClick.Fire();
}

void SimpleButton::OnPointerDown(const Platform::PointerEventData& data)
{
    (void)data;
    onMouseDown.Fire();
}

} // namespace Framewright::UI
