#include "content/figure.h"

namespace Ornel::Content {

Platform::MeshRenderer& BuildFigureMeshes(
    Platform::Engine& engine, Platform::Object& body, Platform::Colour shirt)
{
    struct Part {
        const char* name;
        Platform::PrimitiveKind primitive;
        Platform::Vec3 position; // world units above the feet
        Platform::Vec3 scale;
        Platform::Colour colour;
    };
    // The head starts red: a runner at rest (its body turns it green to run).
    const Part parts[] = {
        {"Torso", Platform::PrimitiveKind::Capsule, {0.f, 0.9f, 0.f}, {0.6f, 0.7f, 0.45f}, shirt},
        {"Head", Platform::PrimitiveKind::Sphere, {0.f, 1.85f, 0.f}, Platform::Vec3(0.45f),
            Platform::Colour::Red()},
    };
    Platform::MeshRenderer* last = nullptr;
    for (const Part& part : parts) {
        Platform::Object& object = engine.CreateObject(part.name, &body);
        object.GetTransform().SetLocalPosition(part.position);
        object.GetTransform().SetLocalScale(part.scale);
        last = &object.AddComponent<Platform::MeshRenderer>();
        last->primitive = part.primitive;
        last->material = Platform::Material(part.name, part.colour);
    }
    return *last;
}

} // namespace Ornel::Content
