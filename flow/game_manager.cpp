#include "flow/game_manager.h"

#include "audio/sound_manager.h"

namespace Framewright::Core {

void GameManager::Awake()
{
    BaseGameManager::Awake();
    if (Instance == nullptr) {
        Instance = this;
        GetEngine().DontDestroyOnLoad(GetObject());
    } else {
        // A copy placed in a level scene has done its part (the menus).
        GetEngine().Destroy(GetObject());
    }
}

void GameManager::OnDestroy()
{
    BaseGameManager::OnDestroy();
    // Teardown only: lets a new engine in the same process start clean.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void GameManager::LoseGame()
{
    BaseGameManager::LoseGame();
    if (auto* sound = SoundManager()) {
        sound->PlaySfx(SfxType::Lose);
    }
}

void GameManager::WinGame()
{
    BaseGameManager::WinGame();
    if (auto* sound = SoundManager()) {
        sound->PlaySfx(SfxType::Win);
    }
    if (auto* levels = LevelSystem()) {
        levels->WinCurrentLevel();
    }
}

void GameManager::OnHapticChanged(bool allow)
{
    GetEngine().SetHapticsEnabled(allow);
}

} // namespace Framewright::Core
