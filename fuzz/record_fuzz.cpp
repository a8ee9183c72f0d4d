// Replay records come in web addresses anyone can write: the decoder must
// never crash or hang, and what it accepts must encode and decode back to
// the same record. The input is a record's binary form; its body is also
// decoded on its own, so mutations that break the checksum still reach the
// body's decoder.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "backends/replay/base64url.h"
#include "backends/replay/record.h"

namespace {

using namespace Ornel::Backends::Replay;

void RoundTrip(const Record& record)
{
    const std::string text = Encode(record);
    Record again;
    std::string message;
    if (Decode(text, again, message) != DecodeResult::Ok || Encode(again) != text) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    Record record;
    std::string message;
    const DecodeResult result = DecodeBytes(bytes, record, message);
    if (result != DecodeResult::Ok && message.empty()) {
        std::abort(); // a refusal must say why
    }
    // The body alone: after the magic, the format, the version and the rules.
    const std::size_t header = size > 3 ? 4 + std::size_t {data[3]} + 4 : size;
    if (size >= header + 4) {
        Record body;
        std::string problem;
        if (DecodeBody(data + header, size - header - 4, body, problem)) {
            StampThisBuild(body);
            RoundTrip(body);
        } else if (problem.empty()) {
            std::abort();
        }
    }
    // The same bytes as an address's text.
    Record text;
    Decode(std::string_view(reinterpret_cast<const char*>(data), size), text, message);
    return 0;
}
