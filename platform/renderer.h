#pragma once
// The drawing device. A backend calls Render once after every frame; the
// headless one draws nothing and records what a frame would have drawn.

#include <cstddef>
#include <vector>

#include "platform/render.h"
#include "platform/ui.h"

namespace Platform {

class Engine;

// What a renderer draws: the live cameras and drawn mesh renderers of an
// engine, in the order they were enabled. The lists are reused, so filling
// them each frame allocates nothing once they have grown.
struct RenderScene {
    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> meshes;
};
void CollectRenderScene(const Engine& engine, RenderScene& out);

class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual void Render(Engine& engine) = 0;
};

class RecordingRenderer : public IRenderer {
public:
    int frames = 0; // frames rendered
    std::size_t meshes = 0; // meshes drawn in the last frame
    std::size_t uiElements = 0; // images and labels drawn in the last frame
    bool hadCamera = false; // the last frame had a camera to draw with

    void Render(Engine& engine) override;

private:
    RenderScene _scene;
    Ui::DrawList _ui;
};

} // namespace Platform
