/*
 * Judges by plain text checks whether an address may be opened, and makes an address fit for a log
 * line. The first check that fails gives the reason.
 */
#include "backends/common/web_address.h"

namespace Ornel::Backends {
namespace {

constexpr std::size_t kMaxUrl = 2048;

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsOpenableAddress(std::string_view url, std::string& why)
{
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        why = "only http and https addresses open";
        return false;
    }
    if (url.size() > kMaxUrl) {
        why = "the address is longer than " + std::to_string(kMaxUrl) + " characters";
        return false;
    }
    for (char c : url) {
        // Where char is signed, bytes from 0x80 up are negative and would count as control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) {
            why = "the address holds a space or a control character";
            return false;
        }
    }
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') {
        why = "the address names no host";
        return false;
    }
    return true;
}

std::string PrintableAddress(std::string_view url)
{
    std::string out;
    for (char c : url.substr(0, 200)) {
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (url.size() > 200) {
        out += "...";
    }
    return out;
}

} // namespace Ornel::Backends
