#pragma once
// The two screens with code of their own. The in-level screen shows the
// level's bills with a pop, the phase slider in its colours and a particle
// per death; the win screen shows "+" and the bills, and keeps counting,
// since the run goes on after the win. Both read the level manager while
// shown, so they work only beside a level scene.

#include <cstdint>

#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/ui.h"
#include "screens/menu.h"

namespace Ornel::Core {
class Character;
class LevelManager;
} // namespace Ornel::Core

namespace Ornel::UI {

// The text label's scale jumps to 1.1 and settles back to 1 over 0.2 s with a
// short overshoot, on scaled time.
void CountPop(Platform::TextLabel& label);

class GameMenu : public Framewright::UI::Menu {
public:
    // Designer data
    Platform::Ref<Platform::ParticleSystem> motionDetectedParticle; // one particle per death
    Platform::Ref<Platform::TextLabel> scoreText; // the bills count
    Platform::Ref<Platform::Image> fillImage; // the slider: fill and colour follow the phases

    ::Framewright::UI::MenuName MenuName() const override { return ::Framewright::UI::MenuName::Game; }

    // For a start control on the screen.
    void StartGame();

    // Follows the level's bills and deaths, and shows 0 with a pop.
    void OnEnable() override;
    // The slider copies the level manager's.
    void Update() override;

private:
    void OnBill(std::int32_t total, std::int32_t amount);
    void OnCharacterDie(Core::Character& character);

    Platform::Ref<Core::LevelManager> _levelManager;
};

class WinMenu : public Framewright::UI::Menu {
public:
    // Designer data
    Platform::Ref<Platform::TextLabel> scoreText; // "+" followed by the bills count

    ::Framewright::UI::MenuName MenuName() const override { return ::Framewright::UI::MenuName::Win; }
    void OnPanelActivated(bool value) override;

    // Shows the level's count without a pop and follows it.
    void OnEnable() override;
    // Stops a running pop where it is.
    void OnDisable() override;

private:
    void OnBill(std::int32_t total, std::int32_t amount);
};

} // namespace Ornel::UI
