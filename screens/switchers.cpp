/*
 * Ties the look of each switch to a stored setting. A tap, or the end of a drag on the animated
 * switch, only toggles the setting; the setting's event then reaches the virtual
 * OnBoolValueChanged, where each class draws the value in its own way. Start must bind before
 * anything is drawn, and then draws the current value itself. A switch that failed to bind gets no
 * events and ignores toggles.
 */
#include "screens/switchers.h"

#include "flow/game_manager.h"
#include "platform/log.h"

namespace Framewright::UI {

using Platform::Log;

// ---- Switcher ------------------------------------------------------------------

void Switcher::Start()
{
    if (Bind()) {
        OnBoolValueChanged(_settingsBoolValue->CurrentValue());
    }
}

// Each lookup runs only if the one before it succeeded, so a missing game manager, settings
// manager or setting ends in the same warning and leaves the members as they were.
bool Switcher::Bind()
{
    Core::GameManager* manager = Core::GameManager::Instance;
    Core::SettingsManager* settings = manager != nullptr ? manager->SettingsManager() : nullptr;
    Core::SettingsBoolValue* value = settings != nullptr ? settings->GetSettingsBoolValue(type) : nullptr;
    if (value == nullptr) {
        GetLog().Warning(std::string("Switch ") + Name() + " has no setting " + Core::ToString(type));
        return false;
    }
    // The owner is kept beside the raw pointer because the pointer alone cannot tell that the
    // setting is gone; SettingsBoolValue checks the owner before handing the pointer out.
    _settingsOwner = settings;
    _settingsBoolValue = value;
    // The most derived view of the change.
    _valueConnection = value->ONValue.Connect([this](bool v) { OnBoolValueChanged(v); });
    return true;
}

Core::SettingsBoolValue* Switcher::SettingsBoolValue() const
{
    // The setting lives in the settings manager; gone with it.
    return _settingsOwner.Get() != nullptr ? _settingsBoolValue : nullptr;
}

void Switcher::ToggleSetting()
{
    if (Core::SettingsBoolValue* value = SettingsBoolValue()) {
        value->Toggle();
    }
}

void Switcher::OnBoolValueChanged(bool obj)
{
    SetShownValue(obj);
    if (Platform::Image* image = on.Get()) {
        image->GetObject().SetActive(obj);
    }
    if (Platform::Image* image = off.Get()) {
        image->GetObject().SetActive(!obj);
    }
}

void Switcher::OnPointerClick(const Platform::PointerEventData&)
{
    ToggleSetting();
}

// ---- AnimatedSwitcher --------------------------------------------------------------

void AnimatedSwitcher::Awake()
{
    // Both sizes are read once, and HandleTarget keeps using them, so a later resize does not move
    // the knob's ends. A missing rectangle or knob leaves its size at 0.
    if (const auto* own = GetComponent<Platform::RectTransform>()) {
        currentSize = {own->sizeDelta.x, own->sizeDelta.y, 0.f};
    }
    if (const Platform::RectTransform* knob = handle.Get()) {
        handleSize = {knob->sizeDelta.x, knob->sizeDelta.y, 0.f};
    }
}

void AnimatedSwitcher::Start()
{
    // Does not go through OnBoolValueChanged as the base class does: on an active switch that
    // would slide the knob into place when the screen first opens.
    if (Bind()) {
        const bool value = SettingsBoolValue()->CurrentValue();
        SetShownValue(value);
        SetValue(value, false);
    }
}

void AnimatedSwitcher::OnDisable()
{
    // Stopped halfway, the knob and the pictures would show neither value
    // until the setting changed again: they go to the value's end instead.
    if (SettingsBoolValue() != nullptr) {
        SetValue(Value(), false);
    } else if (Platform::RectTransform* knob = handle.Get()) {
        // With no setting there is no value to settle on, so the knob's slide is just stopped
        // where it stands.
        GetEngine().Tweens().Kill(&knob->GetTransform());
    }
}

float AnimatedSwitcher::HandleTarget(bool value) const
{
    // Measured from the switch's centre to the knob's centre. A switch 100 wide with a knob 40
    // wide gives half = 50 - 20 = 30; with offset 5 the knob rests at 25 for on and -25 for off,
    // its outer side 5 units short of the edge.
    const float half = currentSize.x * 0.5f - handleSize.x * 0.5f;
    return value ? half - offset : offset - half;
}

void AnimatedSwitcher::OnBoolValueChanged(bool obj)
{
    SetShownValue(obj);
    // The own flag only: a switch on a closed screen still slides.
    SetValue(obj, GetObject().ActiveSelf());
}

void AnimatedSwitcher::SetValue(bool value, bool animate)
{
    const float x = HandleTarget(value);
    Platform::RectTransform* knob = handle.Get();
    Platform::Image* onImage = on.Get();
    Platform::Image* offImage = off.Get();
    const float onAlpha = value ? 1.f : 0.f;
    if (animate) {
        if (knob != nullptr) {
            Platform::Tweening::AnchorPosX(*knob, x, duration).SetEase(ease);
        }
        if (onImage != nullptr) {
            // The two fades run to opposite ends over the same time as the slide, so the pictures
            // cross over while the knob moves.
            Platform::Tweening::Fade(*onImage, onAlpha, duration);
        }
        if (offImage != nullptr) {
            Platform::Tweening::Fade(*offImage, 1.f - onAlpha, duration);
        }
        return;
    }
    // At once, and no slide still running may carry the knob off again.
    Platform::TweenSystem& tweens = GetEngine().Tweens();
    if (knob != nullptr) {
        tweens.Kill(&knob->GetTransform());
        knob->anchoredPosition.x = x;
    }
    if (onImage != nullptr) {
        tweens.Kill(onImage);
        // Only the opacity is replaced, so the tint given to the picture survives.
        onImage->color = value ? ResetColor(onImage->color) : ClearColor(onImage->color);
    }
    if (offImage != nullptr) {
        tweens.Kill(offImage);
        offImage->color = value ? ClearColor(offImage->color) : ResetColor(offImage->color);
    }
}

// The knob does not follow the pointer; only the end of a drag counts, whatever its direction or
// length.
void AnimatedSwitcher::OnBeginDrag(const Platform::PointerEventData&)
{
}

void AnimatedSwitcher::OnDrag(const Platform::PointerEventData&)
{
}

void AnimatedSwitcher::OnEndDrag(const Platform::PointerEventData&)
{
    ToggleSetting();
}

Platform::Colour AnimatedSwitcher::ClearColor(Platform::Colour color)
{
    color.a = 0.f;
    return color;
}

Platform::Colour AnimatedSwitcher::ResetColor(Platform::Colour color)
{
    color.a = 1.f;
    return color;
}

// ---- MainSwitcher ---------------------------------------------------------------------

void MainSwitcher::OnBoolValueChanged(bool obj)
{
    SetShownValue(obj);
    if (Platform::RectTransform* knob = handler.Get()) {
        // One point serves as pivot and as both anchors, so the knob's own edge is pinned to the
        // same edge of its parent whatever their widths. For on, (1, 0.5) puts right edge to right
        // edge at mid height; an anchored position other than zero shifts it from there.
        const Platform::Vec2 edge = obj ? Platform::Vec2(1.f, 0.5f) : Platform::Vec2(0.f, 0.5f);
        knob->pivot = edge;
        knob->anchorMin = edge;
        knob->anchorMax = edge;
    }
}

void MainSwitcher::OnPointerClick(const Platform::PointerEventData& data)
{
    Switcher::OnPointerClick(data);
    GetLog().Info("Click");
}

void MainSwitcher::OnBeginDrag(const Platform::PointerEventData&)
{
    GetLog().Info("ONDrag Begin");
}

void MainSwitcher::OnDrag(const Platform::PointerEventData&)
{
    GetLog().Info("ONDrag ");
}

void MainSwitcher::OnEndDrag(const Platform::PointerEventData&)
{
    GetLog().Info("ONDrag End");
}

} // namespace Framewright::UI
