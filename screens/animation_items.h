#pragma once
// Small tweened decorations that run by themselves when an element is shown.
//   AnimationItem     one property of its own object, between the value it
//                     had when created and a designed end, forward or
//                     backward, with events at the ends.
//   AnimationItemNew  a list of menu-animation tweens replayed every time
//                     its object is shown.

#include <cstdint>
#include <vector>

#include "platform/engine.h"
#include "platform/event.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "screens/menu.h"

namespace Framewright::UI {

class AnimationItem : public Platform::Component {
public:
    enum class AnimationType : std::int32_t {
        Scale = 0, // local scale
        Position = 1, // world position
        PositionRect = 2, // anchored position in 3D of the own UI element
        Rotation = 3, // world rotation as Euler angles in degrees, the shortest way
    };

    // Designer data
    bool activateAtStart = true; // play forward on every enable
    AnimationType animationType = AnimationType::Scale; // the animated property
    Platform::Ease ease = Platform::Ease::Linear; // easing of both directions
    float delay = 0.f; // seconds before the tween moves
    float duration = 1.f; // seconds of the tween
    Platform::Vec3 endVector {1.f}; // end of the forward animation, in the property's units
    Platform::Event<> onCompleteForward; // a forward animation completed (designer bindings)
    Platform::Event<> onCompleteBackward; // a backward animation completed

    // Remembers the own UI element and the property's value now.
    void Awake() override;
    // Plays forward when activateAtStart.
    void OnEnable() override;
    // Stops the own tweens; their completions do not fire.
    void OnDisable() override;

    // Jumps to the start value and tweens to endVector, then onCompleteForward.
    void StartAnimation();
    // Jumps to endVector and tweens back to the start value, then onCompleteBackward.
    void RevertAnimation();

    // The value the property had when the item was created.
    Platform::Vec3 StartVector() const { return _startVector; }

private:
    bool Read(Platform::Vec3& value) const;
    void Play(const Platform::Vec3& from, const Platform::Vec3& to, Platform::Event<>& done);

    Platform::Ref<Platform::RectTransform> _rectTransform;
    Platform::Vec3 _startVector {0.f};
};

const char* ToString(AnimationItem::AnimationType type);

class AnimationItemNew : public Platform::Component {
public:
    // Designer data
    // Played in order on every enable, as a menu animation plays them; an
    // item without a target animates this object's own element.
    std::vector<AnimationItemData> animationItems;

    // Starts every item's "from" tween.
    void OnEnable() override;
    // Stops the items' tweens of scale, turn and place; a fade belongs to
    // the alpha group and runs on.
    void OnDisable() override;

private:
    Platform::RectTransform* ElementOf(const AnimationItemData& item) const;
};

} // namespace Framewright::UI
