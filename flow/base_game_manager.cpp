/*
 * Runs the game's life cycle: starting, pausing, ending and restarting, opening levels, and
 * putting questions and alerts on screen. Operations mostly change the flags and time scale first,
 * then send a GameAction, then set the state, so action listeners run while currentGameState still
 * holds the former state. The state machine made in Awake is the source of that field. Losing,
 * winning and restarting all pass through EndGame, which saves. Score, coins, levels, loader and
 * popups are reached through references or lookups that are checked before use.
 */
#include "flow/base_game_manager.h"

#include "economy/score_manager.h"
#include "economy/settings.h"
#include "economy/wallet.h"
#include "platform/log.h"
#include "screens/ui_manager.h"

namespace Framewright::Core {

using Platform::Log;

// ---- engine hooks -----------------------------------------------------------

void BaseGameManager::Awake()
{
    // Runs before the state machine exists, which works because Reset touches only the flags,
    // score, coins and levels, not the state.
    Reset();
    _gameStateMachine = std::make_unique<SM::SimpleStateMachine<GameState>>(GameState::InMenu);
    Connect(_gameStateMachine->ONStateChanged, [this](GameState state) { OnGameStateChanged(state); });

    ::Framewright::Core::SceneLoader* loader = sceneLoader.Get();
    if (loader != nullptr) {
        Connect(loader->ONSceneLoaded, [this] { OnSceneLoaded(); });
    }
    // Without a loader the engine still knows which scene is active.
    const std::int32_t activeIndex
        = loader != nullptr ? loader->GetActiveSceneIndex() : GetEngine().Scenes().ActiveSceneBuildIndex();
    // With scene 0 active nothing more is loaded, even when loadMenuOnAwake is on.
    if (loadMenuOnAwake && activeIndex != 0) {
        // Straight to the engine: the menus join the level, no transition.
        GetEngine().Scenes().LoadScene(menuSceneName, Platform::LoadSceneMode::Additive);
    }
}

void BaseGameManager::Start()
{
    ::Framewright::Core::SettingsManager* settings = settingsManager.Get();
    _hapticSettingsBoolValue
        = settings != nullptr ? settings->GetSettingsBoolValue(SettingsValueType::Haptic) : nullptr;
    if (_hapticSettingsBoolValue == nullptr) {
        GetLog().Warning("Game manager has no Haptic setting: haptics keep their current switch");
        return;
    }
    // This connection is kept in a field and dropped by OnDestroy, since its callback holds a bare
    // pointer to this manager.
    _hapticConnection
        = _hapticSettingsBoolValue->ONValue.Connect([this](bool allow) { OnHapticChanged(allow); });
    // Hands on the value already set; later ones arrive through the connection.
    OnHapticChanged(_hapticSettingsBoolValue->CurrentValue());
}

void BaseGameManager::OnDestroy()
{
    _hapticConnection.Disconnect();
    _hapticSettingsBoolValue = nullptr;
}

void BaseGameManager::OnApplicationFocus(bool hasFocus)
{
    // Only a running game is paused, and getting the focus back does not continue it: that takes a
    // call to ContinuePause.
    if (!hasFocus && pauseWhenLoseFocus && IsGameOn()) {
        Pause();
    }
}

void BaseGameManager::OnApplicationQuit()
{
    Save();
}

// ---- state ------------------------------------------------------------------

void BaseGameManager::SetIsGameOn(bool value)
{
    // The flag is written before the event, so a listener that reads it sees the new value. There
    // is no check for an unchanged value; setting true twice raises the event twice.
    _isGameOn = value;
    ONGameOn.Raise(value);
}

void BaseGameManager::SetIsPaused(bool value)
{
    _isPaused = value;
    ONPaused.Raise(value);
}

void BaseGameManager::OnGameStateChanged(GameState newState)
{
    currentGameState = newState;
}

void BaseGameManager::Send(GameAction action)
{
    ONGameAction.Raise(action);
}

void BaseGameManager::SetState(GameState state)
{
    // Before Awake has made the machine, a requested state is dropped.
    if (_gameStateMachine != nullptr) {
        _gameStateMachine->SetState(state);
    }
}

void BaseGameManager::LogAction(const char* text) const
{
    if (debug) {
        GetLog().Info(text);
    }
}

// ---- game operations ----------------------------------------------------------

void BaseGameManager::Reset()
{
    // Written directly rather than through the setters, so a reset raises neither ONGameOn nor
    // ONPaused.
    _isGameOn = false;
    _isPaused = false;
    if (auto* score = scoreManager.Get()) {
        score->Reset();
    }
    if (auto* coins = coinsWallet.Get()) {
        // Reloads the stored amount instead of emptying the wallet: with 35 stored and a default
        // of 20, the player starts with 35.
        coins->Reset();
    }
    if (auto* levels = levelSystem.Get()) {
        levels->Reset();
    }
}

void BaseGameManager::Save()
{
    if (auto* score = scoreManager.Get()) {
        score->Save();
    }
    if (auto* coins = coinsWallet.Get()) {
        coins->Save();
    }
}

BaseWallet* BaseGameManager::GetWallet(WalletType walletType)
{
    ::Framewright::Core::Wallet* registry = wallet.Get();
    return registry != nullptr ? registry->GetWallet(walletType) : nullptr;
}

void BaseGameManager::EndGame()
{
    SetIsGameOn(false);
    // A game ended during a pause would otherwise leave time standing still. The state is not set
    // here; LoseGame, WinGame and RestartGame each set their own afterwards.
    ResetTimeScale();
    Save();
    Send(GameAction::End);
    LogAction("ACTION (End Game)");
}

void BaseGameManager::StartGame()
{
    // Must come before the flag is raised: Reset clears _isGameOn, and Start listeners should find
    // the score, coins and levels already reset.
    Reset();
    SetIsGameOn(true);
    Send(GameAction::Start);
    SetState(GameState::InGame);
    LogAction("ACTION (Start Game)");
}

void BaseGameManager::LoseGame()
{
    // Listeners get End first and then Lose, with the amounts already saved.
    EndGame();
    Send(GameAction::Lose);
    SetState(GameState::Lose);
    LogAction("ACTION (Lose Game)");
}

void BaseGameManager::WinGame()
{
    EndGame();
    Send(GameAction::Win);
    SetState(GameState::Win);
    LogAction("ACTION (Win Game)");
}

void BaseGameManager::RestartGame()
{
    EndGame();
    // The state goes back to InMenu before the reload, and does so even when there is no loader.
    Send(GameAction::Restart);
    SetState(GameState::InMenu);
    if (auto* loader = sceneLoader.Get()) {
        loader->RestartLevel();
    } else {
        GetLog().Warning("Game manager has no scene loader: the level cannot be reloaded");
    }
    LogAction("ACTION (Restart Game)");
}

void BaseGameManager::Pause()
{
    // A repeated pause, such as losing the focus while already paused, sends no second action.
    if (IsPaused()) {
        return;
    }
    SetIsPaused(true);
    GetEngine().SetTimeScale(0.f);
    Send(GameAction::Pause);
    SetState(GameState::Pause);
    LogAction("ACTION (Pause)");
}

void BaseGameManager::ContinuePause()
{
    if (!IsPaused()) {
        return;
    }
    SetIsPaused(false);
    GetEngine().SetTimeScale(1.f);
    Send(GameAction::PauseContinue);
    SetState(GameState::InGame);
    LogAction("ACTION (Continue Pause)");
}

void BaseGameManager::ResetTimeScale()
{
    GetEngine().SetTimeScale(1.f);
}

void BaseGameManager::FreezeTime()
{
    // Stops time without setting the pause flag or sending an action, so ContinuePause will not
    // undo it after this alone; ResetTimeScale will.
    GetEngine().SetTimeScale(0.f);
}

void BaseGameManager::OpenNextLevel()
{
    ::Framewright::Core::LevelSystem* levels = levelSystem.Get();
    ::Framewright::Core::SceneLoader* loader = sceneLoader.Get();
    if (levels == nullptr || loader == nullptr) {
        GetLog().Warning("Game manager needs a level system and a scene loader to open the next level");
        return;
    }
    std::string name = levels->CurrentLevelName();
    const Platform::SceneManager& scenes = GetEngine().Scenes();
    if (!scenes.Exists(name)) {
        // A stored index can point outside the scenes in the build (below
        // the first, fewer scenes than maxLevels, or maxLevels lowered
        // since): the player still gets a level to play, and the index is
        // stored as the level opened so this is said once, not every level.
        const std::string first = levels->levelName + std::to_string(levels->startLevelsAt);
        if (scenes.Exists(first)) {
            GetLog().Warning(
                "Level scene \"" + name + "\" is not in the build; opening \"" + first + "\" instead");
            name = first;
            levels->RepairCurrentLevel(levels->startLevelsAt);
        }
    }
    loader->OpenLevel(name);
}

void BaseGameManager::OnHapticChanged(bool allow)
{
    GetLog().Info(allow ? "Haptic True" : "Haptic False");
}

void BaseGameManager::Haptic()
{
    GetEngine().Vibrate();
}

// ---- popups -------------------------------------------------------------------

void BaseGameManager::Ask(
    const std::string& q, const std::string& yes, const std::string& no, std::function<void(bool)> callback)
{
    UI::AskPopup* popup = UI::UIManager::Instance != nullptr ? UI::UIManager::Instance->AskPopup() : nullptr;
    // Without a popup the question is only logged and the callback is not run, so callers must not
    // count on an answer.
    if (popup == nullptr) {
        GetLog().Warning("No UI manager to ask \"" + q + "\"");
        return;
    }
    // The wrapper lets callers pass an empty callback, which would throw if called directly.
    popup->Ask(UI::AskPopupQuestion(q, yes, no, [callback = std::move(callback)](bool answer) {
        if (callback) {
            callback(answer);
        }
    }));
}

void BaseGameManager::AskForExtraMoney(std::int32_t amount, std::function<void(bool)> answerCallback)
{
    // The answer comes later, so the lambda holds a checked reference to the wallet instead of
    // this manager. If the wallet is gone by then nothing is added, but the caller still hears the
    // answer.
    Platform::Ref<::Framewright::Core::CoinsWallet> coins = coinsWallet;
    Ask("Do you want to have extra " + std::to_string(amount) + "?", "YES", "NO.",
        [coins, amount, answerCallback = std::move(answerCallback)](bool answer) {
            if (answer) {
                if (auto* wallet = coins.Get()) {
                    wallet->Add(amount);
                }
            }
            if (answerCallback) {
                answerCallback(answer);
            }
        });
}

void BaseGameManager::Alert(const std::string& text)
{
    UI::AlertPopup* popup
        = UI::UIManager::Instance != nullptr ? UI::UIManager::Instance->AlertPopup() : nullptr;
    if (popup == nullptr) {
        GetLog().Warning("No UI manager to show the alert \"" + text + "\"");
        return;
    }
    popup->Alert(text);
}

void BaseGameManager::TestAsk()
{
    // The answer may come after this manager is gone.
    Platform::Ref<BaseGameManager> self(this);
    Ask("This is a test Ask?", "YES", "NO.", [self](bool answer) {
        if (BaseGameManager* manager = self.Get()) {
            manager->GetLog().Info(answer ? "Answer for test is True" : "Answer for test is False");
        }
    });
}

void BaseGameManager::TestAlert()
{
    Alert("NO MONEY ENOUGH! -_-");
}

} // namespace Framewright::Core
