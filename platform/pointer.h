#pragma once
// Pointer event system (placeholder: filled in separately).

namespace Platform {

class Engine;

class PointerSystem {
public:
    void Step(Engine& engine);
};

} // namespace Platform
