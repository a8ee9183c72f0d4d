#pragma once
// The menu system: every screen is a Menu beneath one MenuManager, shown
// and hidden by name, optionally with an opening or closing animation made
// of tweens on its child elements (MenuAnimation).
//
// A menu is hidden, opening (shown, open animation running), open, or
// closing (still shown, close animation running). While it opens or closes
// every SetActive request is dropped. The end of an animation is decided by
// a timer on scaled time alone; the tweens are not tracked.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/event.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace Framewright::UI {

enum class MenuName : std::int32_t {
    None = 0, // no menu: an empty open or close slot of a navigation button
    Start = 1,
    Game = 2,
    Win = 3,
    Lose = 4,
    Pause = 5,
    Settings = 6,
    Shops = 7,
    Tutorial = 8,
};

const char* ToString(MenuName name);

// One tween of one UI element, a value record copied into each list.
struct AnimationItemData {
    enum class AnimationItemType : std::int32_t {
        Scale = 0, // local scale
        Rotate = 1, // rotation as Euler angles in degrees, the shortest way
        Move = 2, // anchored position in 3D
        Fade = 3, // opacity of the alpha group on the target (x only)
    };

    AnimationItemType animationItemType = AnimationItemType::Scale; // which property is tweened
    Platform::Ref<Platform::RectTransform> target; // the element animated
    Platform::Vec3 from {0.f}; // start value (UI units, degrees, scale or opacity in x)
    Platform::Vec3 end {1.f}; // end value, same units
    Platform::Ease ease = Platform::Ease::OutQuad; // easing curve
    float duration = 0.3f; // seconds of the move, typically 0.2 to 0.5
    float delay = 0.f; // seconds before the move starts

    // Starts the tween: the element jumps to `from` at once, waits `delay`,
    // then moves to `end`. Nothing starts for a type outside the enumeration,
    // a missing target or a Fade target without an alpha group.
    Platform::Tween Play() const;
};

const char* ToString(AnimationItemData::AnimationItemType type);

// The opening and closing tweens of the menu on the same object.
class MenuAnimation : public Platform::Component {
public:
    // Designer data
    std::vector<AnimationItemData> openItems; // played when the menu opens
    std::vector<AnimationItemData> closeItems; // played when the menu closes

    // From Activate until its timer has run out.
    bool IsAnimating() const { return _isAnimating; }
    // Seconds: the greatest duration + delay of the list, 0 for an empty one.
    float GetOpenAnimationLength() const { return LengthOf(openItems); }
    float GetCloseAnimationLength() const { return LengthOf(closeItems); }
    bool HasOpenAnimation() const { return !openItems.empty(); }
    bool HasCloseAnimation() const { return !closeItems.empty(); }

    // Plays the open (true) or close (false) list and calls callback once it
    // is over; an empty list, or a hidden object, is over before this returns.
    MenuAnimation& Activate(bool value, std::function<void()> callback = {});
    // Replaces the callback of the running animation.
    void OnComplete(std::function<void()> callback);

    // Hidden mid-animation: the timer ended with the object, so the
    // animation ends here instead of holding the menu for ever. A close
    // still completes (the menu ends hidden, as asked); an open just stops.
    void OnDisable() override;

private:
    static float LengthOf(const std::vector<AnimationItemData>& items);
    void StartCounting(float dur);
    void Finish();

    std::function<void()> _onComplete;
    std::uint64_t _counting = 0;
    bool _isAnimating = false;
    bool _closing = false;
};

// An empty marker for states of an animation controller.
class MenuCloseAnimation : public Platform::Component { };

class MenuManager;

// Base of every screen.
class Menu : public Platform::Component {
public:
    // The state last requested and accepted by SetActive.
    bool IsActive() const { return _isActive; }
    // "MENU (Start)" and the like.
    std::string MenuNameString() const;

    // Virtual operations, in slot order
    virtual ::Framewright::UI::MenuName MenuName() const = 0;

protected:
    // Editor hook: names the object after the menu.
    virtual void OnValidate();

public:
    // Shows or hides the menu, with its animation when useAnimation and it
    // has one; setOnTop draws it above its siblings. Dropped while animating.
    virtual void SetActive(bool value, bool setOnTop = true, bool useAnimation = true);
    // End of an opening (true) or closing (false) animation.
    virtual void OnAnimationDone(bool value);
    // Called when the menu has been shown (true) or hidden (false).
    virtual void OnPanelActivated(bool value) { (void)value; }
    // Asks the nearest menu manager above to close this menu.
    virtual void CloseMenu();

    // Finds the animation on the menu's own object.
    void Awake() override;

protected:
    void SetIsActive(bool value) { _isActive = value; }
    MenuAnimation* Animation() const { return _animation.Get(); }

private:
    Platform::Ref<MenuAnimation> _animation;
    bool _isActive = false;
};

// Registers every menu beneath it, hides them and opens the start menu
// when created; afterwards opens and closes menus on request. Several
// menus can be open at once; the latest opened draws on top.
class MenuManager final : public Platform::Component {
public:
    // Designer data
    ::Framewright::UI::MenuName startMenu = ::Framewright::UI::MenuName::Start; // opened at creation
    bool disableAllAtStart = true; // hide every menu at creation
    bool debugOn = true; // a log line for each open and close
    std::vector<Platform::Ref<Menu>> menus; // every menu beneath, filled at creation

    void Awake() override;

    void OpenMenu(::Framewright::UI::MenuName menuName);
    void OpenMenu(Menu* menu);
    void CloseMenu(::Framewright::UI::MenuName menuName);
    void CloseMenu(Menu* menu);
    // The registered menu, or none with the warning "Menu {0} does not exist".
    Menu* GetMenuByName(::Framewright::UI::MenuName menuName) const;

    // Menus opened through the manager and not closed through it, in order.
    std::vector<Menu*> AllOpenedMenus() const;

    // Raised after each open (true) or close (false) request was handed to
    // the menu, with whether the menu took it; for observers (automation).
    Platform::Event<Menu&, bool, bool> ONMenuRequest;

private:
    void AssignAllMenus();

    std::vector<Platform::Ref<Menu>> _allOpenedMenus;
    std::map<::Framewright::UI::MenuName, Platform::Ref<Menu>> _menusDictionary;
};

} // namespace Framewright::UI
