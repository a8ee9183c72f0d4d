/*
 * Judges an address by its text alone, in three steps: the scheme, the first character after it,
 * then every character of the whole string.
 */
#include "backends/web/web_address.h"

#include <cctype>

namespace Ornel::Backends::Web {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only the text is lowered, so the prefix must be given in lower case. The cast keeps
        // tolower defined for bytes above 0x7f.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsOpenableAddress(std::string_view url)
{
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else if (StartsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/') {
        return false;
    }
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) {
            return false;
        }
    }
    return true;
}

} // namespace Ornel::Backends::Web
