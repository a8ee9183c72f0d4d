#pragma once
// Names of the screens' buttons in the "Menu" scene: what a player taps,
// what an input script's "tap NAME" and the bots reach.

namespace Ornel::Content::MenuNames {

// Start screen
inline constexpr const char* SettingsButton = "SettingsButton";
inline constexpr const char* ShopButton = "ShopButton";
inline constexpr const char* TutorialButton = "TutorialButton";
// In-level screen
inline constexpr const char* PauseButton = "PauseButton";
// Win and lose screens
inline constexpr const char* NextLevelButton = "NextLevelButton";
inline constexpr const char* RestartButton = "RestartButton";
inline constexpr const char* WatchButton = "WatchButton"; // the level again, from its start
inline constexpr const char* ShareButton = "ShareButton"; // where the front end can send it
// Pause screen
inline constexpr const char* ContinueButton = "ContinueButton";
inline constexpr const char* PauseRestartButton = "PauseRestartButton";
// Settings screen
inline constexpr const char* SoundSfxSwitch = "SoundSfxSwitch";
inline constexpr const char* SoundAmbientSwitch = "SoundAmbientSwitch";
inline constexpr const char* HapticSwitch = "HapticSwitch";
inline constexpr const char* BloodSwitch = "BloodSwitch";
inline constexpr const char* PrivacyPolicyButton = "PrivacyPolicyButton";
inline constexpr const char* SettingsCloseButton = "SettingsCloseButton";
// Shop screen
inline constexpr const char* SkinsTabButton = "SkinsTabButton";
inline constexpr const char* WeaponsTabButton = "WeaponsTabButton";
inline constexpr const char* SpeedUpgradeButton = "SpeedUpgradeButton";
inline constexpr const char* HealthUpgradeButton = "HealthUpgradeButton";
inline constexpr const char* ShopCloseButton = "ShopCloseButton";
// Shop cells are "SkinCell" or "WeaponCell" followed by the item's place, from 1.
inline constexpr const char* SkinCellPrefix = "SkinCell";
inline constexpr const char* WeaponCellPrefix = "WeaponCell";
// Tutorial
inline constexpr const char* TutorialNextButton = "TutorialNextButton";
// Popups
inline constexpr const char* AskConfirmButton = "AskConfirmButton";
inline constexpr const char* AskDenyButton = "AskDenyButton";

} // namespace Ornel::Content::MenuNames
