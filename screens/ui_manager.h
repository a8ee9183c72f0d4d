#pragma once
// Binds the screens to the flow of the game: the UI manager opens and
// closes screens in answer to game actions, forwards the screens' flow
// requests to the game manager and holds the two popups. Navigation buttons
// perform one action from a fixed table on a tap (or on the press), after
// an optional delay; simple buttons call designer-bound callbacks.

#include <cstdint>
#include <functional>
#include <vector>

#include "flow/game_state.h"
#include "platform/engine.h"
#include "platform/pointer.h"
#include "screens/menu.h"
#include "screens/popups.h"

namespace Framewright::Core {
class GameManager;
}

namespace Framewright::UI {

class UIManager final : public Platform::Component {
public:
    // The UI manager created last; none once it is gone.
    inline static UIManager* Instance = nullptr;

    // Designer data
    Platform::Ref<::Framewright::UI::AskPopup> askPopup; // the scene's yes/no popup
    Platform::Ref<::Framewright::UI::AlertPopup> alertPopup; // the scene's alert popup

    ::Framewright::UI::AskPopup* AskPopup() const { return askPopup.Get(); }
    ::Framewright::UI::AlertPopup* AlertPopup() const { return alertPopup.Get(); }
    ::Framewright::UI::MenuManager* MenuManager() const { return _menuManager.Get(); }

    // The game manager's flow requests, for the screens' buttons.
    void StartGame();
    void PauseGame();
    void ContinuePauseGame();
    void RestartGame();

    // Becomes the instance; finds the menu manager on its own object.
    void Awake() override;
    // Takes the game manager and follows its game actions.
    void Start() override;
    // Follows them again when shown again (the connection ends on disable).
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void OnGameAction(::Framewright::Core::GameAction action);
    ::Framewright::Core::GameManager* Manager(const char* request) const;

    Platform::Ref<::Framewright::Core::GameManager> _gameManager;
    Platform::Ref<::Framewright::UI::MenuManager> _menuManager;
    bool _started = false;
};

enum class NavigationButtonAction : std::int32_t {
    Custom = 0,
    StartGame = 1,
    Pause = 2,
    ContinuePause = 3,
    RestartGame = 4,
    Lose = 5,
    Win = 6,
    AddScore = 7,
    AddCoin = 8,
    TestAsk = 9,
    OpenPrivacyPolicy = 10,
    TestAlert = 11,
    OpenNextLevel = 12,
};

const char* ToString(NavigationButtonAction action);

class NavigationButton : public Platform::Component,
                         public Platform::IPointerClickHandler,
                         public Platform::IPointerDownHandler {
public:
    // Designer data
    float activateAfter = 0.f; // seconds of scaled time after it is shown before it reacts
    bool click = true; // true: act on a complete tap; false: on the press itself
    NavigationButtonAction action = NavigationButtonAction::Custom; // what it does
    ::Framewright::UI::MenuName openMenuName = ::Framewright::UI::MenuName::None; // Custom: opened first
    ::Framewright::UI::MenuName closeMenuName = ::Framewright::UI::MenuName::None; // Custom: closed next

    // Performs the action at once, reacting or not.
    void PerformAction();
    // The delay is over: taps and presses act.
    bool IsReacting() const { return _isActive; }

    // Starts the delay when shown, until the button has reacted once.
    void OnEnable() override;
    // Hidden before its delay was over: the delay starts again when shown,
    // instead of leaving the button dead.
    void OnDisable() override;
    // Takes the UI manager.
    void Start() override;

    void OnPointerClick(const Platform::PointerEventData& data) override;
    void OnPointerDown(const Platform::PointerEventData& data) override;

private:
    ::Framewright::UI::MenuManager* Menus();
    ::Framewright::UI::UIManager* Ui() const;

    Platform::Ref<::Framewright::UI::MenuManager> _menuManager;
    Platform::Ref<::Framewright::UI::UIManager> _uiManager;
    std::uint64_t _delay = 0;
    bool _isActive = false;
};

// A designer-bound event: the callbacks fire only while isActive.
struct ButtonEvent {
    bool isActive = false; // whether the event fires
    std::vector<std::function<void()>> action; // callbacks bound by the designer, in order

    void Fire() const;
};

class SimpleButton : public Platform::Component,
                     public Platform::IPointerClickHandler,
                     public Platform::IPointerDownHandler {
public:
    // Designer data
    ButtonEvent onClick; // fired on a complete tap
    ButtonEvent onMouseDown; // fired on the press

    void OnPointerClick(const Platform::PointerEventData& data) override;
    void OnPointerDown(const Platform::PointerEventData& data) override;
};

} // namespace Framewright::UI
