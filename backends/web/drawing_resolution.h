#pragma once
// How many framebuffer pixels the page draws per CSS pixel. A phone's
// screen may have three or four device pixels to a CSS pixel; the game is
// drawn at most at two (sharp to the eye, and half the pixels or less to
// fill), and lower, a quarter step at a time down to one, while frames run
// late; back up a step at a time once they have kept time a while.

namespace Ornel::Backends::Web {

class DrawingResolution {
public:
    static constexpr float kMostPerCssPixel = 2.f;
    static constexpr float kLeastPerCssPixel = 1.f;
    static constexpr float kStep = 0.25f;

    // One frame's real seconds; true when the cap moved.
    bool Frame(float seconds);
    // Pixels per CSS pixel on a device with that ratio.
    float Ratio(double devicePixelRatio) const;
    float Cap() const { return _cap; }

private:
    float _cap = kMostPerCssPixel;
    float _average = 1.f / 60.f; // seconds a frame, smoothed over about half a second
    float _late = 0.f; // seconds the average has been late
    float _timely = 0.f; // seconds it has kept time since the cap last moved
};

} // namespace Ornel::Backends::Web
