/*
 * Builds small scenes in an Engine, has DescribeFrame turn them into a FrameDescription, and
 * checks the values that come out. The first test also hands the description to a
 * RecordingRenderer and reads its counters. A test that describes more than once writes into the
 * same description, so its later checks also show that hidden, disabled and destroyed things drop
 * out of it. Where an object is destroyed, a Frame runs before the scene is described again. The
 * last test sets such a kept description against an empty one filled from the same engine after
 * every change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/frame.h"

using namespace Platform;

namespace {

TEST(RecordingRenderer, DrawsOnlyLiveVisibleMeshesOfItsEngine)
{
    Engine engine;
    Engine other;
    RecordingRenderer renderer;
    FrameDescription description;
    Object& parent = engine.CreateObject("parent");
    parent.AddComponent<MeshRenderer>();
    engine.CreateObject("child", &parent).AddComponent<MeshRenderer>();
    engine.CreateObject("hidden").AddComponent<MeshRenderer>().SetVisible(false);
    Object& doomed = engine.CreateObject("doomed");
    doomed.AddComponent<MeshRenderer>();
    other.CreateObject("elsewhere").AddComponent<MeshRenderer>();

    DescribeFrame(engine, description);
    renderer.Render(description);
    // The parent, the child and the doomed mesh count. The hidden one is invisible and the one
    // elsewhere belongs to the other engine.
    EXPECT_EQ(renderer.meshes, 3u);
    EXPECT_FALSE(renderer.hadCamera);

    // Switching the parent off must take the child's mesh with it. With the doomed mesh destroyed
    // and the hidden one still invisible, the count falls from 3 to 0.
    parent.SetActive(false);
    engine.Destroy(doomed);
    engine.CreateObject("camera").AddComponent<Camera>();
    engine.Frame(1.f / 60.f);
    DescribeFrame(engine, description);
    renderer.Render(description);
    EXPECT_EQ(renderer.meshes, 0u);
    EXPECT_TRUE(renderer.hadCamera);
    // Frames adds up over both Render calls, while meshes holds the latest call's count: 0 here,
    // not 3.
    EXPECT_EQ(renderer.frames, 2);
}

} // namespace

namespace {

// One small scene with something of every kind the renderer reads.
struct Described : ::testing::Test {
    // Declared before the frame and so destroyed after it: the description holds pointers, such as
    // a mesh's material, and goes first.
    Engine engine;
    FrameDescription frame;

    // Fills the same frame on every call, so a second call in a test updates a description that
    // already has contents.
    void Describe() { DescribeFrame(engine, frame); }
};

TEST_F(Described, CamerasMeshesAndSpritesCarryTheirWorldPoseAndLook)
{
    Object& rig = engine.CreateObject("rig");
    rig.GetTransform().SetPosition({0.f, 2.f, 0.f});
    Object& eye = engine.CreateObject("eye", &rig);
    eye.GetTransform().SetLocalPosition({0.f, 1.f, -5.f});
    Camera& camera = eye.AddComponent<Camera>();
    camera.fieldOfView = 50.f;
    camera.clearToSkybox = false;

    Object& runner = engine.CreateObject("runner");
    runner.GetTransform().SetPosition({1.f, 0.f, 3.f});
    runner.GetTransform().SetLocalScale({2.f, 2.f, 2.f});
    Object& body = engine.CreateObject("body", &runner);
    MeshRenderer& mesh = body.AddComponent<MeshRenderer>();
    mesh.primitive = PrimitiveKind::Capsule;
    mesh.material = Material("Skin", Colour::Red());
    // The primitive is set by plain assignment, so the bounds are worked out afterwards. The size
    // expected below, 1 by 2 by 1, is the capsule's.
    mesh.RecalculateBounds();
    // The outline sits on the runner while the mesh sits on its child, so the description has to
    // look up the tree to join the two.
    Outline& outline = runner.AddComponent<Outline>();
    outline.outlineColor = Colour::Green();
    engine.CreateObject("rock").AddComponent<MeshRenderer>(); // not outlined
    SpriteRenderer& sprite = engine.CreateObject("badge").AddComponent<SpriteRenderer>();
    sprite.sprite = "star";
    sprite.sortingOrder = 3;
    Describe();

    // The sizes are asserted, not just expected, because the next lines index into the lists.
    ASSERT_EQ(frame.cameras.size(), 1u);
    // The rig at (0, 2, 0) plus the eye's local (0, 1, -5) gives the world position (0, 3, -5).
    EXPECT_TRUE(Maths::Near(frame.cameras[0].pose.position, Vec3(0.f, 3.f, -5.f)));
    EXPECT_FLOAT_EQ(frame.cameras[0].fieldOfView, 50.f);
    EXPECT_FALSE(frame.cameras[0].clearToSkybox);

    ASSERT_EQ(frame.meshes.size(), 2u);
    const FrameMesh& m = frame.meshes[0];
    EXPECT_EQ(m.object, body.Id());
    EXPECT_TRUE(Maths::Near(m.pose.scale, Vec3(2.f)));
    // The capsule's top point (0, 1, 0) is scaled by 2 to (0, 2, 0), then moved by (1, 0, 3) to
    // (1, 2, 3). Moving before scaling would give (2, 2, 6).
    EXPECT_TRUE(Maths::Near(Vec3(m.pose.World() * glm::vec4(0.f, 1.f, 0.f, 1.f)), Vec3(1.f, 2.f, 3.f)));
    EXPECT_EQ(m.primitive, PrimitiveKind::Capsule);
    EXPECT_TRUE(Maths::Near(m.localBounds.size, Vec3(1.f, 2.f, 1.f)));
    EXPECT_EQ(m.color, Colour::Red());
    EXPECT_EQ(m.material->name, "Skin");
    ASSERT_EQ(frame.outlines.size(), 1u);
    // The outline field is an index into frame.outlines, and -1 stands for no outline.
    ASSERT_EQ(m.outline, 0) << "a child's mesh is outlined with its parent";
    EXPECT_EQ(frame.outlines[0].color, Colour::Green());
    EXPECT_EQ(frame.meshes[1].outline, -1);

    ASSERT_EQ(frame.sprites.size(), 1u);
    EXPECT_EQ(*frame.sprites[0].sprite, "star");
    EXPECT_EQ(frame.sprites[0].sortingOrder, 3);

    // The outline switched off, the camera gone: the next description says so.
    outline.SetEnabled(false);
    engine.Destroy(eye);
    engine.Frame(1.f / 60.f);
    Describe();
    EXPECT_TRUE(frame.cameras.empty());
    EXPECT_TRUE(frame.outlines.empty());
    // The body is still the first mesh. Its index must go back to -1, since a leftover 0 would
    // point into a list that is now empty.
    EXPECT_EQ(frame.meshes[0].outline, -1);
}

TEST_F(Described, SceneWideEffectsComeFromTheSettingsAndTheStrongestLiveVolume)
{
    RenderSettings& settings = engine.GetRenderSettings();
    settings.fogStart = 5.f;
    settings.fogEnd = 50.f;
    settings.SetFogColor(Colour::Red());
    settings.skybox.SetColor("_EquatorColor", Colour::Green());
    Describe();
    EXPECT_TRUE(frame.fog.enabled);
    EXPECT_EQ(frame.fog.color, Colour::Red());
    EXPECT_FLOAT_EQ(frame.fog.end, 50.f);
    EXPECT_EQ(frame.sky.equatorColor, Colour::Green());
    EXPECT_FALSE(frame.bend.enabled);
    // The profile is a pointer that stays null while no volume exists, so it is checked before it
    // is read through.
    EXPECT_EQ(frame.postEffect.profile, nullptr);
    EXPECT_EQ(frame.screenSize, Vec2(1080.f, 1920.f));

    auto& low = engine.CreateObject("base").AddComponent<PostProcessVolume>();
    low.profile = "Base";
    auto& alarm = engine.CreateObject("alarm").AddComponent<PostProcessVolume>();
    alarm.profile = "Alarm";
    // The base volume keeps its default priority, and the alarm wins with 2. The winner's own
    // weight of 0.25 must reach the frame unblended.
    alarm.priority = 2;
    alarm.SetWeight(0.25f);
    engine.CreateObject("bend").AddComponent<WorldBend>().SetHorizontalSize(-3.f);
    Describe();
    ASSERT_NE(frame.postEffect.profile, nullptr);
    EXPECT_EQ(*frame.postEffect.profile, "Alarm");
    EXPECT_FLOAT_EQ(frame.postEffect.weight, 0.25f);
    EXPECT_TRUE(frame.bend.enabled);
    EXPECT_FLOAT_EQ(frame.bend.horizontalSize, -3.f);

    alarm.SetEnabled(false);
    // No Frame runs between switching the volume off and describing, so the change has to show at
    // once.
    Describe();
    EXPECT_EQ(*frame.postEffect.profile, "Base");
}

// Both engines are alive together, so a list shared between them would show the canvas in the
// first engine or the camera in the second. The lists are read straight after the components are
// added, with no Frame in between.
TEST_F(Described, TwoEnginesShareNoDrawable)
{
    Engine other;
    engine.CreateObject("camera").AddComponent<Camera>();
    engine.CreateObject("label").AddComponent<TextLabel>();
    other.CreateObject("canvas").AddComponent<Canvas>();
    EXPECT_EQ(engine.GetDrawables().Cameras().size(), 1u);
    EXPECT_EQ(engine.GetDrawables().Labels().size(), 1u);
    EXPECT_TRUE(engine.GetDrawables().Canvases().empty());
    EXPECT_TRUE(other.GetDrawables().Cameras().empty());
    EXPECT_EQ(other.GetDrawables().Canvases().size(), 1u);
}

// A description kept from frame to frame and updated from what changed must
// read exactly as one described whole from nothing.
void ExpectSame(const FrameDescription& kept, const FrameDescription& fresh, const std::string& step)
{
    SCOPED_TRACE(step);
    // An ASSERT leaves this helper but not the test that called it, so the remaining steps still
    // run. The sizes must match before the loop indexes both lists.
    ASSERT_EQ(kept.meshes.size(), fresh.meshes.size());
    for (std::size_t i = 0; i < kept.meshes.size(); ++i) {
        const FrameMesh& a = kept.meshes[i];
        const FrameMesh& b = fresh.meshes[i];
        EXPECT_EQ(a.object, b.object) << i;
        // Poses are compared exactly, without a tolerance: an updated entry must end up with the
        // same floats as one computed afresh.
        EXPECT_EQ(a.pose.position, b.pose.position) << i;
        EXPECT_EQ(a.pose.rotation, b.pose.rotation) << i;
        EXPECT_EQ(a.pose.scale, b.pose.scale) << i;
        EXPECT_EQ(a.primitive, b.primitive) << i;
        EXPECT_EQ(a.localBounds.size, b.localBounds.size) << i;
        // The pointers are compared, so both descriptions must refer to the same Material, not to
        // two that look alike.
        EXPECT_EQ(a.material, b.material) << i;
        EXPECT_EQ(a.color, b.color) << i;
        EXPECT_EQ(a.outline, b.outline) << i;
        EXPECT_EQ(a.figure, b.figure) << i;
    }
    ASSERT_EQ(kept.outlines.size(), fresh.outlines.size());
    for (std::size_t i = 0; i < kept.outlines.size(); ++i) {
        EXPECT_EQ(kept.outlines[i].object, fresh.outlines[i].object);
        EXPECT_EQ(kept.outlines[i].color, fresh.outlines[i].color);
        EXPECT_EQ(kept.outlines[i].dilateShift, fresh.outlines[i].dilateShift);
    }
    ASSERT_EQ(kept.figures.size(), fresh.figures.size());
    for (std::size_t i = 0; i < kept.figures.size(); ++i) {
        EXPECT_EQ(kept.figures[i].object, fresh.figures[i].object);
        EXPECT_EQ(kept.figures[i].pose.position, fresh.figures[i].pose.position);
        EXPECT_EQ(kept.figures[i].speed, fresh.figures[i].speed);
    }
}

// Two runners (a body with an animator and an outline, a torso and a head)
// and a row of loose meshes.
struct KeptDescription : Described {
    std::vector<Object*> runners;
    std::vector<Object*> heads;
    // The steps below destroy loose[3] part-way through, so no later step may use that pointer.
    std::vector<MeshRenderer*> loose;

    void SetUp() override
    {
        for (int i = 0; i < 2; ++i) {
            Object& root = engine.CreateObject("runner");
            root.GetTransform().SetPosition({static_cast<float>(i) * 2.f, 0.f, 0.f});
            Object& body = engine.CreateObject("body", &root);
            body.AddComponent<Animator>().SetFloat("Speed", 0.5f);
            // Added switched off, so that a later step can switch it on. Torso and head are
            // children of this body and come under its outline and animator.
            body.AddComponent<Outline>().SetEnabled(false);
            engine.CreateObject("torso", &body).AddComponent<MeshRenderer>().primitive
                = PrimitiveKind::Capsule;
            Object& head = engine.CreateObject("head", &body);
            head.GetTransform().SetLocalPosition({0.f, 1.8f, 0.f});
            head.AddComponent<MeshRenderer>().primitive = PrimitiveKind::Sphere;
            runners.push_back(&root);
            heads.push_back(&head);
        }
        for (int i = 0; i < 4; ++i) {
            Object& o = engine.CreateObject("loose");
            o.GetTransform().SetPosition({0.f, 0.f, static_cast<float>(i) * 3.f});
            loose.push_back(&o.AddComponent<MeshRenderer>());
        }
    }
};

TEST_F(KeptDescription, UpdatedFromWhatChangedItReadsAsOneDescribedWhole)
{
    // The steps share one scene and build on each other, so their order matters: loose[1] is
    // hidden before it is shown again, and runners[0] is switched off before it is shown and
    // grown.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"nothing", [] {}},
        {"a runner moves",
            [&] {
                runners[0]->GetTransform().SetPosition({5.f, 0.f, 1.f});
            }},
        {"a head turns red",
            [&] { heads[1]->GetComponent<MeshRenderer>()->material.SetColor(Colour::Red()); }},
        {"a material replaced", [&] { loose[0]->material = Material("Stone", Colour::Black()); }},
        {"one hidden", [&] { loose[1]->SetVisible(false); }},
        {"one switched off, one shown",
            [&] {
                loose[2]->SetEnabled(false);
                loose[1]->SetVisible(true);
            }},
        {"one destroyed", [&] { engine.Destroy(loose[3]->GetObject()); }},
        {"outlines on",
            [&] {
                for (Object* r : runners) {
                    // The pointer is used unchecked, so the lookup has to find the outline
                    // although it is still switched off.
                    Outline* outline = r->GetComponentInChildren<Outline>(true);
                    outline->SetEnabled(true);
                    outline->SetDilateShift(0.25f);
                }
            }},
        {"an animator off", [&] { runners[1]->GetComponentInChildren<Animator>()->SetEnabled(false); }},
        {"a runner hidden", [&] { runners[0]->SetActive(false); }},
        {"a mesh made under a runner",
            [&] { engine.CreateObject("late", runners[1]).AddComponent<MeshRenderer>(); }},
        {"a runner shown and grown",
            [&] {
                runners[0]->SetActive(true);
                runners[0]->GetTransform().SetLocalScale(Vec3(1.5f));
            }},
        {"a head moved under the other runner", [&] { heads[0]->SetParent(runners[1]); }},
        {"one switched on again", [&] { loose[2]->SetEnabled(true); }},
    };
    // Fills the kept description before the first step, so that even the step that changes nothing
    // tests an update rather than a first fill.
    Describe();
    for (const auto& [name, change] : steps) {
        change();
        // Runs a frame after the change and before both descriptions, so that they see the same
        // state, with a destroyed object already gone.
        engine.Frame(1.f / 60.f);
        Describe();
        FrameDescription fresh;
        DescribeFrame(engine, fresh);
        ExpectSame(frame, fresh, name);
        // The fresh one took the engine's attention: the kept one is made
        // whole again next time, and still reads the same.
        Describe();
        // Nothing has changed since fresh was filled, so it still serves as the yardstick for the
        // second reading.
        ExpectSame(frame, fresh, name + ", described again");
    }
}

} // namespace
