#include "content/level_scenes.h"

#include "content/figure.h"
#include "content/scenes.h"
#include "content/ui_style.h"
#include "content/world_content.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "level/character.h"
#include "level/contestants.h"
#include "level/drag_area.h"
#include "level/enemy.h"
#include "level/glass.h"
#include "level/goal.h"
#include "level/level_manager.h"
#include "level/npc.h"
#include "level/player_controller.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/feedback.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/rigidbody.h"
#include "platform/synth.h"
#include "platform/template.h"
#include "platform/ui.h"
#include "world/ambience.h"
#include "world/jar_scene.h"
#include "world/win_celebration.h"

namespace Ornel::Content {
namespace {

using Platform::Colour;
using Platform::Vec2;
using Platform::Vec3;

// Shared by every level.
constexpr float kRunnerRadius = 0.5f; // world units: a runner's trigger volume
constexpr float kRunnerHeight = 0.5f; // world units: centre of that volume above the feet
constexpr float kGoalDepth = 1.f; // world units: the finish line's trigger along z
constexpr float kGoalHeight = 3.f; // world units
constexpr float kGoalMargin = 2.f; // world units beyond the road on either side
constexpr float kPlayerSpot = 1.2f; // world units: no contestant starts this near the origin
constexpr float kDragAreaTop = 0.75f; // fraction of the screen's height the drag area covers
constexpr float kIndicatorFromTop = 80.f; // UI units from the safe area's top to the watcher's indicator
constexpr float kRunCycle = 0.6f; // seconds: one stride of the running animation
constexpr float kCrowdFrontZ = 0.f; // world units: z of the start grid's first row
constexpr float kCrowdStagger = 0.6f; // world units: odd rows of the grid shift sideways by this
constexpr float kPlayerRoadWidth = 9.f; // world units: half the road the runner may use
constexpr float kDragMagnitude = 12.f; // world units per drag-area width of drag
constexpr float kWatcherAcceleration = 4.f; // per second
// The camera behind the runner, tipped down far enough to keep the runner
// in the lower half and a band of sky above the horizon.
const Vec3 kCameraOffset {0.f, 8.f, -11.f}; // world units from the runner's feet
constexpr float kCameraPitch = 20.f; // degrees below the horizon
const Vec2 kPlayerTurnDelay {0.25f, 0.45f}; // seconds (least, greatest)
const Vec2 kNpcTurnDelay {0.25f, 0.45f}; // seconds (least, greatest)
const Vec2 kWatcherTurnDelay {0.3f, 0.5f}; // seconds (least, greatest)
const Colour kSliderDangerColor {1.f, 0.15f, 0.1f, 1.f};
// The watcher towers over the crowd in a dark suit no runner wears, so its
// head, green with its back turned and red when it looks, reads from afar.
const Colour kWatcherColour {0.16f, 0.15f, 0.24f, 1.f};
constexpr float kWatcherScale = 2.3f; // of a runner's figure
const Colour kPlayerColour {0.15f, 0.45f, 0.95f, 1.f};
constexpr float kBendMagnitude = 0.002f; // largest bend: world units aside per squared world unit ahead
constexpr float kBendSpeed = 0.35f; // radians per second of the bend's swing (about 18 s a swing)
constexpr float kBendStartDistance = 6.f; // world units from the camera before the world bends
constexpr float kSkyTransition = 8.f; // seconds from one sky colour to the next
// The prize jar past the finish line. The camera rests behind the line after
// a win; this far ahead the jar shows above the win screen's card.
constexpr float kJarAhead = 28.f; // world units past the finish line
constexpr float kJarRadius = 2.f; // world units: inside of the jar's wall
constexpr float kJarHeight = 3.f; // world units
constexpr float kJarWall = 0.12f; // world units: thickness of the glass
constexpr int kJarSides = 8; // the wall's panels
constexpr float kJarDrop = 1.2f; // world units above the rim where bills appear
constexpr float kJarScatter = 0.8f; // world units: bills appear within this of the drop point
constexpr int kJarMaxBills = 300; // a full jar: later bills drop the oldest in again
constexpr float kJarBillRadius = 0.12f; // world units: a bill's body
constexpr float kJarBillSpin = 9.f; // radians per second a bill tumbles at as it drops
constexpr int kJarMaxFalling
    = 10; // bills tumbling at once: a burst pours in as they settle, and a wave stays small
const Vec3 kJarBillSize {0.36f, 0.04f, 0.18f}; // world units
const Colour kJarGlass {0.62f, 0.86f, 1.f, 0.22f};
const Colour kPaneGlass {0.35f, 0.7f, 1.f, 0.32f}; // a clear blue the road shows through
const Colour kShardGlass {0.55f, 0.82f, 1.f, 0.55f};
const Colour kJarBillColour {0.36f, 0.74f, 0.38f, 1.f};
// The finish line's look.
constexpr float kCheckerSize = 1.1f; // world units: a square of the chequered line, about
const Colour kCheckerColour {0.14f, 0.14f, 0.2f, 1.f};
const Colour kPostColour {0.96f, 0.96f, 0.98f, 1.f};
const Colour kBannerColour {0.95f, 0.32f, 0.36f, 1.f};
constexpr float kBannerHeight = 3.2f; // world units: the banner's middle above the track
// After a win the camera comes to rest this far from the jar, looking down
// so the jar's mouth and the pile inside show in the top fifth of the
// screen, clear of the win screen's card on every aspect (the view's
// height is fixed in degrees).
const Vec3 kShowcaseOffset {0.f, 10.f, -27.f}; // world units from the jar's foot
constexpr float kShowcasePitch = 40.5f; // degrees below the horizon
// A wide screen's win card stands on the right: the jar shows left of it.
constexpr float kShowcaseWidePlace = -0.45f; // across the screen, -1 (left edge) to 1 (right edge)
constexpr int kConfettiBurst = 48; // particles in each of the four bursts
const Colour kConfetti[] = {
    {1.f, 0.8f, 0.2f, 1.f},
    {1.f, 0.4f, 0.6f, 1.f},
    {0.3f, 0.8f, 1.f, 1.f},
    {0.5f, 0.9f, 0.35f, 1.f},
};
// Horizon and fog, then the top of the sky: soft daylight hues.
const std::vector<Colour> kSkyColors {{0.99f, 0.83f, 0.68f, 1.f}, {0.78f, 0.9f, 0.98f, 1.f},
    {0.98f, 0.76f, 0.82f, 1.f}, {0.82f, 0.95f, 0.86f, 1.f}};
const std::vector<Colour> kSkyTopColors {{0.36f, 0.62f, 0.95f, 1.f}, {0.3f, 0.55f, 0.92f, 1.f},
    {0.5f, 0.5f, 0.9f, 1.f}, {0.34f, 0.66f, 0.88f, 1.f}};

// Shirts of the crowd, in turn.
const Colour kShirts[] = {
    {0.2f, 0.7f, 0.45f, 1.f},
    {0.85f, 0.25f, 0.35f, 1.f},
    {0.95f, 0.8f, 0.2f, 1.f},
    {0.55f, 0.35f, 0.8f, 1.f},
    {0.3f, 0.75f, 0.85f, 1.f},
    {0.95f, 0.55f, 0.25f, 1.f},
};

// The levels. 1: a big, forgiving crowd and long move phases; 2: a smaller
// field at the default pace; 3: a wide crowd that weaves more; 4: few, fast
// rivals and short phases; 5: the biggest crowd, brisk with long stops.
// clang-format off
const LevelDesign kLevels[] = {
    // level move          stop          crowd cols half  row   npc speed      npc   npc  npc   watcher watcher glass glass ground                      bill
    //       (s)           (s)                      width gap   (u/s)          accel road ahead z       speed   z     panes colour                      road
    //                                              (u)   (u)                  (/s)  (u)  (u)   (u)     (u/s)   (u)                                     (u)
    {1,    {2.5f, 4.f},  {1.2f, 2.f},  24,   6,   7.5f, 1.8f, {8.f, 10.f},   5.f,  6.f, 6.f,  20.f,   6.f,    32.f, 3,    {0.86f, 0.8f, 0.68f, 1.f},  6.f},
    {2,    {2.f, 4.f},   {1.f, 2.f},   20,   5,   7.f,  1.8f, {8.f, 10.5f},  5.f,  6.f, 6.f,  22.f,   6.5f,   40.f, 4,    {0.78f, 0.84f, 0.7f, 1.f},  6.f},
    {3,    {2.f, 3.5f},  {1.f, 2.f},   30,   6,   8.f,  1.6f, {8.5f, 10.5f}, 5.f,  7.f, 5.f,  24.f,   7.f,    45.f, 3,    {0.82f, 0.74f, 0.66f, 1.f}, 7.f},
    {4,    {1.8f, 3.5f}, {1.f, 1.8f},  16,   4,   6.f,  2.f,  {9.f, 11.f},   6.f,  6.f, 6.f,  20.f,   7.5f,   38.f, 2,    {0.72f, 0.76f, 0.82f, 1.f}, 6.f},
    {5,    {2.f, 3.f},   {1.2f, 2.2f}, 36,   6,   8.f,  1.5f, {9.f, 11.f},   5.f,  6.f, 6.f,  26.f,   8.f,    50.f, 5,    {0.84f, 0.7f, 0.7f, 1.f},   6.f},
};
// clang-format on

// ---- small builders ---------------------------------------------------------

Platform::MeshRenderer& Mesh(Platform::Engine& engine, Platform::Object& parent, const char* name,
    Platform::PrimitiveKind primitive, const Vec3& position, const Vec3& scale, const Colour& colour)
{
    Platform::Object& object = engine.CreateObject(name, &parent);
    object.GetTransform().SetLocalPosition(position);
    object.GetTransform().SetLocalScale(scale);
    auto& renderer = object.AddComponent<Platform::MeshRenderer>();
    renderer.primitive = primitive;
    renderer.material = Platform::Material(name, colour);
    return renderer;
}

Platform::ParticleSystem& Particles(Platform::Engine& engine, Platform::Object& parent, const char* name,
    const Vec3& position, int burst, float duration)
{
    Platform::Object& object = engine.CreateObject(name, &parent);
    object.GetTransform().SetLocalPosition(position);
    auto& particles = object.AddComponent<Platform::ParticleSystem>();
    particles.burst = burst;
    particles.duration = duration;
    return particles;
}

Platform::Feedback Shake(float intensity, float seconds)
{
    Platform::Feedback f;
    f.kind = Platform::Feedback::Kind::Shake;
    f.intensity = intensity;
    f.duration = seconds;
    return f;
}

Platform::Feedback Haptic()
{
    Platform::Feedback f;
    f.kind = Platform::Feedback::Kind::Haptic;
    return f;
}

Platform::Feedback Sound(Platform::Engine& engine, const char* clip, float volume)
{
    Platform::Feedback f;
    f.kind = Platform::Feedback::Kind::Sound;
    f.clip = Platform::Synth::Clip(engine.GetLog(), clip);
    f.volume = volume;
    return f;
}

Platform::FeedbackPlayer& Feedbacks(Platform::Engine& engine, Platform::Object& parent, const char* name,
    std::vector<Platform::Feedback> list)
{
    Platform::Object& object = engine.CreateObject(name, &parent);
    auto& player = object.AddComponent<Platform::FeedbackPlayer>();
    player.feedbacks = std::move(list);
    return player;
}

// The running, dying and rolling figure; footsteps call the body's
// RightFoot and LeftFoot.
void SetUpAnimator(Platform::Animator& animator)
{
    animator.states = {
        {"Run", kRunCycle, "Run", {{kRunCycle * 0.25f, "RightFoot"}, {kRunCycle * 0.75f, "LeftFoot"}}},
        {"Die", 1.2f, "", {}},
        {"Roll", 0.9f, "", {}},
    };
    animator.transitions = {
        {"*", Core::Character::ADie, "Die"},
        {"*", Core::Character::ARoll, "Roll"},
    };
    animator.defaultState = "Run";
}

struct BodyLook {
    Colour shirt;
    bool useHead = true;
    float scale = 1.f;
};

// The figure on a child of the character: torso, head, number, outline,
// dust, and the animator that drives it.
Core::CharacterBody& BuildBody(
    Platform::Engine& engine, Platform::Object& root, Core::Character& character, const BodyLook& look)
{
    Platform::Object& body = engine.CreateObject("Body", &root);
    body.GetTransform().SetLocalScale(Vec3(look.scale));
    auto& figure = body.AddComponent<Core::CharacterBody>();
    auto& animator = body.AddComponent<Platform::Animator>();
    SetUpAnimator(animator);
    auto& outline = body.AddComponent<Platform::Outline>();
    outline.outlineColor = {1.f, 0.2f, 0.15f, 1.f};

    figure.head = &BuildFigureMeshes(engine, body, look.shirt);
    figure.useHead = look.useHead;

    Platform::Object& number = engine.CreateObject("Number", &body);
    number.GetTransform().SetLocalPosition({0.f, 2.5f, 0.f});
    auto& label = number.AddComponent<Platform::TextLabel>();
    label.inWorld = true;
    label.fontSize = 0.6f;
    // Outlined as all text over the scene; the crowd's far numbers fade out.
    label.outlineWidth = label.fontSize * Style::kSceneOutline;
    label.outlineColor = Style::kOutline;
    label.fadeNear = 25.f;
    label.fadeFar = 45.f;
    figure.numberText = &label;

    figure.outlinable = &outline;
    figure.rightFootParticle = &Particles(engine, body, "RightFootDust", {0.2f, 0.f, 0.f}, 3, 0.3f);
    figure.leftFootParticle = &Particles(engine, body, "LeftFootDust", {-0.2f, 0.f, 0.f}, 3, 0.3f);
    figure.dieParticle = &Particles(engine, body, "DieBurst", {0.f, 1.f, 0.f}, 24, 0.8f);

    character.characterBody = &figure;
    character.animator = &animator;
    return figure;
}

// What every runner has on its root: the tag, the trigger volume and the
// burst where it takes a bill or dies.
void BuildRunnerRoot(
    Platform::Engine& engine, Platform::Object& root, Core::Character& character, const char* tag)
{
    root.SetTag(tag);
    auto& trigger = root.AddComponent<Platform::SphereCollider>();
    trigger.isTrigger = true;
    trigger.radius = kRunnerRadius;
    trigger.center = {0.f, kRunnerHeight, 0.f};
    SetRunnerLayer(trigger);
    character.billCollectParticleSystem = &Particles(engine, root, "BillBurst", {0.f, 0.5f, 0.f}, 8, 0.4f);
}

// ---- the pieces of a level --------------------------------------------------

// The level's own screen layer: the drag area over the lower screen and
// the watcher's phase indicator at the top.
Core::DragArea& BuildLevelCanvas(Platform::Engine& engine, Platform::Image*& indicator)
{
    Platform::Object& canvasObject = engine.CreateObject("LevelCanvas");
    auto& canvas = canvasObject.AddComponent<Platform::Canvas>();
    canvas.referenceResolution = {1080.f, 1920.f};
    canvas.screenMatchMode
        = Platform::ScreenMatchMode::ShorterSide; // as the menus: the same size either way up
    canvas.sortOrder = 0; // under every menu

    Platform::Object& area = engine.CreateObject(DragAreaName, &canvasObject);
    auto& rect = area.AddComponent<Platform::RectTransform>();
    rect.anchorMin = {0.f, 0.f};
    rect.anchorMax = {1.f, kDragAreaTop};
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = {0.f, 0.f};
    auto& drag = area.AddComponent<Core::DragArea>();

    // The indicator keeps clear of a notch, at the top as the menus' bars are.
    Platform::Object& safe = engine.CreateObject("SafeArea", &canvasObject);
    auto& safeRect = safe.AddComponent<Platform::RectTransform>();
    safeRect.anchorMin = {0.f, 0.f};
    safeRect.anchorMax = {1.f, 1.f};
    safeRect.sizeDelta = {0.f, 0.f};
    safe.AddComponent<Platform::SafeAreaFitter>();
    Platform::Object& back = engine.CreateObject("WatcherIndicatorBack", &safe);
    auto& backRect = back.AddComponent<Platform::RectTransform>();
    backRect.anchorMin = backRect.anchorMax = {0.5f, 1.f};
    backRect.anchoredPosition = {0.f, -kIndicatorFromTop};
    backRect.sizeDelta = {520.f, 28.f};
    auto& backImage = back.AddComponent<Platform::Image>();
    backImage.color = {0.f, 0.f, 0.f, 0.35f};
    backImage.cornerRadius = 14.f; // a pill, as every bar of the screens
    backImage.raycastTarget = false;

    Platform::Object& fill = engine.CreateObject("WatcherIndicator", &back);
    auto& fillRect = fill.AddComponent<Platform::RectTransform>();
    fillRect.anchorMin = {0.f, 0.f};
    fillRect.anchorMax = {1.f, 1.f};
    fillRect.sizeDelta = {0.f, 0.f};
    auto& image = fill.AddComponent<Platform::Image>();
    image.fillMethod = Platform::FillMethod::Horizontal;
    image.cornerRadius = 14.f;
    image.raycastTarget = false;
    indicator = &image;
    return drag;
}

Core::PlayerController& BuildPlayer(Platform::Engine& engine, Platform::Object& parent, Core::DragArea& drag)
{
    Platform::Object& root = engine.CreateObject(PlayerName, &parent);
    // At the origin, where its target starts, facing down the track.
    root.GetTransform().SetLocalPosition({0.f, 0.f, 0.f});
    auto& player = root.AddComponent<Core::PlayerController>();
    player.turnDelay = kPlayerTurnDelay;
    player.magnitude = kDragMagnitude;
    player.roadWidth = kPlayerRoadWidth;
    player.dragArea = &drag;
    BuildRunnerRoot(engine, root, player, Core::Goal::TagPlayer);
    BuildBody(engine, root, player, {kPlayerColour, true, 1.f});
    player.collectBillFeedbacks
        = &Feedbacks(engine, root, "CollectBillFeedbacks", {Sound(engine, "sfx/bill", 0.5f)});
    player.reachGoalFeedbacks
        = &Feedbacks(engine, root, "ReachGoalFeedbacks", {Haptic(), Sound(engine, "sfx/finish", 0.9f)});
    player.dieFeedbacks = &Feedbacks(engine, root, "DieFeedbacks", {Haptic(), Shake(0.6f, 0.3f)});

    // The camera rides behind the runner.
    Platform::Object& camera = engine.CreateObject("Main Camera", &root);
    camera.SetTag("MainCamera");
    camera.AddComponent<Platform::Camera>();
    camera.GetTransform().SetLocalPosition(kCameraOffset);
    camera.GetTransform().SetLocalRotation(Platform::Maths::Euler({kCameraPitch, 0.f, 0.f}));
    return player;
}

Core::Npc& BuildContestant(
    Platform::Engine& engine, Platform::Object& parent, const LevelDesign& d, int index, const Vec3& start)
{
    Platform::Object& root = engine.CreateObject("Npc " + std::to_string(index + 1), &parent);
    root.GetTransform().SetLocalPosition(start);
    auto& npc = root.AddComponent<Core::Npc>();
    npc.acceleration = d.npcAcceleration;
    npc.turnDelay = kNpcTurnDelay;
    npc.speedRandom = d.npcSpeed;
    npc.roadWidth = d.npcRoadWidth;
    npc.goalDistance = d.npcGoalDistance;
    BuildRunnerRoot(engine, root, npc, Core::Goal::TagCharacter);
    const Colour shirt = kShirts[static_cast<std::size_t>(index) % std::size(kShirts)];
    BuildBody(engine, root, npc, {shirt, true, 0.95f});
    return npc;
}

// One shot: a small glowing ball that leaves a burst where it lands.
Platform::TemplateOf<Core::Projectile> ProjectileTemplate()
{
    return {"Projectile", [](Platform::Object& root) {
                Platform::Engine& engine = root.GetEngine();
                auto& shot = root.AddComponent<Core::Projectile>();
                Mesh(engine, root, "Ball", Platform::PrimitiveKind::Sphere, {0.f, 0.f, 0.f}, Vec3(0.25f),
                    {1.f, 0.9f, 0.3f, 1.f});
                shot.dieParticle = Platform::Template("Impact", [](Platform::Object& impact) {
                    auto& burst = impact.AddComponent<Platform::ParticleSystem>();
                    burst.burst = 16;
                    burst.duration = 0.6f;
                    burst.playOnAwake = true;
                    burst.destroyWhenDone = true;
                });
            }};
}

Core::Enemy& BuildWatcher(
    Platform::Engine& engine, Platform::Object& parent, const LevelDesign& d, Platform::Image& indicator)
{
    Platform::Object& root = engine.CreateObject(WatcherName, &parent);
    // At the head of the track, facing the runners.
    root.GetTransform().SetLocalPosition({0.f, 0.f, d.watcherStartZ});
    root.GetTransform().SetLocalRotation(Platform::Maths::LookRotation(Platform::Maths::Back));
    auto& watcher = root.AddComponent<Core::Enemy>();
    watcher.speed = d.watcherSpeed;
    watcher.acceleration = kWatcherAcceleration;
    watcher.turnDelay = kWatcherTurnDelay;
    root.SetTag(Core::Goal::TagCharacter);
    auto& trigger = root.AddComponent<Platform::SphereCollider>();
    trigger.isTrigger = true;
    trigger.radius = 0.8f;
    trigger.center = {0.f, 1.f, 0.f};
    SetRunnerLayer(trigger);
    BuildBody(engine, root, watcher, {kWatcherColour, true, kWatcherScale});

    Platform::Object& firePoint = engine.CreateObject("FirePoint", &root);
    // The gun: in front of the chest, along the watcher's own forward.
    firePoint.GetTransform().SetLocalPosition({0.35f, 2.2f, 0.6f});
    watcher.firePoint = &firePoint.GetTransform();
    watcher.muzzleFlash = &Particles(engine, firePoint, "MuzzleFlash", {0.f, 0.f, 0.f}, 6, 0.15f);
    watcher.projectile = ProjectileTemplate();
    watcher.filImage = &indicator;
    watcher.shootFeedbacks
        = &Feedbacks(engine, root, "ShootFeedbacks", {Sound(engine, "sfx/shot", 1.f), Shake(0.3f, 0.15f)});
    return watcher;
}

// The finish line: a trigger box across the whole track with a painted
// line and two confetti bursts.
void BuildJar(Platform::Engine& engine, Platform::Object& parent);
void BuildCelebration(Platform::Engine& engine, Platform::Object& parent, Platform::Object* runOnly);

// A chequered line across the track between two posts under a banner.
void BuildFinishLook(Platform::Engine& engine, Platform::Object& root, float width)
{
    Mesh(engine, root, "FinishLine", Platform::PrimitiveKind::Cube, {0.f, 0.01f, 0.f},
        {width, 0.02f, kGoalDepth}, Colour::White());
    const int squares = std::max(1, static_cast<int>(width / kCheckerSize));
    const float step = width / static_cast<float>(squares);
    for (int row = 0; row < 2; ++row) {
        for (int i = row % 2; i < squares; i += 2) {
            const float x = -0.5f * width + step * (static_cast<float>(i) + 0.5f);
            const float z = (static_cast<float>(row) - 0.5f) * 0.5f * kGoalDepth;
            Mesh(engine, root, "Checker", Platform::PrimitiveKind::Cube, {x, 0.015f, z},
                {step, 0.025f, 0.5f * kGoalDepth}, kCheckerColour);
        }
    }
    for (const float side : {-1.f, 1.f}) {
        Mesh(engine, root, "Post", Platform::PrimitiveKind::Cylinder, {side * width * 0.5f, 1.75f, 0.f},
            {0.35f, 3.5f, 0.35f}, kPostColour);
    }
    Mesh(engine, root, "Banner", Platform::PrimitiveKind::Cube, {0.f, kBannerHeight, 0.f},
        {width, 0.7f, 0.15f}, kBannerColour);
}

// runOnly: what the level shows only while it is run (hidden at a win).
Platform::TemplateOf<Core::Goal> GoalTemplate(const LevelDesign& d, Platform::Object* runOnly)
{
    const float width = 2.f * (std::max(kPlayerRoadWidth, d.npcRoadWidth) + kGoalMargin);
    Platform::Ref<Platform::Object> hide(runOnly);
    return {"Goal", [width, hide](Platform::Object& root) {
                Platform::Engine& engine = root.GetEngine();
                auto& goal = root.AddComponent<Core::Goal>();
                auto& box = root.AddComponent<Platform::BoxCollider>();
                box.isTrigger = true;
                box.size = {width, kGoalHeight, kGoalDepth};
                box.center = {0.f, kGoalHeight * 0.5f, 0.f};
                BuildFinishLook(engine, root, width);
                BuildJar(engine, root);
                BuildCelebration(engine, root, hide.Get());
                for (const float side : {-1.f, 1.f}) {
                    goal.reachGoalParticleSystems.emplace_back(
                        &Particles(engine, root, side < 0.f ? "ConfettiLeft" : "ConfettiRight",
                            {side * width * 0.5f, 3.f, 0.f}, 40, 1.2f));
                }
            }};
}

// A glass jar on a base, open at the top, that the level's bills fall into.
void BuildJar(Platform::Engine& engine, Platform::Object& parent)
{
    Platform::Object& root = engine.CreateObject("Jar", &parent);
    root.GetTransform().SetLocalPosition({0.f, 0.f, kJarAhead});
    Platform::Object& base = engine.CreateObject("JarBase", &root);
    base.GetTransform().SetLocalPosition({0.f, -0.25f, 0.f});
    auto& floor = base.AddComponent<Platform::StaticBox>();
    floor.size = {2.f * (kJarRadius + kJarWall), 0.5f, 2.f * (kJarRadius + kJarWall)};
    Mesh(engine, root, "JarBottom", Platform::PrimitiveKind::Cylinder, {0.f, 0.02f, 0.f},
        {2.f * (kJarRadius + kJarWall), 0.04f, 2.f * (kJarRadius + kJarWall)}, kJarGlass);
    const float step = 2.f * glm::pi<float>() / static_cast<float>(kJarSides);
    const float across = kJarRadius + 0.5f * kJarWall;
    const float width = 2.f * (kJarRadius + kJarWall) * std::tan(0.5f * step);
    for (int i = 0; i < kJarSides; ++i) {
        const float angle = step * static_cast<float>(i);
        Platform::Object& side = engine.CreateObject("JarSide", &root);
        side.GetTransform().SetLocalPosition(
            {std::sin(angle) * across, 0.5f * kJarHeight, std::cos(angle) * across});
        side.GetTransform().SetLocalRotation(Platform::Maths::Euler({0.f, glm::degrees(angle), 0.f}));
        side.AddComponent<Platform::StaticBox>().size = {width, kJarHeight, kJarWall};
        Mesh(engine, side, "Glass", Platform::PrimitiveKind::Cube, {0.f, 0.f, 0.f},
            {width, kJarHeight, kJarWall}, kJarGlass);
    }
    Platform::Object& drop = engine.CreateObject("BillDrop", &root);
    drop.GetTransform().SetLocalPosition({0.f, kJarHeight + kJarDrop, 0.f});
    auto& jar = root.AddComponent<World::JarScene>();
    jar.spawnPoint = &drop.GetTransform();
    jar.radius = kJarScatter;
    jar.maxBills = kJarMaxBills;
    jar.spin = kJarBillSpin;
    jar.maxFalling = kJarMaxFalling;
    jar.billPrefab = Platform::Template("JarBill", [](Platform::Object& bill) {
        bill.GetTransform().SetLocalScale(kJarBillSize);
        auto& renderer = bill.AddComponent<Platform::MeshRenderer>();
        renderer.primitive = Platform::PrimitiveKind::Cube;
        renderer.material = Platform::Material("JarBill", kJarBillColour);
        auto& body = bill.AddComponent<Platform::Rigidbody>();
        body.radius = kJarBillRadius;
        body.bounciness = 0.1f;
        body.friction = 0.6f;
        body.flatAxis = {0.f, 1.f, 0.f}; // the note's thin side: it comes to lie on its face
    });
}

// The win's payoff at the jar: the camera's resting place in front of it
// and confetti in the game's bright colours from either side.
void BuildCelebration(Platform::Engine& engine, Platform::Object& parent, Platform::Object* runOnly)
{
    Platform::Object& root = engine.CreateObject("WinCelebration", &parent);
    root.GetTransform().SetLocalPosition({0.f, 0.f, kJarAhead});
    auto& celebration = root.AddComponent<World::WinCelebration>();
    celebration.viewOffset = kShowcaseOffset;
    celebration.viewPitch = kShowcasePitch;
    celebration.wideScreenPlace = kShowcaseWidePlace;
    if (runOnly != nullptr) {
        celebration.hideOnWin.emplace_back(runOnly);
    }
    int colour = 0;
    for (const float side : {-1.f, 1.f}) {
        for (int k = 0; k < 2; ++k) {
            auto& burst = Particles(engine, root, "Confetti", {side * (kJarRadius + 0.8f), 0.6f, -kJarRadius},
                kConfettiBurst, 0.3f);
            // Thrown up and in, over the jar's mouth.
            burst.GetTransform().SetLocalRotation(Platform::Maths::Euler({0.f, 0.f, side * 22.f}));
            const Colour c = kConfetti[colour++ % std::size(kConfetti)];
            burst.colorStart = c;
            burst.colorEnd = {c.r, c.g, c.b, 0.f};
            burst.speed = 7.f;
            burst.spread = 40.f;
            burst.gravity = 7.f;
            burst.lifetime = 1.8f;
            burst.size = 0.3f;
            burst.maxParticles = kConfettiBurst;
            celebration.bursts.emplace_back(&burst);
        }
    }
}

// A row of panes across the track. Nothing makes them breakable in play.
void BuildGlassArea(Platform::Engine& engine, Platform::Object& parent, const LevelDesign& d)
{
    Platform::Object& areaObject = engine.CreateObject("GlassArea", &parent);
    areaObject.GetTransform().SetLocalPosition({0.f, 0.f, d.glassZ});
    auto& area = areaObject.AddComponent<World::GlassArea>();
    const int panes = std::max(d.glassPanes, 0);
    const float span = 2.f * d.npcRoadWidth;
    for (int i = 0; i < panes; ++i) {
        const float x = panes == 1
            ? 0.f
            : -d.npcRoadWidth + span * static_cast<float>(i) / static_cast<float>(panes - 1);
        Platform::Object& paneObject = engine.CreateObject("Glass " + std::to_string(i + 1), &areaObject);
        paneObject.GetTransform().SetLocalPosition({x, 0.f, 0.f});
        auto& pane = paneObject.AddComponent<World::Glass>();
        auto& box = paneObject.AddComponent<Platform::BoxCollider>();
        box.isTrigger = true;
        box.size = {2.4f, 2.5f, 0.2f};
        box.center = {0.f, 1.25f, 0.f};
        pane.normalGlass = &Mesh(engine, paneObject, "NormalGlass", Platform::PrimitiveKind::Cube,
            {0.f, 1.25f, 0.f}, {2.4f, 2.5f, 0.1f}, kPaneGlass)
                                .GetObject();
        pane.brokenGlass = Platform::Template("BrokenGlass", [](Platform::Object& shards) {
            Platform::Engine& e = shards.GetEngine();
            for (int s = 0; s < 4; ++s) {
                const float fs = static_cast<float>(s);
                Mesh(e, shards, "Shard", Platform::PrimitiveKind::Cube,
                    {-0.9f + 0.6f * fs, 0.15f, 0.3f * (fs - 1.5f)}, {0.4f, 0.05f, 0.3f}, kShardGlass);
            }
        });
        area.glasses.emplace_back(&pane);
    }
}

void BuildAlarm(Platform::Engine& engine, Platform::Object& parent, Core::LevelManager& level)
{
    Platform::Object& alarm = engine.CreateObject("Alarm", &parent);
    auto& source = alarm.AddComponent<Platform::AudioSource>();
    source.clip = Platform::Synth::Clip(engine.GetLog(), "sfx/alarm");
    source.loop = true;
    source.SetVolume(0.f);
    auto& volume = alarm.AddComponent<Platform::PostProcessVolume>();
    volume.profile = "AlarmVignette";
    volume.SetWeight(0.f);
    volume.priority = 1;
    level.alarmAudioSource = &source;
    level.alarmVolume = &volume;
}

// The world's slow sideways swing and the sky's colour cycle, which also
// colours the fog.
void BuildAmbience(Platform::Engine& engine, Platform::Object& parent)
{
    Platform::Object& ambience = engine.CreateObject("Ambience", &parent);
    auto& bend = ambience.AddComponent<Platform::WorldBend>();
    bend.startDistance = kBendStartDistance;
    auto& curve = ambience.AddComponent<World::WorldCurveAnimation>();
    curve.magnitude = kBendMagnitude;
    curve.speed = kBendSpeed;
    auto& sky = ambience.AddComponent<World::WorldSky>();
    sky.skybox = &engine.GetRenderSettings().skybox;
    sky.transitionDuration = kSkyTransition;
    sky.colors = kSkyColors;
    sky.colors2 = kSkyTopColors;
}

} // namespace

const LevelDesign& LevelDesignFor(int level)
{
    constexpr int count = static_cast<int>(std::size(kLevels));
    return kLevels[level >= 1 && level <= count ? level - 1 : 0];
}

std::vector<Vec3> ContestantStarts(const LevelDesign& d, int count)
{
    std::vector<Vec3> out;
    if (count <= 0) {
        return out;
    }
    out.reserve(static_cast<std::size_t>(count));
    const int columns = std::max(d.crowdColumns, 1);
    const float step = columns > 1 ? 2.f * d.crowdHalfWidth / static_cast<float>(columns - 1) : 0.f;
    for (int row = 0; static_cast<int>(out.size()) < count; ++row) {
        const float z = kCrowdFrontZ - d.crowdRowSpacing * static_cast<float>(row);
        const float shift = row % 2 == 1 ? kCrowdStagger : 0.f;
        for (int c = 0; c < columns && static_cast<int>(out.size()) < count; ++c) {
            const float x = columns > 1 ? -d.crowdHalfWidth + step * static_cast<float>(c) + shift : shift;
            if (std::fabs(x) < kPlayerSpot && std::fabs(z) < kPlayerSpot) {
                continue; // the player's place
            }
            out.push_back({x, 0.f, z});
        }
    }
    return out;
}

void BuildLevelScene(Platform::Engine& engine, const LevelDesign& d, int crowdOverride)
{
    // Loads the menus beside the level and removes itself when the game
    // is already running; the game manager itself when the level is opened alone.
    BuildGameManager(engine);

    Platform::Image* indicator = nullptr;
    Core::DragArea& drag = BuildLevelCanvas(engine, indicator);

    // The level manager's object holds every runner: it gathers the
    // contestants beneath it.
    Platform::Object& levelRoot = engine.CreateObject(LevelManagerName);
    auto& level = levelRoot.AddComponent<Core::LevelManager>();
    level.moveDuration = d.moveDuration;
    level.stopDuration = d.stopDuration;
    level.sliderDangerColor = kSliderDangerColor;
    // The watcher's phase bar would sit over the jar the win shows.
    level.goal = GoalTemplate(d, indicator->GetObject().Parent());
    BuildAlarm(engine, levelRoot, level);

    Core::PlayerController& player = BuildPlayer(engine, levelRoot, drag);
    level.playerController = &player;

    Platform::Object& crowd = engine.CreateObject("Contestants", &levelRoot);
    crowd.AddComponent<Core::Contestants>(); // their per-frame steps in one pass
    const std::vector<Vec3> starts = ContestantStarts(d, CrowdFor(d.crowd, crowdOverride));
    for (std::size_t i = 0; i < starts.size(); ++i) {
        BuildContestant(engine, crowd, d, static_cast<int>(i), starts[i]);
    }

    level.enemy = &BuildWatcher(engine, levelRoot, d, *indicator);
    BuildGlassArea(engine, levelRoot, d);
    BuildAmbience(engine, levelRoot);

    // The track's chunk pool and bill pool, following the player.
    WorldDesign world;
    world.groundColour = d.groundColour;
    world.billRoadWidth = d.billRoadWidth;
    AddWorld(engine, levelRoot, player.GetTransform(), world, d.crowd, crowdOverride);
}

void BuildPrizeJar(Platform::Engine& engine, Platform::Object& parent)
{
    BuildJar(engine, parent);
}

} // namespace Ornel::Content
