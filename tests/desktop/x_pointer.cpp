/*
 * Plays a mouse on an X display through the XTest extension, in coordinates measured from a
 * window's top left corner. The constructor opens the connection and the destructor closes it.
 * Callers check Connected, then let FindWindow record where the window lies, and only then use
 * MoveTo and Press.
 */
#include "support/x_pointer.h"

#include <thread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace Testing {

// The offset stays 0, 0 until FindWindow succeeds; until then moves are measured from the screen's
// corner.
struct XPointer::Impl {
    Display* x = nullptr;
    int left = 0;
    int top = 0;
};

XPointer::XPointer(const std::string& display)
    : _impl(std::make_unique<Impl>())
{
    // Null when the display cannot be opened. The other calls hand it straight to Xlib, so
    // Connected has to be checked first.
    _impl->x = XOpenDisplay(display.c_str());
}

XPointer::~XPointer()
{
    if (_impl->x != nullptr) {
        XCloseDisplay(_impl->x);
    }
}

bool XPointer::Connected() const
{
    return _impl->x != nullptr;
}

// Looks every 50 ms until the patience runs out. Only direct children of the root window are
// searched, and the title must match exactly.
bool XPointer::FindWindow(const std::string& title, std::chrono::seconds patience)
{
    Display* x = _impl->x;
    const auto until = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < until) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        bool found = false;
        if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) != 0) {
            for (unsigned i = 0; i < count && !found; ++i) {
                char* name = nullptr;
                if (XFetchName(x, children[i], &name) == 0 || name == nullptr) {
                    continue;
                }
                const bool match = title == name;
                XFree(name);
                XWindowAttributes attributes {};
                // A window can exist with its title before it is shown, so it counts only once
                // viewable.
                if (match && XGetWindowAttributes(x, children[i], &attributes) != 0
                    && attributes.map_state == IsViewable) {
                    Window child = 0;
                    // Turns the window's own 0, 0 into root coordinates: with the window at 100,
                    // 50, MoveTo(270, 760) goes to 370, 810. A window that moves later is not
                    // followed.
                    XTranslateCoordinates(
                        x, children[i], DefaultRootWindow(x), 0, 0, &_impl->left, &_impl->top, &child);
                    found = true;
                }
            }
            if (children != nullptr) {
                XFree(children);
            }
        }
        if (found) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void XPointer::MoveTo(int px, int py)
{
    XTestFakeMotionEvent(_impl->x, -1, _impl->left + px, _impl->top + py, CurrentTime);
    // Xlib buffers requests; without the flush the move could wait while the caller sleeps.
    XFlush(_impl->x);
}

// Button 1 stays down until a call with false, so moves in between make a drag.
void XPointer::Press(bool down)
{
    XTestFakeButtonEvent(_impl->x, 1, down ? True : False, CurrentTime);
    XFlush(_impl->x);
}

} // namespace Testing
