#pragma once
// One control of a hand (a trigger, a grip, a button, a touch sensor) as the input bridge's last
// poll left it. The edges are true for exactly one poll.

namespace Orvo {

struct ControlState {
    float Value = 0.0f;         // 0..1: a pull, a touch's firmness; a button reads 0 or 1
    bool Pressed = false;       // a pull at or past the press threshold, a touch above 0, a button held
    bool JustPressed = false;   // Pressed became true in the last poll
    bool JustReleased = false;  // Pressed became false in the last poll
    bool Reported = false;      // a connected controller of the hand could read the control

    // Takes one poll's reading; the edges compare it with the previous poll's.
    void Take(float value, bool pressed, bool reported) {
        JustPressed = pressed && !Pressed;
        JustReleased = Pressed && !pressed;
        Value = value;
        Pressed = pressed;
        Reported = reported;
    }
};

} // namespace Orvo
