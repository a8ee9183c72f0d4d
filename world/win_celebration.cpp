/*
 * Waits for the game's win action, then hides the listed objects and swings the camera to a
 * resting pose worked out from this object's position. The bursts play when that move completes,
 * or at once if no camera is found. After arrival, each frame compares the screen's shape with the
 * one last framed and moves the camera again when it has changed.
 */
#include "world/win_celebration.h"

#include <cmath>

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

bool WinCelebration::WideScreen() const
{
    const Platform::Input& input = GetEngine().GetInput();
    return input.ScreenWidth() > input.ScreenHeight();
}

Platform::Vec3 WinCelebration::RestPosition(const Platform::Transform& camera) const
{
    Platform::Vec3 rest = GetTransform().Position() + viewOffset;
    const auto* lens = camera.GetObject().GetComponent<Platform::Camera>();
    const Platform::Input& input = GetEngine().GetInput();
    // A zero height would still count as wide, so it is checked here before the aspect division
    // below.
    if (!WideScreen() || lens == nullptr || input.ScreenHeight() <= 0) {
        return rest;
    }
    // Aside by the place times the half-width of the view at the depth of
    // this object, so it shows there.
    const Platform::Quat look = Platform::Maths::Euler({viewPitch, 0.f, 0.f});
    // Distance along the view direction, not straight-line: with offset (0, 8, -25) and pitch 38
    // it is 8 * 0.616 + 25 * 0.788, about 24.6.
    const float depth = glm::dot(GetTransform().Position() - rest, look * Platform::Vec3(0.f, 0.f, 1.f));
    const float aspect = static_cast<float>(input.ScreenWidth()) / static_cast<float>(input.ScreenHeight());
    const float halfWidth = depth * std::tan(glm::radians(lens->fieldOfView) * 0.5f) * aspect;
    // The camera moves opposite to the wanted side: at half-width 20, a place of 0.5 shifts it by
    // -10 in x.
    rest.x -= wideScreenPlace * halfWidth;
    return rest;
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
    _camera = camera;
    // Recorded as the swing starts, so a screen turned midway still differs on arrival and Update
    // then reframes.
    _framedWide = WideScreen();
    // Off the runner first, so the runner's last steps past the line do not
    // carry the camera on.
    camera->GetObject().SetParent(nullptr, true);
    const Platform::Quat look = Platform::Maths::Euler({viewPitch, 0.f, 0.f});
    Platform::Tweening::Rotate(*camera, look, moveDuration).SetEase(Platform::Ease::InOutSine);
    // The callback runs after this call has returned, so it holds a Ref and checks it instead of
    // capturing this.
    Platform::Ref<WinCelebration> self(this);
    Platform::Tweening::Move(*camera, RestPosition(*camera), moveDuration)
        .SetEase(Platform::Ease::InOutSine)
        .OnComplete([self] {
            if (WinCelebration* celebration = self.Get()) {
                celebration->_arrived = true;
                celebration->Burst();
            }
        });
}

void WinCelebration::Update()
{
    Platform::Transform* camera = _camera.Get();
    // Waiting for arrival keeps a reframing move from competing with the swing.
    if (!_arrived || camera == nullptr || WideScreen() == _framedWide) {
        return;
    }
    // Stored before the move, so one turn starts one tween rather than a new one each frame.
    _framedWide = WideScreen();
    Platform::Tweening::Move(*camera, RestPosition(*camera), turnDuration).SetEase(Platform::Ease::InOutSine);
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
