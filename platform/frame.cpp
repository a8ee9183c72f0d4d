#include "platform/frame.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/room.h"

namespace Platform {
namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr NameId kSpeed {"Speed"};

FramePose PoseOf(const Transform& t)
{
    return {t.Position(), t.Rotation(), t.LossyScale()};
}

// The mesh's drawn look: what it draws and its colours.
void LookOf(const MeshRenderer& renderer, FrameMesh& m)
{
    m.primitive = renderer.primitive;
    m.mesh = &renderer.mesh;
    m.localBounds = renderer.LocalBounds();
    m.material = &renderer.material;
    m.color = renderer.material.GetColor(Material::ColorId);
}

// The nearest object, this one or above, with an outline listed, and the
// nearest animator: what a mesh's outline and figure come from, found once
// when the mesh is listed or the hierarchy changes.
const Object* OutlinedFrom(const Object& object)
{
    for (const Object* o = &object; o != nullptr; o = o->Parent()) {
        if (o->GetComponent<Outline>() != nullptr) {
            return o;
        }
    }
    return nullptr;
}

const Animator* AnimatedBy(const Object& object)
{
    for (const Object* o = &object; o != nullptr; o = o->Parent()) {
        if (const Animator* animator = o->GetComponent<Animator>()) {
            return animator;
        }
    }
    return nullptr;
}

// Index of the outline drawn around a mesh: its own object's or its
// nearest outlined ancestor's, of those switched on.
int OutlineOf(const Object* from, const PointerMap<int>& outlineIndex)
{
    if (outlineIndex.Size() == 0) {
        return -1;
    }
    for (const Object* o = from; o != nullptr; o = o->Parent()) {
        if (const int* index = outlineIndex.Find(o)) {
            return *index;
        }
    }
    return -1;
}

} // namespace

// Describing, with the drawables' and renderers' bookkeeping in reach.
struct FrameDescriber {
    static void Append(FrameDescription& out, const MeshRenderer& renderer);
    static void DescribeMeshesWhole(Drawables& drawables, FrameDescription& out);
    static void Describe(Engine& engine, FrameDescription& out);
};

namespace {

// Room for `room` meshes in every per-mesh list, so a steady frame never grows one.
void RoomForMeshes(FrameDescription& out, std::size_t room)
{
    FrameDescription::Kept& kept = out.kept;
    Room(out.meshes, room);
    Room(kept.renderers, room);
    Room(kept.handles, room);
    Room(kept.outlined, room);
    Room(kept.animated, room);
    Room(kept.slots, room);
    Room(kept.freeHandles, room);
}

// Closes the holes left by meshes that went, keeping the order.
void Compact(FrameDescription& out);

} // namespace

void FrameDescriber::Append(FrameDescription& out, const MeshRenderer& renderer)
{
    FrameDescription::Kept& kept = out.kept;
    std::uint32_t handle;
    if (!kept.freeHandles.empty()) {
        handle = kept.freeHandles.back();
        kept.freeHandles.pop_back();
    } else {
        handle = static_cast<std::uint32_t>(kept.slots.size());
        PushWithRoom(kept.slots, kNone);
    }
    const auto slot = static_cast<std::uint32_t>(out.meshes.size());
    kept.slots[handle] = slot;
    const_cast<MeshRenderer&>(renderer)._frameHandle = handle;
    FrameMesh& m = out.meshes.emplace_back();
    m.object = renderer.GetObject().Id();
    m.pose = PoseOf(renderer.GetTransform());
    LookOf(renderer, m);
    PushWithRoom(kept.renderers, &renderer);
    PushWithRoom(kept.handles, handle);
    const Object& object = renderer.GetObject();
    PushWithRoom(kept.outlined, OutlinedFrom(object));
    PushWithRoom(kept.animated, AnimatedBy(object));
    m.outline = OutlineOf(kept.outlined.back(), kept.outlineIndex);
    m.figure = -1;
}

