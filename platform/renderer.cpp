/*
 * Enabled cameras and meshes add their raw pointers to lists shared by all engines, and disabling
 * erases them. CollectRenderScene picks out one engine's entries. RecordingRenderer::Render
 * gathers these with the UI draw list and keeps only counts.
 */
#include "platform/renderer.h"

#include <algorithm>

#include "platform/engine.h"

namespace Platform {
namespace {

// Live cameras and mesh renderers of every engine, in the order enabled.
std::vector<Camera*>& LiveCameras()
{
    static std::vector<Camera*> cameras;
    return cameras;
}

std::vector<MeshRenderer*>& LiveMeshes()
{
    static std::vector<MeshRenderer*> meshes;
    return meshes;
}

} // namespace

void MeshRenderer::OnEnable()
{
    LiveMeshes().push_back(this);
}
void MeshRenderer::OnDisable()
{
    // Keeps the others in enable order, and does nothing if the pointer is absent.
    std::erase(LiveMeshes(), this);
}
void Camera::OnEnable()
{
    LiveCameras().push_back(this);
}
void Camera::OnDisable()
{
    std::erase(LiveCameras(), this);
}

void CollectRenderScene(const Engine& engine, RenderScene& out)
{
    out.cameras.clear();
    out.meshes.clear();
    for (Camera* camera : LiveCameras()) {
        if (&camera->GetEngine() == &engine) {
            out.cameras.push_back(camera);
        }
    }
    for (MeshRenderer* mesh : LiveMeshes()) {
        // A hidden mesh stays registered, so making it visible again takes effect at the next
        // collection.
        if (&mesh->GetEngine() == &engine && mesh->visible) {
            out.meshes.push_back(mesh);
        }
    }
}

void RecordingRenderer::Render(Engine& engine)
{
    CollectRenderScene(engine, _scene);
    Ui::BuildDrawList(engine, _ui);
    ++frames;
    hadCamera = !_scene.cameras.empty();
    // Counted even when there is no camera.
    meshes = _scene.meshes.size();
    uiElements = _ui.items.size();
}

} // namespace Platform
