/*
 * Moves a value to a numbered spare key, writing the copy before removing the original; the first
 * refused write ends the search, as does finding 9999 names taken.
 */
#include "backends/web/key_value_store.h"

namespace Ornel::Backends::Web {

std::string KeepAsideUnreadable(KeyValueStore& store, const std::string& key, std::string_view value)
{
    for (int n = 1; n < 10000; ++n) {
        std::string aside = key + ".unreadable-" + std::to_string(n);
        std::string taken;
        if (store.Get(aside, taken)) {
            continue;
        }
        if (store.Set(aside, value)) {
            store.Remove(key);
            return aside;
        }
        break;
    }
    return {};
}

} // namespace Ornel::Backends::Web
