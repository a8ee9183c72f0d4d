/*
 * Keeps a running score and the highest value it has reached, and tells listeners about both
 * through events. Additions and removals meet in one private step that clamps the sum, lifts the
 * best and plays the sound. The stored best is loaded by the reset, so that has to run before any
 * score is added.
 */
#include "economy/score_manager.h"

#include "audio/sound_manager.h"
#include "flow/game_constants.h"
#include "flow/game_manager.h"
#include "platform/log.h"
#include "platform/maths.h"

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
    // A best that was not saved is dropped here, as the stored one replaces it.
    _bestScore = GetEngine().Prefs().GetInt(GameConstants::SBestScore, 0);
    _currentScore = 0;
    ONBestScoreChanged.Raise(_bestScore);
    ONScoreChanged.Raise(0);
}

void ScoreManager::AddScore(std::int32_t amount)
{
    ChangeScore(amount);
}

void ScoreManager::RemoveScore(std::int32_t amount)
{
    // Negated in 64 bits: the lowest amount has no 32-bit opposite.
    ChangeScore(-std::int64_t {amount});
}

void ScoreManager::ChangeScore(std::int64_t amount)
{
    // Summed in 64 bits before clamping: 2147483647 plus 1 stays 2147483647.
    _currentScore = Platform::Maths::SaturateInt32(_currentScore + amount);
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

void ScoreManager::Save()
{
    if (!_hasBestScore) {
        return;
    }
    GetLog().Info("Best Scire");
    GetEngine().Prefs().SetInt(GameConstants::SBestScore, _bestScore);
}

} // namespace Framewright::Core
