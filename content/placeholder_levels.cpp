// Level scenes as placeholders: a ground and a camera, so every level name
// the level system produces opens a scene. The level-play content fills them.

#include "content/scenes.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace Ornel::Content {
namespace {

void BuildGround(Platform::Engine& engine, float length)
{
    Platform::Object& ground = engine.CreateObject("Ground");
    auto& renderer = ground.AddComponent<Platform::MeshRenderer>();
    renderer.primitive = Platform::PrimitiveKind::Cube;
    renderer.material = Platform::Material("Ground", Platform::Colour {0.85f, 0.8f, 0.7f, 1.f});
    // The track runs along +z from the origin.
    ground.GetTransform().SetLocalPosition({0.f, -0.5f, length * 0.5f});
    ground.GetTransform().SetLocalScale({12.f, 1.f, length});
}

void BuildCamera(Platform::Engine& engine)
{
    Platform::Object& camera = engine.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Platform::Camera>();
    camera.GetTransform().SetLocalPosition({0.f, 9.f, -11.f});
    camera.GetTransform().SetLocalRotation(Platform::Maths::Euler({30.f, 0.f, 0.f}));
}

} // namespace

void BuildLevel1(Platform::Engine& engine)
{
    BuildGround(engine, 120.f);
    BuildCamera(engine);
}

void BuildLevel2(Platform::Engine& engine)
{
    BuildGround(engine, 120.f);
    BuildCamera(engine);
}

void BuildLevel3(Platform::Engine& engine)
{
    BuildGround(engine, 120.f);
    BuildCamera(engine);
}

void BuildLevel4(Platform::Engine& engine)
{
    BuildGround(engine, 120.f);
    BuildCamera(engine);
}

void BuildLevel5(Platform::Engine& engine)
{
    BuildGround(engine, 120.f);
    BuildCamera(engine);
}

void BuildMenuScene(Platform::Engine& engine)
{
    // Filled by the screens: the UI manager, the menu manager and the popups.
    (void)engine;
}

} // namespace Ornel::Content
