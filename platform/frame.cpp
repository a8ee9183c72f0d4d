#include "platform/frame.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/room.h"

namespace Platform {
namespace {

FramePose PoseOf(const Transform& t)
{
    return {t.Position(), t.Rotation(), t.LossyScale()};
}

// Index of the outline drawn around this object: its own or its nearest
// outlined ancestor's.
int OutlineOf(const Object& object, const PointerMap<int>& outlineIndex)
{
    if (outlineIndex.Size() == 0) {
        return -1;
    }
    for (const Object* o = &object; o != nullptr; o = o->Parent()) {
        if (const int* index = outlineIndex.Find(o)) {
            return *index;
        }
    }
    return -1;
}

// Index of the figure that moves this object: the nearest animator on it or
// above it, listed on first sight.
int FigureOf(const Object& object, FrameDescription& out)
{
    const Animator* animator = nullptr;
    for (const Object* o = &object; o != nullptr && animator == nullptr; o = o->Parent()) {
        animator = o->GetComponent<Animator>();
    }
    if (animator == nullptr || !animator->IsActiveAndEnabled()) {
        return -1;
    }
    if (const int* known = out.figureIndex.Find(animator)) {
        return *known;
    }
    const int index = static_cast<int>(out.figures.size());
    out.figureIndex[animator] = index;
    FrameFigure& f = out.figures.emplace_back();
    f.object = animator->GetObject().Id();
    f.pose = PoseOf(animator->GetTransform());
    f.state = &animator->CurrentState();
    f.stateTime = animator->StateTime();
    f.stateLength = animator->CurrentStateLength();
    f.speed = animator->GetFloat("Speed");
    return index;
}

} // namespace

// ---- listing --------------------------------------------------------------

void MeshRenderer::OnEnable()
{
    GetEngine().GetDrawables().Add(*this);
}
void MeshRenderer::OnDisable()
{
    GetEngine().GetDrawables().Remove(*this);
}
void SpriteRenderer::OnEnable()
{
    GetEngine().GetDrawables().Add(*this);
}
void SpriteRenderer::OnDisable()
{
    GetEngine().GetDrawables().Remove(*this);
}
void Camera::OnEnable()
{
    GetEngine().GetDrawables().Add(*this);
}
void Camera::OnDisable()
{
    GetEngine().GetDrawables().Remove(*this);
}
// Outlines are switched on and off all through a level (a runner in the
// watcher's gaze), so they are listed for their whole life and a frame
// skips the ones switched off: no list changes, nothing allocated, in play.
void Outline::Awake()
{
    GetEngine().GetDrawables().Add(*this);
}
void Outline::OnDestroy()
{
    GetEngine().GetDrawables().Remove(*this);
}
void PostProcessVolume::OnEnable()
{
    GetEngine().GetDrawables().Add(*this);
}
void PostProcessVolume::OnDisable()
{
    GetEngine().GetDrawables().Remove(*this);
}
void WorldBend::OnEnable()
{
    GetEngine().GetDrawables().Add(*this);
}
void WorldBend::OnDisable()
{
    GetEngine().GetDrawables().Remove(*this);
}

// ---- description ------------------------------------------------------------

glm::mat4 FramePose::World() const
{
    glm::mat4 m = glm::translate(glm::mat4(1.f), position);
    m = m * glm::mat4_cast(rotation);
    return glm::scale(m, scale);
}

void FrameDescription::Clear()
{
    cameras.clear();
    meshes.clear();
    sprites.clear();
    particles.clear();
    outlines.clear();
    figures.clear();
    fog = {};
    sky = {};
    bend = {};
    postEffect = {};
    shakeOffset = Vec3(0.f);
    ui.Clear();
}

void DescribeFrame(Engine& engine, FrameDescription& out)
{
    out.Clear();
    ++out.frame;
    const Time& time = engine.GetTime();
    out.time = time.time;
    const Input& input = engine.GetInput();
    out.screenSize = Vec2(static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight()));

