/*
 * Passes reads and writes to the store under one key, with a flag that SetAside raises and Write
 * obeys.
 */
#include "backends/web/web_storage.h"

namespace Ornel::Backends::Web {

bool WebStorage::Read(std::string& text)
{
    return _store.Available() && _store.Get(_key, text);
}

bool WebStorage::Write(std::string_view text)
{
    // Nothing lowers the flag again, so after a failed copy this object refuses writes for the
    // rest of its life.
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
    const std::string aside = KeepAsideUnreadable(_store, _key, bad);
    if (!aside.empty()) {
        return aside;
    }
    _holdingBadValue = true;
    return "(could not be kept aside; left in place and not overwritten)";
}

} // namespace Ornel::Backends::Web
