#pragma once
// Small components that keep a scene alive without touching the rules: the
// world's sideways swing, the sky's colour cycle, a pulsing UI group, and a
// bounds refresh for meshes whose shape changed.

#include <array>
#include <vector>

#include "platform/maths.h"
#include "platform/object.h"

namespace Platform {
class AlphaGroup;
class Material;
class WorldBend;
} // namespace Platform

namespace Ornel::World {

// Swings the world bender's horizontal bend on a sine wave, so the track
// curves left and right on screen.
class WorldCurveAnimation : public Platform::Component {
public:
    // Designer data
    float magnitude = 1.f; // largest bend, in the bender's units
    float speed = 1.f; // radians per second of the swing (period 2*pi/speed)

    bool IsActive() const { return _isActive; }
    void SetIsActive(bool active) { _isActive = active; }
    // Seconds of swing accumulated while active (scaled time).
    float Timer() const { return _timer; }

    // Finds the bender on the same object.
    void Awake() override;
    void Update() override;

private:
    Platform::Ref<Platform::WorldBend> _bendController;
    float _timer = 0.f;
    bool _isActive = true;
};

// Cycles the sky's horizon colour and the fog through a palette, blending
// each step over transitionDuration. The second palette, stepped in step,
// colours the top of the sky.
class WorldSky : public Platform::Component {
public:
    // Shader properties the sky material carries.
    static constexpr const char* EquatorColor = "_EquatorColor";
    static constexpr const char* SkyColor = "_SkyColor";

    // Designer data
    Platform::Material* skybox = nullptr; // the sky material; none: only the fog follows
    float transitionDuration = 2.f; // seconds from one palette colour to the next
    std::vector<Platform::Colour> colors; // horizon and fog palette, visited in order; must not be empty
    std::vector<Platform::Colour> colors2; // top-of-sky palette, same indices; shorter: unused

    bool IsActive() const { return _isActive; }
    void SetIsActive(bool active) { _isActive = active; }
    // Index of the palette colour after the one the current blend starts from.
    int GetNextIndex() const;
    int ColorIndex() const { return _colorIndex; }
    // This frame's blended colours: [0] from colors, [1] from colors2.
    const Platform::Colour& CurrentColor(int palette) const { return _currentColor[palette == 0 ? 0 : 1]; }

    void Start() override;
    void Update() override;
    // Puts the shared sky and the fog back to the first palette colour.
    void OnDisable() override;

private:
    bool HasSecondPalette() const { return colors2.size() >= colors.size(); }
    void Apply() const;

    std::array<Platform::Colour, 2> _baseColor {};
    std::array<Platform::Colour, 2> _currentColor {};
    float _timer = 0.f;
    int _colorIndex = 0;
    bool _isActive = true;
};

} // namespace Ornel::World

namespace Ornel::UI {

// Fades a UI group's opacity back and forth forever while shown.
class AutoFlash : public Platform::Component {
public:
    // Designer data
    Platform::Ref<Platform::AlphaGroup> canvasGroup; // the group that pulses; none: nothing happens
    float alpha = 0.4f; // opacity faded to
    float duration = 0.2f; // seconds of one fade
    float delay = 0.2f; // seconds before the first fade

    void OnEnable() override;
    // Stops the pulse where it is.
    void OnDisable() override;
};

// A tool command: recomputes the bounds of the mesh on the same object after
// its shape was changed by hand. No part in play.
class SkinnedMeshFixer : public Platform::Component {
public:
    // False when the object has no mesh renderer.
    bool Fix();
};

} // namespace Ornel::UI
