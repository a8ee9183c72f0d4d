/*
 * Plays tweens when an element is enabled and kills them when it is disabled. AnimationItem
 * captures one property in Awake, and both directions go through Play with the two ends swapped.
 * AnimationItemNew instead hands each list entry to its own Play, after settling which element it
 * moves. In both classes the kill goes by the element's transform, so starting and stopping must
 * agree on that element.
 */
#include "screens/animation_items.h"

namespace Framewright::UI {

using Platform::Vec3;

const char* ToString(AnimationItem::AnimationType type)
{
    switch (type) {
    case AnimationItem::AnimationType::Scale:
        return "Scale";
    case AnimationItem::AnimationType::Position:
        return "Position";
    case AnimationItem::AnimationType::PositionRect:
        return "PositionRect";
    case AnimationItem::AnimationType::Rotation:
        return "Rotation";
    }
    return "Unknown";
}

void AnimationItem::Awake()
{
    _rectTransform = GetComponent<Platform::RectTransform>();
    Vec3 value;
    // Must run before either animation, which both use the stored value. It is in the units of the
    // type set now, so a later change of animationType would leave it in the wrong ones. If Read
    // fails, the start stays at zero.
    if (Read(value)) {
        _startVector = value;
    }
}

void AnimationItem::OnEnable()
{
    if (activateAtStart) {
        StartAnimation();
    }
}

void AnimationItem::OnDisable()
{
    // Transform and anchored-position tweens are both keyed by the transform.
    GetEngine().Tweens().Kill(&GetTransform());
}

bool AnimationItem::Read(Vec3& value) const
{
    const Platform::Transform& t = GetTransform();
    switch (animationType) {
    case AnimationType::Scale:
        value = t.LocalScale();
        return true;
    case AnimationType::Position:
        value = t.Position();
        return true;
    case AnimationType::PositionRect:
        if (const Platform::RectTransform* rect = _rectTransform.Get()) {
            value = rect->AnchoredPosition3D();
            return true;
        }
        return false;
    case AnimationType::Rotation:
        value = Platform::Maths::EulerAngles(t.Rotation());
        return true;
    }
    return false;
}

void AnimationItem::StartAnimation()
{
    Play(_startVector, endVector, onCompleteForward);
}

void AnimationItem::RevertAnimation()
{
    Play(endVector, _startVector, onCompleteBackward);
}

// The completion callback keeps a reference to the event, not a copy, so it must outlive the
// tween; both callers pass a member of this item.
void AnimationItem::Play(const Vec3& from, const Vec3& to, Platform::Event<>& done)
{
    Platform::Transform& t = GetTransform();
    Platform::Tween tween;
    switch (animationType) {
    case AnimationType::Scale:
        tween = Platform::Tweening::Scale(t, to, duration);
        break;
    case AnimationType::Position:
        tween = Platform::Tweening::Move(t, to, duration);
        break;
    case AnimationType::PositionRect:
        if (Platform::RectTransform* rect = _rectTransform.Get()) {
            tween = Platform::Tweening::AnchorPos3D(*rect, to, duration);
        }
        break;
    case AnimationType::Rotation:
        tween = Platform::Tweening::RotateEuler(t, to, duration);
        break;
    }
    // Checked before any setting is chained, so in this case nothing jumps and no completion event
    // is raised.
    if (!tween.IsActive()) {
        return; // a type outside the list, or a rectangle move without a rectangle
    }
    // Jumps to from at once. A running tween is not stopped: the new one
    // starts from the jumped-to value.
    tween.From(from).SetEase(ease).SetDelay(delay).OnComplete([&done] { done.Raise(); });
}

// ---- AnimationItemNew -------------------------------------------------------------

Platform::RectTransform* AnimationItemNew::ElementOf(const AnimationItemData& item) const
{
    if (Platform::RectTransform* target = item.target.Get()) {
        return target;
    }
    return GetComponent<Platform::RectTransform>();
}

void AnimationItemNew::OnEnable()
{
    for (const AnimationItemData& item : animationItems) {
        // Works on a copy, so the fallback element is not written into the designer's list and an
        // empty target stays empty there.
        AnimationItemData played = item;
        played.target = ElementOf(item);
        played.Play();
    }
}

void AnimationItemNew::OnDisable()
{
    for (const AnimationItemData& item : animationItems) {
        // The element is looked up again rather than remembered from OnEnable, so a target changed
        // in between would leave the earlier element's tweens running. An item with neither a
        // target nor an own rectangle is passed over.
        if (Platform::RectTransform* element = ElementOf(item)) {
            GetEngine().Tweens().Kill(&element->GetTransform());
        }
    }
}

} // namespace Framewright::UI
