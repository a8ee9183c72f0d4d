/*
 * Carries requests from the game's screens to the listener's owner, and messages back to the
 * screens. Each loaded scene is searched for request components, whose signals only set flags that
 * the owner collects with TakeWatch and TakeShare. Alert queues its text, and ShowPending empties
 * the queue into a popup at once or after a later scene load.
 */
#include "backends/replay/requests.h"

#include "screens/popups.h"
#include "screens/replay_requests.h"
#include "screens/ui_manager.h"

namespace Ornel::Backends::Replay {
namespace {

// Gives the first popup found in root order, or null; a UIManager without one is passed over.
Framewright::UI::AlertPopup* PopupIn(Platform::Scene& scene)
{
    for (Platform::Object* root : scene.Roots()) {
        for (auto* ui : root->GetComponentsInChildren<Framewright::UI::UIManager>(true)) {
            if (auto* popup = ui->AlertPopup()) {
                return popup;
            }
        }
    }
    return nullptr;
}

} // namespace

ReplayRequestsListener::ReplayRequestsListener(Platform::Engine& engine)
    : _engine(engine)
{
    _loaded = engine.Scenes().sceneLoaded.Connect(
        [this](Platform::Scene& scene, Platform::LoadSceneMode) { Loaded(scene); });
}

void ReplayRequestsListener::Loaded(Platform::Scene& scene)
{
    // Connections to screens that went end by themselves; drop them.
    std::erase_if(_requests, [](const Platform::Connection& c) { return !c.Connected(); });
    bool screens = false;
    for (Platform::Object* root : scene.Roots()) {
        for (auto* requests : root->GetComponentsInChildren<Framewright::UI::ReplayRequests>(true)) {
            _requests.push_back(requests->ONWatch.Connect([this] { _watch = true; }));
            _requests.push_back(requests->ONShare.Connect([this] { _share = true; }));
            screens = true;
        }
    }
    // A scene with neither requests nor a popup leaves the remembered one in place.
    if (screens || PopupIn(scene) != nullptr) {
        _screens = &scene;
        ShowPending();
    }
}

bool ReplayRequestsListener::TakeWatch()
{
    // Reading clears the flag, so several presses between two calls count as one.
    const bool asked = _watch;
    _watch = false;
    return asked;
}

bool ReplayRequestsListener::TakeShare()
{
    const bool asked = _share;
    _share = false;
    return asked;
}

void ReplayRequestsListener::Alert(const std::string& text)
{
    _pending.push_back(text);
    ShowPending();
}

void ReplayRequestsListener::ShowPending()
{
    bool loaded = false;
    // The remembered scene may be gone, so its address is only compared until a loaded scene
    // matches.
    for (const auto& scene : _engine.Scenes().LoadedScenes()) {
        loaded = loaded || scene.get() == _screens;
    }
    Framewright::UI::AlertPopup* popup = loaded ? PopupIn(*_screens) : nullptr;
    // Without a popup the texts stay queued, in order.
    if (popup == nullptr) {
        return;
    }
    for (const std::string& text : _pending) {
        popup->Alert(text);
    }
    _pending.clear();
}

} // namespace Ornel::Backends::Replay
