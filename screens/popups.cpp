/*
 * Runs the question and alert popups. Ask freezes time, fills the labels and shows the popup;
 * Answer restores the time scale, raises the event, passes the answer on and, unless another
 * question came, triggers the closing animation. Alert shows its text and starts a routine that
 * hides it again after a real-time wait. The flags _asking and _isActive tell OnDisable whether a
 * question or an alert was cut short and needs tidying up.
 */
#include "screens/popups.h"

#include "flow/game_manager.h"

namespace Framewright::UI {

namespace {

// The state an animator opens in: its default state, else its first.
const std::string* EntryState(const Platform::Animator& animator)
{
    for (const Platform::AnimatorState& state : animator.states) {
        if (state.name == animator.defaultState) {
            return &state.name;
        }
    }
    // Points into the animator's own state list, so it holds only while that list is unchanged;
    // null when there are no states.
    return animator.states.empty() ? nullptr : &animator.states.front().name;
}

} // namespace

// ---- AskPopup -----------------------------------------------------------------

void AskPopup::Awake()
{
    _animator = GetComponent<Platform::Animator>();
}

void AskPopup::Ask(const AskPopupQuestion& askPopupQuestion)
{
    // Saved for the first question only: one that replaces an open question would save the frozen
    // scale, and the game would stay frozen after the answer.
    if (!_asking) {
        // A question over a paused game gives the pause back when answered.
        _timeScaleBeforeQuestion = GetTime().timeScale;
    }
    if (Core::GameManager* manager = Core::GameManager::Instance) {
        manager->FreezeTime();
    } else {
        GetEngine().SetTimeScale(0.f);
    }
    _asking = true;
    _askPopupQuestion = askPopupQuestion;
    CancelClose();
    if (Platform::TextLabel* label = conformText.Get()) {
        label->text = _askPopupQuestion.ConformText();
    }
    if (Platform::TextLabel* label = denyText.Get()) {
        label->text = _askPopupQuestion.DenyText();
    }
    if (Platform::TextLabel* label = mainText.Get()) {
        label->text = _askPopupQuestion.MainText();
    }
    SetActive(true);
    ONAsked.Raise(_askPopupQuestion);
}

void AskPopup::Answer(bool value)
{
    if (!_asking) {
        // A second tap on an answered question, while it closes.
        return;
    }
    // Comes before the event and the callback, so a question asked from either saves the restored
    // scale, not the frozen one.
    GiveTimeBack();
    ONAnswered.Raise(value);
    // A copy: the callback may ask the next question.
    const AskPopupQuestion question = _askPopupQuestion;
    question.Answer(value);
    if (_asking) {
        // The callback asked the next question: that one stays.
        return;
    }
    if (Platform::Animator* animator = _animator.Get()) {
        animator->SetTrigger(ATriggerClose);
    }
}

void AskPopup::CancelClose()
{
    Platform::Animator* animator = _animator.Get();
    if (animator == nullptr) {
        return;
    }
    // The last answer's closing would hide this question; the popup opens
    // again as it does when shown.
    animator->ResetTrigger(ATriggerClose);
    const std::string* entry = EntryState(*animator);
    // An animator already in its entry state is left alone rather than restarted.
    if (entry != nullptr && !animator->IsInState(*entry)) {
        animator->Play(*entry);
    }
}

void AskPopup::GiveTimeBack()
{
    _asking = false;
    GetEngine().SetTimeScale(_timeScaleBeforeQuestion);
}

void AskPopup::OnDisable()
{
    // Hidden without an answer: the time scale is restored, but the callback is not called.
    if (_asking) {
        GiveTimeBack();
    }
}

void AskPopup::SetActive(bool value)
{
    GetObject().SetActive(value);
    if (value) {
        GetObject().SetAsLastSibling();
    }
}

// ---- AlertPopup ---------------------------------------------------------------

void AlertPopup::Alert(const std::string& text)
{
    // A text that comes while an alert is up is dropped, not queued.
    if (_isActive) {
        return;
    }
    if (Platform::TextLabel* label = mainText.Get()) {
        label->text = text;
    }
    // Shown before the routine starts, as a hidden object cannot run one.
    SetActive(true);
    StopAllRoutines();
    StartRoutine(AlertRoutine());
}

Platform::RoutineStep AlertPopup::AlertRoutine()
{
    bool waited = false;
    return [this, waited]() mutable {
        if (!waited) {
            waited = true;
            _isActive = true;
            if (Platform::Object* panel = mainAlertPanel.Get()) {
                panel->SetActive(true);
            }
            if (const Platform::TextLabel* label = mainText.Get()) {
                ONShown.Raise(label->text);
            } else {
                ONShown.Raise(std::string());
            }
            // Real seconds pass even when the time scale is 0, so an alert over a frozen game
            // still ends.
            return Platform::Wait::RealSeconds(duration);
        }
        if (Platform::Object* panel = mainAlertPanel.Get()) {
            panel->SetActive(false);
        }
        SetActive(false);
        _isActive = false;
        return Platform::Wait::Done();
    };
}

void AlertPopup::SetActive(bool value)
{
    GetObject().SetActive(value);
    if (value) {
        GetObject().SetAsLastSibling();
    }
}

void AlertPopup::OnDisable()
{
    if (!_isActive) {
        return;
    }
    // Left set, this would make Alert refuse every later text.
    _isActive = false;
    if (Platform::Object* panel = mainAlertPanel.Get()) {
        panel->SetActive(false);
    }
}

} // namespace Framewright::UI
