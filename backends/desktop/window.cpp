/*
 * Opens a GLFW window and turns its callbacks into calls on one listener. Open stores this object
 * in the window's user pointer; the static callbacks fetch it back from there, convert cursor
 * positions to framebuffer pixels and report them. A held flag pairs each press with one release,
 * and moves are reported only in between. The listener is kept by pointer, so it must live until
 * Close.
 */
#include "backends/desktop/window.h"

#include <cmath>

#include <cstdlib>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace Ornel::Backends::Desktop {
namespace {

Window* Self(GLFWwindow* window)
{
    return static_cast<Window*>(glfwGetWindowUserPointer(window));
}

std::string LastGlfwError()
{
    // Reading the error also clears it in GLFW, so a second call for the same failure would give
    // the fallback text.
    const char* text = nullptr;
    glfwGetError(&text);
    return text != nullptr ? text : "unknown GLFW error";
}

// Multisampling: 4 samples unless ORNEL_WINDOW_SAMPLES says otherwise (0 to
// 16). A software renderer spends most of a frame on it, so window tests
// under a virtual display turn it off.
int Samples()
{
    const char* given = std::getenv("ORNEL_WINDOW_SAMPLES");
    if (given == nullptr || *given == '\0') {
        return 4;
    }
    // strtol leaves end at the first character it cannot use. "8" gives 8, while "8x", "-1" and
    // "17" all fall back to 4.
    char* end = nullptr;
    const long samples = std::strtol(given, &end, 10);
    return *end == '\0' && samples >= 0 && samples <= 16 ? static_cast<int>(samples) : 4;
}

} // namespace

std::string Window::DisplayProblem()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) {
        return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
    return {};
}

Window::~Window()
{
    Close();
}

bool Window::Open(const WindowSettings& settings, IWindowListener& listener, std::string& error)
{
    if (glfwInit() == GLFW_FALSE) {
        error = "cannot start GLFW: " + LastGlfwError();
        return false;
    }
    // Set before the window exists, so that Close also ends GLFW when creating the window fails.
    _glfw = true;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, settings.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_SAMPLES, Samples());
    _window = glfwCreateWindow(settings.width, settings.height, settings.title.c_str(), nullptr, nullptr);
    if (_window == nullptr) {
        // Some drivers refuse multisampling; a plain framebuffer will do.
        glfwWindowHint(GLFW_SAMPLES, 0);
        // Hints persist between calls, so this attempt differs from the first in the sample count
        // alone.
        _window = glfwCreateWindow(settings.width, settings.height, settings.title.c_str(), nullptr, nullptr);
    }
    if (_window == nullptr) {
        // The message is taken before Close, whose own GLFW calls could replace the stored error.
        error = "cannot open an OpenGL ES 3 window: " + LastGlfwError();
        Close();
        return false;
    }
    _listener = &listener;
    glfwSetWindowUserPointer(_window, this);
    // The swap interval belongs to the current context, so this must come before glfwSwapInterval.
    glfwMakeContextCurrent(_window);
    glfwSwapInterval(settings.vsync ? 1 : 0);
    glfwSetMouseButtonCallback(_window, &Window::OnMouseButton);
    glfwSetCursorPosCallback(_window, &Window::OnCursor);
    glfwSetKeyCallback(_window, &Window::OnKeyEvent);
    glfwSetWindowFocusCallback(_window, &Window::OnFocusEvent);
    return true;
}

void Window::Close()
{
    // Each step checks its own state, so Close may run twice or after a failed Open. The window
    // goes first, as glfwTerminate ends the whole library.
    if (_window != nullptr) {
        glfwDestroyWindow(_window);
        _window = nullptr;
    }
    if (_glfw) {
        glfwTerminate();
        _glfw = false;
    }
    _listener = nullptr;
}

void Window::PollEvents()
{
    glfwPollEvents();
}

bool Window::CloseRequested() const
{
    // Having no window counts as a request to close, so a loop waiting on this ends.
    return _window == nullptr || glfwWindowShouldClose(_window) == GLFW_TRUE;
}

void Window::SwapBuffers()
{
    glfwSwapBuffers(_window);
}

void Window::FramebufferSize(int& width, int& height) const
{
    glfwGetFramebufferSize(_window, &width, &height);
}

double Window::Now() const
{
    return glfwGetTime();
}

