#pragma once
// The web addresses a front end may open for the game (the privacy policy,
// the social pages): http and https only, with a host, no spaces or
// control characters, of a sane length, so a designer's typo or a
// "javascript:" address never reaches a browser.

#include <string>
#include <string_view>

namespace Ornel::Backends {

// True for an address that may be opened; otherwise why says what is wrong.
bool IsOpenableAddress(std::string_view url, std::string& why);

// The address as it may appear in a log line: no line breaks or control
// characters, and not endless.
std::string PrintableAddress(std::string_view url);

} // namespace Ornel::Backends
