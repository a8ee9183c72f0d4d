/*
 * Converts bytes to Base64 text and back, six bits to a character. The encoder turns three bytes
 * into four characters and handles a tail of one or two bytes apart, while the decoder passes bits
 * through a small buffer and needs no tail case. ValueOf is the inverse of kAlphabet, so the two
 * must change together.
 */
#include "backends/replay/base64url.h"

namespace Ornel::Backends::Replay {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int ValueOf(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '-') {
        return 62;
    }
    if (c == '_') {
        return 63;
    }
    return -1;
}

} // namespace

std::string Base64UrlEncode(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v
            = (std::uint32_t {bytes[i]} << 16) | (std::uint32_t {bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t left = bytes.size() - i;
    if (left > 0) {
        // Absent bytes count as zero bits: the single byte 0xFF gives the values 63 and 48,
        // written "_w".
        std::uint32_t v = std::uint32_t {bytes[i]} << 16;
        if (left == 2) {
            v |= std::uint32_t {bytes[i + 1]} << 8;
        }
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        if (left == 2) {
            out += kAlphabet[(v >> 6) & 63];
        }
    }
    return out;
}

bool Base64UrlDecode(std::string_view text, std::vector<std::uint8_t>& bytes)
{
    while (!text.empty() && text.back() == '=') {
        text.remove_suffix(1);
    }
    if (text.size() % 4 == 1) {
        return false;
    }
    bytes.clear();
    bytes.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        // A bad character ends the decoding with the bytes before it already in the output.
        const int v = ValueOf(c);
        if (v < 0) {
            return false;
        }
        buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            // Two characters bring 12 bits: the top 8 leave as a byte and 4 wait for the next
            // character.
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>(buffer >> bits));
            buffer &= (1u << bits) - 1;
        }
    }
    return true;
}

} // namespace Ornel::Backends::Replay
