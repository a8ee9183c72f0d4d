/*
 * Shows and hides menus and times their animations. MenuManager turns a name into a menu through
 * its dictionary and calls Menu::SetActive, which plays the tween list through MenuAnimation when
 * the menu has one. MenuAnimation starts the tweens together, waits for the longest on a timer and
 * calls back into Menu::OnAnimationDone, which hides a closing menu. The dictionary is filled in
 * MenuManager::Awake, so requests by name find nothing before that. Callbacks can destroy a menu
 * or start another animation, so MenuAnimation clears its own state before calling out, and menus
 * are held by Ref across such calls.
 */
#include "screens/menu.h"

#include <algorithm>

#include "platform/log.h"

namespace Framewright::UI {

using Platform::Log;

const char* ToString(MenuName name)
{
    switch (name) {
    case MenuName::None:
        return "None";
    case MenuName::Start:
        return "Start";
    case MenuName::Game:
        return "Game";
    case MenuName::Win:
        return "Win";
    case MenuName::Lose:
        return "Lose";
    case MenuName::Pause:
        return "Pause";
    case MenuName::Settings:
        return "Settings";
    case MenuName::Shops:
        return "Shops";
    case MenuName::Tutorial:
        return "Tutorial";
    }
    return "Unknown";
}

const char* ToString(AnimationItemData::AnimationItemType type)
{
    using Type = AnimationItemData::AnimationItemType;
    switch (type) {
    case Type::Scale:
        return "Scale";
    case Type::Rotate:
        return "Rotate";
    case Type::Move:
        return "Move";
    case Type::Fade:
        return "Fade";
    }
    return "Unknown";
}

// ---- AnimationItemData --------------------------------------------------------

Platform::Tween AnimationItemData::Play() const
{
    Platform::RectTransform* rect = target.Get();
    if (rect == nullptr) {
        return {};
    }
    Platform::Tween tween;
    switch (animationItemType) {
    case AnimationItemType::Scale:
        tween = Platform::Tweening::Scale(rect->GetTransform(), end, duration).From(from);
        break;
    case AnimationItemType::Rotate:
        tween = Platform::Tweening::RotateEuler(rect->GetTransform(), end, duration).From(from);
        break;
    case AnimationItemType::Move:
        tween = Platform::Tweening::AnchorPos3D(*rect, end, duration).From(from);
        break;
    case AnimationItemType::Fade: {
        auto* group = rect->GetObject().GetComponent<Platform::AlphaGroup>();
        if (group == nullptr) {
            rect->GetLog().Warning("Fade item on " + rect->Name() + " has no alpha group to fade");
            // An empty tween, as for a missing target; the other items of the list still play.
            return {};
        }
        tween = Platform::Tweening::Fade(*group, end.x, duration).From(from.x);
        break;
    }
    default:
        return {};
    }
    tween.SetEase(ease).SetDelay(delay);
    return tween;
}

// ---- MenuAnimation ------------------------------------------------------------

float MenuAnimation::LengthOf(const std::vector<AnimationItemData>& items)
{
    float length = 0.f;
    for (const AnimationItemData& item : items) {
        // A delay counts too: one item of 0.3 s without delay and one of 0.2 s after 0.25 s give
        // 0.45. An item that cannot play still counts.
        length = std::max(length, item.duration + item.delay);
    }
    return length;
}

// Sets the callback and flags before anything plays, because an empty list ends at once through
// Finish, which reads the callback. A call during a running animation replaces it: the earlier
// callback is dropped uncalled.
MenuAnimation& MenuAnimation::Activate(bool value, std::function<void()> callback)
{
    _onComplete = std::move(callback);
    _isAnimating = true;
    _closing = !value;
    if (_counting != 0) {
        StopRoutine(_counting);
        _counting = 0;
    }
    const std::vector<AnimationItemData>& items = value ? openItems : closeItems;
    const float length = value ? GetOpenAnimationLength() : GetCloseAnimationLength();
    // Nothing to watch on a hidden object, and its timer could not run.
    if (items.empty() || !GetObject().ActiveInHierarchy()) {
        Finish();
        return *this;
    }
    for (const AnimationItemData& item : items) {
        item.Play();
    }
    StartCounting(length);
    return *this;
}

void MenuAnimation::OnComplete(std::function<void()> callback)
{
    _onComplete = std::move(callback);
}

// The routine is stepped twice: the first step asks for the wait, the second, after dur seconds,
// ends the animation.
void MenuAnimation::StartCounting(float dur)
{
    bool waited = false;
    _counting = StartRoutine([this, waited, dur]() mutable {
        if (!waited) {
            waited = true;
            return Platform::Wait::Seconds(dur);
        }
        // Cleared before Finish, whose callback may start another animation and store its timer
        // here; clearing afterwards would lose that id.
        _counting = 0;
        Finish();
        return Platform::Wait::Done();
    });
}

void MenuAnimation::Finish()
{
    // Lowered before the callback runs, since Menu::SetActive drops requests while this is set.
    _isAnimating = false;
    // Taken first: the callback may start the next animation.
    std::function<void()> done = std::move(_onComplete);
    _onComplete = nullptr;
    if (done) {
        done();
    }
}

void MenuAnimation::OnDisable()
{
    if (_counting != 0) {
        StopRoutine(_counting);
        _counting = 0;
    }
    if (!_isAnimating) {
        return;
    }
    // Going away with its scene: nothing left to hide.
    if (_closing && !GetObject().IsDestroying()) {
        Finish();
    } else {
        _isAnimating = false;
        _onComplete = nullptr;
    }
}

// ---- Menu ---------------------------------------------------------------------

std::string Menu::MenuNameString() const
{
    return std::string("MENU (") + ToString(MenuName()) + ")";
}

void Menu::OnValidate()
{
    GetObject().SetName(MenuNameString());
}

void Menu::Awake()
{
    _animation = GetComponent<MenuAnimation>();
}

// With an animation, opening shows the object first and calls OnPanelActivated(true) both then and
// at the end of the animation, so overrides must bear two calls. Closing leaves the object visible
// until OnAnimationDone hides it.
void Menu::SetActive(bool value, bool setOnTop, bool useAnimation)
{
    if (MenuAnimation* animation = _animation.Get(); animation != nullptr && animation->IsAnimating()) {
        return;
    }
    // Set at the request, not at the end: a closing menu already reads as inactive.
    _isActive = value;
    if (useAnimation) {
        if (value || _animation.Get() == nullptr) {
            GetObject().SetActive(value);
            OnPanelActivated(value);
        }
        // Showing the object the first time wakes the menu, which finds its animation.
        if (MenuAnimation* animation = _animation.Get()) {
            // The menu may be gone when the timer runs out, so the callback holds a reference it
            // can test, not a bare pointer.
            Platform::Ref<Menu> self(this);
            animation->Activate(value, [self, value] {
                if (Menu* menu = self.Get()) {
                    menu->OnAnimationDone(value);
                }
            });
        }
    } else {
        GetObject().SetActive(value);
        OnPanelActivated(value);
    }
    if (setOnTop) {
        GetObject().SetAsLastSibling();
    }
}

void Menu::OnAnimationDone(bool value)
{
    if (!value) {
        // MenuAnimation has already cleared its animating flag here, so its OnDisable returns
        // early instead of finishing twice.
        GetObject().SetActive(false);
    }
    OnPanelActivated(value);
}

void Menu::CloseMenu()
{
    if (MenuManager* manager = GetObject().GetComponentInParent<MenuManager>(true)) {
        manager->CloseMenu(this);
    } else {
        GetLog().Warning(MenuNameString() + " has no menu manager above it to close it");
    }
}

// ---- MenuManager ----------------------------------------------------------------

void MenuManager::Awake()
{
    AssignAllMenus();
    OpenMenu(startMenu);
}

void MenuManager::AssignAllMenus()
{
    menus.clear();
    _menusDictionary.clear();
    for (Menu* menu : GetObject().GetComponentsInChildren<Menu>(true)) {
        menus.emplace_back(menu);
    }
    for (const Platform::Ref<Menu>& ref : menus) {
        Menu* menu = ref.Get();
        if (menu == nullptr) {
            continue;
        }
        // emplace keeps the entry already there. The duplicate stays in menus and is still hidden
        // below, but its name leads to the first.
        if (!_menusDictionary.emplace(menu->MenuName(), ref).second) {
            GetLog().Warning(std::string("Menu ") + ToString(menu->MenuName())
                + " is registered twice; the first one is used");
        }
        if (disableAllAtStart) {
            menu->SetActive(false, true, true);
        }
    }
}

Menu* MenuManager::GetMenuByName(::Framewright::UI::MenuName menuName) const
{
    const auto it = _menusDictionary.find(menuName);
    // A registered menu that has since been destroyed counts as missing as well.
    Menu* menu = it != _menusDictionary.end() ? it->second.Get() : nullptr;
    if (menu == nullptr) {
        GetLog().Warning(std::string("Menu ") + ToString(menuName) + " does not exist");
    }
    return menu;
}

void MenuManager::OpenMenu(::Framewright::UI::MenuName menuName)
{
    if (Menu* menu = GetMenuByName(menuName)) {
        OpenMenu(menu);
    }
}

void MenuManager::CloseMenu(::Framewright::UI::MenuName menuName)
{
    if (Menu* menu = GetMenuByName(menuName)) {
        CloseMenu(menu);
    }
}

void MenuManager::OpenMenu(Menu* menu)
{
    if (menu == nullptr) {
        return;
    }
    // SetActive runs overrides that may destroy the menu, so ref decides afterwards whether it can
    // still be used.
    Platform::Ref<Menu> ref(menu);
    menu->SetActive(true, true, true);
    if (std::find_if(_allOpenedMenus.begin(), _allOpenedMenus.end(),
            [menu](const Platform::Ref<Menu>& r) { return r.Get() == menu; })
        == _allOpenedMenus.end()) {
        _allOpenedMenus.push_back(ref);
    }
    if (Menu* still = ref.Get()) {
        if (debugOn) {
            GetLog().Info(std::string(ToString(still->MenuName())) + " opened");
        }
        // An open request during the closing animation is dropped and IsActive stays false, so
        // observers get true, false.
        ONMenuRequest.Raise(*still, true, still->IsActive());
    }
}

void MenuManager::CloseMenu(Menu* menu)
{
    if (menu == nullptr) {
        return;
    }
    Platform::Ref<Menu> ref(menu);
    // Not raised to the top: a closing menu keeps its place in the drawing order.
    menu->SetActive(false, false, true);
    // References to destroyed menus are swept out here too.
    std::erase_if(_allOpenedMenus, [menu](const Platform::Ref<Menu>& r) { return r.Get() == menu || !r; });
    if (Menu* still = ref.Get()) {
        if (debugOn) {
            GetLog().Info(std::string(ToString(still->MenuName())) + " closed");
        }
        // Negated, so the last value means the request was taken, as it does for opening.
        ONMenuRequest.Raise(*still, false, !still->IsActive());
    }
}

std::vector<Menu*> MenuManager::AllOpenedMenus() const
{
    std::vector<Menu*> out;
    for (const Platform::Ref<Menu>& ref : _allOpenedMenus) {
        if (Menu* menu = ref.Get()) {
            out.push_back(menu);
        }
    }
    return out;
}

} // namespace Framewright::UI
