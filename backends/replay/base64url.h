#pragma once
// Base64 with the address-safe alphabet (A-Z a-z 0-9 - _) and no padding,
// so a record sits in a web address's fragment as it is.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Ornel::Backends::Replay {

std::string Base64UrlEncode(const std::vector<std::uint8_t>& bytes);
// False for a character outside the alphabet or a length no encoding has;
// trailing '=' padding is tolerated.
bool Base64UrlDecode(std::string_view text, std::vector<std::uint8_t>& bytes);

} // namespace Ornel::Backends::Replay
