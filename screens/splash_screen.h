#pragma once
// The first scene's start: sets the frame rate and opens the player's
// current level (or a fixed scene) through the scene loader.

#include <string>

#include "platform/engine.h"

namespace Framewright::UI {

class SplashScreen : public Platform::Component {
public:
    // Designer data
    bool openCurrentLevel = true; // the stored level; false: the scene toLevelName
    std::string toLevelName = "Game"; // scene opened when openCurrentLevel is false
    int frameRate = 60; // target frame rate, frames per second

    void Start() override;
};

} // namespace Framewright::UI
