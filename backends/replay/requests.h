#pragma once
// A front end that can show or share a replay keeps one of these beside its
// game: it follows the game's scene loads, hears the screens' requests
// (screens/replay_requests.h) and finds the screens' alert popup to tell
// the player something.

#include <string>
#include <vector>

#include "platform/engine.h"

namespace Ornel::Backends::Replay {

class ReplayRequestsListener {
public:
    explicit ReplayRequestsListener(Platform::Engine& engine);
    ReplayRequestsListener(const ReplayRequestsListener&) = delete;
    ReplayRequestsListener& operator=(const ReplayRequestsListener&) = delete;

    // What the screens asked since the last call.
    bool TakeWatch();
    bool TakeShare();

    // Shows text in the screens' alert popup, at once or as soon as screens load.
    void Alert(const std::string& text);

private:
    void Loaded(Platform::Scene& scene);
    void ShowPending();

    Platform::Engine& _engine;
    Platform::Connection _loaded;
    std::vector<Platform::Connection> _requests;
    Platform::Scene* _screens = nullptr; // the last scene with a UI manager
    std::vector<std::string> _pending;
    bool _watch = false;
    bool _share = false;
};

} // namespace Ornel::Backends::Replay
