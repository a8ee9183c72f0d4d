/*
 * Polls the preferences and mirrors their refused state onto the notice object, switching it only
 * when the two differ.
 */
#include "screens/storage_notice.h"

#include "platform/engine.h"

namespace Framewright::UI {

void StorageNotice::Refresh()
{
    Platform::Object* object = notice.Get();
    if (object == nullptr) {
        return;
    }
    const bool refused = GetEngine().Prefs().StorageRefused();
    if (object->ActiveSelf() != refused) {
        object->SetActive(refused);
    }
}

} // namespace Framewright::UI
