#include "world/win_celebration.h"

#include "flow/game_manager.h"
#include "flow/game_state.h"
#include "platform/drawables.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/render.h"
#include "platform/tween.h"

namespace Ornel::World {

void WinCelebration::Start()
{
    using Framewright::Core::GameManager;
    if (GameManager* manager = GameManager::Instance) {
        Connect(
            manager->ONGameAction, [this](Framewright::Core::GameAction action) { OnGameAction(action); });
    }
}

void WinCelebration::OnGameAction(Framewright::Core::GameAction action)
{
    if (action == Framewright::Core::GameAction::Win) {
        Celebrate();
    }
}

void WinCelebration::Celebrate()
{
    if (_celebrated) {
        return;
    }
    _celebrated = true;
    for (const Platform::Ref<Platform::Object>& hidden : hideOnWin) {
        if (Platform::Object* object = hidden.Get()) {
            object->SetActive(false);
        }
    }
    Platform::Transform* camera = cameraTransform.Get();
    if (camera == nullptr) {
        // The last camera enabled is the one drawing.
        const auto& cameras = GetEngine().GetDrawables().Cameras();
        if (!cameras.empty()) {
            camera = &cameras.back()->GetTransform();
        }
    }
    if (camera == nullptr) {
        Burst();
        return;
    }
    // Off the runner first, so the runner's last steps past the line do not
    // carry the camera on.
    camera->GetObject().SetParent(nullptr, true);
    const Platform::Vec3 rest = GetTransform().Position() + viewOffset;
    const Platform::Quat look = Platform::Maths::Euler({viewPitch, 0.f, 0.f});
    Platform::Tweening::Rotate(*camera, look, moveDuration).SetEase(Platform::Ease::InOutSine);
    Platform::Ref<WinCelebration> self(this);
    Platform::Tweening::Move(*camera, rest, moveDuration)
        .SetEase(Platform::Ease::InOutSine)
        .OnComplete([self] {
            if (WinCelebration* celebration = self.Get()) {
                celebration->Burst();
            }
        });
}

void WinCelebration::Burst()
{
    for (const Platform::Ref<Platform::ParticleSystem>& burst : bursts) {
        if (Platform::ParticleSystem* system = burst.Get()) {
            system->Play();
        }
    }
}

} // namespace Ornel::World
