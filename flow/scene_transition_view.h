#pragma once
// Shows the scene loader's transition: fades its alpha group in and out
// with the transition animator's states, and lets pointers through while
// the screen is uncovered.

#include <string>

#include "platform/engine.h"

namespace Platform {
class Animator;
class AlphaGroup;
} // namespace Platform

namespace Framewright::Core {

class SceneTransitionView : public Platform::Component {
public:
    // Designer data: the animator's state names and their lengths.
    std::string coverState = "Cover"; // fades in over coverSeconds, then stays covered
    std::string uncoverState = "Uncover"; // fades out over uncoverSeconds
    float coverSeconds = 0.35f; // seconds
    float uncoverSeconds = 0.35f; // seconds

    void Awake() override;
    void Update() override;

private:
    Platform::Ref<Platform::Animator> _animator;
    Platform::Ref<Platform::AlphaGroup> _group;
};

} // namespace Framewright::Core
