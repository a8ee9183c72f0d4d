// The command line: arguments split on NUL bytes. Parsing must never crash,
// and a refusal always carries a message.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/common/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    Ornel::Backends::Options options;
    std::string error;
    if (!Ornel::Backends::ParseOptions(args, options, error) && error.empty()) {
        std::abort();
    }
    return 0;
}
