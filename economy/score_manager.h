#pragma once
// The score of the current game and the best score ever reached. The best
// lives in memory until Save, which the game manager calls at every game
// end and on quit.

#include <cstdint>

#include "platform/engine.h"
#include "platform/event.h"

namespace Framewright::Core {

class SoundManager;

class ScoreManager : public Platform::Component {
public:
    // Designer data
    bool useSound = true; // play the Score effect on every change

    // Resets once by itself, before the game manager's own reset.
    void Awake() override;
    // Takes the sound manager from the game manager on this object.
    void Start() override;

    // Fresh count: no new best, best reloaded, score 0; raises both events.
    void Reset();
    // The score stops at the 32-bit limits instead of wrapping.
    void AddScore(std::int32_t amount = 1);
    // AddScore with the negated amount; the score may go below 0.
    void RemoveScore(std::int32_t amount = 1);
    // Stores a new best, if this game set one.
    void Save();

    std::int32_t CurrentScore() const { return _currentScore; }
    std::int32_t BestScore() const { return _bestScore; }
    bool HasBestScore() const { return _hasBestScore; }

    Platform::Event<std::int32_t> ONScoreChanged;
    Platform::Event<std::int32_t> ONBestScoreChanged;

private:
    void ChangeScore(std::int64_t amount);

    Platform::Ref<SoundManager> _soundManager;
    std::int32_t _currentScore = 0;
    std::int32_t _bestScore = 0;
    bool _hasBestScore = false;
};

} // namespace Framewright::Core
