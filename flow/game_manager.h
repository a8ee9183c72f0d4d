#pragma once
// The game manager placed in scenes: one instance for the whole run (the
// first created wins and survives scene loads; later copies remove
// themselves), the win and lose sounds, the level advance on a win, and the
// haptics switch.

#include "flow/base_game_manager.h"

namespace Framewright::Core {

class GameManager : public BaseGameManager {
public:
    // The single instance; the first one created.
    inline static GameManager* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // The base lose, then the Lose sound.
    void LoseGame() override;
    // The base win, the Win sound, then the level advance, so every
    // subscriber of Win still sees the level just won.
    void WinGame() override;

protected:
    // Switches the haptics library on or off; logs nothing.
    void OnHapticChanged(bool allow) override;
};

} // namespace Framewright::Core
