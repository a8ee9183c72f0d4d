#pragma once
// Which build of the game this is: its version, and a hash of every source
// the game's rules live in (the engine layer, the game, the content, the
// session and the replay's own code), made at build time. Builds of the
// same sources agree on both, whatever the compiler or the platform.

#include <cstdint>

namespace Ornel::Backends::Replay {

extern const char* const kBuildVersion;
extern const std::uint32_t kRulesHash;

} // namespace Ornel::Backends::Replay
