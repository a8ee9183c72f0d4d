#pragma once
// The real question and alert popups under a UI manager, for tests of what
// reaches them through the game manager. Add them while a scene is built
// (a FlowRig's configure step); read what they show, answer as a player.

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"
#include "screens/popups.h"
#include "screens/ui_manager.h"

namespace Testing {

struct Popups {
    Platform::Ref<Framewright::UI::UIManager> ui;
    Platform::Ref<Framewright::UI::AskPopup> ask;
    Platform::Ref<Framewright::UI::AlertPopup> alert;
    Platform::Ref<Platform::TextLabel> question; // the ask popup's main text
    Platform::Ref<Platform::TextLabel> message; // the alert popup's text

    // The pending question, or none.
    const Framewright::UI::AskPopupQuestion* Pending() const
    {
        return ask && ask->IsAsking() ? &ask->Question() : nullptr;
    }
    // What the alert popup shows now: its text, or nothing.
    std::vector<std::string> Alerts() const
    {
        if (alert && alert->IsShowing() && message) {
            return {message->text};
        }
        return {};
    }
};

// A UI manager with both popups, hidden until used, under parent (a root
// object when none).
inline Popups AddPopups(Platform::Engine& engine, Platform::Object* parent = nullptr)
{
    Popups p;
    Platform::Object& root = engine.CreateObject("Screens", parent);
    root.AddComponent<Platform::Canvas>();
    p.ui = &root.AddComponent<Framewright::UI::UIManager>();

    Platform::Object& askObject = engine.CreateObject("AskPopup", &root);
    askObject.AddComponent<Platform::RectTransform>();
    auto& ask = askObject.AddComponent<Framewright::UI::AskPopup>();
    Platform::Object& questionObject = engine.CreateObject("Question", &askObject);
    questionObject.AddComponent<Platform::RectTransform>();
    p.question = &questionObject.AddComponent<Platform::TextLabel>();
    ask.mainText = p.question.Get();
    askObject.SetActive(false);

    Platform::Object& alertObject = engine.CreateObject("AlertPopup", &root);
    alertObject.AddComponent<Platform::RectTransform>();
    auto& alert = alertObject.AddComponent<Framewright::UI::AlertPopup>();
    Platform::Object& panel = engine.CreateObject("AlertPanel", &alertObject);
    panel.AddComponent<Platform::RectTransform>();
    p.message = &panel.AddComponent<Platform::TextLabel>();
    alert.mainText = p.message.Get();
    alert.mainAlertPanel = &panel;
    panel.SetActive(false);
    alertObject.SetActive(false);

    p.ui->askPopup = &ask;
    p.ui->alertPopup = &alert;
    p.ask = &ask;
    p.alert = &alert;
    return p;
}

} // namespace Testing
