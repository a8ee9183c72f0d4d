#pragma once
// The desktop window: GLFW with an OpenGL ES 3 context (Mesa on Linux).
//
// Pointer positions are framebuffer pixels with the origin at the bottom
// left, as the engine's input takes them, so a high-density screen is drawn
// and hit-tested at its full resolution. The left mouse button is the
// primary pointer: press, hold and drag.

#include <string>

#include "platform/maths.h"

struct GLFWwindow;

namespace Ornel::Backends::Desktop {

// What the window reports while its events are pumped.
class IWindowListener {
public:
    virtual ~IWindowListener() = default;
    virtual void OnPointerDown(Platform::Vec2 pixels) = 0;
    virtual void OnPointerMove(Platform::Vec2 pixels) = 0; // only while held
    virtual void OnPointerUp(Platform::Vec2 pixels) = 0;
    virtual void OnKey(const std::string& name, bool down) = 0; // by the engine's key names
    virtual void OnFocus(bool focused) = 0;
};

struct WindowSettings {
    int width = 540; // screen coordinates
    int height = 960;
    bool visible = true; // false: drawn off screen (screenshots)
    bool vsync = true;
    std::string title = "Ornel";
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Why no window can be opened here (no display), or empty when one may.
    static std::string DisplayProblem();

    // Opens the window with a current ES 3 context; false with a message.
    bool Open(const WindowSettings& settings, IWindowListener& listener, std::string& error);
    void Close();
    bool IsOpen() const { return _window != nullptr; }

    // Delivers the pending events to the listener.
    void PollEvents();
    // The close button (or the system) asked to close.
    bool CloseRequested() const;
    void SwapBuffers();
    // The drawable size in pixels.
    void FramebufferSize(int& width, int& height) const;
    // Seconds since the window opened, from a monotonic clock.
    double Now() const;
    // Puts text on the system's clipboard.
    void SetClipboard(const std::string& text);

private:
    static void OnMouseButton(GLFWwindow* window, int button, int action, int mods);
    static void OnCursor(GLFWwindow* window, double x, double y);
    static void OnKeyEvent(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void OnFocusEvent(GLFWwindow* window, int focused);
    Platform::Vec2 ToPixels(double x, double y) const;

    GLFWwindow* _window = nullptr;
    IWindowListener* _listener = nullptr;
    bool _held = false;
    bool _glfw = false;
};

// The engine's name for a GLFW key ("Space", "X", "Escape", ...); empty for
// keys the game has no name for.
std::string KeyName(int glfwKey);

} // namespace Ornel::Backends::Desktop
