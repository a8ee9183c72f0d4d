#pragma once
// The addresses the page may open in a new tab: http and https only, with
// a host and no white space or control characters, so a designer's typo
// or a "javascript:" address never reaches window.open.

#include <string_view>

namespace Ornel::Backends::Web {

bool IsOpenableAddress(std::string_view url);

} // namespace Ornel::Backends::Web
