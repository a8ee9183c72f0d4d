// The game's web module: the page loads it and it runs until the page closes.

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backends/web/browser/front_end.h"

extern "C" {
// The page's read-only state query (see state_query.h).
EMSCRIPTEN_KEEPALIVE const char* ornel_state_json(void* frontEnd)
{
    return frontEnd != nullptr ? static_cast<Ornel::Backends::Web::FrontEnd*>(frontEnd)->StateJson() : "null";
}

EMSCRIPTEN_KEEPALIVE const char* ornel_locate_json(void* frontEnd, const char* name)
{
    return frontEnd != nullptr ? static_cast<Ornel::Backends::Web::FrontEnd*>(frontEnd)->LocateJson(name)
                               : "null";
}

EMSCRIPTEN_KEEPALIVE const char* ornel_hit_json(void* frontEnd, double x, double y)
{
    return frontEnd != nullptr ? static_cast<Ornel::Backends::Web::FrontEnd*>(frontEnd)->HitJson(x, y)
                               : "null";
}

// The phone's back gesture, from the page's history (see FrontEnd::Back).
EMSCRIPTEN_KEEPALIVE int ornel_back(void* frontEnd)
{
    return frontEnd != nullptr ? static_cast<Ornel::Backends::Web::FrontEnd*>(frontEnd)->Back() : 0;
}
}

int main(int argc, char** argv)
{
    // "--seed N" from the page's address; a fresh seed per visit otherwise.
    // "--replay CODE" from its fragment: someone's level, shown first.
    auto seed = static_cast<std::uint64_t>(emscripten_get_now() * 1000.0) ^ 0x9e3779b97f4a7c15ull;
    std::string replay;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0) {
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (std::strcmp(argv[i], "--replay") == 0) {
            replay = argv[i + 1];
        }
    }
    // Lives as long as the page: the browser calls into it from now on.
    auto* frontEnd = new Ornel::Backends::Web::FrontEnd(seed, std::move(replay));
    if (!frontEnd->Start()) {
        return 1;
    }
    return 0;
}
