#pragma once
// The two popups over every screen: a yes/no question that freezes the game
// until it is answered, and an alert that shows a short message for a while
// of real time. The scene's UI manager holds both; the game manager's Ask
// and Alert reach them through it.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/event.h"
#include "platform/ui.h"

namespace Framewright::UI {

// One question: its text, the two button labels and who gets the answer.
class AskPopupQuestion {
public:
    AskPopupQuestion(std::string mainText, std::string conformText, std::string denyText,
        std::function<void(bool)> callback)
        : _mainText(std::move(mainText))
        , _conformText(std::move(conformText))
        , _denyText(std::move(denyText))
        , _callback(std::move(callback))
    {
    }

    const std::string& MainText() const { return _mainText; }
    const std::string& ConformText() const { return _conformText; }
    const std::string& DenyText() const { return _denyText; }
    // May be empty.
    const std::function<void(bool)>& Callback() const { return _callback; }

    // Passes the answer on, when somebody asked for it; true is confirm.
    void Answer(bool answer) const
    {
        if (_callback) {
            _callback(answer);
        }
    }

private:
    std::string _mainText;
    std::string _conformText;
    std::string _denyText;
    std::function<void(bool)> _callback;
};

// The yes/no popup, on the popup's root object.
class AskPopup : public Platform::Component {
public:
    // Designer data
    Platform::Ref<Platform::TextLabel> mainText; // the question
    Platform::Ref<Platform::TextLabel> conformText; // label of the confirm button
    Platform::Ref<Platform::TextLabel> denyText; // label of the deny button

    // Finds the animation controller on its own object.
    void Awake() override;
    // Taken away unanswered (hidden or destroyed): the game gets its time back.
    void OnDisable() override;

    // Freezes time, fills the labels and shows the popup. A question still
    // pending is replaced; its callback is never called. A closing still
    // under way from the last answer is called off.
    void Ask(const AskPopupQuestion& askPopupQuestion);
    // Gives time back as it was before the question, passes the answer on,
    // then fires "Close" on the animation controller, unless the callback
    // asked the next question. Nothing pending: ignored.
    void Answer(bool value);
    // Shows (drawn above its siblings) or hides the popup.
    void SetActive(bool value);
    void Close() { SetActive(false); }

    // A question was asked and not yet answered.
    bool IsAsking() const { return _asking; }

    // For observers (automation): each question shown, each answer given.
    Platform::Event<const AskPopupQuestion&> ONAsked;
    Platform::Event<bool> ONAnswered;
    const AskPopupQuestion& Question() const { return _askPopupQuestion; }

    static constexpr const char* ATriggerClose = "Close";

private:
    void GiveTimeBack();
    void CancelClose();

    AskPopupQuestion _askPopupQuestion {"", "", "", {}};
    Platform::Ref<Platform::Animator> _animator;
    float _timeScaleBeforeQuestion = 1.f;
    bool _asking = false;
};

// The alert popup, on the popup's root object.
class AlertPopup : public Platform::Component {
public:
    // Designer data
    float duration = 2.f; // seconds of real time an alert stays
    Platform::Ref<Platform::TextLabel> mainText; // the message
    Platform::Ref<Platform::Object> mainAlertPanel; // shown while the alert is up

    // Shows text for duration seconds of real time; ignored while one shows.
    void Alert(const std::string& text);
    // Shows (drawn above its siblings) or hides the popup.
    void SetActive(bool value);

    bool IsShowing() const { return _isActive; }

    // For observers (automation): each alert shown (a dropped one is not).
    Platform::Event<const std::string&> ONShown;

    // Hidden while showing: the alert's timer ended with the object, so the
    // alert ends here and later alerts show again.
    void OnDisable() override;

private:
    Platform::RoutineStep AlertRoutine();

    bool _isActive = false;
};

} // namespace Framewright::UI
