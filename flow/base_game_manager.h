#pragma once
// The spine of the game: owns the game's state machine, is the only sender
// of game actions, and holds the framework's managers, which live on its
// object and survive scene loads with it.
//
// Who decides: the player's runner calls StartGame, WinGame and LoseGame;
// buttons call StartGame, Pause, ContinuePause, RestartGame, OpenNextLevel.
// The manager never decides an outcome by itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "flow/game_state.h"
#include "flow/level_system.h"
#include "flow/scene_loader.h"
#include "flow/simple_state_machine.h"
#include "platform/engine.h"
#include "platform/event.h"

namespace Framewright::Shop {
class ShopsManager;
}
namespace Framewright::UpgradeSystem {
class UpgradeSystem;
}

namespace Framewright::Core {

class ScoreManager;
class CoinsWallet;
class BaseWallet;
class Wallet;
class SettingsManager;
class SettingsBoolValue;
class SoundManager;
class AppInfo;
enum class WalletType : std::int32_t;

class BaseGameManager : public Platform::Component {
public:
    // Designer data
    bool pauseWhenLoseFocus = true; // pause a running game when the app loses focus
    bool loadMenuOnAwake = true; // outside the first scene, load the menu scene additively
    std::string menuSceneName = "Menu";
    Platform::Ref<::Framewright::Core::SceneLoader> sceneLoader;
    Platform::Ref<::Framewright::Core::ScoreManager> scoreManager;
    Platform::Ref<::Framewright::Core::CoinsWallet> coinsWallet;
    Platform::Ref<::Framewright::Core::SettingsManager> settingsManager;
    Platform::Ref<::Framewright::Core::SoundManager> soundManager;
    Platform::Ref<::Framewright::Core::AppInfo> appInfo;
    Platform::Ref<::Framewright::Core::Wallet> wallet;
    Platform::Ref<::Framewright::Core::LevelSystem> levelSystem;
    Platform::Ref<::Framewright::Shop::ShopsManager> shopsManager;
    Platform::Ref<::Framewright::UpgradeSystem::UpgradeSystem> upgradeSystem;
    bool debug = true; // a log line for every game action

    // Engine hooks
    // Creation: Reset, the state machine in InMenu, the scene loader's
    // notification, and the menu scene outside the first scene. The two
    // subscriptions end at the first disable and are not made again.
    void Awake() override;
    // Applies the stored haptic setting and follows it, through disables,
    // until the manager is destroyed.
    void Start() override;
    void OnDestroy() override;
    // Losing focus during a game pauses it; regaining focus does nothing.
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;

    // State and managers
    ::Framewright::SM::SimpleStateMachine<GameState>* GameStateMachine() const
    {
        return _gameStateMachine.get();
    }
    bool IsGameOn() const { return _isGameOn; }
    // Stores the value and raises ONGameOn, changed or not.
    void SetIsGameOn(bool value);
    bool IsPaused() const { return _isPaused; }
    // Stores the value and raises ONPaused, changed or not.
    void SetIsPaused(bool value);

    ::Framewright::Core::SceneLoader* SceneLoader() const { return sceneLoader.Get(); }
    ::Framewright::Core::ScoreManager* ScoreManager() const { return scoreManager.Get(); }
    ::Framewright::Shop::ShopsManager* ShopsManager() const { return shopsManager.Get(); }
    ::Framewright::Core::AppInfo* AppInfo() const { return appInfo.Get(); }
    ::Framewright::Core::SoundManager* SoundManager() const { return soundManager.Get(); }
    ::Framewright::Core::SettingsManager* SettingsManager() const { return settingsManager.Get(); }
    ::Framewright::UpgradeSystem::UpgradeSystem* UpgradeSystem() const { return upgradeSystem.Get(); }
    ::Framewright::Core::CoinsWallet* CoinsWallet() const { return coinsWallet.Get(); }
    ::Framewright::Core::Wallet* Wallet() const { return wallet.Get(); }
    ::Framewright::Core::LevelSystem* LevelSystem() const { return levelSystem.Get(); }

    // Events, in subscription order
    Platform::Event<GameAction> ONGameAction;
    Platform::Event<bool> ONGameOn;
    Platform::Event<bool> ONPaused;

    // Game operations
    // Score manager's save (a new best), then the coins wallet's.
    virtual void Save();
    // The wallet registry's wallet of that currency; none when there is none.
    virtual BaseWallet* GetWallet(WalletType walletType);
    // Fresh level: Reset, game on, Start, InGame.
    virtual void StartGame();
    // EndGame, Lose, state Lose.
    virtual void LoseGame();
    // EndGame, Win, state Win.
    virtual void WinGame();
    // EndGame, Restart, state InMenu, then the active scene again.
    virtual void RestartGame();
    // Ignored while paused: paused, time scale 0, Pause, state Pause.
    virtual void Pause();
    // Ignored unless paused: not paused, time scale 1, PauseContinue, InGame.
    virtual void ContinuePause();
    virtual void ResetTimeScale(); // time scale 1
    virtual void FreezeTime(); // time scale 0
    // Opens the level system's current level through the scene loader;
    // a level scene missing from the build falls back to the first level.
    virtual void OpenNextLevel();

    // Popups, through the scene's UI manager
    // Asks q with the two answers; callback (may be empty) gets the answer.
    void Ask(const std::string& q, const std::string& yes, const std::string& no,
        std::function<void(bool)> callback);
    // Offers amount coins; a yes adds them. answerCallback may be empty.
    void AskForExtraMoney(std::int32_t amount, std::function<void(bool)> answerCallback);
    void Alert(const std::string& text);
    void TestAsk();
    void TestAlert();

protected:
    // Abstract: only a concrete manager (GameManager) is placed in scenes.
    BaseGameManager() = default;

    // Starts a fresh count: score, coins and level indices from the store.
    virtual void Reset();
    virtual void OnHapticChanged(bool allow);
    // Called after every scene load.
    virtual void OnSceneLoaded() { }
    // Game off, time scale 1, Save, End; the state stays.
    virtual void EndGame();

    void Send(GameAction action);
    void SetState(GameState state);
    void LogAction(const char* text) const;

    GameState currentGameState = GameState::InMenu; // copy of the machine's state

private:
    void OnGameStateChanged(GameState newState);
    // One plain vibration of the device.
    void Haptic();

    std::unique_ptr<::Framewright::SM::SimpleStateMachine<GameState>> _gameStateMachine;
    bool _isGameOn = false;
    bool _isPaused = false;
    SettingsBoolValue* _hapticSettingsBoolValue = nullptr;
    Platform::Connection _hapticConnection; // outlasts a disable
};

} // namespace Framewright::Core
