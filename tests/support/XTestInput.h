#pragma once
// Keys and mouse sent to an X server (the test's private Xvfb) as a person at its keyboard and mouse
// would send them, through the XTEST extension: the window under the pointer receives them. Pointer
// acceleration is switched off, so that a movement of N pixels arrives as N pixels.

#include <chrono>
#include <string>

typedef struct _XDisplay Display;

namespace testing_support {

class XTestInput {
public:
    explicit XTestInput(const std::string& display);
    ~XTestInput();
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    bool IsConnected() const { return display_ != nullptr; }

    // Waits until a top-level window whose title starts with `title` is shown, then puts the pointer
    // at its centre (giving it the keyboard and the mouse). False when none came in time.
    bool WaitForWindow(const std::string& title, std::chrono::seconds timeout);

    // Keys by their X name ("a", "Escape", "Control_L").
    void Press(const std::string& key);
    void Release(const std::string& key);
    void Tap(const std::string& key);
    // Buttons 1 (left), 2 (middle), 3 (right).
    void PressButton(int button);
    void ReleaseButton(int button);
    // The pointer moved by this many pixels (x right, y down).
    void Move(int dx, int dy);
    // The wheel turned by this many notches, away from the user when positive.
    void Scroll(int notches);
    // Lets the application see what was sent: waits this long of the wall clock.
    static void Wait(std::chrono::milliseconds time);

private:
    void Key(const std::string& key, bool down);
    void Flush();

    Display* display_ = nullptr;
};

} // namespace testing_support