void Window::SetClipboard(const std::string& text)
{
    if (_window != nullptr) {
        glfwSetClipboardString(_window, text.c_str());
    }
}

Platform::Vec2 Window::ToPixels(double x, double y) const
{
    int windowWidth = 1;
    int windowHeight = 1;
    int pixelWidth = 1;
    int pixelHeight = 1;
    glfwGetWindowSize(_window, &windowWidth, &windowHeight);
    glfwGetFramebufferSize(_window, &pixelWidth, &pixelHeight);
    // A window 540 by 960 with 1080 by 1920 pixels has a scale of 2: a cursor 100 below the top
    // lands at 1920 - 200 = 1720 from the bottom. A side of zero length takes a scale of 1 instead
    // of dividing by it.
    const double sx = windowWidth > 0 ? static_cast<double>(pixelWidth) / windowWidth : 1.0;
    const double sy = windowHeight > 0 ? static_cast<double>(pixelHeight) / windowHeight : 1.0;
    // Whole pixels: nothing finer is meant, and a record of them stays small.
    return {static_cast<float>(std::round(x * sx)), static_cast<float>(std::round(pixelHeight - y * sy))};
}

void Window::OnMouseButton(GLFWwindow* window, int button, int action, int /*mods*/)
{
    Window* self = Self(window);
    if (self == nullptr || self->_listener == nullptr || button != GLFW_MOUSE_BUTTON_LEFT) {
        return;
    }
    double x = 0.0;
    double y = 0.0;
    glfwGetCursorPos(window, &x, &y);
    const Platform::Vec2 at = self->ToPixels(x, y);
    // A press while held and a release while not held are dropped, so the listener sees downs and
    // ups strictly in turn.
    if (action == GLFW_PRESS && !self->_held) {
        self->_held = true;
        self->_listener->OnPointerDown(at);
    } else if (action == GLFW_RELEASE && self->_held) {
        self->_held = false;
        self->_listener->OnPointerUp(at);
    }
}

void Window::OnCursor(GLFWwindow* window, double x, double y)
{
    Window* self = Self(window);
    if (self != nullptr && self->_listener != nullptr && self->_held) {
        self->_listener->OnPointerMove(self->ToPixels(x, y));
    }
}

void Window::OnKeyEvent(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/)
{
    Window* self = Self(window);
    // Repeats are not new presses.
    if (self == nullptr || self->_listener == nullptr || action == GLFW_REPEAT) {
        return;
    }
    const std::string name = KeyName(key);
    if (!name.empty()) {
        self->_listener->OnKey(name, action == GLFW_PRESS);
    }
}

void Window::OnFocusEvent(GLFWwindow* window, int focused)
{
    Window* self = Self(window);
    if (self == nullptr || self->_listener == nullptr) {
        return;
    }
    if (focused == GLFW_FALSE && self->_held) {
        // A finger cannot stay down on a window that lost the mouse.
        double x = 0.0;
        double y = 0.0;
        glfwGetCursorPos(window, &x, &y);
        // Cleared here so that the real release, should it still arrive, is ignored. The listener
        // hears of the release before it hears of the lost focus.
        self->_held = false;
        self->_listener->OnPointerUp(self->ToPixels(x, y));
    }
    self->_listener->OnFocus(focused == GLFW_TRUE);
}

std::string KeyName(int key)
{
    // GLFW numbers the letters consecutively, and the digits too, so the offset gives the
    // character: GLFW_KEY_C is two past GLFW_KEY_A and gives "C".
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) {
        return std::string(1, static_cast<char>('A' + (key - GLFW_KEY_A)));
    }
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) {
        return std::string(1, static_cast<char>('0' + (key - GLFW_KEY_0)));
    }
    switch (key) {
    case GLFW_KEY_SPACE:
        return "Space";
    case GLFW_KEY_ESCAPE:
        return "Escape";
    case GLFW_KEY_ENTER:
        return "Return";
    case GLFW_KEY_BACKSPACE:
        return "Backspace";
    case GLFW_KEY_TAB:
        return "Tab";
    case GLFW_KEY_LEFT:
        return "LeftArrow";
    case GLFW_KEY_RIGHT:
        return "RightArrow";
    case GLFW_KEY_UP:
        return "UpArrow";
    case GLFW_KEY_DOWN:
        return "DownArrow";
    default:
        return {};
    }
}

} // namespace Ornel::Backends::Desktop
