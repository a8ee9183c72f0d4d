#pragma once
// A label that shows one number or name of the game state and keeps it
// current: the score, the best score, a wallet's amount, or the current
// level's name. Numbers follow their source while the display is enabled
// and can punch the display's scale on each change.

#include <cstdint>
#include <string>

#include "economy/wallet.h"
#include "platform/engine.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace Framewright::Core {
class GameManager;
}

namespace Framewright::UI {

enum class TextType : std::int32_t {
    Score = 0,
    BestScore = 1,
    Wallet = 2,
    CurrentLevelName = 3,
    CurrentContinuesLevelName = 4,
};

const char* ToString(TextType type);

class TextDisplay : public Platform::Component {
public:
    // Designer data
    Platform::Ref<Platform::TextLabel> text; // written to; none: the first label on the object or beneath
    TextType textType = TextType::Score; // what is shown
    ::Framewright::Core::WalletType walletType
        = ::Framewright::Core::WalletType::Coins; // for Wallet displays
    std::string prefix; // written before the value ("Best " , "x"); empty by default
    bool animate = false; // punch the scale on each change of a number
    Platform::Vec3 vector {1.f}; // strength of the punch on each axis, in scale units
    Platform::Ease ease = Platform::Ease::OutBack; // easing of the punch

    // Seconds, swings and elasticity of each punch.
    static constexpr float PunchDuration = 0.2f;
    static constexpr int PunchVibrato = 10;
    static constexpr float PunchElasticity = 1.f;

    // Finds the label and remembers the scale a punch returns to.
    void Awake() override;
    // Follows the source (numbers) or writes the name once; a wallet display
    // whose wallet does not exist hides itself. The subscription ends at
    // the next disable (Component::Connect).
    void OnEnable() override;

private:
    void Show(std::int32_t value);
    void OnValueChanged(std::int32_t value);
    void Punch();
    void Write(const std::string& value);

    Platform::Ref<::Framewright::Core::GameManager> _gameManager;
    Platform::Ref<::Framewright::Core::BaseWallet> _wallet;
    Platform::Vec3 _startScale {1.f};
};

} // namespace Framewright::UI
