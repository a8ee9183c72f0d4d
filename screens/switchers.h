#pragma once
// The on/off toggles of the settings screen. Each is bound to one stored
// on/off setting by its type: it shows the setting's value, follows every
// change of it (also one made by another switch or while it is hidden), and
// toggles it when tapped. The look changes only through the setting's
// notification, so every switch bound to a setting shows the same.
//
//   Switcher          swaps an "on" and an "off" image
//   AnimatedSwitcher  slides a knob between the ends and cross-fades the
//                     images; a drag across it toggles too, once, at its end
//   MainSwitcher      snaps a knob to the left or right edge; logs gestures

#include "economy/settings.h"
#include "platform/engine.h"
#include "platform/event.h"
#include "platform/pointer.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace Framewright::UI {

class Switcher : public Platform::Component, public Platform::IPointerClickHandler {
public:
    // Designer data
    ::Framewright::Core::SettingsValueType type
        = ::Framewright::Core::SettingsValueType::SoundSfx; // the on/off setting shown and toggled
    Platform::Ref<Platform::Image> on; // shown while the setting is on
    Platform::Ref<Platform::Image> off; // shown while the setting is off

    // The value the switch shows; true until bound.
    bool Value() const { return _value; }

    // First frame: binds to the setting and shows it. A type with no on/off
    // setting leaves the switch unbound, showing what the scene gives it,
    // and its taps do nothing.
    void Start() override;
    // A complete tap: toggles the setting.
    void OnPointerClick(const Platform::PointerEventData& data) override;

protected:
    // The setting's notification: shows obj.
    virtual void OnBoolValueChanged(bool obj);
    void SetShownValue(bool value) { _value = value; }
    // The bound setting; none while unbound or once the settings are gone.
    ::Framewright::Core::SettingsBoolValue* SettingsBoolValue() const;
    // Binds and subscribes; false when there is no setting of type.
    bool Bind();
    // Flips the bound setting, if any.
    void ToggleSetting();

private:
    Platform::Ref<::Framewright::Core::SettingsManager> _settingsOwner;
    ::Framewright::Core::SettingsBoolValue* _settingsBoolValue = nullptr;
    // Kept through disables: a hidden switch still follows its setting.
    Platform::Connection _valueConnection;
    bool _value = true;
};

class AnimatedSwitcher : public Switcher,
                         public Platform::IBeginDragHandler,
                         public Platform::IDragHandler,
                         public Platform::IEndDragHandler {
public:
    // Designer data
    Platform::Ref<Platform::RectTransform> handle; // the knob, anchored at the switch's centre
    float offset = 5.f; // UI units between the knob and the switch's edge
    float duration = 0.25f; // seconds of the slide and of the fades
    Platform::Ease ease = Platform::Ease::Linear; // easing of the slide

    // Taken when created: the switch's and the knob's sizes (width, height, 0).
    Platform::Vec3 currentSize {0.f};
    Platform::Vec3 handleSize {0.f};

    void Awake() override;
    // Binds and shows the stored value without a tween.
    void Start() override;
    // Stops the knob's slide and puts the knob and the pictures at the
    // shown value's end.
    void OnDisable() override;

    // The end of a drag toggles; a drag gives no tap, so a gesture toggles once.
    void OnBeginDrag(const Platform::PointerEventData& data) override;
    void OnDrag(const Platform::PointerEventData& data) override;
    void OnEndDrag(const Platform::PointerEventData& data) override;

    // The colour with opacity 0, and with opacity 1.
    static Platform::Colour ClearColor(Platform::Colour color);
    static Platform::Colour ResetColor(Platform::Colour color);

    // The knob's anchored x for a value.
    float HandleTarget(bool value) const;

protected:
    // Tweened while the switch's own object is active, at once otherwise.
    void OnBoolValueChanged(bool obj) override;

private:
    void SetValue(bool value, bool animate = true);
};

class MainSwitcher : public Switcher,
                     public Platform::IBeginDragHandler,
                     public Platform::IDragHandler,
                     public Platform::IEndDragHandler {
public:
    // Designer data
    Platform::Ref<Platform::RectTransform> handler; // the knob

    // Toggles, then logs "Click".
    void OnPointerClick(const Platform::PointerEventData& data) override;
    // Log the gesture; dragging does not toggle.
    void OnBeginDrag(const Platform::PointerEventData& data) override;
    void OnDrag(const Platform::PointerEventData& data) override;
    void OnEndDrag(const Platform::PointerEventData& data) override;

protected:
    // The knob snaps to the right edge (on) or the left (off), centred
    // vertically; the images are not touched.
    void OnBoolValueChanged(bool obj) override;
};

} // namespace Framewright::UI