namespace {

void FillFigure(FrameFigure& f, const Animator& animator)
{
    f.object = animator.GetObject().Id();
    f.pose = PoseOf(animator.GetTransform());
    f.state = &animator.CurrentState();
    f.stateTime = animator.StateTime();
    f.stateLength = animator.CurrentStateLength();
    f.speed = animator.GetFloat(kSpeed);
}

// The outlines switched on, in the order made (an object's first is the one
// drawn), and each mesh's index among them.
void ListOutlines(const Drawables& drawables, FrameDescription& out)
{
    FrameDescription::Kept& kept = out.kept;
    out.outlines.clear();
    kept.outlines.clear();
    kept.outlineIndex.Clear();
    kept.outlineIndex.Reserve(drawables.Outlines().size());
    Room(out.outlines, drawables.Outlines().capacity());
    Room(kept.outlines, drawables.Outlines().capacity());
    for (const Outline* outline : drawables.Outlines()) {
        if (!outline->IsActiveAndEnabled()) {
            continue;
        }
        const Object* object = &outline->GetObject();
        if (kept.outlineIndex.Find(object) == nullptr) {
            kept.outlineIndex[object] = static_cast<int>(out.outlines.size());
        }
        out.outlines.push_back({object->Id(), outline->outlineColor, outline->dilateShift});
        kept.outlines.push_back(outline);
    }
    for (std::size_t i = 0; i < out.meshes.size(); ++i) {
        out.meshes[i].outline = OutlineOf(kept.outlined[i], kept.outlineIndex);
    }
}

// One figure per live animator that moves meshes, in the order its first
// mesh comes, and each mesh's index among them.
void ListFigures(FrameDescription& out)
{
    FrameDescription::Kept& kept = out.kept;
    out.figures.clear();
    kept.figures.clear();
    kept.figureIndex.Clear();
    for (std::size_t i = 0; i < out.meshes.size(); ++i) {
        const Animator* animator = kept.animated[i];
        int index = -1;
        if (animator != nullptr && animator->IsActiveAndEnabled()) {
            if (const int* known = kept.figureIndex.Find(animator)) {
                index = *known;
            } else {
                index = static_cast<int>(out.figures.size());
                kept.figureIndex[animator] = index;
                PushWithRoom(out.figures, FrameFigure {});
                PushWithRoom(kept.figures, animator);
            }
        }
        out.meshes[i].figure = index;
    }
}

// Closes the holes left by meshes that went, keeping the order.
void Compact(FrameDescription& out)
{
    FrameDescription::Kept& kept = out.kept;
    std::size_t to = 0;
    for (std::size_t from = 0; from < out.meshes.size(); ++from) {
        if (kept.renderers[from] == nullptr) {
            continue;
        }
        if (to != from) {
            out.meshes[to] = out.meshes[from];
            kept.renderers[to] = kept.renderers[from];
            kept.handles[to] = kept.handles[from];
            kept.outlined[to] = kept.outlined[from];
            kept.animated[to] = kept.animated[from];
            kept.slots[kept.handles[to]] = static_cast<std::uint32_t>(to);
        }
        ++to;
    }
    out.meshes.resize(to);
    kept.renderers.resize(to);
    kept.handles.resize(to);
    kept.outlined.resize(to);
    kept.animated.resize(to);
}

} // namespace

// Every visible mesh from the drawables' list, in the order enabled.
void FrameDescriber::DescribeMeshesWhole(Drawables& drawables, FrameDescription& out)
{
    FrameDescription::Kept& kept = out.kept;
    out.meshes.clear();
    kept.renderers.clear();
    kept.handles.clear();
    kept.outlined.clear();
    kept.animated.clear();
    kept.slots.clear();
    kept.freeHandles.clear();
    const auto& meshes = drawables.Meshes();
    // Sized by what the lists have held, not what they hold: a drawable
    // shown again in play (a pooled copy) then finds room.
    const std::size_t room = meshes.capacity();
    RoomForMeshes(out, room);
    for (MeshRenderer* mesh : meshes) {
        mesh->_frameHandle = kNone;
        mesh->_addedSlot = kNone;
        mesh->_changedSlot = kNone;
    }
    for (const MeshRenderer* mesh : meshes) {
        if (mesh->Visible()) {
            Append(out, *mesh);
        }
    }
}

// ---- listing --------------------------------------------------------------

