/*
 * Drives a scene's idle motion from per-frame timers and engine tweens. The curve and the sky each
 * add up scaled time while active and turn it into a bend or a blended colour, which goes to the
 * bender, the sky material and the fog. The sky's Start must set the base colours before Update
 * blends from them. The UI pulse is handed to the tween system when enabled and taken back when
 * disabled, while the mesh helper acts only when called.
 */
#include "world/ambience.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace Ornel::World {

// ---- WorldCurveAnimation ------------------------------------------------------

void WorldCurveAnimation::Awake()
{
    _bendController = GetComponent<Platform::WorldBend>();
}

void WorldCurveAnimation::Update()
{
    // Inactive time is not counted, so the swing goes on from the same phase when switched back
    // on.
    if (!_isActive) {
        return;
    }
    _timer += GetTime().deltaTime;
    if (Platform::WorldBend* bend = _bendController.Get()) {
        bend->SetHorizontalSize(std::sin(_timer * speed) * magnitude);
    }
}

// ---- WorldSky -----------------------------------------------------------------

int WorldSky::GetNextIndex() const
{
    const int count = static_cast<int>(colors.size());
    // Wraps to the start: of three colours, index 2 is followed by 0. The test for zero keeps the
    // remainder from dividing by zero.
    return count == 0 ? 0 : (_colorIndex + 1) % count;
}

void WorldSky::Start()
{
    if (colors.empty()) {
        GetLog().Warning("WorldSky on " + GetObject().Name() + " has no colours: the sky stays as it is");
        return;
    }
    _colorIndex = 0;
    _baseColor[0] = _currentColor[0] = colors[0];
    _baseColor[1] = _currentColor[1] = HasSecondPalette() ? colors2[0] : colors[0];
}

void WorldSky::Update()
{
    if (!_isActive || colors.empty()) {
        return;
    }
    _timer += GetTime().deltaTime;
    const int next = GetNextIndex();
    // A zero or negative duration jumps straight to the next colour.
    const float t = transitionDuration > 0.f ? Platform::Maths::Clamp01(_timer / transitionDuration) : 1.f;
    const bool second = HasSecondPalette();
    // Blends from the stored base, not from last frame's result, so the change is even: 0.5 s into
    // a 2 s step gives t = 0.25.
    _currentColor[0] = Platform::Maths::Lerp(_baseColor[0], colors[next], t);
    _currentColor[1] = second ? Platform::Maths::Lerp(_baseColor[1], colors2[next], t) : _currentColor[0];
    // t has reached 1 here, so the colour shown equals the new base and the next blend starts
    // without a jump.
    if (_timer >= transitionDuration) {
        _colorIndex = next;
        _baseColor[0] = colors[next];
        _baseColor[1] = second ? colors2[next] : colors[next];
        _timer = 0.f;
    }
    Apply();
}

void WorldSky::Apply() const
{
    if (skybox != nullptr) {
        skybox->SetColor(EquatorColor, _currentColor[0]);
        skybox->SetColor(SkyColor, _currentColor[1]);
    }
    GetEngine().GetRenderSettings().SetFogColor(_currentColor[0]);
}

void WorldSky::OnDisable()
{
    // The index, timer and base colours are kept, so a later Update carries on the interrupted
    // blend.
    if (colors.empty()) {
        return;
    }
    // The sky material is shared: leave it as it was stored, not mid-blend.
    if (skybox != nullptr) {
        skybox->SetColor(EquatorColor, colors[0]);
        skybox->SetColor(SkyColor, HasSecondPalette() ? colors2[0] : colors[0]);
    }
    GetEngine().GetRenderSettings().SetFogColor(colors[0]);
}

} // namespace Ornel::World

namespace Ornel::UI {

// ---- AutoFlash ----------------------------------------------------------------

void AutoFlash::OnEnable()
{
    if (Platform::AlphaGroup* group = canvasGroup.Get()) {
        Platform::Tweening::Fade(*group, alpha, duration)
            .SetDelay(delay)
            .SetLoops(-1, Platform::LoopType::Yoyo);
    }
}

void AutoFlash::OnDisable()
{
    if (Platform::AlphaGroup* group = canvasGroup.Get()) {
        // The loop has no end of its own, so it must be killed here, found by the group it fades.
        GetEngine().Tweens().Kill(group);
    }
}

// ---- SkinnedMeshFixer ---------------------------------------------------------

bool SkinnedMeshFixer::Fix()
{
    Platform::MeshRenderer* mesh = GetComponent<Platform::MeshRenderer>();
    if (mesh == nullptr) {
        GetLog().Warning("SkinnedMeshFixer on " + GetObject().Name() + " found no mesh");
        return false;
    }
    mesh->RecalculateBounds();
    return true;
}

} // namespace Ornel::UI
