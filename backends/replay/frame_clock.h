#pragma once
// Real frame times turned into steady steps for the game. A step is a whole
// number of 1/960ths of a second (16 at 60 Hz, 8 at 120 Hz): the display's
// usual frame, rounded, as long as the game's clock keeps within a unit and
// a half of real time, so a steady display gives one delta for a whole
// level and a level's record holds it once. A stall is one long step, as
// before.

namespace Ornel::Backends::Replay {

class FrameClock {
public:
    static constexpr double Unit = 1.0 / 960.0; // seconds
    static constexpr double Slack = 1.5; // units the game's clock may be off real time

    // The step to give the frame that follows realSeconds of real time.
    float Next(double realSeconds);

private:
    double _real = 0.0; // units of real time so far
    double _given = 0.0; // units given to the game so far
    double _usual = 0.0; // units of the display's usual frame
    int _frames = 0;
};

} // namespace Ornel::Backends::Replay
