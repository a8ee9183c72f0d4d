/*
 * Connects a label to one source in the running game. OnEnable picks the source by textType,
 * subscribes to it if it is a number and writes the present value at once; later changes arrive
 * through OnValueChanged, which writes and may punch the scale. Level names have no subscription
 * and are refreshed only by the next enable. Awake must come first, as it supplies the label and
 * the resting scale.
 */
#include "screens/text_display.h"

#include "economy/score_manager.h"
#include "flow/game_manager.h"
#include "flow/level_system.h"

namespace Framewright::UI {

const char* ToString(TextType type)
{
    switch (type) {
    case TextType::Score:
        return "Score";
    case TextType::BestScore:
        return "BestScore";
    case TextType::Wallet:
        return "Wallet";
    case TextType::CurrentLevelName:
        return "CurrentLevelName";
    case TextType::CurrentContinuesLevelName:
        return "CurrentContinuesLevelName";
    }
    return "Unknown";
}

void TextDisplay::Awake()
{
    if (text.Get() == nullptr) {
        text = GetObject().GetComponentInChildren<Platform::TextLabel>(true);
    }
    // Taken whether or not the display punches yet: a display switched to
    // punching later must not shrink to nothing when its first punch ends.
    _startScale = GetTransform().LocalScale();
}

void TextDisplay::OnEnable()
{
    _gameManager = Core::GameManager::Instance;
    Core::GameManager* manager = _gameManager.Get();
    if (manager == nullptr) {
        return; // no game to show yet
    }
    switch (textType) {
    case TextType::Score:
        if (Core::ScoreManager* score = manager->ScoreManager()) {
            Connect(score->ONScoreChanged, [this](std::int32_t value) { OnValueChanged(value); });
            // Written here without waiting for a change, so a display enabled in mid-game shows
            // the right number from the start.
            Show(score->CurrentScore());
        }
        break;
    case TextType::BestScore:
        if (Core::ScoreManager* score = manager->ScoreManager()) {
            Connect(score->ONBestScoreChanged, [this](std::int32_t value) { OnValueChanged(value); });
            Show(score->BestScore());
        }
        break;
    case TextType::Wallet: {
        Core::BaseWallet* wallet = manager->GetWallet(walletType);
        _wallet = wallet;
        if (wallet == nullptr) {
            // The display switches off its own object, so OnEnable has to run again before the
            // wallet is looked for once more.
            GetObject().SetActive(false);
            return;
        }
        Connect(wallet->ONValue, [this](std::int32_t value) { OnValueChanged(value); });
        Show(wallet->CurrentValue());
        // A wallet display also punches each time it is enabled, not just on a change; the score
        // displays do not.
        if (animate) {
            Punch();
        }
        break;
    }
    case TextType::CurrentLevelName:
        // Without a level system the label keeps the text it had.
        if (Core::LevelSystem* levels = manager->LevelSystem()) {
            Write(levels->CurrentLevelName());
        }
        break;
    case TextType::CurrentContinuesLevelName:
        if (Core::LevelSystem* levels = manager->LevelSystem()) {
            Write(levels->CurrentLevelContinuesName());
        }
        break;
    }
}

void TextDisplay::Write(const std::string& value)
{
    if (Platform::TextLabel* label = text.Get()) {
        // The prefix is joined on with no space of its own: "x" and 3 give "x3".
        label->text = prefix + value;
    }
}

void TextDisplay::Show(std::int32_t value)
{
    Write(std::to_string(value));
}

void TextDisplay::OnValueChanged(std::int32_t value)
{
    Show(value);
    if (animate) {
        Punch();
    }
}

void TextDisplay::Punch()
{
    // A punch during a punch starts another; the last to end leaves the
    // scale where it began.
    Platform::Ref<TextDisplay> self(this);
    Platform::Tweening::PunchScale(GetTransform(), vector, PunchDuration, PunchVibrato, PunchElasticity)
        .SetEase(ease)
        .OnComplete([self] {
            // The punch can outlast the display, so the callback holds a Ref and checks it.
            // Writing back the scale taken in Awake, not the one at the punch's start, keeps
            // overlapping punches from leaving the display stretched.
            if (TextDisplay* display = self.Get()) {
                display->GetTransform().SetLocalScale(display->_startScale);
            }
        });
}

} // namespace Framewright::UI
