#include "backends/web/web_storage.h"

namespace Ornel::Backends::Web {

bool WebStorage::Read(std::string& text)
{
    return _store.Available() && _store.Get(_key, text);
}

bool WebStorage::Write(std::string_view text)
{
    if (_holdingBadValue || !_store.Available()) {
        return false;
    }
    return _store.Set(_key, text);
}

std::string WebStorage::SetAside()
{
    std::string bad;
    if (!_store.Get(_key, bad)) {
        return "(nothing to keep aside)";
    }
    for (int n = 1; n < 10000; ++n) {
        const std::string aside = _key + ".unreadable-" + std::to_string(n);
        std::string taken;
        if (_store.Get(aside, taken)) {
            continue;
        }
        if (_store.Set(aside, bad)) {
            _store.Remove(_key);
            return aside;
        }
        break;
    }
    _holdingBadValue = true;
    return "(could not be kept aside; left in place and not overwritten)";
}

} // namespace Ornel::Backends::Web