void MeshRenderer::OnEnable()
{
    GetEngine().GetDrawables().Add(*this);
}
void MeshRenderer::OnDisable()
{
    GetEngine().GetDrawables().Remove(*this);
}
void MeshRenderer::SetVisible(bool visible)
{
    if (visible == _visible) {
        return;
    }
    _visible = visible;
    if (IsActiveAndEnabled()) {
        GetEngine().GetDrawables().SetVisible(*this, visible);
    }
}
void MeshRenderer::LookChanged()
{
    if (_frameHandle != kNone && IsActiveAndEnabled()) {
        GetEngine().GetDrawables().MeshChanged(*this);
    }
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
void Outline::OnEnable()
{
    GetEngine().GetDrawables().OutlinesChanged();
}
void Outline::OnDisable()
{
    GetEngine().GetDrawables().OutlinesChanged();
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
    kept.engine = 0;
}

void DescribeFrame(Engine& engine, FrameDescription& out)
{
    FrameDescriber::Describe(engine, out);
}

void FrameDescriber::Describe(Engine& engine, FrameDescription& out)
{
    Drawables& drawables = engine.GetDrawables();
    FrameDescription::Kept& kept = out.kept;
    ++out.frame;
    const Time& time = engine.GetTime();
    out.time = time.time;
    const Input& input = engine.GetInput();
    out.screenSize = Vec2(static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight()));

    out.cameras.clear();
    for (const Camera* camera : drawables.Cameras()) {
        out.cameras.push_back({PoseOf(camera->GetTransform()), camera->fieldOfView, camera->nearClip,
            camera->farClip, camera->clearColor, camera->clearToSkybox});
    }

    // The meshes: whole when this description was not the engine's last or
    // the hierarchy changed; else what changed since.
    const bool whole
        = drawables._redescribe || kept.engine != engine.Number() || kept.describes != drawables._describes;
    bool figuresChanged = drawables._figuresChanged;
    bool outlinesChanged = drawables._outlinesChanged;
    if (whole) {
        DescribeMeshesWhole(drawables, out);
        figuresChanged = outlinesChanged = true;
    } else {
        // Sized by what the lists have held: one shown again finds room.
        const std::size_t room = drawables._meshes.Capacity();
        RoomForMeshes(out, room);
        bool holes = false;
        for (const std::uint32_t handle : drawables._meshesGone) {
            const std::uint32_t slot = kept.slots[handle];
            if (kept.animated[slot] != nullptr) {
                figuresChanged = true;
            }
            kept.renderers[slot] = nullptr;
            kept.slots[handle] = kNone;
            PushWithRoom(kept.freeHandles, handle);
            holes = true;
        }
        if (holes) {
            Compact(out);
        }
        for (MeshRenderer* mesh : drawables._meshesChanged) {
            if (mesh != nullptr) {
                mesh->_changedSlot = kNone;
                if (mesh->_frameHandle != kNone) {
                    LookOf(*mesh, out.meshes[kept.slots[mesh->_frameHandle]]);
                }
            }
        }
        for (MeshRenderer* mesh : drawables._meshesAdded) {
            if (mesh != nullptr) {
                mesh->_addedSlot = kNone;
                if (mesh->Visible()) {
                    Append(out, *mesh);
                    figuresChanged = figuresChanged || kept.animated.back() != nullptr;
                }
            }
        }
        // What moved: only the meshes below something that moved.
        drawables._meshPoses.Take([&out, &kept](void* owner) {
            const auto* mesh = static_cast<const MeshRenderer*>(owner);
            if (mesh->_frameHandle != kNone) {
                out.meshes[kept.slots[mesh->_frameHandle]].pose = PoseOf(mesh->GetTransform());
            }
        });
    }
    if (whole) {
        drawables._meshPoses.Take([](void*) {});
    }
    engine.EndPoseRound();
    drawables._meshesAdded.clear();
    drawables._meshesChanged.clear();
    drawables._meshesGone.clear();
    drawables._redescribe = false;
    drawables._figuresChanged = false;
    drawables._outlinesChanged = false;

    if (outlinesChanged) {
        ListOutlines(drawables, out);
    } else {
        // The ones switched on pulse and change colour in play.
        for (std::size_t i = 0; i < out.outlines.size(); ++i) {
            out.outlines[i].color = kept.outlines[i]->outlineColor;
            out.outlines[i].dilateShift = kept.outlines[i]->dilateShift;
        }
    }
    if (figuresChanged) {
        ListFigures(out);
    }
    // Figures move and animate every frame.
    for (std::size_t i = 0; i < out.figures.size(); ++i) {
        FillFigure(out.figures[i], *kept.figures[i]);
    }

    out.sprites.clear();
    Room(out.sprites, drawables.Sprites().capacity());
    for (const SpriteRenderer* sprite : drawables.Sprites()) {
        out.sprites.push_back({sprite->GetObject().Id(), PoseOf(sprite->GetTransform()), &sprite->sprite,
            sprite->color, sprite->sortingOrder});
    }
    out.particles.clear();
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
    out.bend = {};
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
    out.postEffect = {};
    if (strongest != nullptr) {
        out.postEffect = {&strongest->profile, strongest->weight};
    }
    out.shakeOffset = drawables.ShakeOffset();
    out.ui.Clear();
    Ui::BuildDrawList(engine, out.ui);

    ++drawables._describes;
    kept.engine = engine.Number();
    kept.describes = drawables._describes;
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
