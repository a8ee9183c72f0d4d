// Input scripts come from files anyone can write: the parser must never crash,
// and every action it accepts names a line of the script.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "backends/replay/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<Ornel::Backends::ScriptAction> actions;
    std::string error;
    if (!Ornel::Backends::ParseInputScript(text, actions, error)) {
        if (error.empty()) {
            std::abort(); // a refusal must say why
        }
        return 0;
    }
    for (const auto& action : actions) {
        if (action.line < 1 || action.frame < 0) {
            std::abort();
        }
    }
    return 0;
}
