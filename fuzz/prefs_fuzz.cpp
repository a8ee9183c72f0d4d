// The preferences parser takes whatever a stored file holds: it must never
// crash, and what it accepts must serialise and parse back to the same values.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Values = std::map<std::string, std::int32_t, std::less<>>;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Values values;
    std::string problem;
    if (!Platform::Preferences::Parse(text, values, problem)) {
        return 0;
    }
    Values again;
    if (!Platform::Preferences::Parse(Platform::Preferences::Serialize(values), again, problem)
        || again != values) {
        std::abort();
    }
    return 0;
}
