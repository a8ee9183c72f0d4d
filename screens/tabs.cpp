/*
 * Switches panels along one path: a click finds the tab system above the button and calls OpenTab,
 * which closes the tab held by the state machine, records the new one and shows its panel. Awake
 * has to build the machine and the key lookup first, since OpenTab changes nothing without them. A
 * tab's button is blocked or freed through its TabButton, which can find it even before its own
 * Awake.
 */
#include "screens/tabs.h"

#include <string>

#include "platform/log.h"

namespace Framewright::TabSystem {

using Platform::Log;

const char* ToString(TabType type)
{
    switch (type) {
    case TabType::Tab1:
        return "Tab1";
    case TabType::Tab2:
        return "Tab2";
    case TabType::Tab3:
        return "Tab3";
    }
    // Reached only by a value outside the enum, such as a stray number cast to TabType.
    return "Unknown";
}

namespace {

void SetPressable(const Tab& tab, bool pressable)
{
    if (TabButton* tabButton = tab.tabButton.Get()) {
        if (Platform::Button* button = tabButton->GetButton()) {
            button->interactable = pressable;
        }
    }
}

} // namespace

// ---- TabSystem ------------------------------------------------------------

void TabSystem::Awake()
{
    if (tabs.empty()) {
        GetLog().Warning("Tab system " + Name() + " has no tabs");
        return;
    }
    // Starts on the first tab's key, so the OpenTab call below closes that tab a second time,
    // without effect, before opening it.
    stateMachine = std::make_unique<SM::SimpleStateMachine<TabType>>(tabs.front().tabName);
    // The map stores copies, so editing the list after this point does not change what GetTab and
    // OpenTab find.
    for (const Tab& tab : tabs) {
        // A second tab of a key is closed with the rest but never opens.
        if (!tabsDictionary.emplace(tab.tabName, tab).second) {
            GetLog().Warning(
                "Tab system " + Name() + " has a second " + ToString(tab.tabName) + "; it is left out");
        }
        CloseTab(tab);
    }
    OpenTab(tabs.front().tabName);
}

const Tab* TabSystem::GetTab(TabType tabType) const
{
    const auto it = tabsDictionary.find(tabType);
    return it != tabsDictionary.end() ? &it->second : nullptr;
}

void TabSystem::OpenTab(TabType tabType)
{
    const Tab* next = GetTab(tabType);
    if (stateMachine == nullptr || next == nullptr) {
        // Looked up first, so a wrong key cannot leave the screen with no tab open.
        GetLog().Warning("Tab system " + Name() + " has no " + ToString(tabType));
        return;
    }
    // Closing comes before opening so that a request for the tab already open ends with it shown;
    // the other way round its panel would end up hidden.
    if (const Tab* open = GetTab(stateMachine->CurrentState())) {
        CloseTab(*open);
    }
    stateMachine->SetState(next->tabName);
    if (TabContainer* panel = next->tabContainer.Get()) {
        panel->SetActive(true);
    }
    SetPressable(*next, false);
}

void TabSystem::CloseTab(const Tab& tab)
{
    if (TabContainer* panel = tab.tabContainer.Get()) {
        panel->SetActive(false);
    }
    SetPressable(tab, true);
}

// ---- TabButton, TabContainer --------------------------------------------------

void TabButton::Awake()
{
    if (button.Get() == nullptr) {
        button = GetComponent<Platform::Button>();
    }
    Platform::Button* own = button.Get();
    if (own == nullptr) {
        GetLog().Warning("Tab button " + Name() + " has no button");
        return;
    }
    // The system is looked up at each click, so it need not be ready when the button wakes. The
    // search starts from the button's object, which may not be this component's own; with no
    // system above it the click does nothing.
    _click = own->onClick.Connect([this, own] {
        if (auto* system = own->GetObject().GetComponentInParent<TabSystem>()) {
            system->OpenTab(tabType);
        }
    });
}

Platform::Button* TabButton::GetButton() const
{
    if (Platform::Button* given = button.Get()) {
        return given;
    }
    return GetComponent<Platform::Button>();
}

void TabButton::SetActive(bool value)
{
    if (Platform::Button* b = GetButton()) {
        b->interactable = !value;
    }
}

void TabContainer::SetActive(bool value)
{
    GetObject().SetActive(value);
}

} // namespace Framewright::TabSystem
