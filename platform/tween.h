#pragma once
// Tweens (placeholder: the tween system is filled in separately).

namespace Platform {

class TweenSystem {
public:
    void Step(float scaledDelta, float realDelta);
};

} // namespace Platform
