#pragma once
// Tells the player that progress is not being kept: shows its notice while
// the preferences cannot reach their storage (a browser's private mode, a
// full store, a file that cannot be written), hides it otherwise. Checked
// every frame it is shown, since a store can fill up during play.

#include "platform/object.h"

namespace Framewright::UI {

class StorageNotice : public Platform::Component {
public:
    // Designer data
    Platform::Ref<Platform::Object> notice; // shown while progress is not being saved

    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh();
};

} // namespace Framewright::UI
