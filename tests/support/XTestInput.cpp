/*
 * Drives a windowed program from outside by injecting keys, buttons and motion through the X
 * server's XTEST extension. A test connects, calls WaitForWindow to find the program's window and
 * put the pointer over it, then sends input. Each injecting method ends in Flush, so the server
 * has processed the event by the time the call returns.
 */
#include "tests/support/XTestInput.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <thread>

namespace testing_support {
namespace {

// The first child of `parent` (or below it) that is shown and whose name starts with `title`.
Window FindWindow(Display* display, Window parent, const std::string& title) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    // Depth first: a child is tested before its own subtree, and the search stops at the first
    // match. Going below the top level matters because a window manager may wrap a program's
    // window in a frame of its own.
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        char* name = nullptr;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            XFetchName(display, children[i], &name) && name) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            if (std::string(name).rfind(title, 0) == 0) found = children[i];
        }
        if (name) XFree(name);
        if (!found) found = FindWindow(display, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

} // namespace

XTestInput::XTestInput(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    int event = 0, error = 0, major = 0, minor = 0;
    // A server without the extension is treated like a failed connection: display_ ends up null,
    // and the destructor has nothing left to close.
    if (display_ && !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
    // Acceleration of 1/1 with threshold 0 makes relative motion linear, so Move(10, 0) shifts the
    // pointer by 10 pixels.
    if (display_) XChangePointerControl(display_, True, True, 1, 1, 0);
}

XTestInput::~XTestInput() {
    if (display_) XCloseDisplay(display_);
}

bool XTestInput::WaitForWindow(const std::string& title, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Window window = FindWindow(display_, DefaultRootWindow(display_), title)) {
            XWindowAttributes attributes{};
            XGetWindowAttributes(display_, window, &attributes);
            int x = 0, y = 0;
            Window child = 0;
            // Turns the window's centre into root coordinates, which the motion event expects: an
            // 800x600 window at (100, 50) gives (500, 350).
            XTranslateCoordinates(display_, window, DefaultRootWindow(display_), attributes.width / 2, attributes.height / 2, &x,
                                  &y, &child);
            XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
            Flush();
            return true;
        }
        Wait(std::chrono::milliseconds(100));
    }
    return false;
}

void XTestInput::Key(const std::string& key, bool down) {
    // Keys go by X keysym names such as "space" or "Return", mapped to whichever keycode the
    // server's layout assigns.
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(key.c_str()));
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    Flush();
}

void XTestInput::Press(const std::string& key) { Key(key, true); }
void XTestInput::Release(const std::string& key) { Key(key, false); }

void XTestInput::Tap(const std::string& key) {
    Press(key);
    // Held for 60 ms, more than three frames at 60 Hz, so a program that polls key state once a
    // frame can see it down.
    Wait(std::chrono::milliseconds(60));
    Release(key);
}

void XTestInput::PressButton(int button) {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
    Flush();
}

void XTestInput::ReleaseButton(int button) {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
    Flush();
}

void XTestInput::Move(int dx, int dy) {
    XTestFakeRelativeMotionEvent(display_, dx, dy, CurrentTime);
    Flush();
}

void XTestInput::Scroll(int notches) {
    // X reports the wheel as buttons, 4 for up and 5 for down, with one click per notch:
    // Scroll(-3) clicks button 5 three times, and 0 clicks nothing.
    const unsigned button = notches > 0 ? 4 : 5;
    for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
    }
    Flush();
}

void XTestInput::Wait(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

// XSync waits until the server has handled the requests; False keeps events already queued.
void XTestInput::Flush() { XSync(display_, False); }

} // namespace testing_support
