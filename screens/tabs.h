#pragma once
// Tabs: up to three panels of one screen, one button each. Exactly one
// panel is open at a time, and the button of the open panel cannot be
// pressed. The open tab is held in a state machine whose last state is the
// tab open before the last switch.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "flow/simple_state_machine.h"
#include "platform/engine.h"
#include "platform/event.h"
#include "platform/ui.h"

namespace Framewright::TabSystem {

enum class TabType : std::int32_t {
    Tab1 = 0,
    Tab2 = 1,
    Tab3 = 2,
};

const char* ToString(TabType type);

class TabButton;
class TabContainer;

// One tab, edited as an element of its system's list.
struct Tab {
    TabType tabName = TabType::Tab1; // the tab's key
    Platform::Ref<TabContainer> tabContainer; // the panel shown while the tab is open
    Platform::Ref<TabButton> tabButton; // the button that opens it
};

// On an ancestor of its tab buttons.
class TabSystem : public Platform::Component {
public:
    // Designer data
    std::vector<Tab> tabs; // in order; the first opens at start

    // Registers the tabs, closes them all, then opens the first. An empty
    // list opens nothing; a second tab with a key already taken stays
    // closed for good, with a warning.
    void Awake() override;

    // Closes the open tab and opens tabType. A key that no tab has changes
    // nothing (warning): the open tab stays open.
    void OpenTab(TabType tabType);
    // Hides the tab's panel and makes its button pressable.
    void CloseTab(const Tab& tab);

    // Holds the open tab; none before Awake or with no tabs.
    ::Framewright::SM::SimpleStateMachine<TabType>* StateMachine() const { return stateMachine.get(); }
    // The tab of a key, or none.
    const Tab* GetTab(TabType tabType) const;

private:
    std::unique_ptr<::Framewright::SM::SimpleStateMachine<TabType>> stateMachine;
    std::map<TabType, Tab> tabsDictionary;
};

// On a UI element that also carries a button.
class TabButton : public Platform::Component {
public:
    // Designer data
    TabType tabType = TabType::Tab1; // the tab this button opens
    Platform::Ref<Platform::Button> button; // none: the button on the same object, found when created

    // Finds the button if none was given and listens to its clicks: each
    // opens tabType in the nearest tab system on this object or above.
    void Awake() override;

    // Pressable when value is false, not pressable when true.
    void SetActive(bool value);
    // The button, looked up on the own object if Awake has not run yet.
    Platform::Button* GetButton() const;

private:
    Platform::Connection _click; // for the button's whole life
};

// On a panel's root object.
class TabContainer : public Platform::Component {
public:
    // Shows or hides the panel.
    void SetActive(bool value);
};

} // namespace Framewright::TabSystem