    const Drawables& drawables = engine.GetDrawables();
    for (const Camera* camera : drawables.Cameras()) {
        out.cameras.push_back({PoseOf(camera->GetTransform()), camera->fieldOfView, camera->nearClip,
            camera->farClip, camera->clearColor, camera->clearToSkybox});
    }
    out.outlineIndex.Clear();
    out.outlineIndex.Reserve(drawables.Outlines().size());
    // Sized by what the lists have held, not what they hold: a drawable
    // shown again in play (a pooled copy) then finds room.
    Room(out.outlines, drawables.Outlines().capacity());
    Room(out.meshes, drawables.Meshes().capacity());
    Room(out.sprites, drawables.Sprites().capacity());
    out.figureIndex.Clear();
    for (const Outline* outline : drawables.Outlines()) {
        if (!outline->IsActiveAndEnabled()) {
            continue;
        }
        const Object* object = &outline->GetObject();
        if (out.outlineIndex.Find(object) == nullptr) { // an object's first outline is the one drawn
            out.outlineIndex[object] = static_cast<int>(out.outlines.size());
        }
        out.outlines.push_back({object->Id(), outline->outlineColor, outline->dilateShift});
    }
    for (const MeshRenderer* mesh : drawables.Meshes()) {
        if (!mesh->visible) {
            continue;
        }
        FrameMesh& m = out.meshes.emplace_back();
        m.object = mesh->GetObject().Id();
        m.pose = PoseOf(mesh->GetTransform());
        m.primitive = mesh->primitive;
        m.mesh = &mesh->mesh;
        m.localBounds = mesh->LocalBounds();
        m.material = &mesh->material;
        m.color = mesh->material.GetColor();
        m.outline = OutlineOf(mesh->GetObject(), out.outlineIndex);
        m.figure = FigureOf(mesh->GetObject(), out);
    }
    for (const SpriteRenderer* sprite : drawables.Sprites()) {
        out.sprites.push_back({sprite->GetObject().Id(), PoseOf(sprite->GetTransform()), &sprite->sprite,
            sprite->color, sprite->sortingOrder});
    }
    std::size_t live = 0;
    for (const ParticleSystem* system : drawables.EmittingSystems()) {
        live += system->Particles().capacity(); // room for the bursts to come too
    }
    Room(out.particles, live);
    for (const ParticleSystem* system : drawables.EmittingSystems()) {
        for (const ParticleSystem::Particle& p : system->Particles()) {
            out.particles.push_back(
                {p.position, system->ColorAt(p.age), system->size, p.age, system->lifetime});
        }
    }

    const RenderSettings& settings = engine.GetRenderSettings();
    out.fog = {settings.fog, settings.fogColor, settings.fogStart, settings.fogEnd};
    out.sky = {&settings.skybox, settings.skybox.GetColor("_EquatorColor"), settings.ambientColor};
    if (!drawables.Benders().empty()) {
        const WorldBend& b = *drawables.Benders().front();
        out.bend = {true, b.horizontalSize, b.verticalSize, b.startDistance};
    }
    const PostProcessVolume* strongest = nullptr;
    for (const PostProcessVolume* volume : drawables.Volumes()) {
        if (strongest == nullptr || volume->priority > strongest->priority) {
            strongest = volume;
        }
    }
    if (strongest != nullptr) {
        out.postEffect = {&strongest->profile, strongest->weight};
    }
    out.shakeOffset = drawables.ShakeOffset();
    Ui::BuildDrawList(engine, out.ui);
}

// ---- recording renderer -----------------------------------------------------

void RecordingRenderer::Render(const FrameDescription& frame)
{
    ++frames;
    hadCamera = !frame.cameras.empty();
    meshes = frame.meshes.size();
    sprites = frame.sprites.size();
    particles = frame.particles.size();
    labels = frame.ui.worldTexts.size();
    uiElements = frame.ui.items.size();
    shakeOffset = frame.shakeOffset;
    pictures.clear();
    for (const Ui::DrawItem& item : frame.ui.items) {
        if (item.image != nullptr && item.picture != nullptr) {
            pictures.push_back({item.image->GetObject().Id(), item.picture});
        }
    }
}

} // namespace Platform
