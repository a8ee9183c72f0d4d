#pragma once
// Frame time: scaled and real delta, the time scale and the game clock.

namespace Platform {

struct Time {
    float deltaTime = 0.f; // scaled by timeScale
    float unscaledDeltaTime = 0.f; // real
    float timeScale = 1.f;
    float time = 0.f; // game time, scaled, at the start of this frame
    float unscaledTime = 0.f; // real time since start-up
    int frameCount = 0;
    // Real frames longer than this are cut, so a stall is not one huge step.
    float maximumDeltaTime = 1.f / 3.f;

    float DeltaTime() const { return deltaTime; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime; }
    float TimeScale() const { return timeScale; }
    float GameTime() const { return time; }
    int FrameCount() const { return frameCount; }
};

} // namespace Platform
