#include "economy/score_manager.h"

#include "audio/sound_manager.h"
#include "flow/game_constants.h"
#include "flow/game_manager.h"
#include "platform/log.h"

namespace Framewright::Core {

void ScoreManager::Awake()
{
    Reset();
}

void ScoreManager::Start()
{
    if (!useSound) {
        return;
    }
    if (auto* gameManager = GetComponent<BaseGameManager>()) {
        _soundManager = gameManager->SoundManager();
    }
}

void ScoreManager::Reset()
{
    _hasBestScore = false;
    _bestScore = GetEngine().Prefs().GetInt(GameConstants::SBestScore, 0);
    _currentScore = 0;
    ONBestScoreChanged.Raise(_bestScore);
    ONScoreChanged.Raise(0);
}

void ScoreManager::AddScore(std::int32_t amount)
{
    _currentScore += amount;
    if (_currentScore > _bestScore) {
        _hasBestScore = true;
        _bestScore = _currentScore;
        ONBestScoreChanged.Raise(_bestScore);
    }
    ONScoreChanged.Raise(_currentScore);
    if (useSound) {
        if (auto* sound = _soundManager.Get()) {
            sound->PlaySfx(SfxType::Score);
        }
    }
}

void ScoreManager::RemoveScore(std::int32_t amount)
{
    AddScore(-amount);
}

void ScoreManager::Save()
{
    if (!_hasBestScore) {
        return;
    }
    Platform::Log::Info("Best Scire");
    GetEngine().Prefs().SetInt(GameConstants::SBestScore, _bestScore);
}

} // namespace Framewright::Core
