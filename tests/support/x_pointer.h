#pragma once
// The X server's own pointer, moved and pressed as a person would, for
// tests that drive a real window. Kept apart from the game's headers,
// which Xlib's macros would trip over.

#include <chrono>
#include <memory>
#include <string>

namespace Testing {

class XPointer {
public:
    explicit XPointer(const std::string& display);
    ~XPointer();
    bool Connected() const;
    // Waits for a shown window of that title; false when none appears in time.
    bool FindWindow(const std::string& title, std::chrono::seconds patience);
    // Window coordinates, from its top left.
    void MoveTo(int x, int y);
    void Press(bool down);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Testing
