/*
 * Keeps the in-level and win screens in step with the level manager. On being enabled each screen
 * connects to the level's bill event, and each bill then rewrites the count label and replays the
 * pop. The in-level screen also copies the slider's colour and fill on every update and emits a
 * particle per death. Labels, image and particles are optional: a missing one is skipped.
 */
#include "screens/level_screens.h"

#include <string>

#include "flow/game_manager.h"
#include "level/level_manager.h"

namespace Ornel::UI {

namespace {
constexpr float kPopScale = 1.1f; // the count's scale at the start of a pop
constexpr float kPopSeconds = 0.2f;
} // namespace

// The start scale is given outright, so a pop begins at 1.1 whatever scale an interrupted one left
// behind.
void CountPop(Platform::TextLabel& label)
{
    Platform::Tweening::Scale(label.GetTransform(), Platform::Vec3(1.f), kPopSeconds)
        .From(Platform::Vec3(kPopScale))
        .SetEase(Platform::Ease::OutBack);
}

// ---- GameMenu -----------------------------------------------------------------

void GameMenu::StartGame()
{
    if (auto* manager = Framewright::Core::GameManager::Instance) {
        manager->StartGame();
    }
}

void GameMenu::OnEnable()
{
    _levelManager = Core::LevelManager::Instance;
    if (Core::LevelManager* level = _levelManager.Get()) {
        Connect(level->OnBill, [this](std::int32_t total, std::int32_t amount) { OnBill(total, amount); });
        Connect(level->OnCharacterDie, [this](Core::Character& character) { OnCharacterDie(character); });
    }
    // Runs even without a level, so the label never keeps a total from an earlier showing.
    OnBill(0, 0);
}

void GameMenu::Update()
{
    Core::LevelManager* level = _levelManager.Get();
    Platform::Image* image = fillImage.Get();
    // The level can go away while the screen is shown, so both references are tested on every
    // update.
    if (level == nullptr || image == nullptr) {
        return;
    }
    image->color = level->GetSliderColor();
    image->SetFillAmount(level->GetSliderFillAmount());
}

void GameMenu::OnBill(std::int32_t total, std::int32_t amount)
{
    (void)amount;
    if (Platform::TextLabel* label = scoreText.Get()) {
        label->text = std::to_string(total);
        CountPop(*label);
    }
}

void GameMenu::OnCharacterDie(Core::Character& character)
{
    (void)character;
    if (Platform::ParticleSystem* particles = motionDetectedParticle.Get()) {
        particles->Emit(1);
    }
}

// ---- WinMenu ------------------------------------------------------------------

void WinMenu::OnPanelActivated(bool value)
{
    Menu::OnPanelActivated(value);
}

void WinMenu::OnEnable()
{
    Core::LevelManager* level = Core::LevelManager::Instance;
    if (level == nullptr) {
        return;
    }
    Connect(level->OnBill, [this](std::int32_t total, std::int32_t amount) { OnBill(total, amount); });
    // Bills counted before this screen came up are read here; OnBill covers the later ones. A
    // count of 12 shows as +12.
    if (Platform::TextLabel* label = scoreText.Get()) {
        label->text = "+" + std::to_string(level->BillsCount());
    }
}

void WinMenu::OnDisable()
{
    if (Platform::TextLabel* label = scoreText.Get()) {
        GetEngine().Tweens().Kill(&label->GetTransform());
    }
}

void WinMenu::OnBill(std::int32_t total, std::int32_t amount)
{
    (void)amount;
    if (Platform::TextLabel* label = scoreText.Get()) {
        label->text = "+" + std::to_string(total);
        CountPop(*label);
    }
}

} // namespace Ornel::UI
