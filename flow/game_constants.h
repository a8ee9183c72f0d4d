#pragma once
// Names shared between code and designer data: animation parameters (A...)
// and stored keys (S...).

namespace Framewright::Core::GameConstants {

inline constexpr const char* ATrigger = "Trigger";
inline constexpr const char* ASpeed = "Speed";
inline constexpr const char* AFire = "Fire";
inline constexpr const char* ALoaded = "Loaded";
inline constexpr const char* SBestScore = "BestScore";

} // namespace Framewright::Core::GameConstants
